#pragma once
#include "ui/PlainPress.h"

class DSCheck;

// A tick box with its sentence; the whole row flips it.
class CheckRow : public PlainPress {
    Q_OBJECT
public:
    CheckRow(const QString& text, bool on, QWidget* parent = nullptr);
    bool isOn() const;
    void setOn(bool on);

Q_SIGNALS:
    void toggled(bool on);

private:
    DSCheck* m_check;
};

#pragma once
#include <QObject>

// Where the Ask dock may show: `docked` is written by the main window (true in its wide layout); while `editing` or
// `hidden` is true neither the dock nor its launcher shows. Other parts set those two.
class DeskAskContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool docked() const { return m_docked; }
    bool editing() const { return m_editing; }
    bool hidden() const { return m_hidden; }
    void setDocked(bool docked);
    void setEditing(bool editing);
    void setHidden(bool hidden);

Q_SIGNALS:
    void dockedChanged(bool docked);
    void editingChanged(bool editing);
    void hiddenChanged(bool hidden);

private:
    bool m_docked = false;
    bool m_editing = false;
    bool m_hidden = false;
};

#pragma once
#include <QWidget>

class KitText;
class QTimeEdit;

// The time input of the company forms, the same box as DateBox: the caller owns a time as "HH:mm" text (24-hour) or
// the empty text, which shows "Not set" beside ten in the morning. Only the user's pick writes: picked() carries it.
class TimeBox : public QWidget {
    Q_OBJECT
public:
    explicit TimeBox(const QString& value = {}, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QTimeEdit* picker() const { return m_picker; }
    bool showsNotSet() const;

signals:
    void picked(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    QString m_value;
    QTimeEdit* m_picker;
    KitText* m_notSet;
    bool m_syncing = false;
};

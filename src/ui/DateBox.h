#pragma once
#include <QDate>
#include <QWidget>

class Clock;
class KitText;
class QDateEdit;
class QDateTimeEdit;

// Dresses a date or time editor as the text of a field box: no frame, the kit's font and ink, named `name`.
void dressFieldPicker(QDateTimeEdit* picker, const QString& name);

// The date input of the company forms. The caller owns a day as "yyyy-MM-dd" text (or the empty text); the box shows
// it (today when it is empty or not a day), never lets a day after today be picked, and writes only when the user
// picks a day: picked() carries the new text. Showing, clamping or refusing a value never writes, and the box never
// writes the empty text.
class DateBox : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 42;
    static constexpr qreal kRadius = 10;
    static constexpr qreal kPadding = 10;

    explicit DateBox(const QString& value = {}, const Clock* clock = nullptr, QWidget* parent = nullptr);

    // The strict day format both ways: exactly yyyy-MM-dd with Western digits, a real calendar day.
    static QDate parseDay(const QString& text);
    static QString formatDay(const QDate& day);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QDateEdit* picker() const { return m_picker; }
    bool showsNotSet() const;
    // The last day that can be picked: today on the box's clock.
    QDate today() const;

signals:
    void picked(const QString& value);

protected:
    DateBox(const QString& value, const Clock* clock, QWidget* parent, bool anyDay);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void userPicked(const QDate& day);

    const Clock* m_clock;
    bool m_anyDay = false;
    QString m_value;
    QDateEdit* m_picker;
    KitText* m_notSet;
    bool m_syncing = false;
};

// The same box for a day still to come, such as a meeting or an effective date: any day can be picked, past days
// too; with no value it shows today.
class FutureDateBox : public DateBox {
    Q_OBJECT
public:
    explicit FutureDateBox(const QString& value = {}, const Clock* clock = nullptr, QWidget* parent = nullptr)
        : DateBox(value, clock, parent, true)
    {
    }
};

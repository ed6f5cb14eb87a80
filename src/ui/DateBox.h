#pragma once
#include <QDate>
#include <QPointer>
#include <QWidget>

class Clock;
enum class DSIconName;

// The kit's month calendar, opened under a date box: a month at a time with its arrows, Monday first, today ringed
// and the chosen day filled. Days after `last` (when valid) cannot be chosen. Arrow keys move the highlighted day,
// Page Up and Page Down the month, Return chooses and Escape closes. Closes once a day is chosen.
class DatePopup : public QWidget {
    Q_OBJECT
public:
    DatePopup(QDate chosen, QDate today, QDate last, QWidget* anchor);

    QDate shownMonth() const { return m_month; }
    void showMonth(const QDate& day); // the month holding `day`
    QDate highlighted() const { return m_focus; }
    QString monthTitle() const;
    // Where a day of the shown grid is drawn; empty for a day outside it.
    QRect dayRect(const QDate& day) const;
    QRect previousRect() const;
    QRect nextRect() const;
    QSize sizeHint() const override;

signals:
    void chosen(const QDate& day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QDate firstShown() const; // the Monday the grid starts on
    QDate dayAt(const QPoint& point) const;
    bool allowed(const QDate& day) const;
    void choose(const QDate& day);

    QDate m_chosen, m_today, m_last, m_month, m_focus, m_hover;
};

// What the date and time boxes share: the framed box, 42 high, that opens its picker from a click anywhere on it
// or from Space, Return, Down or F4, and draws its text with an icon at the trailing edge.
class PickerBox : public QWidget {
    Q_OBJECT
public:
    explicit PickerBox(QWidget* parent = nullptr);
    virtual void openPicker() = 0;
    virtual bool pickerOpen() const = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The frame, `text` (else `placeholder`, in the placeholder colour) at the leading edge and `icon` at the trailing
    // one, darker while the picker is open.
    void paintBox(const QString& text, DSIconName icon, const QString& placeholder = {});
    int textRoom() const;
    // The words the box shows now: its text, else its placeholder.
    virtual QString boxWords() const = 0;
};

// The date input of the forms. The caller owns a day as "yyyy-MM-dd" text (or the empty text); the box shows it, or
// nothing while it is empty or not a day. A click anywhere on the box, or Space, Return or Down on it, opens the
// kit's calendar on that day (today when there is none); a day after today cannot be picked. Only the user's pick
// writes: picked() carries the new text, also for today picked from an empty box. Showing or refusing a value never
// writes, and the box never writes the empty text.
class DateBox : public PickerBox {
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
    // What the box reads: the day as "d MMM yyyy", or the empty text.
    QString shownText() const;
    // Words drawn in the placeholder colour while the box is empty ("Not set").
    void setPlaceholder(const QString& text);
    QString placeholder() const { return m_placeholder; }
    bool looksEmpty() const { return shownText().isEmpty(); }
    // The last day that can be picked: today on the box's clock (none for a box of days to come).
    QDate today() const;
    QDate lastDay() const;

    void openCalendar();
    DatePopup* calendar() const { return m_popup; }
    void openPicker() override { openCalendar(); }
    bool pickerOpen() const override { return m_popup; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const QString& value);

protected:
    QString boxWords() const override { return looksEmpty() ? m_placeholder : shownText(); }
    DateBox(const QString& value, const Clock* clock, QWidget* parent, bool anyDay);
    void paintEvent(QPaintEvent* event) override;

private:
    void userPicked(const QDate& day);

    const Clock* m_clock;
    bool m_anyDay = false;
    QString m_value;
    QString m_placeholder;
    QPointer<DatePopup> m_popup;
};

// The same box for a day still to come, such as a meeting or an effective date: any day can be picked, past days
// too.
class FutureDateBox : public DateBox {
    Q_OBJECT
public:
    explicit FutureDateBox(const QString& value = {}, const Clock* clock = nullptr, QWidget* parent = nullptr)
        : DateBox(value, clock, parent, true)
    {
    }
};

// Moves `popup` under `anchor`, left edges aligned, or over it where there is no room below: inside the anchor's
// window where it fits there (placePopup()), on the screen in any case.
void placeUnder(QWidget* popup, QWidget* anchor);

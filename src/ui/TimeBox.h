#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ui/DateBox.h"

// The kit's list of times under a time box: every quarter of an hour of the day (and the box's own time when it is
// another), scrolled to the chosen one or to ten in the morning. A click or Return chooses; arrow keys move, typing
// the hour jumps to it, the wheel scrolls and Escape closes. Closes once a time is chosen.
class TimePopup : public QWidget {
    Q_OBJECT
public:
    TimePopup(const QString& chosen, QWidget* anchor);

    const QStringList& times() const { return m_times; }
    QString highlighted() const { return m_times.value(m_focus); }
    // Brings `time` into view; where its row is drawn now, empty when it is not a time of the list.
    void scrollTo(const QString& time);
    QRect rowRect(const QString& time) const;
    QSize sizeHint() const override;

signals:
    void chosen(const QString& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowAt(const QPoint& point) const;
    void setScroll(int pixels);
    void keepInView(int row);

    QStringList m_times;
    QString m_chosen;
    int m_focus = 0;
    int m_hover = -1;
    int m_scroll = 0;
    QString m_typed;
};

// The time input of the forms, the same box as DateBox: the caller owns a time as "HH:mm" text (24-hour) or the empty
// text, which shows nothing. A click anywhere on it, or Space, Return or Down, opens the kit's list of times. Only the
// user's pick writes: picked() carries it, also for the time the list opened on.
class TimeBox : public PickerBox {
    Q_OBJECT
public:
    explicit TimeBox(const QString& value = {}, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    // What the box reads: the time, or the empty text while it has none.
    QString shownText() const;
    bool looksEmpty() const { return shownText().isEmpty(); }

    void openList();
    TimePopup* list() const { return m_popup; }
    void openPicker() override { openList(); }
    bool pickerOpen() const override { return m_popup; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    QString boxWords() const override { return shownText(); }

private:
    void userPicked(const QString& time);

    QString m_value;
    QPointer<TimePopup> m_popup;
};

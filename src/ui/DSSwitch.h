#pragma once
#include "ui/PlainPress.h"

class QVariantAnimation;

// A toggle switch. A click flips the value once and reports it through toggled(); setOn() from the caller moves the
// knob without reporting.
class DSSwitch : public PlainPress {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY toggled)
public:
    static constexpr QSizeF kTrack{42, 26};
    static constexpr qreal kKnob = 20;
    static constexpr qreal kKnobInset = 3;

    explicit DSSwitch(bool on = false, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Where the knob is drawn: 0 at the leading end, 1 at the trailing end (between the two while sliding).
    qreal knobPosition() const { return m_position; }
    // The track's colour when on (cobalt unless set).
    void setTint(const QColor& tint);

    QSize sizeHint() const override;

signals:
    void toggled(bool on);

protected:
    void paintContent(QPainter& painter) override;

private:
    void toggle();
    void moveKnob(bool animated);

    bool m_on;
    qreal m_position;
    QColor m_tint;
    QVariantAnimation* m_slide = nullptr;
};

// A check box look only: the caller wraps it in its own clickable row and flips the flag itself.
class DSCheck : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kSide = 22;
    static constexpr qreal kRadius = 6;

    explicit DSCheck(bool on = false, QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
};

#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

#include <optional>

// The round icon button of dialog headers: an icon on a pale circle, with a tooltip.
class RoundIconButton : public PlainPress {
    Q_OBJECT
public:
    static constexpr qreal kSide = 36;     // the circle
    static constexpr qreal kIconSize = 18;
    static constexpr qreal kStroke = 2;

    RoundIconButton(DSIconName icon, const QString& help, QWidget* parent = nullptr);
    DSIconName icon() const { return m_icon; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    DSIconName m_icon;
};

struct LineButtonStyle {
    std::optional<DSIconName> icon;
    bool navy = false;
    bool full = false;     // stretch to the offered width, label centred
    qreal height = 44;
    qreal size = 15;       // title size in points
    bool danger = false; // a destructive action: white on red when navy, red inside a pale red edge when plain
    qreal padding = 16; // left and right of the label
};

// The dialog button. A navy one is the dialog's main action (white on ink); a plain one is a secondary action (ink on
// white with a border); either can be the danger one. Disabled (setEnabled(false)) it is drawn at half opacity and
// ignores clicks.
class LineButton : public PlainPress {
    Q_OBJECT
public:
    using Style = LineButtonStyle;
    static constexpr qreal kRadius = 12;
    static constexpr qreal kGap = 8;        // icon to title
    static constexpr qreal kIconSize = 16;
    static constexpr qreal kDisabledOpacity = 0.5;

    explicit LineButton(const QString& title, Style style = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    const Style& style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    Style m_style;
};

#pragma once
#include "ui/DSIcon.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"

#include <QFont>
#include <QLayoutItem>

#include <optional>

// A press that shows a title and is sized to it: the title is also its accessible name.
class TitledPress : public PlainPress {
    Q_OBJECT
public:
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    TitledPress(const QString& title, QWidget* parent);

    QString m_title;
};

// The rounded button of the meeting page and its tabs: navy (white on ink) or plain (ink on white with a border).
class DSButton : public TitledPress {
    Q_OBJECT
public:
    struct Look {
        bool navy = true;
        qreal size = 15;   // text size, points
        qreal height = 40;
        qreal radius = 12;
        qreal padding = 15; // left and right of the content
    };

    DSButton(const QString& title, std::optional<DSIconName> icon, Look look, QWidget* parent = nullptr);
    // A kept button whose emphasis changes with the state shown.
    void setNavy(bool navy);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    std::optional<DSIconName> m_icon;
    Look m_look;
};

// The capsule button of the meeting header (Save, the Share menu's face).
class HeadButton : public TitledPress {
    Q_OBJECT
public:
    HeadButton(const QString& title, DSIconName icon, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    DSIconName m_icon;
};

// A text that acts as a link or a quiet button ("All actions", "Try again", "Forgot Password?"): as wide as its text
// and the kit's ring room at either side, `padding` taller above and below it, drawn in `dimmed` while disabled.
// Pages that stretch it (a full-width text button) centre the text. Where its text must line up with text beside or
// above it, the page places it with hangingTextLink() or takes textInset() off its side.
class TextLink : public TitledPress {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        QColor colour;
        qreal padding = 2;
        QColor dimmed = Palette::disabled;
        bool centred = false;
        QAccessible::Role role = QAccessible::Link;
    };

    TextLink(const QString& title, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    TextLink(const QString& title, const Look& look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    void setColor(const QColor& color);
    void setUnderline(bool underline);
    QSize sizeHint() const override;
    // How far in from either side of the frame the text starts.
    static int textInset();

protected:
    void paintContent(QPainter& painter) override;

private:
    QRect textRect() const;

    Look m_look;
};

// A layout's place for `link` where its text must line up with the texts beside or under it: the layout places the
// text, and the link's room before it hangs out into the margin around the layout (the link's parent must have that
// room, or the ring is cut).
QLayoutItem* hangingTextLink(TextLink* link, Qt::Alignment alignment = {});

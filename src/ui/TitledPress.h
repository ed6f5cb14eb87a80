#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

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

// A text link (plain press): "All actions", "Write again", the layout names.
class TextLink : public TitledPress {
    Q_OBJECT
public:
    TextLink(const QString& title, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QFont m_font;
    QColor m_color;
};

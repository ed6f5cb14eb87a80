#pragma once
#include "ui/DSIcon.h"
#include "ui/PlainPress.h"

#include <optional>

// The rounded button of the meeting page and its tabs: navy (white on ink) or plain (ink on white with a border).
class DSButton : public PlainPress {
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
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    std::optional<DSIconName> m_icon;
    Look m_look;
};

// The capsule button of the meeting header (Save, the Share menu's face).
class HeadButton : public PlainPress {
    Q_OBJECT
public:
    HeadButton(const QString& title, DSIconName icon, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    DSIconName m_icon;
};

// A text link (plain press): "All actions", "Write again", the layout names.
class TextLink : public PlainPress {
    Q_OBJECT
public:
    TextLink(const QString& title, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter) override;

private:
    QString m_title;
    QFont m_font;
    QColor m_color;
};

#pragma once
#include "ui/KitText.h"
#include "ui/PaintedTexts.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

// The first text inside `root` that a user sees cut: a line narrower than it, a wrapping text narrower than one of
// its words or shorter than its lines. "" when none is.
inline QString wordsCutIn(QWidget* root)
{
    for (KitText* text : root->findChildren<KitText*>()) {
        if (!text->isVisibleTo(root) || text->text().isEmpty())
            continue;
        const QFontMetricsF metrics(text->font());
        if (!text->hasHeightForWidth()) {
            if (text->width() + 1 < metrics.horizontalAdvance(text->text()))
                return text->text();
            continue;
        }
        for (const QString& word : text->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (text->width() + 1 < metrics.horizontalAdvance(word))
                return text->text();
        }
        if (text->height() + 1 < text->heightForWidth(text->width()))
            return text->text();
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || !label->wordWrap())
            continue;
        if (label->width() + 1 < label->minimumSizeHint().width()
            || label->height() + 1 < label->heightForWidth(label->width()))
            return label->text();
    }
    return {};
}

// The first text `widget` paints cut: outside the widget, a line narrower than it with no whole copy in the
// tooltip, or a wrapping text narrower than one of its words or shorter than its lines; "" when none is.
inline QString paintedTextCut(const QWidget* widget)
{
    const auto* painted = dynamic_cast<const PaintedTexts*>(widget);
    if (!painted)
        return QStringLiteral("(no painted texts reported)");
    for (const PaintedText& text : painted->paintedTexts()) {
        const QFontMetricsF metrics(text.font);
        if (!widget->rect().contains(text.rect))
            return text.text;
        if (!text.wraps) {
            if (!text.elides && metrics.horizontalAdvance(text.text) > text.rect.width()
                && !widget->toolTip().contains(text.text))
                return text.text;
            continue;
        }
        for (const QString& word : text.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > text.rect.width())
                return text.text;
        }
        if (metrics.boundingRect(QRectF(0, 0, text.rect.width(), 1e6), Qt::TextWordWrap, text.text).height()
            > text.rect.height() + 1)
            return text.text;
    }
    return {};
}

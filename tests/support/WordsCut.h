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

// The first one-line text `widget` paints narrower than it with no whole copy in the widget's tooltip; "" when none
// is.
inline QString paintedTextCut(const QWidget* widget)
{
    const auto* painted = dynamic_cast<const PaintedTexts*>(widget);
    if (!painted)
        return QStringLiteral("(no painted texts reported)");
    for (const PaintedText& text : painted->paintedTexts()) {
        if (text.wraps)
            continue;
        if (QFontMetricsF(text.font).horizontalAdvance(text.text) > text.rect.width()
            && !widget->toolTip().contains(text.text))
            return text.text;
    }
    return {};
}

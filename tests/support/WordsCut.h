#pragma once
#include "screens/PaintReading.h"
#include "ui/KitText.h"

#include <QAbstractItemView>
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

// The first text `widget` paints cut, judged from its paint as the layout walk judges it (an item view: the rows its
// viewport paints): outside the widget or its clip, under a mark, drawn elided with no whole copy, or reported as
// wrapping while narrower than one of its words or shorter than its lines; "" when none is.
inline QString paintedTextCut(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    QWidget* painting = view ? view->viewport() : widget;
    const Screens::DrawnPaint paint = Screens::readPaint(painting);
    if (paint.texts.isEmpty())
        return QStringLiteral("(no text painted)");
    QList<Screens::PaintCut> cuts = Screens::paintCuts(painting, paint);
    cuts += Screens::wrapCuts(widget);
    return cuts.isEmpty() ? QString() : cuts.first().text;
}

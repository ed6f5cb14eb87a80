#pragma once
#include "screens/PaintReading.h"
#include "ui/KitText.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

// The texts `widget` paints (an item view: its viewport), read from its paint, whose ink starts inside `within` (the
// whole widget when null), in the order drawn.
inline QList<Screens::DrawnText> paintedTextsIn(QWidget* widget, const QRect& within = {})
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    QWidget* painting = view ? view->viewport() : widget;
    const QRectF room = within.isNull() ? QRectF(painting->rect()) : QRectF(within);
    QList<Screens::DrawnText> texts;
    for (const Screens::DrawnText& text : Screens::readPaint(painting).texts) {
        if (!text.text.trimmed().isEmpty() && room.contains(QPointF(text.extent.left() + 0.5, text.baseline - 0.5)))
            texts.append(text);
    }
    return texts;
}

// The lines those texts make: the pieces on one baseline joined left to right (a space between pieces drawn apart),
// top to bottom, a no-break space read as the space it shows and a word joiner as the nothing it shows, blanks
// simplified.
inline QStringList paintedLinesIn(QWidget* widget, const QRect& within = {})
{
    QList<Screens::DrawnText> texts = paintedTextsIn(widget, within);
    std::stable_sort(texts.begin(), texts.end(), [](const Screens::DrawnText& a, const Screens::DrawnText& b) {
        return a.baseline + 0.5 < b.baseline
            || (std::abs(a.baseline - b.baseline) <= 0.5 && a.extent.left() < b.extent.left());
    });
    QStringList lines;
    qreal baseline = 0;
    qreal right = 0;
    for (const Screens::DrawnText& text : std::as_const(texts)) {
        if (lines.isEmpty() || std::abs(text.baseline - baseline) > 0.5)
            lines.append(QString());
        else if (text.extent.left() > right + 1)
            lines.last() += QLatin1Char(' '); // pieces apart, as columns are
        baseline = text.baseline;
        right = text.extent.right();
        lines.last() += QString(text.text).replace(QChar::Nbsp, u' ').remove(kWordJoiner);
    }
    for (QString& line : lines)
        line = line.simplified();
    return lines;
}

// The words of those texts in the order drawn, one run of them: what a reader of the paint reads there.
inline QString paintedWordsIn(QWidget* widget, const QRect& within = {})
{
    QStringList words;
    for (const Screens::DrawnText& text : paintedTextsIn(widget, within))
        words.append(QString(text.text).replace(QChar::Nbsp, u' ').remove(kWordJoiner));
    return words.join(QLatin1Char(' ')).simplified();
}

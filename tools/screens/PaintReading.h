#pragma once
#include <QFont>
#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <utility>

class QWidget;

// What a widget's own paint draws, and the texts of it a user sees cut. The layout walk and the view tests judge
// painted texts by these alone.
namespace Screens {

// One run of text as a widget's own paint drew it: what was drawn, where, and the clip it was drawn under, all in the
// widget's coordinates.
struct DrawnText {
    QString text;
    QFont font;
    QRectF extent; // from the start of the first glyph to the advance of the last, ascent to descent
    qreal baseline = 0;
    qreal capHeight = 0;
    QRectF clip; // the painter's clip in force, or null when none
};

// A shape the paint drew beside its texts (an icon, a chevron, a fill), by its bounding rect.
struct DrawnShape {
    QRectF rect;
    bool image = false;
};

struct DrawnPaint {
    QList<DrawnText> texts;
    QList<DrawnShape> shapes;
};

// Sends `widget` one paint event of its whole rect into a recorder, its children left out, and returns what it drew.
DrawnPaint readPaint(QWidget* widget);

// A text a user sees cut, and why.
struct PaintCut {
    const QWidget* widget; // the one to name: an item view for the rows its viewport paints
    QString text;
    QString reason; // a whole sentence, the text quoted in it
};

// The texts in `paint`, `widget`'s own, that are cut: outside the widget or the clip they were drawn under, under a
// mark drawn beside them, or drawn elided with no whole copy where a user can read it. A view's viewport is read
// for its rows, which scroll: only their width is held to it.
QList<PaintCut> paintCuts(QWidget* widget, const DrawnPaint& paint);

// The texts `widget` reports as wrapping (ui/PaintedTexts.h; an item view: its delegate's, for the rows shown) that
// are shorter than their lines or narrower than one of their words.
QList<PaintCut> wrapCuts(const QWidget* widget);

// `text` shown in a fault's line: flattened, in quotes, cut short with an ellipsis past 48 characters.
QString quoted(const QString& text);
QString rectText(const QRect& rect);
QString sizeText(const QSize& size);

// Words that are one token however long (an address, a link, a path): a wrapping text cannot break them and no
// width is promised for them.
inline bool isUnbreakable(const QString& word)
{
    return word.contains(QLatin1Char('@')) || word.contains(QLatin1String("://")) || word.contains(QLatin1Char('/'));
}

// The widest word of `text` that a line must hold, and its width in `metrics`; none if every word is unbreakable.
template<typename Metrics> std::pair<QString, qreal> longestWord(const QString& text, const Metrics& metrics)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    std::pair<QString, qreal> widest{QString(), 0};
    for (const QString& word : text.split(space, Qt::SkipEmptyParts)) {
        if (isUnbreakable(word))
            continue;
        const qreal width = metrics.horizontalAdvance(word);
        if (width > widest.second)
            widest = {word, width};
    }
    return widest;
}

} // namespace Screens

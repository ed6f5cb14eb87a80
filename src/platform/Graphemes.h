#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// Lengths and cuts in user-perceived characters (grapheme clusters), so an accent or an emoji sequence counts once
// and is never split.
namespace Graphemes {
qsizetype count(const QString& text);
QString left(const QString& text, qsizetype count); // the first `count` characters (all of them when shorter)
QList<QStringView> split(const QString& text);       // views into `text`, which must outlive them
} // namespace Graphemes

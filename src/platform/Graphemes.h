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

// How initials are taken from a name.
struct InitialsRule {
    QString cuts;          // words end at these too, besides white space
    bool lastWord = false; // the first and the last word rather than the first two
    bool keepCase = false; // as typed rather than upper-cased
};
// The first character of each of the name's first two words ("Ada Obi" gives "AO"; one word gives one letter, no word
// none): an accented letter, a letter with its combining marks or an emoji sequence stays whole.
QString initials(const QString& name, const InitialsRule& rule = {});
} // namespace Graphemes

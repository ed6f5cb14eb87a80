#pragma once
#include <QString>
#include <QStringList>

// Short forms of names on the team's faces. "Character" is a user-perceived character throughout.
namespace team {

// The pieces of a name or e-mail address cut at white space, "@" and ".", empty pieces dropped, case kept.
QStringList splitWords(const QString& text);
// The upper-cased first characters of the first two pieces; one piece gives one letter, none the empty text.
QString initials(const QString& text);
// Up to two upper-case letters for a team's tile: the initials of the first two words that start with a letter or a
// number ("&" is no word), else the first two characters of the only such word, else of the text as given.
QString monogram(const QString& name);

} // namespace team

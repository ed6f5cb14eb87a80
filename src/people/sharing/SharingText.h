#pragma once
#include <QColor>
#include <QString>

// Short forms of the sharing views: a person's initials and the colours of the round name faces.
namespace sharing {

// Up to two upper-case initials: the first character of each of the first two pieces of the text split at white
// space, "@" and ".", empty pieces dropped.
QString initials(const QString& text);

struct FaceTone {
    QColor disc;
    QColor text;
};
// The four face tones, picked by `tone` modulo 4.
FaceTone faceTone(int tone);

} // namespace sharing

/*
 * Sorts a company's packs into upcoming and past and words the lines shown for them.
 * splitBoardPacks() and packDateLine() both read the meeting through readInstantOrDay(), so
 * callers should pass them the same zone or a row's date may disagree with its group. The other
 * lines come from counts and the pack's status.
 */
#include "board/BoardListTexts.h"

#include "platform/DisplayDates.h"

#include <algorithm>

namespace {
QString plural(qint64 count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}
} // namespace

BoardPackSplit splitBoardPacks(const QList<BoardPackRow>& packs, const QDateTime& now, const QTimeZone& zone)
{
    BoardPackSplit split;
    // With now at 09:00 on 21 November the cut-off is 09:00 on the 20th: a meeting at that very
    // instant is still upcoming, while one given as the day 20 November starts at midnight and is
    // past.
    const QDateTime cutOff = now.addSecs(-86400);
    for (const BoardPackRow& pack : packs) {
        const std::optional<QDateTime> at = readInstantOrDay(pack.meetingAt, zone);
        if (!at || *at >= cutOff)
            split.upcoming.append(pack);
        else
            split.past.append(pack);
    }
    std::stable_sort(split.upcoming.begin(), split.upcoming.end(), [](const BoardPackRow& a, const BoardPackRow& b) {
        return a.meetingAt.value_or(QStringLiteral("9")) < b.meetingAt.value_or(QStringLiteral("9"));
    });
    return split;
}

QString packStatusLine(const BoardPackRow& pack, qsizetype boardSize)
{
    if (pack.status != QLatin1String("published"))
        return plural(pack.documents, QStringLiteral("paper")) + QStringLiteral(" \u00B7 not yet sent to the board");
    const QString ofBoard = boardSize > 0 ? QStringLiteral(" of ") + QString::number(boardSize) : QString();
    // Three readers and two attending on a board of five, with one open vote, give "Read by 3 of 5
    // · 2 of 5 attending · 1 vote open". Counts the pack lacks are taken as 0, and zero votes or
    // questions are left out.
    QStringList parts;
    parts.append(QStringLiteral("Read by ") + QString::number(pack.readers.value_or(0)) + ofBoard);
    parts.append(QString::number(pack.attending.value_or(0)) + ofBoard + QStringLiteral(" attending"));
    if (const qint64 votes = pack.openVotes.value_or(0); votes >= 1)
        parts.append(plural(votes, QStringLiteral("vote")) + QStringLiteral(" open"));
    if (const qint64 questions = pack.openComments.value_or(0); questions >= 1)
        parts.append(plural(questions, QStringLiteral("question")));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString packDateLine(const BoardPackRow& pack, const QTimeZone& zone)
{
    const std::optional<QDateTime> at = readInstantOrDay(pack.meetingAt, zone);
    QString line = at ? formatDisplayDate(*at, QStringLiteral("EEE, d MMMM yyyy 'at' HH:mm"), zone)
                      : QStringLiteral("No date yet");
    if (pack.venue)
        line += QStringLiteral(" \u00B7 ") + *pack.venue;
    return line;
}

QString libraryLine(qint64 documents)
{
    if (documents < 1)
        return QStringLiteral("Add the MEMART, policies and board charter so directors always have them");
    return plural(documents, QStringLiteral("standing document")) + QStringLiteral(" \u2014 MEMART, policies, charter");
}

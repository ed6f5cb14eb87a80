/*
 * Turns transcript segments, action items and summaries into text for display, sharing and the
 * editor. Talking time and the editor transcript take speaker names through the same fallback, so
 * unnamed speakers are labelled alike in both. Sharing texts are put together as plain text;
 * percent-encoding happens only when the mail link is built.
 */
#include "meeting/MeetingText.h"

#include "book/DisplayHelpers.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace meeting {

QString speakerName(const NativeTranscriptSegment& segment)
{
    return segment.speaker.isEmpty() ? QStringLiteral("Speaker") : segment.speaker;
}

int speakingMinutes(const QList<NativeTranscriptSegment>& segments, const QString& speaker)
{
    qint64 total = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        // Compares the fallback name, so asking for "Speaker" also gathers the lines without a
        // name.
        if (speakerName(segments.at(i)) != speaker)
            continue;
        const qint64 start = book::clockSeconds(segments.at(i).timestamp);
        // The next line ends this one whoever speaks it. With A at 0 s, B at 60 s and A again at
        // 60 s, A gets 60 + 30 = 90 s, shown as 2 minutes; B gets 0 s, raised to 1.
        const qint64 end = i + 1 < segments.size() ? book::clockSeconds(segments.at(i + 1).timestamp) : start + 30;
        const qint64 length = end - start;
        if (length >= 1)
            total += length;
    }
    const auto minutes = static_cast<qint64>(std::floor(double(total) / 60.0 + 0.5));
    return int(std::max<qint64>(minutes, 1));
}

QString actionTimeText(const QString& timestamp)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(timestamp).hasMatch())
        return timestamp;
    bool ok = false;
    const qint64 n = timestamp.toLongLong(&ok);
    // Digits too many for 64 bits clear ok, and negative counts come back unchanged too.
    if (!ok || n < 0)
        return timestamp;
    // 75 gives "01:15"; 3725 gives "1:02:05", with the hour unpadded.
    if (n < 3600)
        return QStringLiteral("%1:%2").arg(n / 60, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(n / 3600)
        .arg((n % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

QString actionListText(const QString& title, const QList<NativeActionItem>& items)
{
    QStringList lines;
    for (const NativeActionItem& item : items)
        lines.append(QStringLiteral("\u2022 ") + item.text);
    return QStringLiteral("Action items \u2014 ") + title + QStringLiteral("\n\n") + lines.join(u'\n');
}

QString summaryShareText(const QString& title, const QString& summary)
{
    return title + QStringLiteral("\n\n") + summary;
}

QUrl emailLink(const QString& subject, const QString& body)
{
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    // Encoded before joining the query, so an "&" or "#" in the text becomes %26 or %23 and cannot
    // end the subject or body early.
    const auto encode = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    query.addQueryItem(QStringLiteral("subject"), encode(subject));
    query.addQueryItem(QStringLiteral("body"), encode(body));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QString editorTranscript(const QList<NativeTranscriptSegment>& segments)
{
    QStringList lines;
    lines.reserve(segments.size());
    for (const NativeTranscriptSegment& segment : segments)
        lines.append(QStringLiteral("[") + segment.timestamp + QStringLiteral("] ") + speakerName(segment)
                     + QStringLiteral(": ") + segment.text);
    return lines.join(u'\n');
}

QString layoutHash(const QString& key)
{
    quint64 hash = 1469598103934665603ULL;
    const QByteArray bytes = key.toUtf8();
    for (const char byte : bytes) {
        // The quint8 cast stops a signed char above 127 from sign-extending into the upper bits,
        // which would change the hash. The multiplication wraps modulo 2^64.
        hash ^= quint64(quint8(byte));
        hash *= 1099511628211ULL;
    }
    return QString::number(hash, 36);
}

QString keptAsideNotice(const QString& fileName)
{
    return QStringLiteral("These minutes were changed since your last edit, which wasn\u2019t saved, so that edit was "
                          "kept aside as \u201c%1\u201d in the Minutes folder. Open it there to copy what you need.")
        .arg(fileName);
}

} // namespace meeting

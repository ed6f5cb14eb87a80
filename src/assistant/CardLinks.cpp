/*
 * Turns the link text of a card row into a decision the caller can act on. cardLink first looks
 * for a transcript path with an id, which firstItem reads from the query. Anything else is
 * resolved against the web app's address and becomes either a browser link or a refusal.
 */
#include "assistant/CardLinks.h"

#include <QStringList>

namespace {
// The value of the first query item named `name`: none when there is no such item or it has no value ("id" and
// "id=" alike, since neither names a meeting).
std::optional<QString> firstItem(const QString& query, QLatin1StringView name)
{
    // The query arrives still encoded and is split before decoding, so an escaped "%26" inside a
    // value does not cut it in two.
    for (const QString& item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString key = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (key != name)
            continue;
        if (equals < 0)
            return std::nullopt;
        QString value = item.mid(equals + 1);
        // Plus signs must become spaces before decoding: "a+b%2Bc" gives "a b+c", while the other
        // order would lose the real plus.
        value.replace(u'+', u' ');
        value = QUrl::fromPercentEncoding(value.toUtf8());
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}
} // namespace

CardLink cardLink(const std::optional<QString>& href, const QUrl& webApp)
{
    CardLink link;
    if (!href || href->trimmed().isEmpty())
        return link;
    const QUrl parsed(href->trimmed(), QUrl::TolerantMode);
    if (parsed.isValid() && parsed.path() == QLatin1String("/transcript")) {
        if (const std::optional<QString> id = firstItem(parsed.query(QUrl::FullyEncoded), QLatin1StringView("id"))) {
            link.kind = CardLink::Kind::Meeting;
            link.meetingId = *id;
            link.tab = firstItem(parsed.query(QUrl::FullyEncoded), QLatin1StringView("tab"));
            return link;
        }
    }
    // A transcript path without a usable id also ends up here, as a web address.
    const QUrl resolved = webApp.resolved(parsed);
    const QString scheme = resolved.scheme().toLower();
    if (!parsed.isValid() || !resolved.isValid() || resolved.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        link.kind = CardLink::Kind::Refused;
        return link;
    }
    link.kind = CardLink::Kind::Browser;
    link.url = resolved;
    link.confirm = resolved.host().compare(webApp.host(), Qt::CaseInsensitive) != 0;
    return link;
}

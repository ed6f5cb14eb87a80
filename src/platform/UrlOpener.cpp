#include "platform/UrlOpener.h"

#include "platform/LogCategories.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace {
// Some mail programs take more than a message from a mailto link (files to attach, for one): let through only the
// fields that fill in a message.
bool onlyComposes(const QUrl& url)
{
    static const QStringList fields{QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("bcc"),
                                    QStringLiteral("subject"), QStringLiteral("body")};
    const auto items = QUrlQuery(url).queryItems();
    return std::all_of(items.begin(), items.end(),
                       [](const auto& item) { return fields.contains(item.first, Qt::CaseInsensitive); });
}
} // namespace

bool UrlOpener::isOpenable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return url.host().isEmpty() && onlyComposes(url);
    // A telephone number and nothing else: the call handler gets no parameters to act on.
    if (scheme == QLatin1String("tel")) {
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{3,20}$"));
        return url.host().isEmpty() && !url.hasQuery() && !url.hasFragment() && number.match(url.path()).hasMatch();
    }
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool UrlOpener::open(const QUrl& url)
{
    if (!isOpenable(url)) {
        qCWarning(lcPlatform) << "refused to open a link with scheme" << url.scheme();
        return false;
    }
    return launch(url);
}

bool DesktopUrlOpener::launch(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

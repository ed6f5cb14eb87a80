#include "platform/UrlOpener.h"

#include "platform/LogCategories.h"

#include <QDesktopServices>

bool UrlOpener::isOpenable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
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

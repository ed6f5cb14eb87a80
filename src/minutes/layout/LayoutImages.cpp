/*
 * Turns picture references into images. A data: reference is decoded at once on the caller's
 * thread by decodeData; an address is first vetted by fetchableUrl, then looked up or downloaded
 * by fetch. Both ways end in decodeBounded, which enforces the side limit.
 */
#include "minutes/layout/LayoutImages.h"

#include "net/HttpExchange.h"

#include "platform/LogCategories.h"
#include "platform/OnWorker.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkRequest>
#include <QPointer>

namespace {
constexpr int cacheLimit = 32;
constexpr std::chrono::seconds kFetchIdle{20};

QImage decodeBounded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is asked for before the pixels are decoded, so an oversized picture costs no large
    // allocation. 4096 by 4096 passes; 4097 by 10, or a size the format can't tell, gives a null
    // image.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > LayoutImages::maxSide || size.height() > LayoutImages::maxSide)
        return {};
    return reader.read();
}

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
} // namespace

LayoutImages::LayoutImages(QNetworkAccessManager& network, QObject* parent) : QObject(parent), m_network(network) {}

std::optional<QImage> LayoutImages::decodeData(const QString& source)
{
    if (!source.startsWith(QLatin1String("data:")))
        return std::nullopt;
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const qsizetype payloadSize = source.size() - comma - 1;
    // Checked before the payload is copied. 5242880 bytes encode to 1747627 groups of four,
    // 6990508 characters, which is exactly this limit.
    if (payloadSize > maxBytes / 3 * 4 + 4)
        return std::nullopt;
    const QByteArray payload = QStringView(source).mid(comma + 1).toLatin1();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const QImage image = decodeBounded(decoded.decoded);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QUrl> LayoutImages::fetchableUrl(const QString& source)
{
    const QUrl url(source, QUrl::StrictMode);
    // A relative reference has no host and is refused, as is an address with a user name or
    // password in it.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host())))
        return url;
    return std::nullopt;
}

std::optional<QImage> LayoutImages::cached(const QUrl& url) const
{
    const auto it = m_cache.constFind(url);
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

// Requests whatever address it is given, so pass one that came from fetchableUrl.
QCoro::Task<QImage> LayoutImages::fetch(QUrl url)
{
    if (const std::optional<QImage> hit = cached(url))
        co_return *hit;
    QPointer<LayoutImages> self(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    const QByteArray method("GET");
    QCoro::Task<HttpOutcome> exchange =
        httpExchange(m_network, request, method, HttpBody(), HttpLimits(kFetchIdle, std::nullopt, maxBytes),
                     lcMinutes(), m_open.follower());
    const HttpOutcome outcome = co_await exchange;
    // This object may be deleted during the wait, so no member may be touched before this check.
    // The decoding below is a second wait and needs its own.
    if (!self)
        co_return QImage();
    if (!outcome.ok()) {
        qCInfo(lcMinutes) << "letterhead picture not fetched, status" << outcome.status;
        co_return QImage();
    }
    const QByteArray bytes = outcome.body;
    QCoro::Task<QImage> decoding = onWorker([bytes] { return decodeBounded(bytes); });
    const QImage image = co_await decoding;
    // A null image is not cached, so the next call tries the address again.
    if (self && !image.isNull()) {
        // A full cache is emptied whole: the picture after the 32nd is stored alone.
        if (m_cache.size() >= cacheLimit)
            m_cache.clear();
        m_cache.insert(url, image);
    }
    co_return image;
}

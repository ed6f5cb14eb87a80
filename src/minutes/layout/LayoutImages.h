#pragma once
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>
#include "net/OpenReplies.h"

class QNetworkAccessManager;

// The pictures of letterheads and logos: image references from the service or an inspected file, either a data:
// URL or an address. Both come from outside, so both are bounded: a data: payload is strict base64 of limited
// size; an address is fetched only over https (http only on this machine's loopback), without cookies or
// credentials, with a size cap, and decoded off the GUI thread. Fetched pictures are kept in a small cache.
class LayoutImages : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxBytes = 5 * 1024 * 1024; // a picture's encoded size, either form
    static constexpr int maxSide = 4096;                    // a decoded picture's longer side

    explicit LayoutImages(QNetworkAccessManager& network, QObject* parent = nullptr);

    // The picture inside a data: reference: none when it is not one, does not decode strictly, or is too large.
    static std::optional<QImage> decodeData(const QString& source);
    // The address a reference may be fetched from: none for anything but https (or http to a loopback host).
    static std::optional<QUrl> fetchableUrl(const QString& source);

    // A cached picture of an address, if fetched before.
    std::optional<QImage> cached(const QUrl& url) const;
    // Fetches and decodes; a null image when the fetch fails, is refused or does not decode.
    QCoro::Task<QImage> fetch(QUrl url);

private:
    QNetworkAccessManager& m_network;
    QHash<QUrl, QImage> m_cache;
    OpenReplies m_open; // last: it goes first, while the rest is still there
};

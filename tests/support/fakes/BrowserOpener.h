#pragma once
#include "platform/UrlOpener.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

// Stands in for the browser of a loopback sign-in: records what it was asked to open and, when following, visits
// the page and follows the fake identity server's redirect back to the loopback listener.
class BrowserOpener final : public UrlOpener {
public:
    QList<QUrl> opened;
    bool follow = true;

protected:
    bool launch(const QUrl& url) override
    {
        opened.append(url);
        if (!follow)
            return true;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return true;
    }

private:
    QNetworkAccessManager m_network;
};

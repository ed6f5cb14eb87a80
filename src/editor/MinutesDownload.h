#pragma once
#include "meeting/MeetingSeams.h"

#include <QUrl>
#include "net/OpenReplies.h"

class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// Asks the service to render minutes (Markdown) as a Word or PDF document in the meeting's template and letterhead:
// POST minutes/download with the session token, 60 s, no renewal and no retry. Only a 2xx body that starts like the
// asked format ("%PDF" for "pdf", the "PK" of a Word package for anything else) is accepted.
class MinutesDownload final : public MinutesDownloader {
public:
    MinutesDownload(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher);

    static const QString signInText;
    static const QString pdfFailedText;
    static const QString wordFailedText;

    // Throws MinutesWordError.
    QCoro::Task<QByteArray> download(QString minutes, QString title, std::optional<QString> transcriptId,
                                     QString format, DownloadLayout layout) override;
    // The request body, as sent: absent values are left out.
    static QByteArray body(const QString& minutes, const QString& title, const std::optional<QString>& transcriptId,
                           const QString& format, const std::optional<DownloadLayout>& layout);
    static bool acceptable(const QByteArray& bytes, const QString& format);

private:
    QNetworkAccessManager& m_network;
    QUrl m_base;
    TokenStorage& m_tokens;
    SessionRefresher& m_refresher;
    OpenReplies m_open; // last: it goes first, while the rest of the client is still there
};

// The address of a service path ("minutes/download") under the API base, joined as path components.
QUrl editorServiceUrl(const QUrl& base, const QString& path);

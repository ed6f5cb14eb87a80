#pragma once
#include "library/NativeRequest.h"
#include "transcription/TranscriptRecord.h"
#include "net/OpenReplies.h"

#include <QCoro/QCoroTask>
#include <QUrl>

class QNetworkAccessManager;
class SessionRefresher;
class TokenStorage;

// Asks the service to render a meeting's transcript as a document (POST export) and hands back the reply's bytes
// exactly as they came; the caller saves them. Errors are NativeExportError.
class NativeExportService {
public:
    NativeExportService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens, SessionRefresher& refresher);
    virtual ~NativeExportService() = default;

    // Sends the title, the format ("pdf", "docx"), the result's segments and, when given and not empty, minutes.
    virtual QCoro::Task<QByteArray> exportDocument(NativeTranscriptionResult result, QString title, QString format,
                                                   std::optional<QString> minutes = std::nullopt);

private:
    NativeRequest m_request;
    OpenReplies m_open; // last: it goes first, while the rest of the service is still there
};

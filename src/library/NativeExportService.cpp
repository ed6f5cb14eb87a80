/*
 * Turns a finished transcription into a document by posting its title, format and segments as JSON
 * to the "export" path and returning the bytes of the reply. The arguments are taken by value, so
 * the coroutine owns them however long the request runs.
 */
#include "library/NativeExportService.h"

#include <QJsonArray>

NativeExportService::NativeExportService(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                         SessionRefresher& refresher)
    : m_request{network, tokens, refresher, std::move(apiBase), &throwNative<NativeExportError>, &m_open}
{
}

QCoro::Task<QByteArray> NativeExportService::exportDocument(NativeTranscriptionResult result, QString title,
                                                            QString format, std::optional<QString> minutes)
{
    QJsonArray segments;
    for (const NativeTranscriptSegment& segment : std::as_const(result.segments))
        segments.append(segment.serviceObject());
    QJsonObject body{{QStringLiteral("title"), title},
                     {QStringLiteral("format"), format},
                     {QStringLiteral("segments"), segments}};
    // Absent and empty minutes are treated alike: the key is left out of the body.
    if (minutes && !minutes->isEmpty())
        body.insert(QStringLiteral("minutes"), *minutes);
    QCoro::Task<QByteArray> sending = nativeSend(m_request, "POST", QStringLiteral("export"), QString(), body,
                                                 QStringLiteral("Export failed"));
    co_return co_await sending;
}

/*
 * Turns minutes text into a document by posting it as JSON to the service and handing back the raw
 * bytes of the reply. A download checks for a session token, builds the address and the body,
 * awaits the exchange, then tests the reply's status and first bytes. Each failure raised here is
 * a MinutesWordError whose text can be shown to the user.
 */
#include "editor/MinutesDownload.h"

#include "editor/MinutesWordError.h"
#include "net/HttpExchange.h"
#include "net/TokenStorage.h"
#include "platform/LogCategories.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

const QString MinutesDownload::signInText = QStringLiteral("Sign in again to open the minutes.");
const QString MinutesDownload::pdfFailedText =
    QStringLiteral("Couldn\u2019t make the PDF. Check your connection and try again.");
const QString MinutesDownload::wordFailedText =
    QStringLiteral("Couldn\u2019t open the minutes in Word. Check your connection and try again.");

QUrl editorServiceUrl(const QUrl& base, const QString& path)
{
    QUrl root = base;
    // A relative path replaces whatever follows the last slash of its base: "/v1" with
    // "minutes/download" would lose "v1", while "/v1/" keeps it.
    if (!root.path().endsWith(u'/'))
        root.setPath(root.path() + u'/');
    return resolveServicePath(root, path);
}

MinutesDownload::MinutesDownload(QNetworkAccessManager& network, QUrl apiBase, TokenStorage& tokens,
                                 SessionRefresher& refresher)
    : m_network(network), m_base(std::move(apiBase)), m_tokens(tokens), m_refresher(refresher)
{
}

QByteArray MinutesDownload::body(const QString& minutes, const QString& title,
                                 const std::optional<QString>& transcriptId, const QString& format,
                                 const std::optional<DownloadLayout>& layout)
{
    QJsonObject object{{QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Minutes") : title},
                       {QStringLiteral("minutes"), minutes},
                       {QStringLiteral("format"), format}};
    // Only an unset value drops its key; a value that is set but empty is still sent as "".
    const auto put = [&object](const char* key, const std::optional<QString>& value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    put("transcriptId", transcriptId);
    if (layout) {
        put("templateRef", layout->templateRef);
        put("letterhead", layout->letterhead);
        put("meetingFormat", layout->meetingFormat);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An empty body fails both tests, and so does a JSON or HTML message sent with a success status.
// "docx" takes the "PK" branch.
bool MinutesDownload::acceptable(const QByteArray& bytes, const QString& format)
{
    return format == QLatin1String("pdf") ? bytes.startsWith("%PDF") : bytes.startsWith("PK");
}

QCoro::Task<QByteArray> MinutesDownload::download(QString minutes, QString title,
                                                  std::optional<QString> transcriptId, QString format,
                                                  DownloadLayout layout)
{
    if (!m_tokens.token())
        throw MinutesWordError(signInText);
    // Chosen once, so a bad address, a failed status and a wrong body all give the same text for
    // the format.
    const QString failed = format == QLatin1String("pdf") ? pdfFailedText : wordFailedText;
    const QUrl url = editorServiceUrl(m_base, QStringLiteral("minutes/download"));
    if (!url.isValid())
        throw MinutesWordError(failed);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The body and method are named locals, so they live in the coroutine's frame until the
    // awaited exchange ends.
    const QByteArray sent = body(minutes, title, transcriptId, format, layout);
    const QByteArray method("POST");
    QCoro::Task<SessionOutcome> exchange =
        sessionExchange({m_network, m_tokens, m_refresher, &m_open}, &m_open, request, method, HttpBody(sent),
                        HttpLimits(std::chrono::seconds(60)), lcMinutes(), /*mayRenew=*/false);
    const SessionOutcome session = co_await exchange;
    const HttpOutcome& outcome = reachedEditorReply(session, signInText);
    if (!outcome.ok() || !acceptable(outcome.body, format))
        throw MinutesWordError(failed);
    co_return outcome.body;
}

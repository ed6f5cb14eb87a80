/*
 * Has the service render a document, asks the user for a path and writes the bytes there on a
 * worker. Each run goes through the one LatestAction, and its still() is asked after each of the
 * first two waits, so a run that is no longer current stops before its next step.
 */
#include "net/DocumentRender.h"

#include "net/PelmarAPI.h"
#include "platform/UserError.h"
#include "platform/FilePanels.h"
#include "platform/Graphemes.h"
#include "platform/SafeFileName.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/SaveFile.h"


DocumentRender::DocumentRender(PelmarAPI& api, FilePanels& panels, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_panels(panels)
    , m_action(LatestAction::Options{[this] { Q_EMIT changed(); }, fallbackError, {}})
{
}

QString DocumentRender::fileNameFor(const QString& title, const QString& format)
{
    return safeFileName(title, format, QStringLiteral("Document"));
}

QCoro::Task<> DocumentRender::render(Document document, QString format)
{
    QCoro::Task<bool> running = m_action.runSteps(
        this, format,
        [this, document = std::move(document), format](const LatestAction::Still& still) {
            // Passed by value, so the coroutine's frame holds its own document and format across
            // its waits.
            return renderAndSave(document, format, still);
        },
        [] {});
    co_await running;
}

QCoro::Task<> DocumentRender::renderAndSave(Document document, QString format, LatestAction::Still still)
{
    PelmarAPI& api = m_api;
    FilePanels& panels = m_panels;
    // The cut to 200 applies only to the title sent; the suggested file name below is made from
    // the full one.
    PelmarAPI::Body body{Graphemes::left(document.title, 200), document.text, format, document.kind, document.companyId};
    const QString path = renderPath;
    const QByteArray bytes = co_await api.sendData(path, std::move(body));
    // An outdated run ends without an error and opens no save panel.
    if (!still())
        co_return;
    if (bytes.isEmpty()) {
        // An empty reply is no document: saving it would leave the user an unreadable file.
        qCWarning(lcNet) << "render answered with an empty body";
        throw UserError(fallbackError);
    }

    const QString suggested = fileNameFor(document.title, format);
    const QString title = QStringLiteral("Save");
    const QStringList filters;
    std::optional<QString> chosen;
    try {
        chosen = co_await panels.chooseSavePath(title, suggested, filters);
    } catch (const std::exception& error) {
        // A panel that fails is logged and then handled as if no path had been chosen: nothing is
        // written and no error is thrown.
        qCWarning(lcNet) << "the save panel failed:" << error.what();
        chosen.reset();
    }
    if (!still() || !chosen || chosen->isEmpty())
        co_return;

    const QString target = *chosen;
    // The worker gets its own copies of path and bytes. From here still() is not asked again: once
    // a path is chosen, the write is carried through.
    QCoro::Task<QString> writing =
        onWorker([target, bytes] { return saveWholeFile(target, bytes, DocumentRender::fallbackError); });
    const QString failure = co_await writing;
    if (!failure.isEmpty())
        throw UserError(failure);
}

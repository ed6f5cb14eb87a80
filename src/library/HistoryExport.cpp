/*
 * Exports a meeting as a PDF in two coroutines. render fetches the meeting and has it turned into
 * bytes; save takes that result, asks for a path, writes the file and then reveals it. Whatever is
 * needed after a suspension is held in locals or parameters, because the export object may no
 * longer exist by then.
 */
#include "library/HistoryExport.h"

#include "library/HistoryList.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "platform/FilePanels.h"
#include "platform/OnWorker.h"
#include "platform/SafeFileName.h"
#include "platform/SaveFile.h"

namespace {
// Used both as the general failure text and as the message handed to the file write, so the two
// read alike.
const QString kExportFailed = QStringLiteral("Could not export the PDF.");

} // namespace

QString exportFileName(const QString& title, const QString& format)
{
    // A meeting's "/" stands between words ("Board 3/4/5"): a dash keeps them apart.
    QString name = title;
    // Done before safeFileName sees the title: "Board 3/4/5" goes in as "Board 3-4-5".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return safeFileName(name, format, QStringLiteral("transcript"));
}

QString HistoryPdfExport::suggestedName(const QString& title) { return exportFileName(title, QStringLiteral("pdf")); }

QString HistoryPdfExport::failedText()
{
    return kExportFailed;
}

QCoro::Task<HistoryPdfExport::Rendered> HistoryPdfExport::render(QString id) const
{
    // Copies: the caller's export object may be gone when this resumes.
    NativeExportService& exporter = this->exporter;
    QCoro::Task<NativeTranscriptHistoryItem> fetching = history.fetch(id);
    const NativeTranscriptHistoryItem meeting = co_await fetching;
    const NativeTranscriptionResult result = meeting.asResult();
    const QString format = QStringLiteral("pdf");
    const QString title = meeting.title;
    QCoro::Task<QByteArray> rendering = exporter.exportDocument(result, title, format);
    QByteArray bytes = co_await rendering;
    co_return Rendered{title, std::move(bytes)};
}

QCoro::Task<void> HistoryPdfExport::save(Rendered pdf, QPointer<HistoryList> list) const
{
    // Copied before the first co_await, since it is called after the last one.
    const auto reveal = this->reveal;
    const QString caption = QStringLiteral("Export PDF");
    const QString suggested = suggestedName(pdf.title);
    const QStringList filters{QStringLiteral("PDF document (*.pdf)")};
    QCoro::Task<std::optional<QString>> choosing = panels.chooseSavePath(caption, suggested, filters);
    const std::optional<QString> path = co_await choosing;
    // No path means the panel was cancelled, so nothing is written and no error is set.
    if (!path)
        co_return;
    // The task owns its path and bytes, so it does not depend on this coroutine's locals.
    QCoro::Task<QString> writing
        = onWorker([path = *path, bytes = std::move(pdf.bytes)] { return saveWholeFile(path, bytes, kExportFailed); });
    const QString failure = co_await writing;
    if (!failure.isEmpty()) {
        // The list may have been destroyed while the file was written; the QPointer is then null
        // and the message is dropped.
        if (list)
            list->setError(failure);
        co_return;
    }
    if (reveal)
        reveal(*path);
}

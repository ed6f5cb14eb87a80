#include "library/HistoryExport.h"

#include "library/HistoryList.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "platform/FilePanels.h"
#include "platform/OnWorker.h"
#include "platform/SafeFileName.h"
#include "platform/SaveFile.h"

namespace {
const QString kExportFailed = QStringLiteral("Could not export the PDF.");

} // namespace

QString exportFileName(const QString& title, const QString& format)
{
    // A meeting's "/" stands between words ("Board 3/4/5"): a dash keeps them apart.
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return safeFileName(name, format, QStringLiteral("transcript"));
}

QString HistoryPdfExport::suggestedName(const QString& title) { return exportFileName(title, QStringLiteral("pdf")); }

QCoro::Task<void> HistoryPdfExport::run(HistoryRow row, QPointer<HistoryList> list, std::function<void(bool)> busy) const
{
    // Copies: the caller's export object may be gone when this resumes.
    NativeHistoryService& history = this->history;
    NativeExportService& exporter = this->exporter;
    FilePanels& panels = this->panels;
    const auto reveal = this->reveal;
    const auto fail = [&](const QString& text) {
        busy(false);
        if (list)
            list->setError(text.isEmpty() ? kExportFailed : text);
    };
    busy(true);
    QByteArray bytes;
    QString title;
    try {
        QCoro::Task<NativeTranscriptHistoryItem> fetching = history.fetch(row.id);
        const NativeTranscriptHistoryItem meeting = co_await fetching;
        title = meeting.title;
        const NativeTranscriptionResult result = meeting.asResult();
        const QString format = QStringLiteral("pdf");
        QCoro::Task<QByteArray> rendering = exporter.exportDocument(result, title, format);
        bytes = co_await rendering;
    } catch (const UserError& error) {
        fail(error.text());
        co_return;
    }
    busy(false);
    const QString caption = QStringLiteral("Export PDF");
    const QString suggested = suggestedName(title);
    const QStringList filters{QStringLiteral("PDF document (*.pdf)")};
    QCoro::Task<std::optional<QString>> choosing = panels.chooseSavePath(caption, suggested, filters);
    const std::optional<QString> path = co_await choosing;
    if (!path)
        co_return;
    QCoro::Task<QString> writing =
        onWorker([path = *path, bytes] { return saveWholeFile(path, bytes, kExportFailed); });
    const QString failure = co_await writing;
    if (!failure.isEmpty()) {
        fail(failure);
        co_return;
    }
    if (reveal)
        reveal(*path);
}

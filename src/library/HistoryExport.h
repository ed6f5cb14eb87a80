#pragma once
#include "library/HistoryRow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>

class FilePanels;
class HistoryList;
class NativeExportService;
class NativeHistoryService;

// The name a save panel proposes for an exported meeting: safeFileName of the title, "transcript.<format>" when
// nothing of it is left.
QString exportFileName(const QString& title, const QString& format);

// The history page's "Export PDF": the whole meeting is fetched, rendered by the service, and saved where the user
// picks; the written file is then revealed. A failure lands in the list's error ("Could not export the PDF." when
// it has no words of its own); a cancelled save panel is no failure.
struct HistoryPdfExport {
    NativeHistoryService& history;
    NativeExportService& exporter;
    FilePanels& panels;
    std::function<void(const QString& path)> reveal;

    // exportFileName(title, "pdf").
    static QString suggestedName(const QString& title);

    // `busy` is told true while the meeting is fetched and rendered, false before the panel opens or on failure.
    QCoro::Task<void> run(HistoryRow row, QPointer<HistoryList> list, std::function<void(bool)> busy) const;
};

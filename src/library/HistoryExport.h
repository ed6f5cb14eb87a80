#pragma once
#include "library/HistoryRow.h"

#include <QByteArray>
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

// The history page's "Export PDF" in its two parts: the whole meeting is fetched and rendered by the service (the
// part the page shows as busy), then saved where the user picks and the written file revealed.
struct HistoryPdfExport {
    NativeHistoryService& history;
    NativeExportService& exporter;
    FilePanels& panels;
    std::function<void(const QString& path)> reveal;

    struct Rendered {
        QString title;
        QByteArray bytes;
    };

    // exportFileName(title, "pdf").
    static QString suggestedName(const QString& title);
    // The words of a failure that has none of its own.
    static QString failedText();

    // Throws the client's error.
    QCoro::Task<Rendered> render(QString id) const;
    // A cancelled save panel is no failure; a failed write lands in the list's error.
    QCoro::Task<void> save(Rendered pdf, QPointer<HistoryList> list) const;
};

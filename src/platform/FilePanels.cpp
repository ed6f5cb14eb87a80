/*
 * Keeps the process-wide panels and falls back to a fake that records each request and returns
 * preset answers.
 */
#include "platform/FilePanels.h"

namespace {
FilePanels* g_panels = nullptr;
}

FilePanels& FilePanels::shared()
{
    static FakeFilePanels none; // a process without a UI (tests of the core) cancels every panel
    return g_panels ? *g_panels : none;
}

void FilePanels::setShared(FilePanels* panels)
{
    // Not owned: the object must outlive its use here, and null brings the fake back.
    g_panels = panels;
}

QCoro::Task<std::optional<QString>> FakeFilePanels::chooseSavePath(QString title, QString suggestedName, QStringList)
{
    asked.append(title);
    lastSuggestedName = suggestedName;
    co_return savePath;
}

QCoro::Task<QStringList> FakeFilePanels::chooseOpenPaths(QString title, QStringList, bool)
{
    asked.append(title);
    co_return openPaths;
}

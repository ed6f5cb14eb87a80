/*
 * Logs the title of each chooser and answers at once with the preset choice, opening no panel;
 * name filters are ignored.
 */
#include "FakeFilePanels.h"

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

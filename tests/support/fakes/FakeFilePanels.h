#pragma once
#include "platform/FilePanels.h"

// Answers with preset choices and records what was asked.
class FakeFilePanels final : public FilePanels {
public:
    std::optional<QString> savePath;
    QStringList openPaths;
    QStringList asked; // titles, in order

    QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                       QStringList nameFilters) override;
    QCoro::Task<QStringList> chooseOpenPaths(QString title, QStringList nameFilters, bool multiple) override;
    QString lastSuggestedName;
};

#pragma once
#include "platform/FilePanels.h"

// QFileDialog panels, shown window-modal over the active window.
class WidgetFilePanels final : public FilePanels {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                       QStringList nameFilters) override;
    QCoro::Task<QStringList> chooseOpenPaths(QString title, QStringList nameFilters, bool multiple) override;
};

#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// Open and save panels. The production panels live in the UI library (WidgetFilePanels); the core only sees this.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    // The chosen path, or nothing when the user cancels.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                               QStringList nameFilters) = 0;
    virtual QCoro::Task<QStringList> chooseOpenPaths(QString title, QStringList nameFilters, bool multiple) = 0;
};

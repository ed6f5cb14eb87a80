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

    static FilePanels& shared();
    static void setShared(FilePanels* panels); // the UI library installs its panels at start-up
};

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

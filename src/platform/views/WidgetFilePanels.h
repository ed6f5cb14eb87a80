#pragma once
#include "platform/FilePanels.h"

class Preferences;

// QFileDialog panels, shown window-modal over the active window. They open in the folder the user last chose a
// file in (kept in the preferences), else in the home folder.
class WidgetFilePanels final : public FilePanels {
public:
    static inline const QString kLastFolderKey = QStringLiteral("lastFileFolder");

    explicit WidgetFilePanels(Preferences& preferences);

    QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName,
                                                       QStringList nameFilters) override;
    QCoro::Task<QStringList> chooseOpenPaths(QString title, QStringList nameFilters, bool multiple) override;

    // Where the next panel opens.
    QString startFolder() const;

private:
    void remember(const QStringList& chosen);

    Preferences& m_preferences;
};

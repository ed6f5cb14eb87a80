#pragma once
#include "board/portal/DeskPortal.h"
#include "book/records/BoardPackRecords.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class PelmarAPI;

// The state of a company's Board tab: the portal, the pack list and the reference library from three loads made
// together, and which pack (or the library) is open in the editor.
class CompanyBoardModel : public QObject {
    Q_OBJECT
public:
    enum class PortalState { NotLoaded, None, Loaded };
    struct Library {
        QString id;
        qint64 documents = 0;
        bool operator==(const Library&) const = default;
    };

    CompanyBoardModel(PelmarAPI& api, QString companyId, std::optional<QString> startPack = std::nullopt,
                      QObject* parent = nullptr);

    const QString& companyId() const { return m_companyId; }
    PortalState portalState() const { return m_portalState; }
    const std::optional<DeskPortal>& portal() const { return m_portal; }
    // Absent until the first load has ended.
    const std::optional<QList<BoardPackRow>>& packs() const { return m_packs; }
    const QList<QString>& board() const { return m_board; }
    const std::optional<Library>& library() const { return m_library; }
    const QString& error() const { return m_load.error(); }
    const std::optional<QString>& openPack() const { return m_openPack; }
    // The pack id the editor shows in library mode, once the library has loaded and was asked for.
    std::optional<QString> openLibraryId() const;
    bool isLoading() const { return m_load.busy(); }

    // The tab came on screen: the start pack opens (when none is open) and the three loads run.
    QCoro::Task<> appear();
    // Loads the portal, the packs and the library together. Judged in that order: the first failure shows its text
    // and nothing of the others is applied (a first load that fails leaves an empty list). All three applied at
    // once on success. A load started since supersedes this one; the error clears when a load starts.
    QCoro::Task<> load();

    void openPackId(const QString& id);
    void openLibrary();
    // The editor's back: the columns show what was last loaded while everything loads again.
    QCoro::Task<> closeEditor();
    // A portal the card's own request brought back: kept without rebuilding the tab (the card shows it already).
    void portalChanged(const DeskPortal& portal);

signals:
    void changed();
    void portalUpdated();

private:
    PelmarAPI& m_api;
    QString m_companyId;
    std::optional<QString> m_startPack;
    PortalState m_portalState = PortalState::NotLoaded;
    std::optional<DeskPortal> m_portal;
    std::optional<QList<BoardPackRow>> m_packs;
    QList<QString> m_board;
    std::optional<Library> m_library;
    std::optional<QString> m_openPack;
    bool m_libraryOpen = false;
    LatestAction m_load;
};

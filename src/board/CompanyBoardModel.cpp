/*
 * Loads a company's portal, packs and library in one go and holds what the Board tab shows of
 * them. loadBoard() starts the requests through settled(), which turns a thrown failure into text,
 * and gives back one result or throws the first failure; load() runs it through m_load, whose
 * callbacks announce changes and store the error. What is open in the editor is kept in plain
 * fields beside the loaded data, so it can be set before a load has finished.
 */
#include "board/CompanyBoardModel.h"

#include "book/BoardPackCalls.h"
#include "board/portal/PortalCalls.h"
#include "platform/SetIfChanged.h"
#include "platform/UserError.h"

namespace {
// Awaits a call, keeping its failure's text instead of throwing.
template<class T>
QCoro::Task<std::optional<T>> settled(QCoro::Task<T> task, QString* failure)
{
    try {
        T value = co_await task;
        co_return value;
    } catch (const UserError& error) {
        *failure = error.text();
    } catch (const std::exception&) {
        *failure = UserError::somethingWentWrong();
    }
    co_return std::nullopt;
}

struct BoardLoaded {
    DeskPortalResponse portal;
    BoardPacksResponse packs;
    BoardPackResponse library;
};

// The three loads started together and judged in a fixed order: the first failure is the one shown.
QCoro::Task<BoardLoaded> loadBoard(PelmarAPI& api, QString companyId)
{
    // The tasks write here through pointers. The strings are declared first so that they are
    // destroyed after the tasks.
    QString portalFailure, packsFailure, libraryFailure;
    auto portalTask = settled(pelmar::boardPortal(api, companyId), &portalFailure);
    auto packsTask = settled(pelmar::boardPacks(api, companyId), &packsFailure);
    auto libraryTask = settled(pelmar::boardLibrary(api, companyId), &libraryFailure);
    // A QCoro task runs from the moment it is created, so these awaits collect requests already
    // under way. A failed portal still waits for the other two, which leaves no task writing to a
    // string that is gone.
    std::optional<DeskPortalResponse> portal = co_await portalTask;
    std::optional<BoardPacksResponse> packs = co_await packsTask;
    std::optional<BoardPackResponse> library = co_await libraryTask;
    if (!portal)
        throw UserError(portalFailure);
    if (!packs)
        throw UserError(packsFailure);
    if (!library)
        throw UserError(libraryFailure);
    co_return BoardLoaded{std::move(*portal), std::move(*packs), std::move(*library)};
}
} // namespace

CompanyBoardModel::CompanyBoardModel(PelmarAPI& api, QString companyId, std::optional<QString> startPack,
                                     QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_startPack(std::move(startPack))
    , m_load(LatestAction::Options{[this] { emit changed(); }, UserError::somethingWentWrong(),
                                   [this](const QString& failure) {
                                       m_load.setError(failure);
                                       // A first load that fails still ends with a list, an empty one.
                                       if (!m_packs)
                                           m_packs = QList<BoardPackRow>();
                                   }})
{
}

std::optional<QString> CompanyBoardModel::openLibraryId() const
{
    // Asking for the library before it has loaded is remembered: the id appears once the load
    // brings it.
    if (m_libraryOpen && m_library)
        return m_library->id;
    return std::nullopt;
}

QCoro::Task<> CompanyBoardModel::appear()
{
    if (!m_openPack && m_startPack) {
        m_openPack = m_startPack;
        emit changed();
    }
    co_await load();
}

QCoro::Task<> CompanyBoardModel::load()
{
    QCoro::Task<BoardLoaded> loading = loadBoard(m_api, m_companyId);
    QCoro::Task<bool> running = m_load.run(this, std::move(loading), [this](BoardLoaded loaded) {
        // No await stands between these assignments, so old and new data are not seen mixed.
        m_portal = loaded.portal.portal;
        // None means a load succeeded and brought no portal; NotLoaded is the state before that.
        m_portalState = m_portal ? PortalState::Loaded : PortalState::None;
        m_packs = loaded.packs.packs;
        m_board = loaded.packs.board.value_or(QList<QString>());
        m_library = Library{loaded.library.pack.id, qint64(loaded.library.pack.documents.size())};
    });
    co_await running;
}

void CompanyBoardModel::openPackId(const QString& id)
{
    if (setIfChanged(m_openPack, std::optional<QString>(id)))
        emit changed();
}

void CompanyBoardModel::openLibrary()
{
    if (setIfChanged(m_libraryOpen, true))
        emit changed();
}

QCoro::Task<> CompanyBoardModel::closeEditor()
{
    m_openPack.reset();
    m_libraryOpen = false;
    // Announced before the load is awaited, so the editor closes without waiting for the service.
    emit changed();
    co_await load();
}

void CompanyBoardModel::portalChanged(const DeskPortal& portal)
{
    m_portal = portal;
    m_portalState = PortalState::Loaded;
    emit portalUpdated();
}

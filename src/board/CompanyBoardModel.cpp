#include "board/CompanyBoardModel.h"

#include "book/BoardPackCalls.h"
#include "board/portal/PortalCalls.h"
#include "platform/UserError.h"

#include <QPointer>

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
} // namespace

CompanyBoardModel::CompanyBoardModel(PelmarAPI& api, QString companyId, std::optional<QString> startPack,
                                     QObject* parent)
    : QObject(parent), m_api(api), m_companyId(std::move(companyId)), m_startPack(std::move(startPack))
{
}

std::optional<QString> CompanyBoardModel::openLibraryId() const
{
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
    const Generation::Ticket ticket = m_loads.next();
    const QPointer<CompanyBoardModel> self(this);
    m_loading = true;
    m_error.clear();
    emit changed();
    // Started together; judged in a fixed order.
    QString portalFailure, packsFailure, libraryFailure;
    auto portalTask = settled(pelmar::boardPortal(m_api, m_companyId), &portalFailure);
    auto packsTask = settled(pelmar::boardPacks(m_api, m_companyId), &packsFailure);
    auto libraryTask = settled(pelmar::boardLibrary(m_api, m_companyId), &libraryFailure);
    const std::optional<DeskPortalResponse> portal = co_await portalTask;
    const std::optional<BoardPacksResponse> packs = co_await packsTask;
    const std::optional<BoardPackResponse> library = co_await libraryTask;
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_loading = false;
    const QString failure = !portal ? portalFailure : !packs ? packsFailure : !library ? libraryFailure : QString();
    if (!portal || !packs || !library) {
        m_error = failure;
        if (!m_packs)
            m_packs = QList<BoardPackRow>();
        emit changed();
        co_return;
    }
    m_portal = portal->portal;
    m_portalState = m_portal ? PortalState::Loaded : PortalState::None;
    m_packs = packs->packs;
    m_board = packs->board.value_or(QList<QString>());
    m_library = Library{library->pack.id, qint64(library->pack.documents.size())};
    emit changed();
}

void CompanyBoardModel::openPackId(const QString& id)
{
    m_openPack = id;
    emit changed();
}

void CompanyBoardModel::openLibrary()
{
    m_libraryOpen = true;
    emit changed();
}

QCoro::Task<> CompanyBoardModel::closeEditor()
{
    m_openPack.reset();
    m_libraryOpen = false;
    emit changed();
    co_await load();
}

void CompanyBoardModel::portalChanged(const DeskPortal& portal)
{
    m_portal = portal;
    m_portalState = PortalState::Loaded;
    emit portalUpdated();
}

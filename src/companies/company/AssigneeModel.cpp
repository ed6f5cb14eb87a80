/*
 * Loads the team of the user's own book, offers it as a pick list and sends the chosen assignee to
 * the service. The reply kept by loadTeam feeds both options and showsPicker, and the tag of a
 * picked option is what assign sends. Loads are guarded by their own counter and assignments by a
 * separate action, so neither outdates the other.
 */
#include "companies/company/AssigneeModel.h"

#include "book/BookCalls.h"
#include "book/OpenBook.h"
#include "net/PelmarAPI.h"
#include "platform/UserError.h"

#include <QPointer>

AssigneeModel::AssigneeModel(PelmarAPI& api, OpenBook& book, QString companyId, Reload reload, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_book(book)
    , m_id(std::move(companyId))
    , m_reload(std::move(reload))
    , m_assign(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(), {}})
{
}

QList<AssigneeModel::Option> AssigneeModel::options() const
{
    QList<Option> list{{QString(), QStringLiteral("Not assigned")}};
    if (!m_team)
        return list;
    list.append({m_team->me, QStringLiteral("You")});
    for (const auto& member : m_team->members) {
        if (member.status == QLatin1String("active") && member.userId)
            list.append({*member.userId, member.name.value_or(member.email)});
    }
    return list;
}

bool AssigneeModel::showsPicker() const
{
    // The list starts with "Not assigned" and "You", so a third entry means at least one active
    // member with a user id.
    return m_team && options().size() > 2;
}

QCoro::Task<> AssigneeModel::loadTeam()
{
    // Taken before the book is checked: switching to another person's book also outdates a load
    // still under way, whose reply would otherwise refill the team just cleared.
    const Generation::Ticket ticket = m_loads.next();
    // Another person's book: its team is not the user's to hand companies to.
    if (m_book.current()) {
        m_team.reset();
        Q_EMIT changed();
        co_return;
    }
    const QPointer<AssigneeModel> self(this);
    std::optional<PelmarBooksResponse> reply;
    try {
        QCoro::Task<PelmarBooksResponse> call = pelmar::books(m_api);
        reply = co_await call;
    } catch (const UserError&) {
        // Without the team the picker stays hidden.
        reply.reset();
    }
    // The pointer is tested first, since the counter is a member and goes with the model.
    if (!self || !m_loads.isCurrent(ticket))
        co_return;
    m_team = std::move(reply);
    Q_EMIT changed();
}

QCoro::Task<> AssigneeModel::assign(QString tag)
{
    const QPointer<AssigneeModel> self(this);
    pelmar::AssignBody body{m_id, tag.isEmpty() ? std::nullopt : std::optional<QString>(tag)};
    QCoro::Task<> call = pelmar::assignCompany(m_api, std::move(body));
    QCoro::Task<bool> running = m_assign.run(this, std::move(call), [] {});
    if (!co_await running)
        co_return;
    // The local copy keeps the callable and its captures alive until the awaited reload ends.
    const Reload reload = m_reload;
    if (!reload)
        co_return;
    QCoro::Task<> reloading = reload();
    co_await reloading;
}

/*
 * Holds the rows and messages for the information requests of one company and runs the calls
 * behind them. Loading and accepting go through two separate LatestAction objects, so a reload
 * does not make the model busy. Both write m_rows, which is why a finished acceptance supersedes a
 * pending load. Listeners hear changed() and read the new state back through the accessors.
 */
#include "companies/people/InfoRequestsModel.h"

#include "book/WhatsAppLink.h"
#include "platform/Clipboard.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"

#include <QPointer>

namespace {
// `list` stays empty when the read after the acceptance failed or returned nothing; `done` is
// filled either way.
struct AcceptOutcome {
    QString done;
    std::optional<pelmar::InfoRequestsOut> list;
};

// The acceptance and the list read after it, as one call: the row shows its new status before "Accept" is offered
// again.
QCoro::Task<AcceptOutcome> acceptThenList(PelmarAPI& api, QString companyId, QString requestId)
{
    QCoro::Task<pelmar::InfoRequestDone> accepting = pelmar::acceptInfoRequest(api, requestId);
    const pelmar::InfoRequestDone done = co_await accepting;
    AcceptOutcome out{done.done, std::nullopt};
    // Only the list read is inside the try: a failed acceptance must leave this coroutine as an
    // exception, so that it counts as a failure and no list is read.
    try {
        QCoro::Task<std::optional<pelmar::InfoRequestsOut>> listing = pelmar::infoRequests(api, companyId);
        out.list = co_await listing;
    } catch (const std::exception&) {
        // A list that cannot be read now keeps the rows shown; the acceptance stands.
    }
    co_return out;
}
} // namespace

// The two actions differ in their failure handler: a failed load is dropped silently, a failed
// acceptance puts its text in m_error.
InfoRequestsModel::InfoRequestsModel(PelmarAPI& api, Clipboard& clipboard, UrlOpener& opener, QString companyId,
                                     Reload onChanged, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_clipboard(clipboard)
    , m_opener(opener)
    , m_companyId(std::move(companyId))
    , m_onChanged(std::move(onChanged))
    , m_load({[this] { emit changed(); }, QString(), [](const QString&) {}})
    , m_accept({[this] { emit changed(); }, QString(), [this](const QString& text) { m_error = text; }})
{
}

QCoro::Task<> InfoRequestsModel::load()
{
    QCoro::Task<std::optional<pelmar::InfoRequestsOut>> call = pelmar::infoRequests(m_api, m_companyId);
    QCoro::Task<bool> running = m_load.run(this, std::move(call), [this](std::optional<pelmar::InfoRequestsOut> out) {
        if (out)
            m_rows = std::move(out->requests);
    });
    co_await running;
}

QCoro::Task<> InfoRequestsModel::accept(QString requestId)
{
    // One acceptance at a time: a second call, even for another request, returns without sending
    // anything.
    if (m_accept.busy())
        co_return;
    // The model may be destroyed while the acceptance is awaited. The check below tests `self`
    // before it touches m_onChanged, which would be gone with the model.
    const QPointer<InfoRequestsModel> self(this);
    QCoro::Task<AcceptOutcome> call = acceptThenList(m_api, m_companyId, requestId);
    QCoro::Task<bool> running = m_accept.run(this, std::move(call), [this](AcceptOutcome outcome) {
        m_note = outcome.done;
        if (outcome.list) {
            m_load.supersede(); // an older load in flight must not bring back the row as it was
            m_rows = std::move(outcome.list->requests);
        }
    });
    const bool accepted = co_await running;
    if (!accepted || !self || !m_onChanged)
        co_return;
    // The local copy lives in this coroutine's frame, so the callback outlasts the model if the
    // page reload destroys it.
    Reload onChanged = m_onChanged;
    co_await onChanged();
}

void InfoRequestsModel::created(bool emailed)
{
    m_note = emailed ? QStringLiteral("Sent by email \u2014 the link is also below.")
                     : QStringLiteral("Link ready \u2014 copy it or send it on WhatsApp.");
    // Emitted before the reload starts, so the note shows without waiting for the list.
    emit changed();
    detached(this, load(), "information requests reload");
}

// m_copied holds one id, so copying a second link moves the mark away from the first.
void InfoRequestsModel::copyLink(const PelmarInfoRequest& request)
{
    m_clipboard.setText(request.link);
    m_copied = request.id;
    emit changed();
}

void InfoRequestsModel::shareOnWhatsApp(const PelmarInfoRequest& request)
{
    const QUrl url = book::whatsAppLink(request.personName
                                        + QStringLiteral(", please confirm your details for the company records: ")
                                        + request.link);
    if (url.isValid())
        m_opener.open(url);
}

namespace people {

// An unknown jurisdiction (none given) takes the second label, since an empty optional never
// equals "ZA".
QString ownerLabel(const std::optional<QString>& jurisdictionCode)
{
    return jurisdictionCode == QLatin1String("ZA") ? QStringLiteral("Beneficial owner")
                                                   : QStringLiteral("Person with significant control");
}

QString requestKindLabel(const QString& kind, const std::optional<QString>& jurisdictionCode)
{
    return kind == QLatin1String("owner") ? ownerLabel(jurisdictionCode) : QStringLiteral("Director's particulars");
}

QString answersLine(const PelmarInfoRequest& request)
{
    QStringList parts;
    if (!request.answers)
        return {};
    for (auto it = request.answers->cbegin(); it != request.answers->cend(); ++it) {
        if (it.key() == QLatin1String("full_name"))
            continue;
        // An answer without a text is skipped with its separator: the texts "Director" and "Cape
        // Town" around such an answer give "Director · Cape Town".
        if (const auto text = it.value().text())
            parts.append(*text);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace people

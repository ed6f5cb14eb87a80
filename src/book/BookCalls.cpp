/*
 * Sends the requests for books, their members and alert settings. Apart from removeBookMember, the
 * functions just return PelmarAPI's or sendAcknowledged's task.
 */
#include "book/BookCalls.h"

#include "book/AcknowledgedSend.h"
#include "net/ApiPath.h"
#include "net/HttpMethod.h"

namespace pelmar {

// ---- Books and their team ----
QCoro::Task<PelmarBooksResponse> books(PelmarAPI& api)
{
    return api.get<PelmarBooksResponse>(QStringLiteral("/books"));
}
QCoro::Task<BookColleaguesOut> bookColleagues(PelmarAPI& api)
{
    // Same address as books, decoded into a type that keeps the members instead.
    return api.get<BookColleaguesOut>(QStringLiteral("/books"));
}
QCoro::Task<BookInviteOut> inviteToBook(PelmarAPI& api, BookInviteBody body)
{
    return api.send<BookInviteOut>(HttpMethod::Post, QStringLiteral("/books/members"), std::move(body));
}
QCoro::Task<BookRemovedOut> removeBookMember(PelmarAPI& api, QString memberId)
{
    // A bad id fails the task, not its caller.
    const QString path = "/books/members/" + ApiPath::segment(memberId);
    // The path is a local of this coroutine, so awaiting here keeps it alive until the request
    // ends.
    QCoro::Task<BookRemovedOut> removing = api.send<BookRemovedOut>(HttpMethod::Delete, path);
    co_return co_await removing;
}
QCoro::Task<> assignCompany(PelmarAPI& api, AssignBody body)
{
    return sendAcknowledged(api, HttpMethod::Post, QStringLiteral("/books/assign"), std::move(body));
}

// ---- Alerts ----
QCoro::Task<std::optional<AlertsOut>> alertSettings(PelmarAPI& api)
{
    // The optional reply lets a caller tell missing settings from settings that are switched off.
    return api.get<std::optional<AlertsOut>>(QStringLiteral("/pelmar/alerts/settings"));
}
QCoro::Task<AlertsOut> setAlert(PelmarAPI& api, const QString& setting, bool value)
{
    // The setting's name is the key itself: "push" and false give {"push": false}, leaving the
    // other settings unmentioned.
    return api.send<AlertsOut>(HttpMethod::Patch, QStringLiteral("/pelmar/alerts/settings"),
                               QMap<QString, bool>{{setting, value}});
}
QCoro::Task<AlertTestOut> testAlert(PelmarAPI& api)
{
    return api.send<AlertTestOut>(HttpMethod::Post, QStringLiteral("/pelmar/alerts/test"));
}

} // namespace pelmar

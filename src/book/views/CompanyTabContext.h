#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class BookServices;
class DeskDialogs;

// What the company page hands each of its record tabs: the services, the window's dialogs, the company and the
// page's reload after a change (which also tells the other pages, once).
struct CompanyTabContext {
    using Reload = std::function<QCoro::Task<>()>;
    // Asks before a removal, naming what goes; true only when the user confirms. Without one nothing is removed
    // from these tabs (their Remove entries are not offered).
    using Confirm = std::function<QCoro::Task<bool>(QString message, QString button)>;

    BookServices& services;
    DeskDialogs& dialogs;
    QString companyId;
    Reload onChanged;
    Confirm confirm = {};
};

// `call`, then `reload` when there is one. The reload belongs to the call: an action running both stays busy until
// the page shows what the call changed.
inline QCoro::Task<> callThenReload(QCoro::Task<> call, CompanyTabContext::Reload reload)
{
    co_await call;
    if (reload) {
        QCoro::Task<> reloading = reload();
        co_await reloading;
    }
}

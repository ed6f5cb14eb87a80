#pragma once
#include "net/PelmarAPI.h"

// Writes whose reply the app does not read: any 2xx is success, whatever the body (none at all, as a 204 or an
// empty 201 has, included), so a request the service carried out is never reported as failed and retried.
namespace pelmar {

template<class B>
QCoro::Task<> sendAcknowledged(PelmarAPI& api, QByteArray method, QString path, B body)
{
    HttpBody payload(PelmarAPI::encodeBody(body));
    const QByteArray contentType("application/json");
    co_await api.perform(std::move(method), std::move(path), std::move(payload), contentType);
}

inline QCoro::Task<> sendAcknowledged(PelmarAPI& api, QByteArray method, QString path)
{
    co_await api.perform(std::move(method), std::move(path));
}

} // namespace pelmar

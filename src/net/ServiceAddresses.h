#pragma once
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>
#include <optional>

// The service's addresses. Hosts are build settings; the API base can be overridden at run time (BOARDLYN_API_URL
// or --api-url) for the local stand-in and tests: the composition root reads it once and hands it to the clients.
const QUrl& defaultApiBaseURL();
const QUrl& webAppURL();
const QUrl& webSiteURL();
const QUrl& privacyURL();
const QUrl& termsURL();
const QUrl& saAddendumPdfURL();

namespace ServiceAddresses {

// `base` with `component` below its own path: "/api" + "track" gives "/api/track", a bare host "/track". A leading
// "/" of the component is dropped; an empty component leaves the path ending in "/".
QUrl appendingPathComponent(QUrl base, QStringView component);

// "localhost" (any case) or a loopback address: the only hosts plain http may reach.
bool isLoopbackHost(const QString& host);

// Checks an override of the API base: https anywhere, plain http only on a loopback host. Returns the error text,
// or an empty string and the cleaned address.
QString checkApiOverride(const QString& text, QUrl* cleaned);

// The API base: --api-url=<url> / --api-url <url> from the arguments, else BOARDLYN_API_URL, else the build's host.
// Returns an error text for stderr (and leaves `base` alone), or an empty string.
QString readApiBase(const QStringList& arguments, const QProcessEnvironment& env, QUrl* base);

// An identity or storage host from a settings file (it carries codes and tokens): https, or plain http only to this
// machine (tests), without a query or fragment, trailing slashes dropped. `fallback` when the file gives none; none
// when the text is unusable.
std::optional<QUrl> hostSetting(const std::optional<QString>& text, const QUrl& fallback);

// The JSON object a settings file holds (its first 64 KiB); none when the file is missing, unreadable or not an
// object.
std::optional<QJsonObject> settingsObject(const QString& path);

// Where a settings file of that name is read from: the environment variable when set, else the user's
// "Boardlyn" settings folder when the file is there, else the installed copy beside the program.
QString settingsFile(const char* environmentVariable, const QString& name);

} // namespace ServiceAddresses

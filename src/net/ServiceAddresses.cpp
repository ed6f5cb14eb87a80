/*
 * Builds the web addresses the program uses and decides which configured ones are acceptable. An
 * override of the API base goes from readApiBase through checkApiOverride and comes back as error
 * text, while hostSetting judges a host from a settings file and answers with none instead. Both
 * let isLoopbackHost decide about plain http. settingsFile picks a path that settingsObject can
 * then parse. The functions keep no changing state, so the order of calls is free.
 */
#include "net/ServiceAddresses.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStandardPaths>

namespace {

QUrl httpsRoot(const char* host)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromUtf8(host));
    return url;
}

} // namespace

const QUrl& defaultApiBaseURL()
{
    // Built on the first call and kept until exit, so callers may hold the reference and no
    // initialisation order between source files matters.
    static const QUrl url = httpsRoot(BOARDLYN_API_HOST);
    return url;
}

const QUrl& webAppURL()
{
    static const QUrl url = httpsRoot(BOARDLYN_WEB_APP_HOST);
    return url;
}

const QUrl& webSiteURL()
{
    static const QUrl url = httpsRoot(BOARDLYN_WEB_SITE_HOST);
    return url;
}

const QUrl& privacyURL()
{
    static const QUrl url = ServiceAddresses::appendingPathComponent(webSiteURL(), QStringLiteral("privacy"));
    return url;
}

const QUrl& termsURL()
{
    static const QUrl url = ServiceAddresses::appendingPathComponent(webSiteURL(), QStringLiteral("terms"));
    return url;
}

const QUrl& saAddendumPdfURL()
{
    static const QUrl url = [] {
        QUrl u = httpsRoot(BOARDLYN_LEGAL_HOST);
        u.setPath(QStringLiteral("/legal/boardlyn-south-africa-addendum.pdf"));
        return u;
    }();
    return url;
}

QUrl ServiceAddresses::appendingPathComponent(QUrl base, QStringView component)
{
    QString path = base.path();
    // One slash joins the parts: "/api/" with "/track" keeps the base's slash, loses the
    // component's and gives "/api/track".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += component.startsWith(QLatin1Char('/')) ? component.mid(1) : component;
    // setPath takes decoded text, so a "?" in the component becomes %3F in the path and starts no
    // query.
    base.setPath(path);
    return base;
}

bool ServiceAddresses::isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString ServiceAddresses::checkApiOverride(const QString& text, QUrl* cleaned)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // "localhost:8080" fails here, because the text before its colon is read as the scheme.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("The API address \"%1\" is not an absolute http or https address.").arg(text);
    if (scheme == QLatin1String("http") && !ServiceAddresses::isLoopbackHost(url.host()))
        return QStringLiteral("The API address \"%1\" uses plain http; plain http is allowed only for loopback hosts "
                              "(127.0.0.1, ::1, localhost). Use https.")
            .arg(text);
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QStringLiteral("The API address \"%1\" must not carry user info, a query or a fragment.").arg(text);
    if (cleaned)
        *cleaned = url;
    return {};
}

QString ServiceAddresses::readApiBase(const QStringList& arguments, const QProcessEnvironment& env, QUrl* base)
{
    QString value;
    // The scan runs to the end, so the last address given wins.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg.startsWith(QLatin1String("--api-url="))) {
            value = arg.mid(10);
        } else if (arg == QLatin1String("--api-url")) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--api-url needs an address.");
            // Steps over the address as well, so it is not examined as an option itself.
            value = arguments.at(++i);
        }
    }
    // An empty address, as from "--api-url=", counts as not given and falls through to the
    // environment.
    if (value.isEmpty())
        value = env.value(QStringLiteral("BOARDLYN_API_URL"));
    if (value.isEmpty()) {
        if (base)
            *base = defaultApiBaseURL();
        return {};
    }
    QUrl url;
    const QString error = checkApiOverride(value, &url);
    if (error.isEmpty() && base)
        *base = url;
    return error;
}

std::optional<QUrl> ServiceAddresses::hostSetting(const std::optional<QString>& given, const QUrl& fallback)
{
    // Only a missing entry takes the fallback; an empty text has no host and ends as none.
    if (!given)
        return fallback;
    QString text = *given;
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const bool loopbackHttp = scheme == QLatin1String("http") && isLoopbackHost(url.host());
    if (scheme == QLatin1String("https") || loopbackHttp)
        return url;
    return std::nullopt;
}

std::optional<QJsonObject> ServiceAddresses::settingsObject(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error{};
    // An object longer than the limit loses its closing brace and fails to parse, so it is refused
    // rather than half read.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QString ServiceAddresses::settingsFile(const char* environmentVariable, const QString& name)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    // Returned without checking that the file exists: a wrong path then yields no settings instead
    // of quietly using another file.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Boardlyn/") + name;
    if (QFile::exists(user))
        return user;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/boardlyn/") + name;
}

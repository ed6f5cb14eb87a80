// A fake of the Microsoft identity platform (authorize and token endpoints under "/common") and of a OneDrive drive
// (under "/v1.0"): items in the folder "Boardlyn", small PUTs, upload sessions with byte ranges, 404 for unknown
// items, 401 for unknown access tokens and errors shaped {"error":{"code","message"}}. One-off faults (a single 401,
// a refused refresh) go through StandIn::script.
#include "routes/OneDriveRoutes.h"

#include <QJsonArray>
#include <QSet>

#include "StandIn.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace standin {

namespace {

struct Session {
    QString itemId;   // replacing this item, or empty for a new file
    QString name;     // the new file's name
    qint64 received = 0;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray bytes;
};

struct DriveState {
    OneDriveIdentity identity;
    QHash<QString, QString> challenges; // code -> code_challenge
    QSet<QString> refreshTokens;
    QSet<QString> accessTokens;
    QHash<QString, OneDriveFile> files; // id -> file
    QHash<QString, std::shared_ptr<Session>> sessions;
    int next = 0;
};

QHash<const StandIn*, std::shared_ptr<DriveState>>& states()
{
    static QHash<const StandIn*, std::shared_ptr<DriveState>> all;
    return all;
}

DriveState& driveStateOf(StandIn& server)
{
    auto& all = states();
    auto found = all.find(&server);
    if (found == all.end()) {
        found = all.insert(&server, std::make_shared<DriveState>());
        QObject::connect(&server, &QObject::destroyed, [key = &server] { states().remove(key); });
    }
    return **found;
}

Reply graphError(int status, const QString& code, const QString& message)
{
    return Reply::json(QJsonObject{{QStringLiteral("error"),
                                    QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}},
                       status);
}

QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString idToken(const OneDriveIdentity& identity)
{
    const QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("none")}}).toJson(QJsonDocument::Compact);
    const QByteArray claims = QJsonDocument(identity.claims).toJson(QJsonDocument::Compact);
    return base64Url(header) + u'.' + base64Url(claims) + QStringLiteral(".sig");
}

QJsonObject itemJson(StandIn& server, const OneDriveFile& file)
{
    return QJsonObject{{QStringLiteral("id"), file.id},
                       {QStringLiteral("name"), file.name},
                       {QStringLiteral("size"), double(file.size)},
                       {QStringLiteral("webUrl"), QStringLiteral("https://onedrive.live.com/?id=") + file.id},
                       {QStringLiteral("parentReference"), QJsonObject{{QStringLiteral("path"),
                                                                        QStringLiteral("/drive/root:/Boardlyn")}}},
                       {QStringLiteral("standin"), server.baseUrl().toString()}};
}

// A name not yet taken in the folder: "Minutes.docx", then "Minutes 1.docx"...
QString freeName(const DriveState& state, const QString& wanted)
{
    auto taken = [&state](const QString& name) {
        for (const OneDriveFile& file : state.files) {
            if (file.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (!taken(wanted))
        return wanted;
    const qsizetype dot = wanted.lastIndexOf(u'.');
    const QString stem = dot > 0 ? wanted.left(dot) : wanted;
    const QString ext = dot > 0 ? wanted.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = stem + u' ' + QString::number(n) + ext;
        if (!taken(candidate))
            return candidate;
    }
}

OneDriveFile& store(DriveState& state, const QString& id, const QString& name, const QByteArray& bytes, qint64 size,
                    const QByteArray& sha)
{
    OneDriveFile& file = state.files[id];
    file.id = id;
    file.name = name;
    file.size = size;
    file.sha256 = sha;
    file.bytes = bytes;
    ++file.writes;
    return file;
}

bool authorized(DriveState& state, const Request& request)
{
    const QByteArray header = request.header("Authorization");
    return header.startsWith("Bearer ") && state.accessTokens.contains(QString::fromUtf8(header.mid(7)));
}

// The folder path "root:/Boardlyn/<name>:/<action>", decoded; empty name when it is not one.
QString folderName(const QByteArray& path, const QByteArray& action)
{
    const QByteArray prefix = "/v1.0/me/drive/root:/Boardlyn/";
    const QByteArray suffix = ":/" + action;
    if (!path.startsWith(prefix) || !path.endsWith(suffix))
        return {};
    return QUrl::fromPercentEncoding(path.mid(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

QString itemId(const QByteArray& path, const QByteArray& action)
{
    const QByteArray prefix = "/v1.0/me/drive/items/";
    const QByteArray suffix = "/" + action;
    if (!path.startsWith(prefix) || !path.endsWith(suffix))
        return {};
    return QUrl::fromPercentEncoding(path.mid(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

const qint64 keptBytesLimit = 8 * 1024 * 1024;

} // namespace

OneDriveIdentity& oneDriveIdentity(StandIn& server)
{
    return driveStateOf(server).identity;
}

QList<OneDriveFile> oneDriveFiles(StandIn& server)
{
    return driveStateOf(server).files.values();
}

std::optional<OneDriveFile> oneDriveFile(StandIn& server, const QString& id)
{
    const DriveState& state = driveStateOf(server);
    const auto found = state.files.constFind(id);
    return found == state.files.cend() ? std::nullopt : std::optional<OneDriveFile>(*found);
}

void deleteOneDriveFile(StandIn& server, const QString& id)
{
    driveStateOf(server).files.remove(id);
}

void revokeOneDriveTokens(StandIn& server)
{
    DriveState& state = driveStateOf(server);
    state.refreshTokens.clear();
    state.accessTokens.clear();
}

void installOneDriveRoutes(StandIn& server)
{
    StandIn* self = &server;
    server.route("GET", QStringLiteral("/common/oauth2/v2.0/authorize"), [self](const Request& request) {
        DriveState& state = driveStateOf(*self);
        const QUrlQuery query = request.query();
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        if (!redirect.isValid() || query.queryItemValue(QStringLiteral("client_id")).isEmpty())
            return Reply::text("AADSTS900144: invalid request", 400);
        const QString code = QStringLiteral("M.C5+standin/") + QString::number(++state.next);
        state.challenges.insert(code, query.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded));
        QUrlQuery back;
        back.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        back.addQueryItem(QStringLiteral("state"),
                          QString::fromLatin1(QUrl::toPercentEncoding(
                              query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))));
        QUrl target = redirect;
        target.setQuery(back.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return Reply::text({}, 302).withHeader("Location", target.toEncoded());
    });

    server.route("POST", QStringLiteral("/common/oauth2/v2.0/token"), [self](const Request& request) {
        DriveState& state = driveStateOf(*self);
        const QUrlQuery form(QString::fromUtf8(request.body));
        auto field = [&form](const char* name) {
            return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        auto refuse = [](const QString& code, const QString& description) {
            return Reply::json(QJsonObject{{QStringLiteral("error"), code},
                                           {QStringLiteral("error_description"), description}},
                               400);
        };
        if (field("client_id").isEmpty())
            return refuse(QStringLiteral("invalid_request"), QStringLiteral("AADSTS900144: client_id is missing.\r\nTrace ID: 1"));
        const QString grant = field("grant_type");
        if (grant == QLatin1String("authorization_code")) {
            const QString code = field("code");
            const auto challenge = state.challenges.constFind(code);
            const QString verifier = field("code_verifier");
            const QString computed = base64Url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
            if (challenge == state.challenges.cend() || *challenge != computed)
                return refuse(QStringLiteral("invalid_grant"),
                              QStringLiteral("AADSTS70000: The code or its verifier is not valid.\r\nTrace ID: 2"));
            state.challenges.remove(code);
        } else if (grant == QLatin1String("refresh_token")) {
            if (!state.refreshTokens.contains(field("refresh_token")))
                return refuse(QStringLiteral("invalid_grant"),
                              QStringLiteral("AADSTS70008: The refresh token has expired.\r\nTrace ID: 3"));
        } else {
            return refuse(QStringLiteral("unsupported_grant_type"), QStringLiteral("AADSTS70003: unsupported grant."));
        }
        const QString access = QStringLiteral("standin-access-") + QString::number(++state.next);
        const QString refresh = QStringLiteral("standin-refresh-") + QString::number(++state.next);
        state.accessTokens.insert(access);
        state.refreshTokens.insert(refresh);
        QJsonObject reply{{QStringLiteral("token_type"), QStringLiteral("Bearer")},
                          {QStringLiteral("access_token"), access},
                          {QStringLiteral("expires_in"), 3599},
                          {QStringLiteral("refresh_token"), refresh}};
        if (grant == QLatin1String("authorization_code"))
            reply.insert(QStringLiteral("id_token"), idToken(state.identity));
        return Reply::json(reply);
    });

    server.route("PUT", QStringLiteral("/v1.0/me/drive/**"), [self](const Request& request) {
        DriveState& state = driveStateOf(*self);
        if (!authorized(state, request))
            return graphError(401, QStringLiteral("InvalidAuthenticationToken"), QStringLiteral("Access token has expired."));
        const QByteArray path = request.path();
        const QByteArray sha = QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex();
        if (const QString id = itemId(path, "content"); !id.isEmpty()) {
            const auto found = state.files.constFind(id);
            if (found == state.files.cend())
                return graphError(404, QStringLiteral("itemNotFound"), QStringLiteral("The resource could not be found."));
            const OneDriveFile& file = store(state, id, found->name, request.body, request.body.size(), sha);
            return Reply::json(itemJson(*self, file));
        }
        const QString name = folderName(path, "content");
        if (name.isEmpty() || request.query().queryItemValue(QStringLiteral("@microsoft.graph.conflictBehavior")) !=
                                  QLatin1String("rename"))
            return graphError(400, QStringLiteral("invalidRequest"), QStringLiteral("Invalid request"));
        if (request.body.size() > 4 * 1024 * 1024)
            return graphError(413, QStringLiteral("requestTooLarge"), QStringLiteral("The request is too large."));
        const QString id = QStringLiteral("01STANDIN") + QString::number(++state.next);
        const OneDriveFile& file = store(state, id, freeName(state, name), request.body, request.body.size(), sha);
        return Reply::json(itemJson(*self, file), 201);
    });

    server.route("POST", QStringLiteral("/v1.0/me/drive/**"), [self](const Request& request) {
        DriveState& state = driveStateOf(*self);
        if (!authorized(state, request))
            return graphError(401, QStringLiteral("InvalidAuthenticationToken"), QStringLiteral("Access token has expired."));
        const QByteArray path = request.path();
        auto session = std::make_shared<Session>();
        if (const QString id = itemId(path, "createUploadSession"); !id.isEmpty()) {
            if (!state.files.contains(id))
                return graphError(404, QStringLiteral("itemNotFound"), QStringLiteral("The resource could not be found."));
            session->itemId = id;
        } else if (const QString name = folderName(path, "createUploadSession"); !name.isEmpty()) {
            session->name = name;
        } else {
            return graphError(400, QStringLiteral("invalidRequest"), QStringLiteral("Invalid request"));
        }
        const QString sessionId = QStringLiteral("s") + QString::number(++state.next);
        state.sessions.insert(sessionId, session);
        QUrl upload = self->baseUrl();
        upload.setPath(QStringLiteral("/_onedrive/upload/") + sessionId);
        return Reply::json(QJsonObject{{QStringLiteral("uploadUrl"), upload.toString()},
                                       {QStringLiteral("expirationDateTime"), QStringLiteral("2030-01-01T00:00:00Z")}});
    });

    server.route("PUT", QStringLiteral("/_onedrive/upload/*"), [self](const Request& request) {
        DriveState& state = driveStateOf(*self);
        const QString sessionId = QString::fromUtf8(request.pathSegments().constLast());
        const auto found = state.sessions.constFind(sessionId);
        if (found == state.sessions.cend())
            return graphError(404, QStringLiteral("itemNotFound"), QStringLiteral("The upload session was not found."));
        Session& session = **found;
        static const QRegularExpression range(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const auto match = range.match(QString::fromLatin1(request.header("Content-Range")));
        if (!match.hasMatch() || request.hasHeader("Authorization"))
            return graphError(400, QStringLiteral("invalidRange"), QStringLiteral("Invalid Content-Range"));
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = match.captured(2).toLongLong();
        const qint64 total = match.captured(3).toLongLong();
        if (first != session.received || last - first + 1 != request.body.size() || last >= total)
            return graphError(416, QStringLiteral("invalidRange"), QStringLiteral("The range is not the one expected."));
        session.received = last + 1;
        session.hash.addData(request.body);
        if (total <= keptBytesLimit)
            session.bytes += request.body;
        if (session.received < total)
            return Reply::json(QJsonObject{{QStringLiteral("nextExpectedRanges"),
                                            QJsonArray{QString::number(session.received) + u'-'}}},
                               202);
        const QString id = session.itemId.isEmpty() ? QStringLiteral("01STANDIN") + QString::number(++state.next)
                                                    : session.itemId;
        const QString name = session.itemId.isEmpty() ? freeName(state, session.name) : state.files.value(id).name;
        const OneDriveFile& file = store(state, id, name, session.bytes, total, session.hash.result().toHex());
        const int status = session.itemId.isEmpty() ? 201 : 200;
        state.sessions.remove(sessionId);
        return Reply::json(itemJson(*self, file), status);
    });
}

} // namespace standin

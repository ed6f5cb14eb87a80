// Sign-in routes (/login, /register, /auth/firebase, /otp/*, /password-reset, /refresh) and a fake of the Google
// authorization, token and identity-toolkit endpoints, so the browser sign-in can run end to end on loopback.
#include "routes/Routes.h"

#include "StandIn.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace standin {

namespace {

// Answers password, one-time-code and Google sign-ins from state kept in the server's JSON data,
// so what one request stores the next can use. Accounts sit in one array, while codes, refresh
// tokens and Google grants are maps under their own keys. The helpers work on copies of these
// values and insert them back, so a change that is not written back is lost. A Google sign-in must
// run in order: the authorization visit issues a code, /token swaps it for an id_token,
// signInWithIdp swaps that for an idToken, and /auth/firebase turns that into a session. Password,
// Google and refresh sign-ins all end in the same session builder.
const QString accountsKey = QStringLiteral("accounts");
const QString codesKey = QStringLiteral("auth.codes");        // e-mail -> the code last sent
const QString refreshKey = QStringLiteral("auth.refresh");    // refresh token -> uid
const QString kAuthCounterKey = QStringLiteral("auth.counter");
const QString googleCodesKey = QStringLiteral("auth.google.codes");   // code -> {challenge, client_id, redirect_uri}
const QString googleTokensKey = QStringLiteral("auth.google.tokens"); // Google id_token -> identity toolkit idToken

// A missing key or a value that is not a string reads as empty text, so callers that must tell
// these apart check with hasTexts first.
QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// One counter numbers uids, sessions, Google codes and Google tokens alike, so two of them never
// share a number within the same data. A missing counter reads as 0, which makes the first number
// 1. A registration on fresh data takes 1 for the uid and 2 for the session, giving user-1 and
// standin-token-user-1-2.
int nextNumber(StandIn& server)
{
    const int next = server.data().value(kAuthCounterKey).toInt() + 1;
    server.data().insert(kAuthCounterKey, next);
    return next;
}

QJsonArray accounts(StandIn& server)
{
    return server.data().value(accountsKey).toArray();
}

// Linear search with an exact, case-sensitive comparison; the first match wins and -1 means none.
// The index is a position in the stored array, so it holds only until an account is added before
// it or removed.
qsizetype findAccount(StandIn& server, const QString& key, const QString& value)
{
    const QJsonArray list = accounts(server);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(key).toString() == value)
            return i;
    }
    return -1;
}

// The index must come from findAccount on the unchanged list and must not be -1, because replace
// needs an existing position. The whole record is swapped, so callers start from the stored
// account and alter one field.
void updateAccount(StandIn& server, qsizetype index, const QJsonObject& account)
{
    QJsonArray list = accounts(server);
    list.replace(index, account);
    server.data().insert(accountsKey, list);
}

// An address has at most one pending code, since inserting under the same e-mail replaces the
// earlier one.
void setCode(StandIn& server, const QString& email, const QString& code)
{
    QJsonObject codes = server.data().value(codesKey).toObject();
    codes.insert(email, code);
    server.data().insert(codesKey, codes);
}

// Checks and spends a code in one step. A match removes it, so it works once; a wrong code changes
// nothing and the right one can still be tried.
bool takeCode(StandIn& server, const QString& email, const QString& code)
{
    QJsonObject codes = server.data().value(codesKey).toObject();
    // An address with no pending code reads as empty text, which an empty code would equal; the
    // isEmpty test rules that out.
    if (code.isEmpty() || codes.value(email).toString() != code)
        return false;
    codes.remove(email);
    server.data().insert(codesKey, codes);
    return true;
}

// A new session for an account, as the service hands it out.
Reply session(StandIn& server, const QJsonObject& account)
{
    const QString uid = text(account, "uid");
    // Taken once so that the access token and the refresh token of a session carry the same
    // number.
    const int n = nextNumber(server);
    const QString refresh = QStringLiteral("standin-refresh-%1-%2").arg(uid).arg(n);
    // Adds to the existing map, so earlier sessions of the same account stay renewable.
    QJsonObject refreshTokens = server.data().value(refreshKey).toObject();
    refreshTokens.insert(refresh, uid);
    server.data().insert(refreshKey, refreshTokens);
    // A missing key yields an undefined value, and QJsonObject drops entries that are undefined.
    // The explicit null keeps displayName in the answer for an account without a name.
    const QJsonValue displayName = account.contains(QLatin1String("display_name"))
        ? account.value(QLatin1String("display_name"))
        : QJsonValue(QJsonValue::Null);
    return Reply::json(QJsonObject{
        {QStringLiteral("token"), QStringLiteral("standin-token-%1-%2").arg(uid).arg(n)},
        {QStringLiteral("refreshToken"), refresh},
        {QStringLiteral("user"),
         QJsonObject{{QStringLiteral("uid"), uid},
                     {QStringLiteral("email"), account.value(QLatin1String("email"))},
                     {QStringLiteral("displayName"), displayName},
                     {QStringLiteral("emailVerified"), account.value(QLatin1String("email_verified")).toBool()}}},
    });
}

// Tests type, not content: an empty string passes, while an absent key, null, number or boolean
// fails.
bool hasTexts(const QJsonObject& body, std::initializer_list<const char*> keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) { return body.value(QLatin1String(key)).isString(); });
}

// Gives the same body whichever field is absent or has the wrong type, so a caller learns that the
// request shape is wrong but not where.
Reply unprocessable()
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"),
                                    QJsonArray{QJsonObject{{QStringLiteral("msg"), QStringLiteral("Field required")}}}}},
                       422);
}

} // namespace

// Resolves a request to a uid without ever failing. The uid read from the token must belong to a
// stored account; otherwise the result is demo-user, which is returned without checking that such
// an account exists.
QString accountOfToken(StandIn& server, const Request& request)
{
    // The stand-in hands out "standin-token-<uid>-<n>"; any other bearer is the demo user.
    const QString token = QString::fromUtf8(request.header("Authorization").mid(7));
    // The seven characters skipped above are the length of "Bearer " with its space.
    const QString prefix = QStringLiteral("standin-token-");
    // Uids contain dashes themselves, so only the last dash-separated field, the session number,
    // is cut off: "user-1-2" gives "user-1" and "google-3-4" gives "google-3".
    const QString uid = token.startsWith(prefix) ? token.mid(prefix.size()).section(QLatin1Char('-'), 0, -2) : QString();
    return !uid.isEmpty() && findAccount(server, QStringLiteral("uid"), uid) >= 0 ? uid : QStringLiteral("demo-user");
}

// An unknown uid leaves the account list as it is, but refresh tokens that still name it are
// removed all the same.
void removeAccount(StandIn& server, const QString& uid)
{
    const qsizetype index = findAccount(server, QStringLiteral("uid"), uid);
    if (index >= 0) {
        QJsonArray list = accounts(server);
        list.removeAt(index);
        server.data().insert(accountsKey, list);
    }
    // Its sessions end with it: no refresh token of the account renews any more.
    QJsonObject refreshTokens = server.data().value(refreshKey).toObject();
    // Erasing invalidates the current iterator, so the loop continues from the one erase returns
    // and advances by itself only when the entry is kept.
    for (auto it = refreshTokens.begin(); it != refreshTokens.end();) {
        if (it.value().toString() == uid)
            it = refreshTokens.erase(it);
        else
            ++it;
    }
    server.data().insert(refreshKey, refreshTokens);
}

namespace {

// The handlers capture the server by reference and run later, so it must outlive the routes
// registered on it. They keep no state of their own and read the stored data afresh on each
// request.
void installSignInRoutes(StandIn& server)
{
    server.route("POST", QStringLiteral("/login"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"email", "password"}))
            return unprocessable();
        const qsizetype index = findAccount(server, QStringLiteral("email"), text(body, "email"));
        // The index may be -1, which is no valid array position, so an empty object stands in
        // until the next check refuses the request. An unknown address and a wrong password get
        // the same answer.
        const QJsonObject account = index >= 0 ? accounts(server).at(index).toObject() : QJsonObject{};
        if (index < 0 || text(account, "password") != text(body, "password"))
            return Reply::detail(401, QStringLiteral("Invalid email or password"));
        return session(server, account);
    });

    server.route("POST", QStringLiteral("/register"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        // The addendum flag must be present as a boolean, but false is accepted and recorded.
        if (!hasTexts(body, {"name", "email", "password"}) || !body.value(QLatin1String("saAddendumAccepted")).isBool())
            return unprocessable();
        const QString email = text(body, "email");
        if (findAccount(server, QStringLiteral("email"), email) >= 0)
            return Reply::detail(400, QStringLiteral("An account with this email already exists"));
        const QJsonObject account{
            {QStringLiteral("uid"), QStringLiteral("user-%1").arg(nextNumber(server))},
            {QStringLiteral("email"), email},
            {QStringLiteral("password"), text(body, "password")},
            {QStringLiteral("display_name"), text(body, "name")},
            {QStringLiteral("email_verified"), false},
            {QStringLiteral("sa_addendum_accepted"), body.value(QLatin1String("saAddendumAccepted")).toBool()},
        };
        QJsonArray list = accounts(server);
        list.append(account);
        // The account has to be stored for the new session to be usable later, since both
        // accountOfToken and /refresh look the uid up in this list.
        server.data().insert(accountsKey, list);
        // Puts a code in place at once, so /otp/verify works after registration without a call to
        // /otp/request. The session is handed out while the address is still unverified.
        setCode(server, email, QStringLiteral("123456"));
        return session(server, account);
    });

    server.route("POST", QStringLiteral("/auth/firebase"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"idToken", "provider"}))
            return unprocessable();
        const QString idToken = text(body, "idToken");
        if (text(body, "provider") != QLatin1String("google") || !idToken.startsWith(QLatin1String("standin-idp-")))
            return Reply::detail(401, QStringLiteral("Invalid Google sign-in token"));
        // Drops the 12 characters of "standin-idp-", so "standin-idp-3" becomes uid google-3.
        // Posting the same idToken again therefore reaches the same account instead of creating
        // another.
        const QString uid = QStringLiteral("google-") + idToken.mid(12);
        qsizetype index = findAccount(server, QStringLiteral("uid"), uid);
        if (index < 0) {
            QJsonArray list = accounts(server);
            list.append(QJsonObject{{QStringLiteral("uid"), uid},
                                    {QStringLiteral("email"), QStringLiteral("google.user@boardlyn.test")},
                                    {QStringLiteral("display_name"), QStringLiteral("Gale Google")},
                                    {QStringLiteral("email_verified"), true}});
            server.data().insert(accountsKey, list);
            // The new account was appended, so it is the last element; the lookup below needs a
            // valid index in both cases.
            index = list.size() - 1;
        }
        return session(server, accounts(server).at(index).toObject());
    });

    server.route("POST", QStringLiteral("/otp/request"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"email"}))
            return unprocessable();
        // Answers alike whether or not the address has an account.
        setCode(server, text(body, "email"), QStringLiteral("123456"));
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("POST", QStringLiteral("/otp/verify"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"email", "code"}))
            return unprocessable();
        const QString email = text(body, "email");
        // The code is spent before the account is looked up. An address without an account can
        // hold a code too, and then the answer is still ok although nothing is updated.
        if (!takeCode(server, email, text(body, "code")))
            return Reply::detail(400, QStringLiteral("Invalid verification code"));
        const qsizetype index = findAccount(server, QStringLiteral("email"), email);
        if (index >= 0) {
            QJsonObject account = accounts(server).at(index).toObject();
            account.insert(QStringLiteral("email_verified"), true);
            updateAccount(server, index, account);
        }
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("POST", QStringLiteral("/password-reset"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"email", "code", "newPassword"}))
            return unprocessable();
        const QString email = text(body, "email");
        // Draws on the same store as /otp/verify, so a code spent there cannot be used here, nor
        // the other way round; a reset needs a fresh one from /otp/request.
        if (!takeCode(server, email, text(body, "code")))
            return Reply::detail(400, QStringLiteral("Invalid or expired code"));
        const qsizetype index = findAccount(server, QStringLiteral("email"), email);
        if (index >= 0) {
            QJsonObject account = accounts(server).at(index).toObject();
            account.insert(QStringLiteral("password"), text(body, "newPassword"));
            updateAccount(server, index, account);
        }
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("POST", QStringLiteral("/refresh"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        if (!hasTexts(body, {"refreshToken"}))
            return unprocessable();
        QJsonObject refreshTokens = server.data().value(refreshKey).toObject();
        const QString refresh = text(body, "refreshToken");
        // An unknown token yields an empty uid here, which is why the check below also asks
        // whether the map contains the token. A known token is refused too when its account is
        // gone.
        const qsizetype index = findAccount(server, QStringLiteral("uid"), refreshTokens.value(refresh).toString());
        if (!refreshTokens.contains(refresh) || index < 0)
            return Reply::detail(401, QStringLiteral("Session expired. Please sign in again."));
        // Refresh tokens rotate: the old one is spent.
        refreshTokens.remove(refresh);
        // Must be written before session() runs, because that loads the map again and adds the new
        // token. Storing this copy afterwards would wipe out the token just issued.
        server.data().insert(refreshKey, refreshTokens);
        return session(server, accounts(server).at(index).toObject());
    });
}

// Returns the percent-decoded value of the first field with this name. A pair is split at its
// first equals sign, so a value may contain more of them, and pairs without a name or without an
// equals sign are skipped. An absent field and an empty one both give an empty result.
QByteArray formValue(const QByteArray& body, const char* name)
{
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq) == name)
            return QByteArray::fromPercentEncoding(pair.mid(eq + 1));
    }
    return {};
}

// Accepts plain http to a literal loopback address on whatever port and path; the name localhost
// and https are refused. QUrl gives an IPv6 host without its brackets, hence "::1".
bool isLoopbackRedirect(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("::1"));
}

void installGoogleRoutes(StandIn& server)
{
    // The browser's visit: signs the (only) Google user straight in and sends the browser back with a code.
    server.route("GET", QStringLiteral("/o/oauth2/v2/auth"), [&server](const Request& request) {
        const QUrlQuery query = request.query();
        // The parameter is itself a URL in percent-encoded form, so it is fully decoded before
        // being parsed.
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // S256 is required because /token compares the stored challenge with a SHA-256 hash and
        // knows no other method.
        if (!isLoopbackRedirect(redirect) || query.queryItemValue(QStringLiteral("code_challenge_method")) != "S256")
            return Reply::text("invalid_request", 400);
        const QString code = QStringLiteral("4/standin+code-%1").arg(nextNumber(server));
        QJsonObject codes = server.data().value(googleCodesKey).toObject();
        // Remembers what the visit was made with, so that /token can demand the same client and
        // redirect and a verifier that fits the challenge. The redirect is kept as QUrl's text
        // form and later compared as plain text.
        codes.insert(code, QJsonObject{
            {QStringLiteral("challenge"), query.queryItemValue(QStringLiteral("code_challenge"), QUrl::FullyDecoded)},
            {QStringLiteral("client_id"), query.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded)},
            {QStringLiteral("redirect_uri"), redirect.toString()},
        });
        server.data().insert(googleCodesKey, codes);
        // Percent-encoding matters because the code contains a slash and a plus:
        // "4/standin+code-1" travels as "4%2Fstandin%2Bcode-1", so the plus cannot be read as a
        // space. The state goes back unchanged in value for the client to match with its request.
        // The redirect is expected to carry no query, as "?code=" is appended directly.
        const QByteArray location = redirect.toEncoded() + "?code=" + QUrl::toPercentEncoding(code) + "&state=" +
            QUrl::toPercentEncoding(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        return Reply::text({}, 302).withHeader("Location", location);
    });

    server.route("POST", QStringLiteral("/token"), [&server](const Request& request) {
        const QString code = QString::fromUtf8(formValue(request.body, "code"));
        const QByteArray verifier = formValue(request.body, "code_verifier");
        QJsonObject codes = server.data().value(googleCodesKey).toObject();
        const QJsonObject grant = codes.value(code).toObject();
        // The PKCE check: the challenge is the SHA-256 of the verifier in URL-safe base64 without
        // padding, so its 32 bytes become 43 characters. Padding or the standard alphabet would
        // make correct verifiers fail the comparison.
        const QString challenge = QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                                          .toBase64(QByteArray::Base64UrlEncoding |
                                                                    QByteArray::OmitTrailingEquals));
        // An unknown or already spent code gives an empty grant and is refused. For a known code
        // the grant type, challenge, client and redirect must all match.
        const bool valid = !grant.isEmpty() && formValue(request.body, "grant_type") == "authorization_code" &&
                           challenge == text(grant, "challenge") &&
                           QString::fromUtf8(formValue(request.body, "client_id")) == text(grant, "client_id") &&
                           QString::fromUtf8(formValue(request.body, "redirect_uri")) == text(grant, "redirect_uri");
        if (!valid)
            return Reply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
        // Reached only after a successful check, so a code is good for one exchange while a failed
        // attempt leaves it in place.
        codes.remove(code);
        server.data().insert(googleCodesKey, codes);
        const QString idToken = QStringLiteral("standin-google-id-%1").arg(nextNumber(server));
        QJsonObject tokens = server.data().value(googleTokensKey).toObject();
        // Pairs the Google token with the token that signInWithIdp will return for it. On fresh
        // data the code took number 1, so the id_token ends in 2 and its partner is standin-idp-3,
        // which later gives uid google-3.
        tokens.insert(idToken, QStringLiteral("standin-idp-%1").arg(nextNumber(server)));
        server.data().insert(googleTokensKey, tokens);
        return Reply::json(QJsonObject{{QStringLiteral("id_token"), idToken},
                                       {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
    });

    server.route("POST", QStringLiteral("/v1/accounts:signInWithIdp"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        // The request is JSON, but its postBody is a string holding a form-encoded body, so it is
        // taken apart with formValue.
        const QByteArray postBody = text(body, "postBody").toUtf8();
        const QString googleToken = QString::fromUtf8(formValue(postBody, "id_token"));
        const QJsonObject tokens = server.data().value(googleTokensKey).toObject();
        // The key must be present and not empty, but its value is not compared with anything. The
        // Google token stays in the map, so repeating the call returns the same idToken and thus
        // leads to the same account.
        if (request.query().queryItemValue(QStringLiteral("key")).isEmpty() || !tokens.contains(googleToken) ||
            formValue(postBody, "providerId") != "google.com")
            return Reply::json(QJsonObject{{QStringLiteral("error"),
                                            QJsonObject{{QStringLiteral("message"), QStringLiteral("INVALID_IDP_RESPONSE")}}}},
                               400);
        return Reply::json(QJsonObject{{QStringLiteral("idToken"), tokens.value(googleToken)},
                                       {QStringLiteral("providerId"), QStringLiteral("google.com")}});
    });
}

} // namespace

void installAuthRoutes(StandIn& server)
{
    installSignInRoutes(server);
    installGoogleRoutes(server);
}

// Appends to the accounts already stored and does not look for an existing entry, so it is meant
// to run once on a given set of data; a second run would add the account again.
void seedDemoAuth(StandIn& server)
{
    QJsonArray list = accounts(server);
    list.append(QJsonObject{
        {QStringLiteral("uid"), QStringLiteral("pending-user")},
        {QStringLiteral("email"), QStringLiteral("pending@boardlyn.test")},
        {QStringLiteral("password"), QStringLiteral("Demo-password-1")},
        {QStringLiteral("display_name"), QStringLiteral("Pat Pending")},
        {QStringLiteral("email_verified"), false},
    });
    server.data().insert(accountsKey, list);
    // With a code already pending, this unverified account can go straight to /otp/verify.
    setCode(server, QStringLiteral("pending@boardlyn.test"), QStringLiteral("123456"));
}

} // namespace standin

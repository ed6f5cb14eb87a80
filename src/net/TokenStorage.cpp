/*
 * Keeps the session tokens in memory in front of an asynchronous secret store, and the user's
 * profile in the preferences. A token change reaches memory and listeners at once, while its store
 * operation queues in inOrder, so the store sees operations in the order they were requested.
 * Construction starts load(), which fills the memory; a getter that meets a token the store could
 * not answer for starts another read. The coroutines can outlive the object, so they test a
 * QPointer to it after waiting and before using its members.
 */
#include "net/TokenStorage.h"

#include "platform/LogCategories.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/SignalOrGone.h"

#include <QCoro/QCoroSignal>

namespace {
// The first two name accounts in the secret store, the rest are preference keys. Values already
// saved are found by these texts, so changing one loses them.
const QString kTokenAccount = QStringLiteral("jwt_token");
const QString kRefreshAccount = QStringLiteral("refresh_token");
const QString kUid = QStringLiteral("user_uid");
const QString kEmail = QStringLiteral("user_email");
const QString kDisplayName = QStringLiteral("user_display_name");
const QString kEmailVerified = QStringLiteral("user_email_verified");

// Keeps a missing key apart from a stored empty string, which comes back as an empty value.
std::optional<QString> optionalString(const Preferences& prefs, const QString& key)
{
    if (!prefs.contains(key))
        return std::nullopt;
    return prefs.value(key).toString();
}
} // namespace

const QString TokenStorage::secretService = QStringLiteral("com.boardlyn.desktop");

TokenStorage::TokenStorage(SecretStore& secrets, Preferences& preferences, QObject* parent)
    : QObject(parent), m_secrets(secrets), m_preferences(preferences)
{
    // Both reads take their place in the queue before the constructor returns, so a later
    // setTokens writes after them.
    load();
}

// Each call adds a step to a chain and waits for the step before it. A QCoro task runs at once up
// to its first wait, so the place in the queue is fixed by the call, even when the caller drops
// the task. setTokens followed by removeTokens thus writes first and removes last. The texts are
// taken by value because the frame needs them after the wait.
QCoro::Task<SecretStore::Read> TokenStorage::inOrder(Op op, QString account, QString value)
{
    const QPointer<TokenStorage> self(this);
    // Taken before m_lastStep is replaced; otherwise the call would wait for its own step.
    const QPointer<detail::SecretStep> previous = m_lastStep;
    const QPointer<detail::SecretStep> step = new detail::SecretStep(this);
    m_lastStep = step;
    // A finished step lives on until the event loop deletes it, and its signal will not come
    // again; done tells that case apart.
    if (previous && !previous->done) {
        SignalOrGone<detail::SecretStep> previousDone(previous.data(), &detail::SecretStep::finished);
        co_await previousDone;
    }
    if (!self)
        co_return SecretStore::Read{SecretStore::Status::Unavailable, {}};

    // From here on nothing goes through this object's members, so an operation already started can
    // run to its end after the storage is gone.
    SecretStore& secrets = m_secrets;
    const QString service = secretService;
    SecretStore::Read answer;
    switch (op) {
    case Op::Read: {
        auto pending = secrets.read(service, account);
        answer = co_await std::move(pending);
        break;
    }
    case Op::Write: {
        auto pending = secrets.write(service, account, value);
        answer.status = co_await std::move(pending);
        break;
    }
    case Op::Remove: {
        auto pending = secrets.remove(service, account);
        answer.status = co_await std::move(pending);
        if (answer.status != SecretStore::Status::Ok)
            qCWarning(lcAuth) << "secret store could not remove" << account;
        break;
    }
    }
    // The step is a child of the storage, so it reads null when the storage was destroyed during
    // the operation.
    if (step) {
        // Set before the signal, since the signal can resume the next operation at once.
        // deleteLater keeps the step alive while its own signal is still being delivered.
        step->done = true;
        Q_EMIT step->finished();
        step->deleteLater();
    }
    co_return answer;
}

// True only when a secret was found and put in the cache. `cache` refers to a member, so it may be
// touched only while self is not null.
QCoro::Task<bool> TokenStorage::readInto(QString account, Cached& cache)
{
    const QPointer<TokenStorage> self(this);
    auto pending = inOrder(Op::Read, account);
    const SecretStore::Read read = co_await std::move(pending);
    // A write made while the read was under way is newer than what the read found.
    if (!self || cache.known)
        co_return false;
    switch (read.status) {
    case SecretStore::Status::Ok:
        cache = {true, read.secret};
        co_return true;
    case SecretStore::Status::NotFound:
        // Known without a value is a settled answer, so the getters do not ask the store again.
        cache = {true, std::nullopt};
        co_return false;
    case SecretStore::Status::Unavailable:
        // Counts as absent, but is asked again next time: the Secret Service may come up later.
        qCWarning(lcAuth) << "secret store unavailable while reading" << account;
        co_return false;
    }
    co_return false;
}

QCoro::Task<void> TokenStorage::load()
{
    const QPointer<TokenStorage> self(this);
    auto token = readInto(kTokenAccount, m_token);
    auto refresh = readInto(kRefreshAccount, m_refresh);
    const bool foundToken = co_await std::move(token);
    const bool foundRefresh = co_await std::move(refresh);
    if (!self)
        co_return;
    // Set before the signals and also when nothing was found: until then cached() starts no second
    // read beside the first.
    m_loaded = true;
    if (foundToken || foundRefresh)
        Q_EMIT tokensChanged();
    Q_EMIT loaded();
}

QCoro::Task<void> TokenStorage::askAgain()
{
    const QPointer<TokenStorage> self(this);
    // Getters can be called many times during one read; this flag keeps them from starting a round
    // each.
    m_asking = true;
    bool found = false;
    if (!m_token.known) {
        auto token = readInto(kTokenAccount, m_token);
        found = co_await std::move(token);
    }
    if (self && !m_refresh.known) {
        auto refresh = readInto(kRefreshAccount, m_refresh);
        // The await stands left of ||, so the refresh read is waited for even when the token was
        // found.
        found = co_await std::move(refresh) || found;
    }
    if (!self)
        co_return;
    m_asking = false;
    // No signal without a find: a listener that calls token() in reply would otherwise start round
    // after round against an unavailable store.
    if (found)
        Q_EMIT tokensChanged();
}

const std::optional<QString>& TokenStorage::cached(const Cached& cache) const
{
    if (!cache.known && m_loaded && !m_asking) {
        // Only the memory is touched here; the read itself answers later (at once for a store in memory).
        const_cast<TokenStorage*>(this)->askAgain();
    }
    return cache.value;
}

std::optional<QString> TokenStorage::token() const
{
    return cached(m_token);
}

std::optional<QString> TokenStorage::refreshToken() const
{
    return cached(m_refresh);
}

// Not a coroutine itself: memory and listeners are up to date when it returns, and the task only
// reports whether the store took the tokens.
QCoro::Task<bool> TokenStorage::setTokens(const QString& token, const std::optional<QString>& refreshToken)
{
    m_token = {true, token};
    auto tokenWrite = inOrder(Op::Write, kTokenAccount, token);
    std::optional<QCoro::Task<SecretStore::Read>> refreshWrite;
    // A missing or empty refresh token leaves the earlier one in place, in memory and in the
    // store.
    if (refreshToken && !refreshToken->isEmpty()) {
        m_refresh = {true, *refreshToken};
        refreshWrite = inOrder(Op::Write, kRefreshAccount, *refreshToken);
    }
    const Generation::Ticket generation = m_persistGeneration.next();
    Q_EMIT tokensChanged();
    return persisted(generation, std::move(tokenWrite), std::move(refreshWrite));
}

QCoro::Task<bool> TokenStorage::persisted(Generation::Ticket generation, QCoro::Task<SecretStore::Read> token,
                                          std::optional<QCoro::Task<SecretStore::Read>> refresh)
{
    const QPointer<TokenStorage> self(this);
    const SecretStore::Read tokenWritten = co_await std::move(token);
    bool stored = tokenWritten.status == SecretStore::Status::Ok;
    if (refresh) {
        const SecretStore::Read refreshWritten = co_await std::move(*refresh);
        stored = refreshWritten.status == SecretStore::Status::Ok && stored;
    }
    if (!stored)
        qCWarning(lcAuth) << "secret store refused the session tokens; kept in memory for this session";
    // Only the latest change may set the flag. If removeTokens ran while these writes were
    // pending, their late failure must not undo the value it set.
    if (self && m_persistGeneration.isCurrent(generation))
        m_persistent = stored;
    co_return stored;
}

void TokenStorage::removeTokens()
{
    // Known and empty, so getters answer none at once and a read still under way discards what it
    // finds.
    m_token = {true, std::nullopt};
    m_refresh = {true, std::nullopt};
    inOrder(Op::Remove, kTokenAccount);
    inOrder(Op::Remove, kRefreshAccount);
    m_persistGeneration.invalidate();
    m_persistent = true;
    Q_EMIT tokensChanged();
}

std::optional<TokenStorage::User> TokenStorage::storedUser() const
{
    // The profile alone is no signed-in user: removeTokens leaves it in the preferences, and
    // clear() leaves the tokens.
    if (!token() || !m_preferences.contains(kUid))
        return std::nullopt;
    User user;
    user.uid = m_preferences.value(kUid).toString();
    user.email = optionalString(m_preferences, kEmail);
    user.displayName = optionalString(m_preferences, kDisplayName);
    user.emailVerified = m_preferences.flag(kEmailVerified);
    return user;
}

// An absent email or display name does not erase the one stored before; clear() does that.
void TokenStorage::setUser(const User& user)
{
    m_preferences.setValue(kUid, user.uid);
    if (user.email)
        m_preferences.setValue(kEmail, *user.email);
    if (user.displayName)
        m_preferences.setValue(kDisplayName, *user.displayName);
    m_preferences.setValue(kEmailVerified, user.emailVerified);
}

void TokenStorage::markEmailVerified()
{
    m_preferences.setValue(kEmailVerified, true);
}

std::optional<QString> TokenStorage::userId() const
{
    return optionalString(m_preferences, kUid);
}

void TokenStorage::setDisplayName(const QString& name)
{
    m_preferences.setValue(kDisplayName, name);
}

void TokenStorage::clear()
{
    m_preferences.remove(kUid);
    m_preferences.remove(kEmail);
    m_preferences.remove(kDisplayName);
    m_preferences.remove(kEmailVerified);
}

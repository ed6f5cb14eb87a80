/*
 * Sends documents to Microsoft Graph and keeps an upload state for each. save marks the document
 * as uploading and, from the event loop, hands upload to that document's own queue. upload picks
 * uploadSmall or uploadLarge by size; both ask Graph through graphRequest, which adds the token
 * and repeats once after a 401, while the chunks of a session go straight to send. The account,
 * the known items and the epoch live in the shared OneDriveState. The ticket taken in save travels
 * along, and no outcome is recorded once it is out of date.
 */
#include "onedrive/OneDriveUploads.h"

#include "net/HttpExchange.h"
#include "onedrive/OneDrive.h"
#include "onedrive/OneDriveTokens.h"
#include "platform/Clock.h"
#include "platform/Detached.h"

#include <QNetworkReply>

using namespace onedrive_detail;

void OneDriveUploads::abort()
{
    // Emptied first because abort() emits finished at once, which can resume send and change
    // m_inFlight while the list is being walked.
    const auto replies = std::exchange(m_inFlight, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply)
            reply->abort();
    }
}

void OneDriveUploads::clear()
{
    // Waiting uploads end unrun; the one in flight finds its connection gone.
    m_turns.clear();
    // Comes after the turns are gone, so an upload that ends through the abort has no waiting one
    // to hand over to. m_files is cleared last, which also wipes an outcome written meanwhile.
    abort();
    m_files.clear();
}

void OneDriveUploads::setFile(const QString& key, OneDriveFileState state)
{
    // value() gives a default state for an unknown key, so contains() is what lets a first state
    // that equals the default be stored.
    if (m_files.value(key) == state && m_files.contains(key))
        return;
    m_files.insert(key, std::move(state));
    m_parts.state.changed();
}

void OneDriveUploads::save(const QString& key, const QString& name, const QByteArray& bytes)
{
    if (!m_parts.state.account || key.isEmpty() || bytes.isEmpty())
        return;
    OneDriveFileState state = m_files.value(key);
    state.uploading = true;
    setFile(key, state);
    // One queue per key, made at its first save and kept until clear().
    std::unique_ptr<SerialActions>& turns = m_turns[key];
    if (!turns)
        turns = std::make_unique<SerialActions>(SerialActions::Waiting::newestOnly);
    // Taken now and not when the upload starts, so bytes saved under one connection do not go to
    // the next account.
    const Generation::Ticket epoch = m_parts.state.epoch.current();
    QObject* context = &m_parts.context;
    QMetaObject::invokeMethod(
        context,
        [this, context, queue = QPointer<SerialActions>(turns.get()), key, name, bytes, epoch] {
            // clear() deletes the queue, which makes this pointer null and drops the call. m_turns
            // owns the queue, so a live one also means that this object is still there.
            if (queue)
                detached(context, queue->run([=, this] { return upload(key, name, bytes, epoch); }), "OneDrive upload");
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> OneDriveUploads::upload(QString key, QString name, QByteArray bytes, Generation::Ticket epoch)
{
    OneDriveState& state = m_parts.state;
    if (!state.epoch.isCurrent(epoch))
        co_return; // asked of a connection that has ended since
    const QPointer<QObject> self(&m_parts.context);
    // Drops the earlier error, which save leaves in place while the bytes wait.
    setFile(key, OneDriveFileState{true, std::nullopt, std::nullopt});

    std::optional<GraphItem> item;
    std::optional<OneDriveFileState> failed;
    try {
        if (bytes.size() <= OneDrive::kSmallLimit) {
            auto uploading = uploadSmall(key, name, bytes, epoch);
            item = co_await uploading;
        } else {
            auto uploading = uploadLarge(key, name, bytes, epoch);
            item = co_await uploading;
        }
    } catch (const OneDriveSignInNeeded& error) {
        failed = OneDriveFileState{false, error.text(), OneDriveProblem::signIn};
    } catch (const UserError& error) {
        failed = OneDriveFileState{false, error.text(), OneDriveProblem::failed};
    }
    // Another Boardlyn user took over meanwhile: nothing of this upload is recorded.
    if (!self || !state.epoch.isCurrent(epoch))
        co_return;
    if (failed) {
        setFile(key, *failed);
        co_return;
    }
    // A 2xx body without an id is a failure, as the next save needs the id to replace the file.
    if (!item->id) {
        setFile(key, OneDriveFileState{false, kNotTaken, OneDriveProblem::failed});
        co_return;
    }
    // OneDrive's own name wins, since a new file may have been renamed on a clash.
    state.items.insert(
        key, OneDriveItem{*item->id, item->name.value_or(OneDrive::fileName(name)), item->webUrl, m_parts.clock.now()});
    state.keep();
    setFile(key, OneDriveFileState{false, std::nullopt, std::nullopt});
    state.changed();
}

// Keeps characters that mean something in a URL as part of the name: "100%?" becomes "100%25%3F".
QString OneDriveUploads::pathEscape(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Hands the body back undecoded, because callers read different types from it or want only the
// throw.
QByteArray OneDriveUploads::accepted(const GraphReply& reply)
{
    if (reply.status >= 200 && reply.status <= 299)
        return reply.body;
    throw OneDriveFailure(replyOf<GraphError>(reply.body)
                              .error.message.value_or(QStringLiteral("OneDrive said no (%1).").arg(reply.status)),
                          {}, reply.status);
}

QCoro::Task<GraphItem> OneDriveUploads::uploadSmall(QString key, QString name, QByteArray bytes,
                                                    Generation::Ticket epoch)
{
    const QPointer<QObject> self(&m_parts.context);
    OneDriveState& state = m_parts.state;
    const QByteArray put("PUT");
    const QByteArray octets("application/octet-stream");
    if (const auto known = state.items.constFind(key); known != state.items.cend()) {
        // The iterator is used before the await alone. The items may change while this is
        // suspended, so later lines go by key.
        const QString path = QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/content");
        auto sending = graphRequest(put, path, bytes, octets);
        const GraphReply reply = co_await sending;
        if (!self || !state.epoch.isCurrent(epoch))
            throw OneDriveSignInNeeded();
        // Only a 404 leads on to a new file; other refusals throw in accepted and leave the known
        // item in place.
        if (reply.status != 404)
            co_return replyOf<GraphItem>(accepted(reply));
        state.items.remove(key); // gone from OneDrive: upload it as a new file
    }
    const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' +
                         pathEscape(OneDrive::fileName(name)) +
                         QStringLiteral(":/content?@microsoft.graph.conflictBehavior=rename");
    auto sending = graphRequest(put, path, bytes, octets);
    const GraphReply reply = co_await sending;
    co_return replyOf<GraphItem>(accepted(reply));
}

QCoro::Task<OneDriveUploads::GraphReply> OneDriveUploads::createSession(QString path, QString behaviour)
{
    const QByteArray post("POST");
    const QByteArray type("application/json");
    const QByteArray body = json::encodeBytes(GraphSessionRequest{{std::move(behaviour)}});
    auto sending = graphRequest(post, path, body, type);
    co_return co_await sending;
}

QCoro::Task<GraphItem> OneDriveUploads::uploadLarge(QString key, QString name, QByteArray bytes,
                                                    Generation::Ticket epoch)
{
    const QPointer<QObject> self(&m_parts.context);
    OneDriveState& state = m_parts.state;
    std::optional<GraphReply> session;
    if (const auto known = state.items.constFind(key); known != state.items.cend()) {
        const QString path =
            QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/createUploadSession");
        const QString behaviour = QStringLiteral("replace");
        auto creating = createSession(path, behaviour);
        GraphReply reply = co_await creating;
        if (!self || !state.epoch.isCurrent(epoch))
            throw OneDriveSignInNeeded();
        if (reply.status == 404)
            state.items.remove(key);
        else
            session = std::move(reply);
    }
    // A known item's session is opened with "replace" and a new file's with "rename"; a 404 on the
    // first falls through to the second.
    if (!session) {
        const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' +
                             pathEscape(OneDrive::fileName(name)) + QStringLiteral(":/createUploadSession");
        const QString behaviour = QStringLiteral("rename");
        auto creating = createSession(path, behaviour);
        session = co_await creating;
    }
    // QUrl calls a relative address valid, so the scheme and the host are tested as well.
    const QUrl address(replyOf<GraphUploadSession>(accepted(*session)).uploadUrl, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        throw OneDriveFailure(kNotTaken);

    const qsizetype total = bytes.size();
    GraphReply last;
    for (qsizetype offset = 0; offset < total;) {
        // The header wants the index of the last byte, hence end - 1 below: 7 bytes with a kChunk
        // of 3 would go as 0-2/7, 3-5/7 and 6-6/7.
        const qsizetype end = std::min(offset + OneDrive::kChunk, total);
        QNetworkRequest request(address);
        request.setRawHeader("Content-Range", QByteArrayLiteral("bytes ") + QByteArray::number(offset) + '-' +
                                                  QByteArray::number(end - 1) + '/' + QByteArray::number(total));
        // A view into the document: no copy of it per chunk.
        const QByteArray chunk = QByteArray::fromRawData(bytes.constData() + offset, end - offset);
        const QByteArray put("PUT");
        // Not graphRequest: the session address gets no bearer token, and a 401 here is not
        // retried.
        auto sending = send(request, put, chunk);
        const GraphReply reply = co_await sending;
        if (!self || !state.epoch.isCurrent(epoch))
            throw OneDriveSignInNeeded();
        accepted(reply);
        // Kept past the loop because the finished item is read from the final chunk's reply.
        last = reply;
        offset = end;
    }
    co_return replyOf<GraphItem>(accepted(last));
}

QCoro::Task<OneDriveUploads::GraphReply> OneDriveUploads::send(QNetworkRequest request, QByteArray method,
                                                               QByteArray body)
{
    const QPointer<QObject> self(&m_parts.context);
    auto started = [this, self](QNetworkReply* reply) {
        if (self)
            m_inFlight.append(reply);
    };
    auto exchange = httpExchange(m_parts.network, request, method, body, kTimeout, lcOneDrive(), started);
    const HttpOutcome outcome = co_await exchange;
    // QPointer entries turn null once their reply is deleted. This sweeps those out and leaves the
    // live replies of other uploads.
    if (self)
        m_inFlight.removeAll(nullptr);
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    co_return GraphReply{outcome.body, outcome.status};
}

QCoro::Task<OneDriveUploads::GraphReply> OneDriveUploads::graphRequest(QByteArray method, QString path, QByteArray body,
                                                                       QByteArray contentType)
{
    const QPointer<QObject> self(&m_parts.context);
    for (int attempt = 0;; ++attempt) {
        auto getting = m_parts.tokens.accessToken(attempt > 0);
        const QString token = co_await getting;
        if (!self)
            throw OneDriveSignInNeeded();
        QNetworkRequest request(joined(m_parts.state.config.graph, path));
        setBearer(request, token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        auto sending = send(request, method, body);
        GraphReply reply = co_await sending;
        // Tested before another round reads the tokens through m_parts.
        if (!self)
            throw OneDriveSignInNeeded();
        if (reply.status == 401 && attempt == 0)
            continue;
        co_return reply;
    }
}

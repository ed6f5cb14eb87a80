// Uploads: one loop per document, the newest bytes next, small PUTs or upload sessions in chunks.
#include "onedrive/OneDrive.h"

#include "auth/LoopbackListener.h"
#include "net/HttpExchange.h"
#include "onedrive/LoopbackSignIn.h"
#include "onedrive/OneDriveShared.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/SecretStore.h"
#include "platform/UrlOpener.h"

#include <QNetworkReply>
#include <QUrlQuery>

using namespace onedrive_detail;

// ---- Upload ----

void OneDrive::setFile(const QString& key, FileState state)
{
    if (m_files.value(key) == state && m_files.contains(key))
        return;
    m_files.insert(key, std::move(state));
    Q_EMIT changed();
}

void OneDrive::save(const QString& key, const QString& name, const QByteArray& bytes)
{
    if (!m_account || key.isEmpty() || bytes.isEmpty())
        return;
    // Replaces whatever waits under the key: when A is in flight and B, then C are saved, only C
    // follows A.
    m_queue.insert(key, {name, bytes});
    FileState state = m_files.value(key);
    state.uploading = true;
    setFile(key, state);
    // Queued, so the upload starts from the event loop after save has returned, and Qt drops the
    // call if this object is destroyed first.
    QMetaObject::invokeMethod(this, [this, key] { detached(this, run(key), "OneDrive upload"); },
                              Qt::QueuedConnection);
}

QCoro::Task<void> OneDrive::run(QString key)
{
    // The loop already running for this key takes the new queue entry on its next round, so a
    // second loop would only race it for the same file.
    if (m_running.contains(key))
        co_return;
    const QPointer<OneDrive> self(this);
    const Generation::Ticket epoch = m_epoch.current();
    m_running.insert(key, epoch);
    for (;;) {
        const auto next = m_queue.constFind(key);
        if (next == m_queue.cend()) {
            // No await lies between finding the queue empty and giving up the key, so a save
            // cannot fall into a gap where neither this loop nor a new one takes it.
            m_running.remove(key);
            co_return;
        }
        // Copied out before the removal, which ends the iterator. Removing the entry ahead of the
        // upload lets a save made meanwhile count as a new one.
        const auto [name, bytes] = *next;
        m_queue.remove(key);
        setFile(key, FileState{true, std::nullopt, std::nullopt});

        std::optional<QJsonObject> reply;
        std::optional<FileState> failed;
        try {
            if (bytes.size() <= kSmallLimit) {
                auto uploading = uploadSmall(key, name, bytes, epoch);
                reply = co_await uploading;
            } else {
                auto uploading = uploadLarge(key, name, bytes, epoch);
                reply = co_await uploading;
            }
        } catch (const SignInNeeded& error) {
            // Kept apart from other failures because OneDriveFacts turns Problem::signIn into an
            // offer to sign in again.
            failed = FileState{false, error.text(), Problem::signIn};
        } catch (const UserError& error) {
            failed = FileState{false, error.text(), Problem::failed};
        }
        // Another Boardlyn user took over meanwhile: nothing of this upload is recorded.
        if (!self || !m_epoch.isCurrent(epoch)) {
            // Only this loop's own entry is removed; one that carries another ticket belongs to a
            // different loop.
            if (self && m_running.value(key) == epoch)
                m_running.remove(key);
            co_return;
        }
        if (failed) {
            // The failed bytes are not queued again, but the loop goes on, since newer ones may be
            // waiting.
            setFile(key, *failed);
            continue;
        }
        const QJsonValue id = reply->value(QLatin1String("id"));
        // Later saves address the file by its id, so a 2xx reply without one counts as a failure.
        if (!id.isString()) {
            setFile(key, FileState{false, kNotTaken, Problem::failed});
            continue;
        }
        const QJsonValue itemName = reply->value(QLatin1String("name"));
        const QJsonValue webUrl = reply->value(QLatin1String("webUrl"));
        // The name is taken from the reply because OneDrive may have renamed a new file on a
        // clash. An empty webUrl leaves the card's open link disabled.
        m_items.insert(key, Item{id.toString(), itemName.isString() ? itemName.toString() : fileName(name),
                                 webUrl.isString() ? webUrl.toString() : QString(), m_parts.clock.now()});
        keep();
        setFile(key, FileState{false, std::nullopt, std::nullopt});
        Q_EMIT changed();
    }
}

// Escapes slashes too, so that a title stays one path segment: "Q1/Q2 notes" becomes
// "Q1%2FQ2%20notes".
QString OneDrive::pathEscape(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QJsonObject OneDrive::checkReply(const GraphReply& reply)
{
    const QJsonObject object = objectOf(reply.body);
    if (reply.status >= 200 && reply.status <= 299)
        return object;
    const QJsonValue error = object.value(QLatin1String("error"));
    const QJsonValue message = error.isObject() ? error.toObject().value(QLatin1String("message")) : QJsonValue();
    throw Failure(message.isString() ? message.toString() : QStringLiteral("OneDrive said no (%1).").arg(reply.status),
                  {}, reply.status);
}

QCoro::Task<QJsonObject> OneDrive::uploadSmall(QString key, QString name, QByteArray bytes, Generation::Ticket epoch)
{
    const QPointer<OneDrive> self(this);
    const QByteArray put("PUT");
    const QByteArray octets("application/octet-stream");
    if (const auto known = item(key)) {
        const QString path = QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/content");
        auto sending = graphRequest(put, path, bytes, octets);
        const GraphReply reply = co_await sending;
        // The throw only unwinds: run makes the same test before it records anything, so this
        // error is not shown.
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        // Other refusals throw in checkReply; going on to the upload by path would leave a second
        // file beside the first.
        if (reply.status != 404)
            co_return checkReply(reply);
        m_items.remove(key); // gone from OneDrive: upload it as a new file
    }
    const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' + pathEscape(fileName(name)) +
                         QStringLiteral(":/content?@microsoft.graph.conflictBehavior=rename");
    auto sending = graphRequest(put, path, bytes, octets);
    const GraphReply reply = co_await sending;
    co_return checkReply(reply);
}

QCoro::Task<OneDrive::GraphReply> OneDrive::createSession(QString path, QString behaviour)
{
    const QJsonObject body{
        {QStringLiteral("item"), QJsonObject{{QStringLiteral("@microsoft.graph.conflictBehavior"), behaviour}}}};
    const QByteArray post("POST");
    const QByteArray json("application/json");
    auto sending = graphRequest(post, path, QJsonDocument(body).toJson(QJsonDocument::Compact), json);
    co_return co_await sending;
}

QCoro::Task<QJsonObject> OneDrive::uploadLarge(QString key, QString name, QByteArray bytes, Generation::Ticket epoch)
{
    const QPointer<OneDrive> self(this);
    std::optional<GraphReply> session;
    if (const auto known = item(key)) {
        const QString path =
            QStringLiteral("/me/drive/items/") + pathEscape(known->id) + QStringLiteral("/createUploadSession");
        const QString behaviour = QStringLiteral("replace");
        auto creating = createSession(path, behaviour);
        GraphReply reply = co_await creating;
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        if (reply.status == 404)
            m_items.remove(key);
        else
            session = std::move(reply);
    }
    // Empty both for a document with no known item and for one whose item answered 404. Other
    // refusals stay in session and throw in checkReply below.
    if (!session) {
        const QString path = QStringLiteral("/me/drive/root:/") + pathEscape(kFolder) + u'/' +
                             pathEscape(fileName(name)) + QStringLiteral(":/createUploadSession");
        const QString behaviour = QStringLiteral("rename");
        auto creating = createSession(path, behaviour);
        session = co_await creating;
    }
    const QJsonObject created = checkReply(*session);
    const QJsonValue uploadUrl = created.value(QLatin1String("uploadUrl"));
    const QUrl address(uploadUrl.toString(), QUrl::StrictMode);
    if (!uploadUrl.isString() || !address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        throw Failure(kNotTaken);

    const qsizetype total = bytes.size();
    GraphReply last;
    // end is exclusive but Content-Range is inclusive: 10 bytes with a kChunk of 4 would go as
    // 0-3/10, 4-7/10 and 8-9/10.
    for (qsizetype offset = 0; offset < total;) {
        const qsizetype end = std::min(offset + kChunk, total);
        QNetworkRequest request(address);
        request.setRawHeader("Content-Range", QByteArrayLiteral("bytes ") + QByteArray::number(offset) + '-' +
                                                  QByteArray::number(end - 1) + '/' + QByteArray::number(total));
        // A view into the document: no copy of it per chunk.
        const QByteArray chunk = QByteArray::fromRawData(bytes.constData() + offset, end - offset);
        const QByteArray put("PUT");
        // Goes through send and not graphRequest, so the session address gets no bearer token.
        // chunk points into bytes, which this coroutine's frame keeps alive through the await.
        auto sending = send(request, put, chunk);
        const GraphReply reply = co_await sending;
        if (!self || !m_epoch.isCurrent(epoch))
            throw SignInNeeded();
        // Called for its throw alone. Replies to earlier chunks need not hold the item, so only
        // the last one is read for it.
        if (reply.status < 200 || reply.status > 299)
            checkReply(reply);
        last = reply;
        offset = end;
    }
    co_return checkReply(last);
}

QCoro::Task<OneDrive::GraphReply> OneDrive::send(QNetworkRequest request, QByteArray method, QByteArray body)
{
    const QPointer<OneDrive> self(this);
    auto started = [self](QNetworkReply* reply) {
        if (self)
            self->m_inFlight.append(reply);
    };
    auto exchange = httpExchange(m_parts.network, request, method, body, kTimeout, lcOneDrive(), started);
    const HttpOutcome outcome = co_await exchange;
    if (self)
        self->m_inFlight.removeAll(nullptr);
    // Only a request without an HTTP answer throws; an error status is returned for the caller to
    // judge. Nothing from here on touches a member, so it also works with the object gone.
    if (!outcome.reached)
        throw OneDriveUnreachable(outcome.timedOut);
    co_return GraphReply{outcome.body, outcome.status};
}

// Repeats the request once after a 401, this time passing true to accessToken. A second 401 goes
// back to the caller like other statuses.
QCoro::Task<OneDrive::GraphReply> OneDrive::graphRequest(QByteArray method, QString path, QByteArray body,
                                                         QByteArray contentType)
{
    const QPointer<OneDrive> self(this);
    for (int attempt = 0;; ++attempt) {
        auto getting = accessToken(attempt > 0);
        const QString token = co_await getting;
        if (!self)
            throw SignInNeeded();
        QNetworkRequest request(joined(m_config.graph, path));
        setBearer(request, token);
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        auto sending = send(request, method, body);
        GraphReply reply = co_await sending;
        if (reply.status == 401 && attempt == 0)
            continue;
        co_return reply;
    }
}

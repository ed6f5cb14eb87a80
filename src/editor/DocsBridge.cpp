/*
 * Answers the editor page's calls: each message is decoded, checked and run as a task of its own,
 * matched by its name, and its value or failure goes back as a script for the page. Documents go
 * out as addresses registered in the pending store and come back as base64 text, which is saved
 * through the controller or written to a file. The set of paths chosen in a panel decides whether
 * a later open or save by path may go ahead directly. Chat lines live in one JSON file per chat,
 * read and rewritten on the shared file queue. Tasks can outlive the bridge, so a guarded pointer
 * is checked before its members are used after a wait.
 */
#include "editor/DocsBridge.h"

#include "editor/PendingDocuments.h"
#include "json/JsonLenient.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/SafeFileName.h"
#include "platform/SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace {
const QString kWordFilter = QStringLiteral("Word document (*.docx)");

// A call from the page: an id, a name and its arguments (none when they are not a list).
struct BridgeCall {
    double id = 0;
    QString name;
    QJsonArray args;
    static constexpr bool jsonReadsLeniently = true;
    // Only these two fields are required. A call without arguments decodes with an empty list,
    // which handle turns into an undefined first argument.
    static constexpr std::array<const char*, 2> jsonRequired{"id", "name"};
    BOARDLYN_JSON_FIELDS(BridgeCall, id, name, args)
};

// The record the page says it shows, named by the address it was handed.
struct ShownRecord {
    QString dataUrl;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"dataUrl"};
    BOARDLYN_JSON_FIELDS(ShownRecord, dataUrl)
};

struct ChatRef {
    QString chatId;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"chatId"};
    BOARDLYN_JSON_FIELDS(ChatRef, chatId)
};

// One line of a conversation as the page sends it; the scope is kept only when it is an object.
struct ChatLine {
    QString chatId;
    QString role;
    QString text;
    std::optional<QJsonObject> scope;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 3> jsonRequired{"chatId", "role", "text"};
    BOARDLYN_JSON_FIELDS(ChatLine, chatId, role, text, scope)
};

// One line as the chat file keeps it.
struct ChatEntry {
    QString ts;
    QString role;
    QString text;
    std::optional<QJsonObject> scope;
    qint64 seq = 0;
    BOARDLYN_JSON_FIELDS(ChatEntry, ts, role, text, scope, seq)
};

// What the page sent, or nothing when it lacks what the record needs.
template<class T>
std::optional<T> bridgeRecord(const QJsonValue& value)
{
    // A malformed argument becomes an empty optional here, so each caller can treat it as an
    // ordinary case: no reply, an empty list or a refused save.
    try {
        return json::decode<T>(value);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

// A document's bytes as the page sends them: {"__b64": "<base64>"}.
struct DocumentArgument {
    QString base64;
    static constexpr auto jsonFields()
    {
        // The key on the wire is not the member's name, so the field is listed by hand instead of
        // through the macro the other records use.
        return std::tuple{json::field("__b64", &DocumentArgument::base64).keyAsWritten()};
    }
};

std::optional<QByteArray> documentBytes(const QJsonValue& argument)
{
    const std::optional<DocumentArgument> document = bridgeRecord<DocumentArgument>(argument);
    if (!document)
        return std::nullopt;
    // Strict decoding matters because the result is written over a document. Without the abort
    // option Qt skips invalid characters, and a damaged transfer would decode to different bytes
    // instead of being refused.
    const auto decoded
        = QByteArray::fromBase64Encoding(document->base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Empty on success, else the failure's text.
struct ReadResult {
    QByteArray bytes;
    QString error;
};

// Runs on a worker thread for openFile, so it touches no bridge state and hands a failure back as
// text, which openFile turns into a UserError. Only the file's name goes into the message, not its
// folder.
ReadResult readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.").arg(QFileInfo(path).fileName())};
    return {file.readAll(), {}};
}

// Takes the full name from the account's password entry, whose comment field is a comma-separated
// list: "Ann Lee,Room 4," gives "Ann Lee". A blank first part falls back to the login name, and an
// account without an entry gives an empty string.
QString authorName()
{
    if (const passwd* entry = getpwuid(getuid())) {
        const QString gecos = QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0).trimmed();
        if (!gecos.isEmpty())
            return gecos;
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return {};
}

QJsonObject okValue(bool ok)
{
    return QJsonObject{{QStringLiteral("ok"), ok}};
}

// The name must have passed chatFileName already, since it is joined to the folder as it stands:
// "a_b" gives "a_b.chat.json".
QString chatPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".chat.json"));
}

// The newest entries of a chat file; nothing for a missing or malformed one.
QJsonArray readChat(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> all;
    try {
        all = json::decodeBytes<QList<QJsonObject>>(in.readAll());
    } catch (const json::DecodeError&) {
        return {};
    }
    QJsonArray newest;
    // Starts at the tail of the list: with a limit of 200, a file of 250 entries yields indexes 50
    // to 249. For 30 entries the difference is -170, and the maximum brings the start back to 0.
    for (qsizetype i = std::max<qsizetype>(0, all.size() - DocsBridge::chatLimit); i < all.size(); ++i)
        newest.append(all.at(i));
    return newest;
}
} // namespace

// The lifetime token is read from m_context, not from the parameter that has just been moved from.
// This relies on m_context being declared before m_pendingLifetime, since members are initialised
// in declaration order.
DocsBridge::DocsBridge(Context context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_pendingLifetime(m_context.pending.lifetime())
{
}

// The context holds the pending store by plain reference, so the store may already be destroyed
// when the bridge goes. The weak token tells whether it still exists, and without that check the
// drop would reach into a dead object.
DocsBridge::~DocsBridge()
{
    if (!m_pendingLifetime.expired())
        dropOffered();
}

// The address is cleared in the same step that hands it over, so calling this again does not drop
// the same document twice.
void DocsBridge::dropOffered()
{
    m_context.pending.drop(std::exchange(m_offered, QString()));
}

// QJsonDocument holds only an array or an object, so a scalar is wrapped in a one-element array
// and the brackets are cut off again: the text hi becomes ["hi"] and then "hi", quotes kept.
QString DocsBridge::jsonText(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("null");
    // JSON has no form for NaN or infinity, so these are settled before the writer sees them.
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        return QStringLiteral("null");
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const QString text = QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    return text.isEmpty() ? QStringLiteral("null") : text;
}

// Works on the name after replacement: "a/b c" becomes "a_b_c". "unsaved" is the id handle gives
// the page when there is no current chat, so refusing it here keeps such a conversation out of the
// folder.
std::optional<QString> DocsBridge::chatFileName(const QString& chatId)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString name = chatId;
    name.replace(unsafe, QStringLiteral("_"));
    // "." and ".." could never be a chat's own name, and as file names they would reach outside the folder.
    if (name.isEmpty() || name == QLatin1String("unsaved") || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return std::nullopt;
    return name;
}

// Building a record has a side effect: the bytes are registered for the page and the address
// offered before is withdrawn. Make one only when it will be handed on. The hash is the SHA-256 of
// the same bytes in hex.
QJsonObject DocsBridge::openDocumentRecord(const QByteArray& bytes, const QString& path, const QString& name)
{
    return QJsonObject{
        {QStringLiteral("path"), path},
        {QStringLiteral("name"), name},
        {QStringLiteral("hash"),
         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
        {QStringLiteral("dataUrl"), offer(bytes)},
    };
}

// Drops before adding because m_offered remembers a single address. Overwriting it first would
// leave the older bytes registered with nothing here able to name them.
QString DocsBridge::offer(const QByteArray& bytes)
{
    dropOffered();
    m_offered = m_context.pending.add(bytes);
    return m_offered;
}

void DocsBridge::emitOpenDocx(const QJsonObject& record)
{
    if (!m_pageAsked) {
        // A later record replaces one still waiting, so the page receives the newest when it calls
        // consumePendingOpenDocx.
        m_pending = record;
        return;
    }
    if (!runScript)
        return;
    const QString json = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    runScript(QStringLiteral("window.__desktopEmit('onOpenDocx', %1)").arg(json));
}

void DocsBridge::postMessage(const QJsonValue& body)
{
    const std::optional<BridgeCall> call = bridgeRecord<BridgeCall>(body);
    if (!call)
        return;
    // The page's numbers arrive as doubles: an id must still be a whole number.
    const double number = call->id;
    // Keeps the conversion to int below within range, as converting a double that doesn't fit is
    // undefined behaviour. 7.0 passes as 7, while 7.5 and 3e9 are dropped without a reply.
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 2147483647.0)
        return;
    detached(this, answer(int(number), call->name, call->args), "editor bridge call");
}

// Takes its arguments by value because the task goes on after postMessage has returned. A
// UserError becomes a failed reply that starts with the method's name, so the page can tell which
// call it belongs to.
QCoro::Task<void> DocsBridge::answer(int id, QString name, QJsonArray args)
{
    QPointer<DocsBridge> self(this);
    QJsonValue value;
    QString failure;
    try {
        QCoro::Task<QJsonValue> handling = handle(name, args);
        value = co_await handling;
    } catch (const UserError& error) {
        // This text always contains at least the colon, which is why an empty failure can stand
        // for success below.
        failure = name + QStringLiteral(": ") + error.text();
    }
    // The bridge may have been destroyed while the call waited on a panel or a file. Replying
    // would then use its members, so the answer is dropped.
    if (!self)
        co_return;
    if (failure.isEmpty())
        reply(id, true, value);
    else
        reply(id, false, failure);
}

// The value, or the failure's text, enters the script as JSON, so quotes and line breaks in it
// cannot end the argument early. The arg overload taking all three strings fills them in one pass:
// a "%1" inside the value stays as it is, which chained arg calls would replace. The signal is
// sent even when no script runner is set.
void DocsBridge::reply(int id, bool ok, const QJsonValue& value)
{
    if (runScript)
        runScript(QStringLiteral("window.__desktopReply(%1, %2, %3)")
                      .arg(QString::number(id), ok ? QStringLiteral("true") : QStringLiteral("false"),
                           jsonText(value)));
    Q_EMIT replied(id, ok);
}

// Tries the names in turn and throws for one that matches none. Many answers are fixed values for
// things this host does not vary or keep. A method that returns null or an empty list still counts
// as answered, unlike a declined one.
QCoro::Task<QJsonValue> DocsBridge::handle(QString name, QJsonArray args)
{
    const QJsonValue first = args.isEmpty() ? QJsonValue(QJsonValue::Undefined) : args.at(0);
    if (name == QLatin1String("getLanguage"))
        co_return QStringLiteral("en");
    // Qt writes the locale with an underscore, while language tags use a hyphen: "en_GB" becomes
    // "en-GB".
    if (name == QLatin1String("getSystemLocale"))
        co_return QLocale::system().name().replace(u'_', u'-');
    if (name == QLatin1String("getTheme"))
        co_return QStringLiteral("light");
    if (name == QLatin1String("getDocumentTheme"))
        co_return QStringLiteral("follow");
    if (name == QLatin1String("getAutoSaveDefault"))
        co_return QJsonObject{{QStringLiteral("on"), true}, {QStringLiteral("updatedAt"), 0}};
    if (name == QLatin1String("getAuthorName"))
        co_return authorName();
    if (name == QLatin1String("getAiPanelPrefs"))
        co_return QJsonObject{{QStringLiteral("side"), QStringLiteral("right")},
                              {QStringLiteral("fontSize"), QStringLiteral("default")},
                              {QStringLiteral("spellcheck"), true},
                              {QStringLiteral("openInNewDocs"), true},
                              {QStringLiteral("showAiSidebar"), true},
                              {QStringLiteral("showAiAskTrigger"), true}};
    if (name == QLatin1String("resolveChat") || name == QLatin1String("rebindChat")) {
        // An unset callback, no id and an empty id all end as "unsaved", which chatFileName
        // refuses, so loads give an empty list and appends write nothing until there is a real
        // chat.
        const std::optional<QString> id = chatId ? chatId() : std::nullopt;
        co_return QJsonObject{{QStringLiteral("projectId"), QStringLiteral("boardlyn")},
                              {QStringLiteral("chatId"), id && !id->isEmpty() ? *id : QStringLiteral("unsaved")}};
    }
    if (name == QLatin1String("loadChat")) {
        QCoro::Task<QJsonArray> loading = loadChat(first);
        co_return co_await loading;
    }
    if (name == QLatin1String("appendChat")) {
        QCoro::Task<void> appending = appendChat(first);
        co_await appending;
        co_return QJsonValue(QJsonValue::Null);
    }
    if (name == QLatin1String("getRecentFiles") || name == QLatin1String("listTemplates") ||
        name == QLatin1String("spellLanguages") || name == QLatin1String("listPrinters") ||
        name == QLatin1String("listChats"))
        co_return QJsonArray();
    if (name == QLatin1String("fontAliases"))
        co_return QJsonObject();
    // The host never asks the user here, so it never says the user agreed to lose unsaved edits.
    if (name == QLatin1String("confirmDocumentReplace"))
        co_return false;
    if (name == QLatin1String("consumePendingOpenDocx")) {
        // From here on emitOpenDocx sends its event directly instead of storing the record. The
        // flag is set even when nothing is pending, and the exchange empties the slot, so a second
        // request gets null.
        m_pageAsked = true;
        const std::optional<QJsonObject> record = std::exchange(m_pending, std::nullopt);
        co_return record ? QJsonValue(*record) : QJsonValue(QJsonValue::Null);
    }
    // Which record is on show, in the page's own words: its text may render the document's name otherwise.
    if (name == QLatin1String("documentShown")) {
        // A malformed argument leaves the last shown address as it was and sends no signal, though
        // the page still gets its null reply.
        if (const std::optional<ShownRecord> shown = bridgeRecord<ShownRecord>(first)) {
            m_shown = shown->dataUrl;
            Q_EMIT documentShown(m_shown);
        }
        co_return QJsonValue(QJsonValue::Null);
    }
    if (name == QLatin1String("consumeAiDocContent") || name == QLatin1String("consumeHeadlessExport") ||
        name == QLatin1String("fileInfo") || name == QLatin1String("fontMetrics"))
        co_return QJsonValue(QJsonValue::Null);
    if (name == QLatin1String("consumeNewBlankDoc"))
        co_return false;
    // No recovery copy is written, and the answer says so.
    if (name == QLatin1String("writeRecoveryCopy"))
        co_return okValue(false);
    if (name == QLatin1String("openDocx") || name == QLatin1String("pickDocx")) {
        QCoro::Task<QJsonValue> opening = openPanel(name == QLatin1String("pickDocx"));
        co_return co_await opening;
    }
    if (name == QLatin1String("openDocxPath")) {
        if (!first.isString())
            co_return QJsonValue(QJsonValue::Null);
        // Only a file the user chose in a panel: a path from the page alone opens nothing.
        if (!m_granted.contains(first.toString()))
            throw DocsBridgeDeclined();
        const QString path = first.toString();
        QCoro::Task<QJsonObject> opening = openFile(path);
        co_return co_await opening;
    }
    if (name == QLatin1String("documentEdited") || name == QLatin1String("focusHeader")) {
        // Both notices are handled alike: the matching callback is bound by reference and run only
        // if the controller has set it.
        const std::function<void()>& told = name == QLatin1String("documentEdited") ? onEdited : onFocusHeader;
        if (told)
            told();
        co_return QJsonValue();
    }
    if (name == QLatin1String("saveDocx") || name == QLatin1String("saveDocxTo")) {
        QCoro::Task<QJsonValue> saving = save(args, false);
        co_return co_await saving;
    }
    if (name == QLatin1String("saveDocxAs") || name == QLatin1String("saveDocxNew")) {
        QCoro::Task<QJsonValue> saving = save(args, true);
        co_return co_await saving;
    }
    throw DocsBridgeDeclined();
}

// Expects the target first and the document second. With `named` the target is just a suggested
// name and the panel always opens. Otherwise it is tried as a minutes link, then as a path the
// user chose before, and the panel is the last resort. Missing or undecodable bytes give ok false
// before anything is written.
QCoro::Task<QJsonValue> DocsBridge::save(QJsonArray args, bool named)
{
    const QJsonValue first = args.isEmpty() ? QJsonValue() : args.at(0);
    const std::optional<QByteArray> bytes = documentBytes(args.size() > 1 ? args.at(1) : QJsonValue());
    if (named) {
        if (!bytes)
            co_return okValue(false);
        const QString suggested = first.isString() ? first.toString() : QStringLiteral("Document");
        QCoro::Task<QJsonValue> saving = savePanel(suggested, *bytes);
        co_return co_await saving;
    }
    if (!first.isString() || !bytes)
        co_return okValue(false);
    const QString path = first.toString();
    // Without an onSave handler a minutes link falls through to the panel, where its last part
    // becomes the suggested name.
    if (path.startsWith(QLatin1String("boardlyn://")) && onSave) {
        QPointer<DocsBridge> self(this);
        try {
            QCoro::Task<void> saving = onSave(*bytes, path);
            co_await saving;
        } catch (const UserError& error) {
            // A failed save of the minutes is an answer with ok false and the error's text,
            // whereas a failed file write below throws and reaches the page as a failed call.
            co_return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error.text()}};
        }
        co_return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("path"), path}};
    }
    // The match is on the exact path string, so the page must send back the path as it received
    // it. The job owns copies of path and bytes, so it does not depend on this object while it
    // writes.
    if (m_granted.contains(path)) {
        QCoro::Task<QString> writing = onWorker([path, bytes = *bytes] { return saveWholeFile(path, bytes); });
        const QString failure = co_await writing;
        if (!failure.isEmpty())
            throw UserError(failure);
        co_return okValue(true);
    }
    // A path the user never chose is not written to. Only its last part survives, as the panel's
    // suggestion: "/tmp/x/Plan.docx" offers "Plan.docx".
    QCoro::Task<QJsonValue> saving = savePanel(QFileInfo(path).fileName(), *bytes);
    co_return co_await saving;
}

QCoro::Task<QJsonValue> DocsBridge::savePanel(QString suggested, QByteArray bytes)
{
    QPointer<DocsBridge> self(this);
    // The page names it: made a plain name, never a path or a hidden file.
    if (suggested.endsWith(QLatin1String(".docx")))
        suggested.chop(5);
    // The extension is passed separately, which is why it was cut off above: "Plan.docx" goes in
    // as "Plan". "Document" is the fallback name.
    suggested = safeFileName(suggested, QStringLiteral("docx"), QStringLiteral("Document"));
    const QString title = QStringLiteral("Save");
    const QStringList filters{kWordFilter};
    QCoro::Task<std::optional<QString>> choosing = m_context.panels.chooseSavePath(title, suggested, filters);
    const std::optional<QString> path = co_await choosing;
    // A cancelled panel is reported as ok false without an error text, so it differs from a failed
    // write, which throws.
    if (!path)
        co_return okValue(false);
    QCoro::Task<QString> writing = onWorker([path = *path, bytes] { return saveWholeFile(path, bytes); });
    const QString failure = co_await writing;
    if (!failure.isEmpty())
        throw UserError(failure);
    // The path is granted only after the write succeeded, so later saves to it need no panel. If
    // the bridge has gone meanwhile the file is still written, and only the grant is skipped.
    if (self)
        m_granted.insert(*path);
    co_return QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("path"), *path}};
}

QCoro::Task<QJsonValue> DocsBridge::openPanel(bool pick)
{
    QPointer<DocsBridge> self(this);
    const QString title = QStringLiteral("Open");
    const QStringList filters{kWordFilter};
    QCoro::Task<QStringList> choosing = m_context.panels.chooseOpenPaths(title, filters, false);
    const QStringList paths = co_await choosing;
    // Cancelling gives null, and so does a bridge that went while the panel was open, as openFile
    // is a member and must not be called on a destroyed object.
    if (paths.isEmpty() || !self)
        co_return QJsonValue(QJsonValue::Null);
    const QString path = paths.first();
    QCoro::Task<QJsonObject> opening = openFile(path);
    const QJsonObject record = co_await opening;
    // Granted only after the file was read, since openFile throws on failure. From then on the
    // page may save back to this path or reopen it without a panel.
    if (self)
        m_granted.insert(path);
    if (!pick)
        co_return record;
    // The pick form leaves out path and hash, giving the page just the name and the address to
    // fetch.
    co_return QJsonObject{{QStringLiteral("name"), record.value(QLatin1String("name"))},
                          {QStringLiteral("dataUrl"), record.value(QLatin1String("dataUrl"))}};
}

QCoro::Task<QJsonObject> DocsBridge::openFile(QString path)
{
    QPointer<DocsBridge> self(this);
    QCoro::Task<ReadResult> reading = onWorker([path] { return readFile(path); });
    const ReadResult read = co_await reading;
    if (!read.error.isEmpty())
        throw UserError(read.error);
    // Registering the bytes needs the bridge's store, so a record can no longer be made once the
    // bridge is gone. Throwing ends the call, and answer then finds the bridge gone too and sends
    // nothing.
    if (!self)
        throw UserError(QStringLiteral("The editor was closed."));
    co_return openDocumentRecord(read.bytes, path, QFileInfo(path).fileName());
}

QCoro::Task<QJsonArray> DocsBridge::loadChat(QJsonValue argument)
{
    const std::optional<ChatRef> chat = bridgeRecord<ChatRef>(argument);
    if (!chat || m_context.chatFolder.isEmpty())
        co_return QJsonArray();
    const std::optional<QString> name = chatFileName(chat->chatId);
    if (!name)
        co_return QJsonArray();
    // Sharing the queue with appendChat means a load asked for after an append sees that line. The
    // job holds copies of folder and name and uses nothing of the bridge.
    QCoro::Task<QJsonArray> reading = m_context.fileWork.run([folder = m_context.chatFolder, name = *name] {
        AppPaths::ensureFolder(folder);
        return readChat(chatPath(folder, name));
    });
    co_return co_await reading;
}

QCoro::Task<void> DocsBridge::appendChat(QJsonValue argument)
{
    const std::optional<ChatLine> line = bridgeRecord<ChatLine>(argument);
    if (!line || m_context.chatFolder.isEmpty())
        co_return;
    const std::optional<QString> name = chatFileName(line->chatId);
    if (!name || line->text.isEmpty())
        co_return;
    // The time is taken when the call arrives, not when the queued job runs, and is kept in UTC.
    ChatEntry entry{m_context.clock.now().toUTC().toString(Qt::ISODate), line->role, line->text, line->scope};
    // Reading, adding and rewriting form one queued job. Split apart, two quick appends could read
    // the same list and the second write would lose the first line. Because readChat returns only
    // the newest entries, the file stays bounded: with a limit of 200 it holds at most 201 after
    // an append.
    const auto append = [folder = m_context.chatFolder, name = *name, entry]() mutable {
        AppPaths::ensureFolder(folder);
        const QString file = chatPath(folder, name);
        QJsonArray entries = readChat(file);
        entry.seq = entries.size() + 1;
        entries.append(json::encode(entry));
        return saveWholeFile(file, json::serialize(entries));
    };
    QCoro::Task<QString> writing = m_context.fileWork.run(append);
    const QString failure = co_await writing;
    // A failed write is only logged, without any of the conversation's text, and the page gets its
    // usual null reply, so the assistant carries on even when its history can't be kept.
    if (!failure.isEmpty())
        qCWarning(lcMinutes) << "assistant conversation not kept";
}

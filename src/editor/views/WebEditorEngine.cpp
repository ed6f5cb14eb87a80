/*
 * Runs the editor page in Qt WebEngine and carries calls between C++ and the page's scripts. The
 * engine makes one profile with the first page; it serves the editor's files and pending documents
 * over the custom scheme and injects the scripts. Each page owns a view and a web channel, through
 * which the page reaches the desktop bridge, the editing agent and the place where asynchronous
 * scripts report. An awaited script gets a number and a waiter stored under it in m_waiters. An
 * answer, the time limit or the loss of the page takes the waiter out of that table and ends the
 * wait.
 */
#include "editor/views/WebEditorEngine.h"

#include "editor/DocsBridge.h"
#include "editor/views/EditorScripts.h"
#include "platform/Detached.h"
#include "platform/SignalOrGone.h"
#include "platform/UrlOpener.h"
#include "platform/UserError.h"
#include "json/JsonLenient.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

namespace {
QString jsonText(const QJsonValue& value) { return DocsBridge::jsonText(value); }

QWebEngineScript script(const QString& name, const QString& source, QWebEngineScript::InjectionPoint point)
{
    QWebEngineScript made;
    made.setName(name);
    made.setSourceCode(source);
    made.setInjectionPoint(point);
    // The main world shares its globals with the page's own code; objects put on window from
    // another world would not be seen there.
    made.setWorldId(QWebEngineScript::MainWorld);
    made.setRunsOnSubFrames(false);
    return made;
}
} // namespace

void prepareEditorEngine()
{
    // For an unknown name schemeByName returns a scheme with an empty name, so equal names mean
    // that an earlier call has registered it.
    if (QWebEngineUrlScheme::schemeByName(EditorAssets::scheme.toLatin1()).name() == EditorAssets::scheme.toLatin1())
        return;
    QWebEngineUrlScheme scheme(EditorAssets::scheme.toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// ---- Scheme ----

DocsSchemeHandler::DocsSchemeHandler(PendingDocuments& pending, QString resourceRoot, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_pending(pending), m_root(std::move(resourceRoot))
{
}

// Each path ends in exactly one fail or reply. Pending documents are tried before the editor's own
// files.
void DocsSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (!url.isValid()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    if (const std::optional<QByteArray> document = m_pending.take(path)) {
        // The job reads the buffer after this function has returned, so it cannot live on the
        // stack. As a child of the job it is freed with it.
        auto* buffer = new QBuffer(job);
        buffer->setData(*document);
        job->reply("application/vnd.openxmlformats-officedocument.wordprocessingml.document", buffer);
        return;
    }
    const std::optional<QString> name = EditorAssets::resourceName(path);
    QFile file(m_root + u'/' + name.value_or(QString()));
    // The name is tested before the file is opened, because without one the path built above is
    // just the folder.
    if (!name || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(file.readAll());
    job->reply(EditorAssets::mimeType(*name), buffer);
}

// ---- Assistant ----

ModelMessages::ModelMessages(EditorEngine::AgentHandler agent, std::function<void(const QString&)> run,
                             QObject* parent)
    : QObject(parent), m_agent(std::move(agent)), m_run(std::move(run))
{
}

namespace {
// A request of the page's editing assistant: its number and what it asks.
struct ModelMessage {
    double id = 0;
    QJsonValue body;
    static constexpr bool jsonReadsLeniently = true;
    static constexpr std::array<const char*, 1> jsonRequired{"id"};
    BOARDLYN_JSON_FIELDS(ModelMessage, id, body)
};

// How a script the page ran ended: its number, whether it succeeded, and its value or failure.
struct ScriptOutcome {
    double id = 0;
    bool ok = false;
    QJsonValue value;
    static constexpr bool jsonReadsLeniently = true;
    BOARDLYN_JSON_FIELDS(ScriptOutcome, id, ok, value)
};

// A number as the page sends it, as an id: 0 unless it is a whole number.
int messageId(double id)
{
    // toInt falls back to 0 for a fraction or a number beyond int: 7.0 gives 7, while 2.5 and
    // 3000000000 give 0.
    return QJsonValue(id).toInt();
}
} // namespace

// Called by the page over the web channel. It does not wait for the agent: the answer goes back
// later as a script that carries the request's number.
void ModelMessages::postMessage(const QJsonValue& message)
{
    ModelMessage request;
    try {
        request = json::decode<ModelMessage>(message);
    } catch (const json::DecodeError&) {
        return; // not a request: no number to answer to
    }
    detached(this, answer(messageId(request.id), request.body), "editor assistant request");
}

// The body is taken by value because the coroutine goes on after the caller's message is gone.
QCoro::Task<void> ModelMessages::answer(int id, QJsonValue body)
{
    // This object may be destroyed while the agent works, so it is checked again before m_run is
    // used.
    QPointer<ModelMessages> self(this);
    QJsonValue value;
    bool ok = true;
    try {
        QCoro::Task<QJsonObject> asking = m_agent(body);
        value = co_await asking;
    } catch (const UserError& error) {
        // A UserError becomes a failed reply with its text as the value, so the page's promise is
        // still settled.
        ok = false;
        value = error.text();
    }
    // The leading test makes the script do nothing where the page has no reply function. Request 7
    // failing gives a call with 7, false and the error text. The three texts go in with a single
    // arg call, so a "%1" inside the value is not replaced in turn.
    if (self)
        m_run(QStringLiteral("window.__pelmarModelReply && window.__pelmarModelReply(%1, %2, %3)")
                  .arg(QString::number(id), ok ? QStringLiteral("true") : QStringLiteral("false"), jsonText(value)));
}

void ScriptResults::settle(const QJsonValue& outcome)
{
    ScriptOutcome settled;
    try {
        settled = json::decode<ScriptOutcome>(outcome);
    } catch (const json::DecodeError&) {
        // Not an object: it settles no script, as no script has the number 0.
    }
    // The local variable hides the signal of the same name, hence the explicit this.
    Q_EMIT this->settled(messageId(settled.id), settled.ok, settled.value);
}

// ---- Page ----

EditorWebPage::EditorWebPage(QWebEngineProfile* profile, std::function<UrlOpener*()> links, bool popup,
                             QObject* parent)
    : QWebEnginePage(profile, parent), m_links(std::move(links)), m_popup(popup)
{
}

// The page's own load of an editor address passes, as it is no clicked link. A clicked https link
// in the main frame goes to the opener and is refused here; a redirect to https without a click is
// refused and opened nowhere. In a popup the kind of navigation does not matter: any main-frame
// address outside the editor's scheme goes to the opener.
bool EditorWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!m_popup && url.scheme() == EditorAssets::scheme && type != NavigationTypeLinkClicked)
        return true;
    if (isMainFrame && (m_popup || type == NavigationTypeLinkClicked) && url.scheme() != EditorAssets::scheme)
        if (UrlOpener* opener = m_links ? m_links() : nullptr)
            opener->open(url); // refuses anything but http and https
    return false;
}

QWebEnginePage* EditorWebPage::createWindow(WebWindowType)
{
    // A page for the new window's first address only: it hands the link on and goes.
    auto* window = new EditorWebPage(profile(), m_links, true, this);
    connect(window, &QWebEnginePage::loadStarted, window, &QObject::deleteLater);
    // Covers a window that never starts a load. With the window as context, the timer does nothing
    // once the window is gone.
    QTimer::singleShot(5000, window, &QObject::deleteLater);
    return window;
}

namespace {
// One awaited script's outcome.
class ScriptWaiter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool ok = false;
    QJsonValue value;
    // The outcome is stored before the signal goes out, because settled reads both fields as soon
    // as it wakes.
    void finish(bool success, const QJsonValue& result)
    {
        ok = success;
        value = result;
        Q_EMIT done();
    }
Q_SIGNALS:
    void done();
};
} // namespace

WebEditorPage::WebEditorPage(QWebEngineProfile& profile, DocsBridge& bridge, EditorEngine::AgentHandler agent,
                             std::function<UrlOpener*()> links, QObject* parent)
    : EditorPage(parent)
{
    // The view has no parent here, as hosts take it in and release it; the destructor deletes it.
    // The web page is the view's child and goes with it.
    m_view = new QWebEngineView;
    auto* page = new EditorWebPage(&profile, std::move(links), false, m_view);
    m_view->setPage(page);
    m_channel = new QWebChannel(this);
    m_results = new ScriptResults(this);
    QPointer<WebEditorPage> self(this);
    // The bridge and the assistant handler keep copies of this function. The guard turns a call
    // that comes after this page is gone into nothing.
    const auto run = [self](const QString& source) {
        if (self)
            self->run(source);
    };
    bridge.runScript = run;
    m_channel->registerObject(QStringLiteral("desktop"), &bridge);
    m_channel->registerObject(QStringLiteral("pelmarModel"), new ModelMessages(std::move(agent), run, this));
    m_channel->registerObject(QStringLiteral("host"), m_results);
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    connect(m_results, &ScriptResults::settled, this, [this](int id, bool ok, const QJsonValue& value) {
        // Taking the waiter out lets just the first outcome count: an answer after the time limit
        // finds no entry. The cast holds because evaluate and call, which fill the table, insert
        // nothing but ScriptWaiters.
        if (QPointer<QObject> waiter = m_waiters.take(id))
            static_cast<ScriptWaiter*>(waiter.data())->finish(ok, value);
    });
    // A blocked link also starts a load, so only a page that is gone fails the scripts waiting on it; a reload
    // leaves them to their time limit.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this] { failAll(QStringLiteral("The editor page stopped.")); });
}

WebEditorPage::~WebEditorPage()
{
    // Fails the waits while their waiters still exist; they are children of this page and are
    // deleted with it.
    failAll(QStringLiteral("The editor was closed."));
    delete m_view.data();
}

void WebEditorPage::failAll(const QString& text)
{
    // The table is emptied before any waiter is finished, as finishing one can wake code that
    // starts another script and would change the table during the loop.
    const auto waiters = std::exchange(m_waiters, {});
    for (const QPointer<QObject>& waiter : waiters)
        if (waiter)
            static_cast<ScriptWaiter*>(waiter.data())->finish(false, text);
}

void WebEditorPage::load()
{
    m_view->page()->load(QUrl(EditorAssets::scheme + QStringLiteral("://") + EditorAssets::host + u'/' +
                              EditorAssets::pageName));
}

// Sizes the view before it sits in a window. An active window of 1200 by 700 gives 1200 by 640;
// one 430 high gives 400, the lower limit, instead of 370. Without an active window it is 1380 by
// 800.
void WebEditorPage::prepareSize()
{
    QWidget* window = QApplication::activeWindow();
    QSize size(1380, 800);
    if (window)
        size = QSize(window->width(), std::max(window->height() - 60, 400));
    m_view->resize(size);
}

void WebEditorPage::run(const QString& source)
{
    if (m_view)
        m_view->page()->runJavaScript(source, QWebEngineScript::MainWorld);
}

// Wraps the body in an async function and calls it with the arguments by name. The body "return a
// + b" with a = 1 and b = 2 becomes (async ({a,b}) => { return a + b })({"a":1,"b":2}), so each
// key must be a valid JavaScript variable name. The line break after the body keeps a closing line
// comment from swallowing the brace.
QString WebEditorPage::invocation(const QString& body, const QJsonObject& arguments)
{
    const QString names = arguments.isEmpty() ? QString() : QStringLiteral("{") + arguments.keys().join(u',') + u'}';
    const QString values = arguments.isEmpty() ? QString()
                                               : QString::fromUtf8(QJsonDocument(arguments).toJson(
                                                     QJsonDocument::Compact));
    return QStringLiteral("(async (%1) => {\n%2\n})(%3)").arg(names, body, values);
}

// A script's outcome, or a failure after the limit. The wait also ends when the page (and with it the waiter) is
// destroyed: waiting on the waiter's signal alone would then never end.
QCoro::Task<QJsonValue> WebEditorPage::settled(int id, QPointer<QObject> waiter)
{
    auto* script = static_cast<ScriptWaiter*>(waiter.data());
    // The waiter is the timer's context, so a script that settled in time and whose waiter is
    // deleted gets no late failure. The number is removed first, so that a later answer is
    // ignored.
    QTimer::singleShot(scriptLimitMs, script, [this, id, script] {
        m_waiters.remove(id);
        script->finish(false, QStringLiteral("The editor page didn\u2019t answer."));
    });
    SignalOrGone<ScriptWaiter> finished(script, &ScriptWaiter::done);
    co_await finished;
    // Here the raw script pointer would dangle; only the guarded one tells that the waiter was
    // deleted.
    if (!waiter)
        throw UserError(QStringLiteral("The editor page closed."));
    const bool ok = script->ok;
    const QJsonValue value = script->value;
    script->deleteLater(); // still emitting its signal
    if (!ok)
        throw UserError(value.toString());
    co_return value;
}

// For expressions that give their value at once; a promise is not awaited, which is what call is
// for. The pair tells a thrown error from a value: "1 + 2" comes back as [true, 3], a throw as
// false with the error's text. A result that is not such a pair, as after a syntax error, counts
// as a page that isn't ready.
QCoro::Task<QJsonValue> WebEditorPage::evaluate(QString expression)
{
    QPointer<WebEditorPage> self(this);
    // Counting up before use makes the first number 1 and keeps 0 free for messages without a
    // usable number.
    const int id = ++m_seq;
    QPointer<ScriptWaiter> waiter = new ScriptWaiter(this);
    m_waiters.insert(id, waiter.data());
    const QString source =
        QStringLiteral("(function () { try { return [true, (%1)]; } catch (e) { return [false, String(e)]; } })()")
            .arg(expression);
    m_view->page()->runJavaScript(source, QWebEngineScript::MainWorld, [self, id](const QVariant& result) {
        if (!self)
            return;
        const QPointer<QObject> waiter = self->m_waiters.take(id);
        if (!waiter)
            return;
        const QVariantList list = result.toList();
        if (list.size() != 2)
            static_cast<ScriptWaiter*>(waiter.data())->finish(false, QStringLiteral("The editor page isn\u2019t ready."));
        else
            static_cast<ScriptWaiter*>(waiter.data())->finish(list.at(0).toBool(), QJsonValue::fromVariant(list.at(1)));
    });
    QCoro::Task<QJsonValue> outcome = settled(id, QPointer<QObject>(waiter.data()));
    co_return co_await outcome;
}

// The script's direct result says only whether the body was started, since runJavaScript does not
// wait for promises. The real outcome arrives later through window.__boardlynSettle under the same
// number, with an error's message preferred to the error itself.
QCoro::Task<QJsonValue> WebEditorPage::call(QString body, QJsonObject arguments)
{
    QPointer<WebEditorPage> self(this);
    const int id = ++m_seq;
    QPointer<ScriptWaiter> waiter = new ScriptWaiter(this);
    m_waiters.insert(id, waiter.data());
    const QString source =
        QStringLiteral("(() => { if (!window.__boardlynSettle) return false; %1.then("
                       "(v) => window.__boardlynSettle(%2, true, v), "
                       "(e) => window.__boardlynSettle(%2, false, String((e && e.message) || e))); return true; })()")
            .arg(invocation(body, arguments), QString::number(id));
    m_view->page()->runJavaScript(source, QWebEngineScript::MainWorld, [self, id](const QVariant& started) {
        // When the settle function is missing nothing would ever report back, so the wait fails
        // now instead of running into the time limit. After a start the waiter stays in the table.
        if (self && !started.toBool())
            if (QPointer<QObject> waiter = self->m_waiters.take(id))
                static_cast<ScriptWaiter*>(waiter.data())->finish(false, QStringLiteral("The editor page isn\u2019t ready."));
    });
    QCoro::Task<QJsonValue> outcome = settled(id, QPointer<QObject>(waiter.data()));
    co_return co_await outcome;
}

void WebEditorPage::post(const QString& body, const QJsonObject& arguments)
{
    // Nobody awaits this script, so the empty catch keeps a failure from surfacing as an unhandled
    // rejection in the page.
    run(invocation(body, arguments) + QStringLiteral(".catch(() => {})"));
}

// ---- Engine ----

WebEditorEngine::WebEditorEngine(QString resourceRoot, PendingDocuments* pending)
    : m_root(std::move(resourceRoot)), m_pending(pending ? *pending : m_ownPending)
{
}

WebEditorEngine::~WebEditorEngine()
{
    // Pages go before the profile they run on.
    for (const QPointer<WebEditorPage>& page : std::as_const(m_pages))
        delete page.data();
    // The scheme handler is the profile's child and refers to m_pending, so the profile is deleted
    // here, before the members go.
    delete m_profile;
}

bool WebEditorEngine::hasEditorPage() const
{
    return QFile::exists(m_root + u'/' + EditorAssets::pageName);
}

EditorPage* WebEditorEngine::makePage(DocsBridge& bridge, AgentHandler agent, QObject* parent)
{
    if (!m_profile) {
        // Without a storage name the profile is off the record; giving it one would make it keep
        // data on disk.
        m_profile = new QWebEngineProfile;
        m_profile->installUrlSchemeHandler(EditorAssets::scheme.toLatin1(),
                                           new DocsSchemeHandler(m_pending, m_root, m_profile));
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        channel.open(QIODevice::ReadOnly);
        QWebEngineScriptCollection* scripts = m_profile->scripts();
        // The channel library and the shim are joined into one script, which fixes their order.
        // The line break keeps a last line comment of the library from hiding the shim's start.
        scripts->insert(script(QStringLiteral("boardlyn-channel"),
                               QString::fromUtf8(channel.readAll()) + u'\n' + EditorScripts::channelShim(),
                               QWebEngineScript::DocumentCreation));
        scripts->insert(script(QStringLiteral("boardlyn-bridge"), EditorScripts::bridge(),
                               QWebEngineScript::DocumentCreation));
        scripts->insert(script(QStringLiteral("boardlyn-adjustments"), EditorScripts::adjustments(),
                               QWebEngineScript::DocumentReady));
    }
    // Pages deleted by their parents leave null entries behind, which are dropped here.
    m_pages.removeAll(nullptr);
    // The opener is looked up at each link, so one set after the page was made still counts. The
    // function refers to this engine, whose destructor deletes the pages first.
    auto* page = new WebEditorPage(*m_profile, bridge, std::move(agent), [this] { return m_links; }, parent);
    m_pages.append(page);
    return page;
}

#include "WebEditorEngine.moc"

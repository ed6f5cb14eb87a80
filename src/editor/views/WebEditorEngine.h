#pragma once
#include "editor/EditorPage.h"
#include "editor/PendingDocuments.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineUrlSchemeHandler>

class QWebChannel;
class UrlOpener;
class QWebEngineProfile;
#include <QWebEngineView>

// Registers the editor's "pelmardocs" scheme with the web engine; must run before the engine starts (the first
// profile). Repeating it does nothing.
void prepareEditorEngine();

// Serves "pelmardocs://editor/…": a pending "__open/" document once, else the resource named by the last component
// of the decoded path from the editor's folder; anything else fails as not found, never with a page.
class DocsSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    DocsSchemeHandler(PendingDocuments& pending, QString resourceRoot, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    PendingDocuments& m_pending;
    QString m_root;
};

// The page's "pelmarModel" handler: each request runs the editing agent and answers the page's promise.
class ModelMessages : public QObject {
    Q_OBJECT
public:
    ModelMessages(EditorEngine::AgentHandler agent, std::function<void(const QString&)> run, QObject* parent);
    Q_INVOKABLE void postMessage(const QJsonValue& message);

private:
    QCoro::Task<void> answer(int id, QJsonValue body);
    EditorEngine::AgentHandler m_agent;
    std::function<void(const QString&)> m_run;
};

// Where the page's asynchronous scripts report how they settled.
class ScriptResults : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void settle(const QJsonValue& outcome);
Q_SIGNALS:
    void settled(int id, bool ok, const QJsonValue& value);
};

// The editor's web page: it never leaves the editor. A link the user follows (in the page or a new window) opens in
// the browser when it is http or https, and nowhere otherwise.
class EditorWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // `popup`: the page of a window the page asked for; whatever it would load goes to the browser instead.
    EditorWebPage(QWebEngineProfile* profile, std::function<UrlOpener*()> links, bool popup = false,
                  QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<UrlOpener*()> m_links;
    bool m_popup = false;
};

// One editor page in its own web view, on the engine's profile. The view is made with the page and kept by it, so
// hosting it in a window and taking it out again keeps the page as it is.
class WebEditorPage : public EditorPage {
    Q_OBJECT
public:
    WebEditorPage(QWebEngineProfile& profile, DocsBridge& bridge, EditorEngine::AgentHandler agent,
                  std::function<UrlOpener*()> links = {}, QObject* parent = nullptr);
    ~WebEditorPage() override;

    QObject* view() const override { return m_view; }
    void load() override;
    void prepareSize() override;
    QCoro::Task<QJsonValue> evaluate(QString expression) override;
    QCoro::Task<QJsonValue> call(QString body, QJsonObject arguments) override;
    void post(const QString& body, const QJsonObject& arguments) override;
    void run(const QString& script);

    // How long an awaited script may take before it counts as failed.
    static constexpr int scriptLimitMs = 30000;

private:
    static QString invocation(const QString& body, const QJsonObject& arguments);
    QCoro::Task<QJsonValue> settled(int id, QPointer<QObject> waiter);
    void failAll(const QString& text);

    QPointer<QWebEngineView> m_view;
    QWebChannel* m_channel = nullptr;
    ScriptResults* m_results = nullptr;
    int m_seq = 0;
    QHash<int, QPointer<QObject>> m_waiters;
};

// The production editor engine: one dedicated, off-the-record profile with the scheme handler and the injected
// scripts, made when the first page is (the web engine does not start with the application).
class WebEditorEngine final : public EditorEngine {
public:
    // `resourceRoot`: the folder the editor's files are served from (the built-in ":/editor" by default).
    // `pending`: the documents it serves, when they belong to somebody else (who keeps them while the engine lives).
    explicit WebEditorEngine(QString resourceRoot = QStringLiteral(":/editor"), PendingDocuments* pending = nullptr);
    ~WebEditorEngine() override;

    bool hasEditorPage() const override;
    PendingDocuments& pending() override { return m_pending; }
    EditorPage* makePage(DocsBridge& bridge, AgentHandler agent, QObject* parent) override;
    void setLinkOpener(UrlOpener* opener) override { m_links = opener; }
    bool isStarted() const { return m_profile != nullptr; }

private:
    QString m_root;
    PendingDocuments m_ownPending;
    PendingDocuments& m_pending;
    QWebEngineProfile* m_profile = nullptr;
    QList<QPointer<WebEditorPage>> m_pages;
    UrlOpener* m_links = nullptr;
};

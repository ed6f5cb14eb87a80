#pragma once
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <functional>

class DocsBridge;
class PendingDocuments;
class UrlOpener;

// The editor page in its web view, as the controller drives it. Scripts run in the page's own world.
class EditorPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Loads the editor page; called once.
    virtual void load() = 0;
    // Gives the view, still hidden, the size of the window it will show in, so the page lays out for it.
    virtual void prepareSize() {}
    // The value of one expression. Throws UserError when the script fails.
    virtual QCoro::Task<QJsonValue> evaluate(QString expression) = 0;
    // Runs a function body in which the arguments are variables and "await" and "return" may be used; its settled
    // value. Throws UserError when it throws or rejects.
    virtual QCoro::Task<QJsonValue> call(QString body, QJsonObject arguments) = 0;
    // The same, without waiting for anything.
    virtual void post(const QString& body, const QJsonObject& arguments) = 0;
    // The widget showing the page, made with it and kept by it; none for a page that cannot show.
    virtual QObject* view() const { return nullptr; }
};

// Makes editor pages. The production one runs the web engine on a profile of its own, started on the first page.
class EditorEngine {
public:
    // The page's request to the editing assistant ("pelmarModel"); its reply or a UserError.
    using AgentHandler = std::function<QCoro::Task<QJsonObject>(QJsonValue body)>;

    virtual ~EditorEngine() = default;
    // Whether this build carries the editor page.
    virtual bool hasEditorPage() const = 0;
    virtual PendingDocuments& pending() = 0;
    // A page whose "desktop" handler is `bridge` and whose "pelmarModel" handler is `agent`.
    virtual EditorPage* makePage(DocsBridge& bridge, AgentHandler agent, QObject* parent) = 0;
    // Where links the page follows go (the browser, http and https only); unset: they go nowhere. The page itself
    // never leaves the editor.
    virtual void setLinkOpener(UrlOpener* opener) { Q_UNUSED(opener); }
};

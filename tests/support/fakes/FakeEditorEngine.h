#pragma once
#include "editor/DocsBridge.h"
#include "editor/EditorPage.h"
#include "editor/PendingDocuments.h"
#include "platform/Detached.h"
#include "platform/UserError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>

// An editor page that answers the controller's checks at once and records what it was asked. It shows every
// document it is handed (at start, or later as an event) and tells the bridge so, as the real page does.
class FakeEditorPage final : public EditorPage {
public:
    FakeEditorPage(DocsBridge& bridge, QObject* parent) : EditorPage(parent), m_bridge(&bridge)
    {
        QPointer<FakeEditorPage> self(this);
        bridge.runScript = [self](const QString& script) {
            static const QString event = QStringLiteral("window.__desktopEmit('onOpenDocx', ");
            if (self && script.startsWith(event) && script.endsWith(u')'))
                self->show(QJsonDocument::fromJson(script.mid(event.size()).chopped(1).toUtf8()).object());
        };
    }
    int shown = 0; // documents shown
    int loads = 0;
    bool startsOnLoad = true; // false: the page is still loading, and never asks for its document
    QJsonValue started; // the document the page got when it asked for it as it started
    int saveRuns = 0; // the page asked to save its edits (a flush)
    QStringList posted;
    QJsonValue markdown = QStringLiteral("# Minutes\nEdited");
    bool failMarkdown = false;
    std::function<void()> onMarkdown; // runs while the read-back is pending
    // The page's own save of its edits, which a flush waits for as it does for the real page's; none: nothing to save.
    std::function<QCoro::Task<void>()> saving;

    // Once loaded, as the real page does: it listens for documents, then asks for the one waiting.
    void load() override
    {
        ++loads;
        if (startsOnLoad)
            QTimer::singleShot(0, this, [this] { detached(this, start(), "fake editor page start"); });
    }
    QCoro::Task<QJsonValue> evaluate(QString) override { co_return true; }
    QCoro::Task<QJsonValue> call(QString body, QJsonObject) override
    {
        if (body.contains(QLatin1String("run('save')"))) {
            ++saveRuns;
            if (saving) {
                QCoro::Task<void> saved = saving();
                co_await saved;
            }
        }
        if (!body.contains(QLatin1String("markdown()")))
            co_return QJsonValue();
        if (onMarkdown)
            std::exchange(onMarkdown, {})();
        if (failMarkdown)
            throw UserError(QStringLiteral("TypeError: pelmarDocs is undefined"));
        const QJsonValue answer = markdown; // a copy: the task's return would move from the member
        co_return answer;
    }
    void post(const QString& body, const QJsonObject&) override { posted.append(body); }

private:
    QCoro::Task<void> start()
    {
        QPointer<FakeEditorPage> self(this);
        QCoro::Task<QJsonValue> asking = m_bridge->handle(QStringLiteral("consumePendingOpenDocx"), {});
        const QJsonValue got = co_await asking;
        if (!self)
            co_return;
        started = got;
        if (got.isObject())
            show(got.toObject());
    }
    // Shown a turn later, as a page is.
    void show(const QJsonObject& record)
    {
        QTimer::singleShot(0, this, [this, record] {
            ++shown;
            if (m_bridge)
                m_bridge->postMessage(QJsonObject{{QStringLiteral("id"), shown},
                                                  {QStringLiteral("name"), QStringLiteral("documentShown")},
                                                  {QStringLiteral("args"), QJsonArray{record}}});
        });
    }

    QPointer<DocsBridge> m_bridge;
};

// Makes fake pages; the last one made is `page`.
class FakeEditorEngine final : public EditorEngine {
public:
    PendingDocuments documents;
    QPointer<FakeEditorPage> page;
    int made = 0;
    bool pagesStart = true; // the pages made start once loaded
    std::function<void()> making; // runs as each page is about to be made, as a real engine starts with its first
    bool hasEditorPage() const override { return true; }
    PendingDocuments& pending() override { return documents; }
    EditorPage* makePage(DocsBridge& bridge, AgentHandler, QObject* parent) override
    {
        if (making)
            making();
        ++made;
        page = new FakeEditorPage(bridge, parent);
        page->startsOnLoad = pagesStart;
        return page;
    }
};

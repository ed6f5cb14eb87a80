#pragma once
#include "editor/EditorPage.h"
#include "editor/PendingDocuments.h"
#include "platform/UserError.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>

// An editor page that answers the controller's checks at once and records what it was asked.
class FakeEditorPage final : public EditorPage {
public:
    using EditorPage::EditorPage;
    int loads = 0;
    int saveRuns = 0; // the page asked to save its edits (a flush)
    QStringList posted;
    QJsonValue markdown = QStringLiteral("# Minutes\nEdited");
    bool failMarkdown = false;
    std::function<void()> onMarkdown; // runs while the read-back is pending
    // The page's own save of its edits, which a flush waits for as it does for the real page's; none: nothing to save.
    std::function<QCoro::Task<void>()> saving;

    void load() override { ++loads; }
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
};

// Makes fake pages; the last one made is `page`.
class FakeEditorEngine final : public EditorEngine {
public:
    PendingDocuments documents;
    QPointer<FakeEditorPage> page;
    int made = 0;
    bool hasEditorPage() const override { return true; }
    PendingDocuments& pending() override { return documents; }
    EditorPage* makePage(DocsBridge&, AgentHandler, QObject* parent) override
    {
        ++made;
        page = new FakeEditorPage(parent);
        return page;
    }
};

#pragma once
#include "editor/EditorPage.h"
#include "editor/PendingDocuments.h"

#include <QStringList>
#include <memory>

// The web editor from the module beside the program ("libboardlyn-editor.so"), loaded the first time a page is asked
// for or its presence is checked: the web engine's libraries are large and most runs never open the editor. Without
// the module no page is offered, and a page asked for anyway fails every script at once.
class ModuleEditorEngine final : public EditorEngine {
public:
    // `folders`: where the module is looked for, in order.
    explicit ModuleEditorEngine(QStringList folders = defaultFolders());
    ~ModuleEditorEngine() override;

    // Where the program's modules are looked for.
    static QStringList defaultFolders();

    bool hasEditorPage() const override;
    PendingDocuments& pending() override { return m_pending; }
    EditorPage* makePage(DocsBridge& bridge, AgentHandler agent, QObject* parent) override;
    void setLinkOpener(UrlOpener* opener) override;
    bool isLoaded() const { return m_engine != nullptr; }

    // What a page made without the module answers to every script.
    static const QString unavailableText;

private:
    EditorEngine* engine() const;

    QStringList m_folders;
    UrlOpener* m_links = nullptr;
    // The module's engine serves these documents, so they outlive it.
    PendingDocuments m_pending;
    mutable bool m_tried = false;
    mutable std::unique_ptr<EditorEngine> m_engine;
};

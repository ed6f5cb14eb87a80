#include "editor/ModuleEditorEngine.h"

#include "platform/UserError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramModules.h"

#include <QGuiApplication>
#include <QOpenGLContext>

// Qt's setter of the context every later OpenGL context shares with; exported, though not in its public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

const QString ModuleEditorEngine::unavailableText = QStringLiteral("The Word editor isn\u2019t in this build.");

namespace {
// The module's entry point: an engine serving `pending`, with the editor's scheme registered.
using MakeEngine = EditorEngine* (*)(PendingDocuments* pending);

class UnavailablePage final : public EditorPage {
public:
    using EditorPage::EditorPage;
    void load() override {}
    QCoro::Task<QJsonValue> evaluate(QString) override
    {
        throw UserError(ModuleEditorEngine::unavailableText);
        co_return QJsonValue();
    }
    QCoro::Task<QJsonValue> call(QString, QJsonObject) override
    {
        throw UserError(ModuleEditorEngine::unavailableText);
        co_return QJsonValue();
    }
    void post(const QString&, const QJsonObject&) override {}
};
// The web engine draws with OpenGL contexts shared through one global context. Asking the application to make it at
// start would cost every launch tens of megabytes for a GPU context most runs never use, so it is made here, before
// the engine's libraries load, as they would have made it at start. Without one the engine draws in software.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}
} // namespace

ModuleEditorEngine::ModuleEditorEngine(QStringList folders) : m_folders(std::move(folders)) {}

ModuleEditorEngine::~ModuleEditorEngine() = default;

QStringList ModuleEditorEngine::defaultFolders()
{
    return ProgramModules::folders();
}

EditorEngine* ModuleEditorEngine::engine() const
{
    if (m_tried)
        return m_engine.get();
    m_tried = true;
    shareOpenGLContexts();
    const ProgramModules::Found found =
        ProgramModules::resolve(m_folders, QStringLiteral("boardlyn-editor"), "boardlynMakeEditorEngine");
    if (auto make = reinterpret_cast<MakeEngine>(found.entry)) {
        m_engine.reset(make(const_cast<PendingDocuments*>(&m_pending)));
        if (m_engine)
            m_engine->setLinkOpener(m_links);
        return m_engine.get();
    }
    qCWarning(lcMinutes).noquote() << "editor module not loaded:" << found.errors;
    return nullptr;
}

bool ModuleEditorEngine::hasEditorPage() const
{
    const EditorEngine* loaded = engine();
    return loaded && loaded->hasEditorPage();
}

EditorPage* ModuleEditorEngine::makePage(DocsBridge& bridge, AgentHandler agent, QObject* parent)
{
    if (EditorEngine* loaded = engine())
        return loaded->makePage(bridge, std::move(agent), parent);
    return new UnavailablePage(parent);
}

void ModuleEditorEngine::setLinkOpener(UrlOpener* opener)
{
    m_links = opener;
    if (m_engine)
        m_engine->setLinkOpener(opener);
}

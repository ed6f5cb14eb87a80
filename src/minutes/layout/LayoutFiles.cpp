/*
 * Has picked template and letterhead files inspected by the service and keeps each accepted file
 * with its preview. Both kinds run through the one m_inspection, so picking a letterhead also
 * supersedes a template inspection still under way. Listeners learn of new state through changed.
 */
#include "minutes/layout/LayoutFiles.h"

#include "minutes/layout/LayoutCalls.h"

#include <QFileInfo>

const QString LayoutFiles::wordFileText =
    QStringLiteral("Use a Word file (.docx). In Word: File \u203a Save As \u203a Word Document.");
const QString LayoutFiles::unreadableText = QStringLiteral("We couldn\u2019t read that file.");

LayoutFiles::LayoutFiles(MinutesAPI& api, QObject* parent)
    : QObject(parent), m_api(api), m_inspection({[this] { Q_EMIT changed(); }, unreadableText, {}})
{
}

void LayoutFiles::clear()
{
    m_templateFile.reset();
    m_templateLook.reset();
    m_letterheadFile.reset();
    m_letterheadView.reset();
    m_inspection.clearError();
    // Emitted once, after everything is reset, so no listener sees a file without its preview.
    Q_EMIT changed();
}

void LayoutFiles::setError(const QString& text)
{
    // Refusing two wrong files in a row emits changed only for the first.
    if (m_inspection.error() == text)
        return;
    m_inspection.setError(text);
    Q_EMIT changed();
}

// Reply can't be deduced from a lambda passed as std::function, so callers name it.
template <typename Reply>
QCoro::Task<void> LayoutFiles::inspect(std::function<QCoro::Task<Reply>()> start, std::function<void(Reply&&)> keep)
{
    QCoro::Task<Reply> inspecting = start();
    QCoro::Task<bool> running = m_inspection.run(this, std::move(inspecting), std::move(keep));
    co_await running;
}

QCoro::Task<void> LayoutFiles::inspectTemplate(QString filePath)
{
    // Only the last suffix counts, in either case: "Plan.DOCX" goes on, "plan.docx.pdf" is refused
    // without a request.
    if (QFileInfo(filePath).suffix().toLower() != QLatin1String("docx")) {
        setError(wordFileText);
        co_return;
    }
    QCoro::Task<void> inspecting = inspect<minutes::TemplateLookOut>(
        [this, filePath] { return minutes::inspectTemplate(m_api, filePath); },
        [this, filePath](minutes::TemplateLookOut&& reply) {
            m_templateFile = filePath;
            m_templateLook = std::move(reply.look);
        });
    co_await inspecting;
}

QCoro::Task<void> LayoutFiles::inspectLetterhead(QString filePath)
{
    QCoro::Task<void> inspecting = inspect<minutes::LetterheadViewOut>(
        [this, filePath] { return minutes::inspectLetterhead(m_api, filePath); },
        [this, filePath](minutes::LetterheadViewOut&& reply) {
            m_letterheadFile = filePath;
            m_letterheadView = std::move(reply.view);
        });
    co_await inspecting;
}

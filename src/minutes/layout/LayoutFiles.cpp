#include "minutes/layout/LayoutFiles.h"

#include "minutes/layout/LayoutCalls.h"
#include "net/UserError.h"

#include <QFileInfo>
#include <QPointer>

const QString LayoutFiles::wordFileText =
    QStringLiteral("Use a Word file (.docx). In Word: File \u203a Save As \u203a Word Document.");
const QString LayoutFiles::unreadableText = QStringLiteral("We couldn\u2019t read that file.");

namespace {
QString failureText(const std::exception& error)
{
    const auto* user = dynamic_cast<const UserError*>(&error);
    if (user && !user->text().isEmpty())
        return user->text();
    return LayoutFiles::unreadableText;
}
} // namespace

LayoutFiles::LayoutFiles(MinutesAPI& api, QObject* parent) : QObject(parent), m_api(api) {}

void LayoutFiles::clear()
{
    m_templateFile.reset();
    m_templateLook.reset();
    m_letterheadFile.reset();
    m_letterheadView.reset();
    m_error.clear();
    Q_EMIT changed();
}

void LayoutFiles::setError(const QString& text)
{
    if (m_error == text)
        return;
    m_error = text;
    Q_EMIT changed();
}

void LayoutFiles::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

template <typename Reply>
QCoro::Task<void> LayoutFiles::inspect(std::function<QCoro::Task<Reply>()> start, std::function<void(Reply&&)> keep)
{
    QPointer<LayoutFiles> self(this);
    const Generation::Ticket ticket = m_inspections.next();
    m_error.clear();
    setBusy(true);
    Q_EMIT changed();
    try {
        QCoro::Task<Reply> inspecting = start();
        Reply reply = co_await inspecting;
        if (!self || !m_inspections.isCurrent(ticket))
            co_return;
        keep(std::move(reply));
    } catch (const std::exception& error) {
        if (!self || !m_inspections.isCurrent(ticket))
            co_return;
        m_error = failureText(error);
    }
    m_busy = false;
    Q_EMIT changed();
}

QCoro::Task<void> LayoutFiles::inspectTemplate(QString filePath)
{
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

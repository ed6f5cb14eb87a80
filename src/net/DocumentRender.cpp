#include "net/DocumentRender.h"

#include "net/PelmarAPI.h"
#include "platform/UserError.h"
#include "platform/FilePanels.h"
#include "platform/Graphemes.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/SaveFile.h"

#include <QPointer>

namespace {

// Written whole or not at all, so a failed save never leaves half a file over the user's old one.
} // namespace

DocumentRender::DocumentRender(PelmarAPI& api, FilePanels& panels, QObject* parent)
    : QObject(parent), m_api(api), m_panels(panels)
{
}

void DocumentRender::set(const QString& busy, const QString& error)
{
    if (busy == m_busy && error == m_error)
        return;
    m_busy = busy;
    m_error = error;
    Q_EMIT changed();
}

QString DocumentRender::fileNameFor(const QString& title, const QString& format)
{
    static const QString dropped = QStringLiteral("\\/:*?\"<>|");
    QString kept;
    kept.reserve(title.size());
    for (const QChar c : title) {
        if (!dropped.contains(c) && c.category() != QChar::Other_Control)
            kept += c;
    }
    kept = Graphemes::left(kept, 120);
    // Linux file names hold at most 255 bytes: 120 characters of CJK text or emoji are more than that. Whole
    // characters are dropped from the end until the name with its extension fits.
    const QString extension = QLatin1Char('.') + format;
    const qsizetype limit = 255 - extension.toUtf8().size();
    if (kept.toUtf8().size() > limit) {
        QString fitting;
        for (const QStringView character : Graphemes::split(kept)) {
            if (fitting.toUtf8().size() + character.toUtf8().size() > limit)
                break;
            fitting += character;
        }
        kept = fitting;
    }
    // A name of only dots or blanks would be hidden or empty in the file manager.
    const bool visible = std::any_of(kept.cbegin(), kept.cend(), [](QChar c) { return c != QLatin1Char('.') && !c.isSpace(); });
    if (!visible)
        kept = QStringLiteral("Document");
    return kept + extension;
}

QCoro::Task<> DocumentRender::render(Document document, QString format)
{
    const QPointer<DocumentRender> self(this);
    const Generation::Ticket generation = m_generation.next();
    set(format, QString());

    PelmarAPI::Body body{Graphemes::left(document.title, 200), document.text, format, document.kind, document.companyId};
    QByteArray bytes;
    try {
        const QString path = renderPath;
        bytes = co_await m_api.sendData(path, std::move(body));
    } catch (const UserError& e) {
        if (self && m_generation.isCurrent(generation))
            set(QString(), e.text().isEmpty() ? fallbackError : e.text());
        co_return;
    }
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    if (bytes.isEmpty()) {
        // An empty reply is no document: saving it would leave the user an unreadable file.
        qCWarning(lcNet) << "render answered with an empty body";
        set(QString(), fallbackError);
        co_return;
    }

    const QString suggested = fileNameFor(document.title, format);
    const QString title = QStringLiteral("Save");
    const QStringList filters;
    std::optional<QString> path;
    try {
        path = co_await m_panels.chooseSavePath(title, suggested, filters);
    } catch (const std::exception& error) {
        qCWarning(lcNet) << "the save panel failed:" << error.what();
        path.reset();
    }
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    if (!path || path->isEmpty()) {
        set(QString(), QString());
        co_return;
    }

    const QString target = *path;
    QCoro::Task<QString> writing =
        onWorker([target, bytes] { return saveWholeFile(target, bytes, DocumentRender::fallbackError); });
    const QString failure = co_await writing;
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    set(QString(), failure);
}

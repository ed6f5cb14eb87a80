#include "ui/DeskDialogs.h"

namespace {
// A child of each shown dialog, so the dialog's own Close reaches the presenter it was given to.
class PresenterLink final : public QObject {
public:
    static constexpr char kName[] = "boardlyn.presenterLink";
    PresenterLink(QWidget* dialog, DeskDialogs* presenter, DeskDialogs::Token token)
        : QObject(dialog), presenter(presenter), token(token)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    QPointer<DeskDialogs> presenter;
    DeskDialogs::Token token;
};

PresenterLink* linkOf(const QWidget* widget)
{
    return static_cast<PresenterLink*>(
        widget->findChild<QObject*>(QString::fromLatin1(PresenterLink::kName), Qt::FindDirectChildrenOnly));
}
} // namespace

DeskDialogs::DeskDialogs(QObject* parent)
    : QObject(parent)
{
}

DeskDialogs::~DeskDialogs()
{
    if (m_content && !m_content->parent())
        delete m_content.data();
}

DeskDialogs::Token DeskDialogs::open(QWidget* dialog)
{
    if (!dialog) {
        close();
        return kNoDialog;
    }
    const Token token = m_nextToken++;
    delete linkOf(dialog);
    new PresenterLink(dialog, this, token);
    if (dialog == m_content) {
        m_token = token;
        return token;
    }
    m_token = token;
    setContent(dialog);
    return token;
}

DeskDialogs::Token DeskDialogs::open(QWidget* dialog, Session session)
{
    if (session != m_session) {
        delete dialog;
        return kNoDialog;
    }
    return open(dialog);
}

void DeskDialogs::endSession()
{
    ++m_session;
    close();
}

DeskDialogs* DeskDialogs::presenterOf(const QWidget* widget, Token* token)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const PresenterLink* link = linkOf(w);
        if (!link)
            continue;
        if (link->presenter && token)
            *token = link->token;
        return link->presenter;
    }
    return nullptr;
}

void DeskDialogs::close() { setContent(nullptr); }

bool DeskDialogs::closeIf(Token token)
{
    if (token == kNoDialog || !m_content || token != m_token)
        return false;
    close();
    return true;
}

void DeskDialogs::setContent(QWidget* dialog)
{
    QWidget* old = m_content;
    if (old == dialog)
        return;
    if (old)
        disconnect(old, &QObject::destroyed, this, nullptr);
    m_content = dialog;
    if (dialog) {
        // A dialog deleted by someone else counts as closed.
        connect(dialog, &QObject::destroyed, this, [this, dialog] {
            if (m_content == nullptr || m_content == dialog) {
                m_content = nullptr;
                emit contentChanged();
            }
        });
    }
    emit contentChanged();
    if (old) {
        old->hide();
        // Deferred: the close may come from a button inside the old dialog.
        old->deleteLater();
    }
}

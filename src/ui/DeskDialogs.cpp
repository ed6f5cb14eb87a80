/*
 * Tracks the dialog shown and, while a question covers it, the one waiting hidden beneath. Each
 * dialog carries a PresenterLink child with its token and close guard. The user's closes and
 * replacements pass through unlessKept(), which acts at once or asks first, while closeIf() and
 * endSession() skip that step. The methods that change the shown dialog all end in setContent(),
 * which signals the change.
 */
#include "ui/DeskDialogs.h"

#include "ui/ConfirmDialog.h"

#include <memory>

namespace {
// A child of each shown dialog, so the dialog's own Close reaches the presenter it was given to.
class PresenterLink final : public QObject {
public:
    static constexpr char kName[] = "boardlyn.presenterLink";
    PresenterLink(QWidget* dialog, DeskDialogs* presenter, DeskDialogs::Token token)
        : QObject(dialog)
        , presenter(presenter)
        , token(token)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    bool holdsUnsaved() const { return unsaved && unsaved(); }

    QPointer<DeskDialogs> presenter;
    DeskDialogs::Token token;
    std::function<bool()> unsaved;
    QString question;
    QString discard;
};

// The link is found by object name, since the class declares no Q_OBJECT for a typed lookup; the
// cast relies on no other direct child using that name. Searching direct children only keeps a
// link deeper in the tree from being taken for this widget's own.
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
    // A dialog with a parent is left for that parent to delete; only one without a parent is
    // deleted here.
    if (m_under && !m_under->parent())
        delete m_under.data();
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
    // A dialog opened again gets a fresh link, so its earlier token and any guard set on it are
    // gone.
    delete linkOf(dialog);
    new PresenterLink(dialog, this, token);
    if (dialog == m_content) {
        m_token = token;
        return token;
    }
    // Replacing a dialog with unsaved work waits for the user's answer; the new dialog keeps its token meanwhile.
    QPointer<QWidget> pending(dialog);
    unlessKept([this, pending, token] {
        if (pending)
            show(pending, token);
    }, [pending] { delete pending.data(); });
    return token;
}

DeskDialogs::Token DeskDialogs::open(QWidget* dialog, Session session)
{
    if (!m_sessions.isCurrent(session)) {
        delete dialog;
        return kNoDialog;
    }
    return open(dialog);
}

DeskDialogs::Token DeskDialogs::ask(QWidget* question)
{
    if (!question)
        return kNoDialog;
    if (!m_content)
        return open(question);
    const Token token = m_nextToken++;
    delete linkOf(question);
    new PresenterLink(question, this, token);
    if (m_under) { // a question is shown already: the new one takes its place
        m_token = token;
        setContent(question);
        return token;
    }
    m_under = m_content;
    m_underToken = m_token;
    m_token = token;
    // The old dialog is hidden but not deleted, because m_under now refers to it.
    setContent(question, true);
    return token;
}

void DeskDialogs::endSession()
{
    // Invalidated before closing, so code reacting to contentChanged() can no longer open a dialog
    // with the ended session's ticket.
    m_sessions.invalidate();
    closeNow();
}

DeskDialogs* DeskDialogs::presenterOf(const QWidget* widget, Token* token)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const PresenterLink* link = linkOf(w);
        if (!link)
            continue;
        // When the nearest link's presenter is gone, the result is null and *token is left
        // untouched.
        if (link->presenter && token)
            *token = link->token;
        return link->presenter;
    }
    return nullptr;
}

void DeskDialogs::close() { closeThen({}); }

void DeskDialogs::closeThen(std::function<void()> then)
{
    if (!m_content) {
        if (then)
            then();
        return;
    }
    if (m_under) { // a question: the dialog it was about comes back
        closeIf(m_token);
        return;
    }
    unlessKept([this, then = std::move(then)] {
        closeNow();
        if (then)
            then();
    });
}

void DeskDialogs::dismiss(Token token)
{
    if (token != kNoDialog && m_content && token == m_token)
        close();
}

// With dialog 5 waiting under question 6, closeIf(6) brings 5 back, closeIf(5) closes both, and
// closeIf(4) changes nothing and returns false.
bool DeskDialogs::closeIf(Token token)
{
    if (token == kNoDialog || !m_content)
        return false;
    if (token == m_token && m_under) {
        const QPointer<QWidget> back = m_under;
        m_token = m_underToken;
        m_under = nullptr;
        m_underToken = kNoDialog;
        setContent(back);
        return true;
    }
    if (token != m_token && !(m_under && token == m_underToken))
        return false;
    closeNow();
    return true;
}

void DeskDialogs::guardClose(Token token, std::function<bool()> unsaved, const QString& question,
                             const QString& discard)
{
    QWidget* dialog = token == m_token ? m_content.data() : token == m_underToken ? m_under.data() : nullptr;
    if (!dialog || token == kNoDialog)
        return;
    PresenterLink* link = linkOf(dialog);
    if (!link)
        return;
    link->unsaved = std::move(unsaved);
    link->question = question;
    link->discard = discard;
}

void DeskDialogs::unlessKept(std::function<void()> go, std::function<void()> dropped)
{
    // Under a question, it is the waiting dialog's guard that counts, not the question's.
    QWidget* guarded = m_under ? m_under.data() : m_content.data();
    const PresenterLink* link = guarded ? linkOf(guarded) : nullptr;
    if (!link || !link->holdsUnsaved()) {
        go();
        return;
    }
    const Token guardedToken = link->token;
    auto* question = new ConfirmDialog(link->question, link->discard);
    // Shared by both handlers: a confirmed question is destroyed later too, and dropped() must not
    // run then.
    auto chosen = std::make_shared<bool>(false);
    connect(question, &ConfirmDialog::confirmed, this, [this, chosen, guardedToken, go = std::move(go)] {
        *chosen = true;
        // The question has closed; go ahead only if the dialog it was about is back (not closed or replaced since).
        if (m_content && m_token == guardedToken)
            go();
    });
    connect(question, &QObject::destroyed, this, [chosen, dropped = std::move(dropped)] {
        if (!*chosen && dropped)
            dropped();
    });
    ask(question);
}

void DeskDialogs::show(QWidget* dialog, Token token)
{
    if (m_under && m_under != dialog) {
        QWidget* under = m_under;
        under->hide();
        under->deleteLater();
    }
    m_under = nullptr;
    m_underToken = kNoDialog;
    m_token = token;
    setContent(dialog);
}

void DeskDialogs::closeNow() { show(nullptr, m_token); }

void DeskDialogs::setContent(QWidget* dialog, bool keepOld)
{
    QWidget* old = m_content;
    if (old == dialog)
        return;
    // Otherwise the old dialog's deferred deletion, arriving after a close when m_content is null,
    // would emit contentChanged() a second time.
    if (old)
        disconnect(m_contentGone);
    m_content = dialog;
    if (dialog) {
        // A dialog deleted by someone else counts as closed.
        m_contentGone = connect(dialog, &QObject::destroyed, this, [this, dialog] {
            // QPointer is already cleared when destroyed() arrives, so null here normally means
            // the shown dialog itself went.
            if (m_content == nullptr || m_content == dialog) {
                m_content = nullptr;
                emit contentChanged();
            }
        });
    }
    // Emitted while the old dialog is still visible: DeskDialogLayer::sync() moves the focus out
    // and grabs its picture for the fade before hiding it.
    emit contentChanged();
    if (old) {
        old->hide();
        // Deferred: the close may come from a button inside the old dialog.
        if (!keepOld)
            old->deleteLater();
    }
}

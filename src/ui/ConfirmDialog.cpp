/*
 * Asks a yes-or-no question in a dialog and turns the answer into a coroutine's result. The
 * presenter shows the dialog, and each button looks that presenter up again on the click, together
 * with a token to close by. Only the confirming button emits the signal that the waiting coroutine
 * takes as yes.
 */
#include "ui/ConfirmDialog.h"

#include "platform/SignalOrGone.h"
#include "ui/DeskDialogs.h"
#include "ui/PmButton.h"

ConfirmDialog::ConfirmDialog(const QString& message, const QString& button, QWidget* parent)
    : DSDialog(message, DSDialogOptions{.width = kWidth, .titleLines = kMessageLines}, parent)
{
    setObjectName(QStringLiteral("ConfirmDialog"));
    m_cancel = new PmButton(tr("Cancel"));
    m_cancel->setObjectName(QStringLiteral("ConfirmCancel"));
    m_confirm = PmButton::destructive(button);
    m_confirm->setObjectName(QStringLiteral("ConfirmAccept"));
    connect(m_cancel, &PlainPress::clicked, this, [this] {
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token))
            dialogs->dismiss(token);
    });
    connect(m_confirm, &PlainPress::clicked, this, [this] {
        // Closed first: what the answer starts may open a dialog of its own.
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token))
            dialogs->closeIf(token);
        emit confirmed();
    });
    // The buttons are the body here, not the foot, so the base class's Tab reordering for a foot
    // is skipped.
    setContent(new DialogFoot({m_cancel, m_confirm}));
}

void ConfirmDialog::showEvent(QShowEvent* event)
{
    DSDialog::showEvent(event);
    m_confirm->setFocus(Qt::OtherFocusReason);
}

DialogConfirmer::DialogConfirmer(DeskDialogs& dialogs)
    : m_dialogs(&dialogs)
{
}

QCoro::Task<bool> DialogConfirmer::confirm(QString message, QString button)
{
    // The presenter is held weakly: once it is gone, no dialog is made and the answer is no.
    if (!m_dialogs)
        co_return false;
    auto* dialog = new ConfirmDialog(message, button);
    m_dialogs->ask(dialog);
    // Every other way out deletes the dialog, which ends the wait with no.
    SignalOrGone<ConfirmDialog> answer(dialog, &ConfirmDialog::confirmed);
    const bool chosen = co_await answer;
    co_return chosen;
}

QCoro::Task<bool> confirmDialog(DeskDialogs& dialogs, QString message, QString button)
{
    // Lives in this coroutine's frame, so it lasts through the wait below.
    DialogConfirmer confirmer(dialogs);
    const bool chosen = co_await confirmer.confirm(std::move(message), std::move(button));
    co_return chosen;
}

/*
 * Runs a form's work as a coroutine and ties the footer, the failure line and the closing of the
 * dialog to how it ends. The main action and a form's extra actions meet in one task runner and
 * share one busy state, so a second start is ignored while one runs. A failure comes back through
 * a callback, and only a landed run goes on to report and close.
 */
#include "ui/DSFormDialog.h"

#include "platform/Detached.h"
#include "platform/UserError.h"
#include "ui/DialogClose.h"
#include "ui/Fonts.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kFormSpacing = 16;    // between the form's fields
constexpr qreal kFailureSize = 13;    // failure line
constexpr qreal kFootGap = 18;        // form to footer
constexpr qreal kDSFormDialogButtonHeight = 40;   // footer buttons
constexpr qreal kButtonSize = 15;
} // namespace

DSFormDialog::DSFormDialog(const QString& title, const QString& applyTitle, DSDialogOptions options, QWidget* parent)
    : DSDialog(title, std::move(options), parent)
    , m_action(LatestAction::Options{[this] {
                                         // The button is refreshed before the signal, so listeners
                                         // find it already in its new state.
                                         refreshApply();
                                         emit runningChanged(m_action.busy());
                                     },
                                     UserError::somethingWentWrong(),
                                     [this](const QString& failure) { showFailure(failure); }})
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_form = new QVBoxLayout;
    m_form->setSpacing(int(pt(kFormSpacing)));
    column->addLayout(m_form);

    m_failure = kitWrapped(QString(), Fonts::figtree(kFailureSize), Palette::danger, 0, body);
    m_failure->setAccessibleName(QString());
    m_failure->hide();
    // Both gaps stay while the failure line is hidden: the form then ends 16 + 18 = 34 units above
    // the foot.
    column->addSpacing(int(pt(kFormSpacing)));
    column->addWidget(m_failure);
    column->addSpacing(int(pt(kFootGap)));

    m_cancel = new LineButton(tr("Cancel"), {.height = kDSFormDialogButtonHeight, .size = kButtonSize});
    m_apply = new LineButton(applyTitle, {.navy = true, .height = kDSFormDialogButtonHeight, .size = kButtonSize});
    connect(m_cancel, &PlainPress::clicked, this, [this] { closePresentedDialog(this); });
    connect(m_apply, &PlainPress::clicked, this, &DSFormDialog::runApply);
    setContent(body);
    setFoot(new DialogFoot({m_cancel, m_apply}));
}

void DSFormDialog::setApplyAllowed(bool allowed)
{
    m_allowed = allowed;
    refreshApply();
}

QString DSFormDialog::failureText() const
{
    // Tests the label's own hidden flag, so a failure is still reported while the dialog itself is
    // not on screen.
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void DSFormDialog::refreshApply()
{
    m_apply->setEnabled(m_allowed && !m_action.busy());
}

void DSFormDialog::showFailure(const QString& text)
{
    m_failure->setText(text);
    m_failure->setAccessibleName(text);
    m_failure->setVisible(!text.isEmpty());
}

void DSFormDialog::runApply()
{
    // Checked here as well as on the button, since callers can start the apply without a click.
    if (m_action.busy() || !m_allowed)
        return;
    detached(this, runApplyTask([this] { return apply(); }), "form apply");
}

void DSFormDialog::runAction(std::function<QCoro::Task<>()> work)
{
    if (m_action.busy())
        return;
    detached(this, runApplyTask(std::move(work)), "form action");
}

QCoro::Task<> DSFormDialog::runApplyTask(std::function<QCoro::Task<>()> work)
{
    QPointer<DSFormDialog> self(this);
    showFailure(QString());
    // The callable stays in this coroutine's frame, so what a coroutine lambda captured lives
    // until the wait ends.
    QCoro::Task<> call = work();
    QCoro::Task<bool> running = m_action.run(this, std::move(call), [] {});
    const bool landed = co_await running;
    if (!landed || !self)
        co_return;
    // Reported before closing; a listener may delete the dialog, hence the second check of the
    // pointer.
    emit applied();
    if (self)
        closePresentedDialog(this);
}

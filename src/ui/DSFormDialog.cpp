#include "ui/DSFormDialog.h"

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
const char* const kGeneralFailure = "Something went wrong. Try again.";
} // namespace

DSFormDialog::DSFormDialog(const QString& title, const QString& applyTitle, DSDialogOptions options,
                           QWidget* parent)
    : DSDialog(title, std::move(options), parent)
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
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void DSFormDialog::refreshApply()
{
    m_apply->setEnabled(m_allowed && !m_running);
}

void DSFormDialog::runApply()
{
    if (m_running || !m_allowed)
        return;
    runApplyTask([this] { return apply(); });
}

void DSFormDialog::runAction(std::function<QCoro::Task<std::optional<QString>>()> work)
{
    if (m_running)
        return;
    runApplyTask(std::move(work));
}

QCoro::Task<> DSFormDialog::runApplyTask(std::function<QCoro::Task<std::optional<QString>>()> work)
{
    QPointer<DSFormDialog> self(this);
    m_running = true;
    m_failure->hide();
    refreshApply();
    emit runningChanged(true);
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> task = work();
        failure = co_await task;
    } catch (...) {
        failure = tr(kGeneralFailure);
    }
    if (!self) // closed and gone while it ran
        co_return;
    m_running = false;
    refreshApply();
    emit runningChanged(false);
    if (!self)
        co_return;
    if (failure) {
        const QString text = failure->isEmpty() ? tr(kGeneralFailure) : *failure;
        m_failure->setText(text);
        m_failure->setAccessibleName(text);
        m_failure->show();
        co_return;
    }
    emit applied();
    if (self)
        closePresentedDialog(this);
}

/*
 * Runs a form's request as a coroutine that can outlive the sheet it was started from. run() notes
 * the presenter and the sheet's token, FormSheetRun::go hands the request and its follow-up to
 * m_request as one task, and the dialog is closed by that token if the task landed. m_request
 * reports back through syncBusy and showError, which set the button and the failure line.
 */
#include "ui/FormSheet.h"

#include "platform/Detached.h"
#include "platform/UserError.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kFormSheetErrorSize = 13;

// Both arguments are held by value in the coroutine's frame, so `done` and whatever it captured
// live until its task ends. A request that throws never reaches `done`.
QCoro::Task<> requestThenDone(QCoro::Task<> request, FormSheet::Done done)
{
    co_await request;
    if (done) {
        QCoro::Task<> after = done();
        co_await after;
    }
}
} // namespace

struct FormSheetRun {
    static QCoro::Task<> go(QPointer<FormSheet> sheet, QPointer<DeskDialogs> dialogs, DeskDialogs::Token token,
                            QCoro::Task<> request, FormSheet::Done done)
    {
        // The sheet stays busy until the page shows what was saved.
        QCoro::Task<> call = requestThenDone(std::move(request), std::move(done));
        // QCoro tasks start at once, so the sheet is still alive here; after the await below it
        // may be gone and is not touched again.
        QCoro::Task<bool> running = sheet->m_request.run(sheet.data(), std::move(call), [] {});
        const bool landed = co_await running;
        // The presenter may have been destroyed during the await, which leaves the QPointer null.
        if (landed && dialogs && token != DeskDialogs::kNoDialog)
            dialogs->closeIf(token);
    }
};

FormSheet::FormSheet(const QString& title, const std::optional<QString>& sub, bool wide, QString action,
                     QString busyAction, QWidget* parent)
    : PmSheet(title, sub, wide, parent)
    , m_action(std::move(action))
    , m_busyAction(std::move(busyAction))
    , m_request(LatestAction::Options{[this] { syncBusy(); }, UserError::somethingWentWrong(),
                                      [this](const QString& failure) { showError(failure); }})
{
    m_error = kitWrapped(QString(), Fonts::figtree(kFormSheetErrorSize), Palette::danger, 0, this);
    m_error->setObjectName(QStringLiteral("sheetError"));
    m_error->hide();
    QHBoxLayout* row = footer();
    row->addStretch(1);
    m_cancel = new PmButton(QStringLiteral("Cancel"), std::nullopt, false, false, false, this);
    m_cancel->setObjectName(QStringLiteral("sheetCancel"));
    m_primary = new PmButton(m_action, std::nullopt, true, false, false, this);
    m_primary->setObjectName(QStringLiteral("sheetPrimary"));
    row->addWidget(m_cancel);
    row->addWidget(m_primary);
    connect(m_cancel, &PlainPress::clicked, this, [this] {
        // Looked up at the click, as the constructor runs before the sheet can be presented;
        // without a presenter nothing happens.
        DeskDialogs::Token token = DeskDialogs::kNoDialog;
        if (DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token))
            dialogs->closeIf(token);
    });
}

QString FormSheet::errorText() const
{
    // isHidden() asks about the line's own state, so the text is also given while the sheet itself
    // is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void FormSheet::syncPrimary()
{
    m_primary->setEnabled(!busy() && ready());
}

void FormSheet::addErrorLine()
{
    body()->addWidget(m_error);
}

void FormSheet::syncBusy()
{
    m_primary->setTitle(busy() ? m_busyAction : m_action);
    syncPrimary();
    emit busyChanged(busy());
}

void FormSheet::showError(const QString& text)
{
    showMessageLine(m_error, text);
}

void FormSheet::setActionTitle(const QString& title)
{
    m_action = title;
    // While busy the new title waits for the next syncBusy. This also emits busyChanged with an
    // unchanged value, so receivers must accept repeats.
    syncBusy();
}

void FormSheet::run(QCoro::Task<> request, Done done)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    DeskDialogs* dialogs = DeskDialogs::presenterOf(this, &token);
    showError(QString());
    // Tied to the presenter, not to the sheet: closing the sheet does not stop the request or the reload after it.
    const QObject* context = dialogs ? static_cast<const QObject*>(dialogs) : QCoreApplication::instance();
    detached(context, FormSheetRun::go(this, dialogs, token, std::move(request), std::move(done)), "form sheet");
}

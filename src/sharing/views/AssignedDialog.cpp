/*
 * Lets the user answer one assigned action, either with a note alone or by marking it done. Both
 * buttons go through send, which starts runSend unless an update is already running; runSend sends
 * the change to the store through m_update and closes the dialog on success. Busy state and error
 * text live in m_update, and refresh copies them to the buttons and the error line. The store is
 * held by reference and has to outlive the dialog.
 */
#include "sharing/views/AssignedDialog.h"

#include "book/DisplayHelpers.h"
#include "sharing/SharingText.h"
#include "platform/Detached.h"
#include "sharing/AssignedStore.h"
#include "sharing/views/AssignedToYou.h"
#include "sharing/views/ShareControls.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// The base class is initialised before the members, so the title is read from item before m_item
// takes it over. The body must use m_item from then on.
AssignedDialog::AssignedDialog(AssignedAction item, AssignedStore& store, const Clock& clock, QWidget* parent)
    : DSDialog(item.text, {.subtitle = std::nullopt, .width = 540, .top = 28, .onBack = {}, .titleLines = 3}, parent),
      m_item(std::move(item)), m_store(store),
      m_update(LatestAction::Options{[this] { refresh(); }, QStringLiteral("Could not save."), {}})
{
    setObjectName(QStringLiteral("AssignedDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(14)));
    column->addWidget(assignedMeta(m_item, true, clock, body));

    const QString from = sharing::firstWord(m_item.from);
    // A title that already says "meeting" is not followed by another.
    const bool saysMeeting = m_item.meeting.trimmed().endsWith(QLatin1String("meeting"), Qt::CaseInsensitive);
    // A meeting called "Weekly meeting" gives "From the Weekly meeting on", one called "Budget
    // review" gives "From the Budget review meeting on". Trimming serves the test only; the title
    // goes in as it is.
    m_origin = QStringLiteral("From the ") + m_item.meeting + (saysMeeting ? QStringLiteral(" on ") : QStringLiteral(" meeting on "))
             + book::shortDateLabel(m_item.meetingDate, clock)
             + QStringLiteral(". You can see this action, not the meeting. Ask ") + from
             + QStringLiteral(" to invite you if you need the rest.");
    auto* origin = new RoundedBlock({Palette::canvas, std::nullopt, 12, RoundedBlock::Corners::continuous}, body);
    auto* originRow = new QVBoxLayout(origin);
    originRow->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    originRow->addWidget(kitWrapped(m_origin, Fonts::figtree(13), Palette::inkSoft, 4, origin));
    column->addWidget(origin);

    if (m_item.update)
        column->addWidget(kitWrapped(QStringLiteral("Your last update: \u201C") + m_item.update->text
                                         + QStringLiteral("\u201D"),
                                     Fonts::figtree(13), Palette::muted, 0, body));

    column->addWidget(kitLine(QStringLiteral("Update for ") + from + QStringLiteral(" (optional)"),
                              Fonts::figtree(14, QFont::DemiBold), Palette::ink, body));
    m_note = new ShareTextBox(QStringLiteral("e.g. Sent to the auditor this morning."), body);
    // Each edit runs refresh, so "Send update" comes and goes with the note.
    connect(m_note, &ShareTextBox::noteEdited, this, &AssignedDialog::refresh);
    column->addWidget(m_note);
    m_error = kitWrapped({}, Fonts::figtree(14), Palette::danger, 0, body);
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(qRound(pt(10)));
    buttons->addStretch(1);
    m_send = new LineButton(QStringLiteral("Send update"), {}, body);
    connect(m_send, &PlainPress::clicked, this, [this] { send(false); });
    buttons->addWidget(m_send);
    m_done = new LineButton(QStringLiteral("Mark done"), {.navy = true}, body);
    connect(m_done, &PlainPress::clicked, this, [this] { send(true); });
    buttons->addWidget(m_done);
    column->addLayout(buttons);
    setContent(body);
    // Last, because refresh touches the note, the error line and both buttons. With the note still
    // empty it hides "Send update".
    refresh();
}

// isHidden tells whether the line itself was hidden, not whether it is on screen, so this also
// works before the dialog is shown.
QString AssignedDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

QString AssignedDialog::originText() const { return m_origin; }

void AssignedDialog::refresh()
{
    // A note of spaces alone counts as empty, in line with the trimmed text runSend sends.
    m_send->setVisible(!m_note->text().trimmed().isEmpty());
    const bool busy = m_update.busy();
    m_send->setEnabled(!busy);
    m_done->setEnabled(!busy);
    // "Saving…" appears on this button whichever of the two was pressed.
    m_done->setTitle(busy ? QStringLiteral("Saving\u2026") : QStringLiteral("Mark done"));
    m_error->setText(m_update.error());
    m_error->setVisible(!m_update.error().isEmpty());
}

void AssignedDialog::send(bool done)
{
    // A second call while one is running is dropped, not queued.
    if (m_update.busy())
        return;
    detached(this, runSend(done), "assigned action update");
}

QCoro::Task<void> AssignedDialog::runSend(bool done)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    // Looked up before the wait. After it only locals are used, so the rest still works if the
    // dialog, or the presenter behind the QPointer, has gone meanwhile.
    const QPointer<DeskDialogs> dialogs(DeskDialogs::presenterOf(this, &token));
    // The note goes along with "Mark done" too, as an empty text if nothing was written.
    QCoro::Task<void> updating = m_store.update(m_item.id, done, m_note->text().trimmed());
    QCoro::Task<bool> running = m_update.run(this, std::move(updating), [] {});
    const bool saved = co_await running;
    // After a failure the dialog stays open with its note, ready for another try.
    if (saved && dialogs)
        dialogs->closeIf(token);
}

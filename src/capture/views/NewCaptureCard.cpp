/*
 * Starts a capture in one of two ways, with both panes built once and setMode() choosing the one
 * on show. Online, submitLink() checks the link, the start time and the consent, then sendLink()
 * passes the request to the store through m_send, which drives the busy button and the error line.
 * In person, startInPerson() asks the capture service to record, and followStart() watches its
 * phases to decide when the typed title may go. The card's members hold the title, the choices and
 * the outcome, and setters carry them to the widgets. syncButtons() and syncOutcome() derive what
 * is enabled and visible from that state.
 */
#include "capture/views/NewCaptureCard.h"

#include "capture/CaptureText.h"
#include "capture/LiveCaptureService.h"
#include "capture/MeetingsStore.h"
#include "capture/views/CaptureParts.h"
#include "library/DeskNavigator.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"
#include "ui/CardStyle.h"
#include "ui/DSSwitch.h"
#include "ui/DateTimeBox.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/PlainPress.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

namespace {
const QString kBadLink = QStringLiteral("Use a Zoom, Microsoft Teams or Google Meet link.");
const QString kScheduled = QStringLiteral("Scheduled \u2014 the notetaker joins at the start time.");
const QString kOnItsWay = QStringLiteral("The notetaker is on its way into the meeting.");
const QString kStartPassed = QStringLiteral("That start time has passed. Pick a later one.");
const QString kCaptureUnavailable = QStringLiteral("In-person recording isn't available in this version of Boardlyn yet.");

// Returns the widget without a parent and hands its layout back through the pointer. The
// constructor adds the pane to a layout, which gives it an owner.
QWidget* pane(QVBoxLayout** layout)
{
    auto* widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(int(pt(10)));
    return widget;
}

// A check box with its label; the whole row toggles it.
class CaptureCheckRow : public PlainPress {
public:
    // The row reports the click but changes nothing itself: whoever connects to it must set the
    // check. The row also takes over as the check's parent, so the card's pointer to it is valid
    // while the row lives.
    CaptureCheckRow(DSCheck* check, const QString& label, QWidget* parent = nullptr) : PlainPress(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(8)));
        check->setParent(this);
        row->addWidget(check, 0, Qt::AlignVCenter);
        row->addWidget(CaptureParts::wrapped(label, 12.5, QFont::Normal, AP::appText, this), 1, Qt::AlignVCenter);
        // The row is what gets pressed, so it carries the check box role and the label as its
        // name.
        setAccessibleRole(QAccessible::CheckBox);
        setAccessibleName(label);
    }
};
} // namespace

QString NewCaptureCard::modeLabel(Mode mode)
{
    return mode == Mode::Online ? QStringLiteral("Online meeting") : QStringLiteral("In person");
}

// Both panes have to be built before the title fields are connected and before setMode(),
// syncButtons() or syncOutcome() can run, since these use widgets from either pane and from
// buildOutcome().
NewCaptureCard::NewCaptureCard(Parts parts, QWidget* parent)
    : Card(CardLook::page(), kPadding, parent)
    , m_parts(parts)
    , m_send({[this] {
                  // The button's busy look and its enabled state both come from m_send, so they
                  // are refreshed together.
                  m_submit->setBusy(m_send.busy());
                  syncButtons();
              },
              UserError::somethingWentWrong(), [this](const QString& text) { setError(text); }})
{
    setObjectName(QStringLiteral("NewCaptureCard"));
    body()->setSpacing(int(pt(12)));
    addContent(new CardTitle(QStringLiteral("New capture"), QStringLiteral("mic")));
    // The modes travel through the control as integers, and the picked handler turns them back
    // into Mode.
    m_modes = new Segmented({{int(Mode::Online), modeLabel(Mode::Online)}, {int(Mode::InPerson), modeLabel(Mode::InPerson)}},
                            int(Mode::Online));
    connect(m_modes, &Segmented::picked, this, [this](const QVariant& value) { setMode(Mode(value.toInt())); });
    addContent(m_modes);

    auto* panes = new QWidget(this);
    auto* panesLayout = new QVBoxLayout(panes);
    panesLayout->setContentsMargins(0, 0, 0, 0);
    panesLayout->addWidget(buildOnlinePane());
    panesLayout->addWidget(buildInPersonPane());
    addContent(panes);
    // One title shared by both modes.
    for (CaptureField* field : {m_onlineTitle, m_inPersonTitle})
        connect(field, &CaptureField::textChanged, this, [this](const QString& text) { setTitleText(text); });
    buildOutcome();

    // Recording can also start or end away from this card, so the record button follows the
    // service and not its own clicks.
    connect(&parts.capture, &LiveCaptureService::changed, this, &NewCaptureCard::syncButtons);
    connect(&parts.capture, &LiveCaptureService::changed, this, &NewCaptureCard::followStart);
    // The menu's "New In-Person Recording" opens this card on the in-person mode.
    connect(&parts.model, &DeskNavigator::recordRequestChanged, this, [this] { setMode(Mode::InPerson); });
    // A request made before this card existed sent its signal too early to be heard here, so the
    // present value is read once.
    if (parts.model.recordRequest() >= 1)
        setMode(Mode::InPerson);
    // Only the chosen mode's pane takes room.
    m_inPersonPane->setVisible(m_mode == Mode::InPerson);
    m_onlinePane->setVisible(m_mode == Mode::Online);
    // At first the link is empty, so the submit button starts disabled, and syncOutcome() hides
    // both outcome lines.
    syncButtons();
    syncOutcome();
}

// "Online meeting": what the notetaker does, now or at a time, the link and the title, the start, the summary e-mail.
QWidget* NewCaptureCard::buildOnlinePane()
{
    QVBoxLayout* online = nullptr;
    m_onlinePane = pane(&online);
    online->addWidget(
        CaptureParts::wrapped(QStringLiteral("Paste a Zoom, Microsoft Teams, or Google Meet link \u2014 the "
                                             "notetaker joins, transcribes, and generates your summary and "
                                             "minutes."),
                              12.5, QFont::Normal, AP::appTextSecondary));
    m_laterControl = new Segmented({{false, QStringLiteral("Join now")}, {true, QStringLiteral("Schedule")}}, false);
    m_laterControl->setFixedWidth(int(pt(kLaterWidth)));
    // The two choices carry false and true, so the picked value is the new m_later as it stands.
    connect(m_laterControl, &Segmented::picked, this, [this](const QVariant& value) { setLater(value.toBool()); });
    online->addWidget(m_laterControl);
    m_link = new CaptureField(QStringLiteral("Paste your meeting link\u2026"));
    m_link->setObjectName(QStringLiteral("MeetingLink"));
    // syncButtons() uses m_submit and m_record, both made further on, so the link must not be
    // given a text before both panes are built.
    connect(m_link, &CaptureField::textChanged, this, &NewCaptureCard::syncButtons);
    // Return reaches the field whatever the button's state, so this check is what stops an empty
    // link or a second send while one is running.
    connect(m_link->edit(), &QLineEdit::returnPressed, this, [this] {
        if (m_submit->isEnabled())
            submitLink();
    });
    online->addWidget(m_link);
    m_onlineTitle = new CaptureField(QStringLiteral("Title (optional)"));
    online->addWidget(m_onlineTitle);
    online->addWidget(buildStartsRow());

    m_submit = new StyleButton(QStringLiteral("Start capture"), StyleButton::Kind::Primary);
    m_submit->setObjectName(QStringLiteral("SubmitLink"));
    m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_submit, &PlainPress::clicked, this, &NewCaptureCard::submitLink);
    online->addWidget(m_submit);
    m_emailCheck = new DSCheck(true);
    auto* emailRow = new CaptureCheckRow(m_emailCheck, QStringLiteral("Email me the summary and action items"));
    emailRow->setObjectName(QStringLiteral("EmailSummary"));
    // m_emailSummary is the state that gets sent. The click flips it, and setEmailSummary() brings
    // the check mark in line.
    connect(emailRow, &PlainPress::clicked, this, [this] { setEmailSummary(!m_emailSummary); });
    online->addWidget(emailRow);
    return m_onlinePane;
}

// "Starts" with the day and time, shown while the notetaker is scheduled: an hour from now, to the minute, at first.
QWidget* NewCaptureCard::buildStartsRow()
{
    m_startsRow = new QWidget;
    KitText* label = CaptureParts::line(QStringLiteral("Starts"), 13, QFont::Normal, AP::appText);
    Clock& clock = m_parts.clock;
    m_starts = new DateTimeBox(m_parts.clock);
    m_starts->dayBox()->setObjectName(QStringLiteral("StartsDay"));
    m_starts->timeBox()->setObjectName(QStringLiteral("StartsTime"));
    m_starts->dayBox()->setAccessibleName(QStringLiteral("Start date"));
    m_starts->timeBox()->setAccessibleName(QStringLiteral("Start time"));
    // In the clock's zone.
    const QDateTime inAnHour = clock.now().toTimeZone(clock.timeZone()).addSecs(3600);
    // Dropping the seconds gives a whole minute: at 14:20:45 the box starts at 15:20:00. The date
    // comes from the shifted time as well, so 23:30 becomes 00:30 on the next day.
    m_starts->setValue(
        QDateTime(inAnHour.date(), QTime(inAnHour.time().hour(), inAnHour.time().minute()), clock.timeZone()));
    // The label keeps its whole word; in a narrow column the boxes go under it.
    new LeadTrailLayout(label, m_starts, label->sizeHint().width(), pt(10), true, m_startsRow);
    // Matches the control's first choice, "Join now"; setLater() shows the row.
    m_startsRow->setVisible(false);
    return m_startsRow;
}

// "In person": what recording in the room does, the title and the record button.
QWidget* NewCaptureCard::buildInPersonPane()
{
    QVBoxLayout* inPerson = nullptr;
    m_inPersonPane = pane(&inPerson);
    inPerson->addWidget(
        CaptureParts::wrapped(QStringLiteral("Record a meeting in the room with this computer's microphone. "
                                             "Lines appear as people speak; the full transcript is saved to "
                                             "History when you stop."),
                              12.5, QFont::Normal, AP::appTextSecondary));
    m_inPersonTitle = new CaptureField(QStringLiteral("Meeting title (optional)"));
    inPerson->addWidget(m_inPersonTitle);
    m_record = new StyleButton(QStringLiteral("Start recording"), StyleButton::Kind::Primary);
    m_record->setObjectName(QStringLiteral("StartRecording"));
    m_record->setSymbol(QStringLiteral("mic.fill"));
    m_record->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Consent and availability are not reflected in the button's state. They are checked on the
    // click, so the user gets the consent request or a message in place of a dead button.
    connect(m_record, &PlainPress::clicked, this, &NewCaptureCard::startInPerson);
    inPerson->addWidget(m_record);
    return m_inPersonPane;
}

// The outcome under the controls: the error line, or the line that says what was done.
void NewCaptureCard::buildOutcome()
{
    m_errorLine = new ErrorText(QString());
    m_errorLine->setObjectName(QStringLiteral("CaptureError"));
    addContent(m_errorLine);
    // The mark and the text share one widget, so syncOutcome() shows or hides them together.
    m_doneLine = new QWidget;
    auto* doneRow = new QHBoxLayout(m_doneLine);
    doneRow->setContentsMargins(0, 0, 0, 0);
    doneRow->setSpacing(int(pt(6)));
    doneRow->addWidget(new SymbolMark(QStringLiteral("checkmark.circle"), 12.5, AP::appGreen), 0, Qt::AlignTop);
    m_doneText = CaptureParts::wrapped(QString(), 12.5, QFont::Normal, AP::appGreen);
    doneRow->addWidget(m_doneText, 1);
    addContent(m_doneLine);
}

// Also called when the request comes from the model and not from the control, hence the
// setSelection(). The link, the title and the last outcome are left as they are.
void NewCaptureCard::setMode(Mode mode)
{
    m_mode = mode;
    m_modes->setSelection(int(mode));
    m_onlinePane->setVisible(mode == Mode::Online);
    m_inPersonPane->setVisible(mode == Mode::InPerson);
}

// Hiding the row does not reset it, so a time already picked is still there when the user returns
// to "Schedule".
void NewCaptureCard::setLater(bool later)
{
    m_later = later;
    m_laterControl->setSelection(later);
    m_startsRow->setVisible(later);
    m_submit->setTitle(later ? QStringLiteral("Schedule capture") : QStringLiteral("Start capture"));
}

// Without a value in the box this is an invalid QDateTime, which Qt orders before every valid one,
// so submitLink() refuses it like a time that has passed.
QDateTime NewCaptureCard::starts() const
{
    return m_starts->value().value_or(QDateTime());
}

void NewCaptureCard::setStarts(const QDateTime& at)
{
    m_starts->setValue(at);
}

void NewCaptureCard::setEmailSummary(bool on)
{
    m_emailSummary = on;
    m_emailCheck->setOn(on);
}

// Setting a field emits textChanged, which calls this method again. The comparison ends that loop:
// typing "Sync" online sets the in-person field, whose signal finds both fields equal and does
// nothing more. It also leaves the field being typed in alone, where setText() would move the
// cursor to the end.
void NewCaptureCard::setTitleText(const QString& title)
{
    m_title = title;
    for (CaptureField* field : {m_onlineTitle, m_inPersonTitle})
        if (field->text() != title)
            field->setText(title);
}

// Leaves m_done as it is, just as setDone() leaves m_error; submitLink() clears both before a new
// try.
void NewCaptureCard::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    syncOutcome();
}

void NewCaptureCard::setDone(std::optional<QString> done)
{
    m_done = std::move(done);
    syncOutcome();
}

// A link that trims to nothing counts as empty. The record button depends on the service alone, so
// sending a notetaker does not block it.
void NewCaptureCard::syncButtons()
{
    m_submit->setEnabled(!m_send.busy() && !trimSpacesAndTabs(m_link->text()).isEmpty());
    m_record->setEnabled(!m_parts.capture.isActive());
}

// Acts only after startInPerson() has set the flag. Starting keeps it waiting, Recording clears
// the title, and another phase, such as a failed start, ends the wait with the title kept for the
// next try.
void NewCaptureCard::followStart()
{
    if (!m_titleUntilRecording)
        return;
    const LiveCapturePhase::Kind kind = m_parts.capture.phase().kind;
    if (kind == LiveCapturePhase::Kind::Starting)
        return;
    m_titleUntilRecording = false;
    if (kind == LiveCapturePhase::Kind::Recording)
        setTitleText(QString());
}

// Visibility follows whether a value is set, not whether its text is empty.
void NewCaptureCard::syncOutcome()
{
    m_errorLine->setMessage(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
    m_doneText->setText(m_done.value_or(QString()));
    m_doneLine->setVisible(m_done.has_value());
}

// The checks run from what the user can correct in the card to the consent, so consent is asked
// for only when the link and the time would be accepted. Each failed check returns with the fields
// untouched.
void NewCaptureCard::submitLink()
{
    m_error.reset();
    m_done.reset();
    syncOutcome();
    const QString link = trimSpacesAndTabs(m_link->text());
    if (!MeetingsStore::platformForLink(link)) {
        setError(kBadLink);
        return;
    }
    // A notetaker cannot join a meeting in the past; what the user picked stays for them to move on.
    if (m_later && starts() <= m_parts.clock.now()) {
        // A start equal to the present moment is refused too: 15:00:00 picked at 15:00:00 counts
        // as passed.
        setError(kStartPassed);
        return;
    }
    if (!m_parts.model.hasAcceptedAIDataSharing()) {
        // The request is not kept for later. Once consent is given, sending takes another submit.
        m_parts.model.setShowConsent(true);
        return;
    }
    detached(this, sendLink(link), "send the notetaker from the new capture card");
}

// The link is taken by value because the coroutine can outlive the local string in submitLink().
QCoro::Task<void> NewCaptureCard::sendLink(QString link)
{
    // Title, time and e-mail choice are read before the wait, so edits made during the send do not
    // change the request. An empty time stands for joining now.
    const QString title = trimSpacesAndTabs(m_title);
    const std::optional<QDateTime> at = m_later ? std::optional<QDateTime>(starts()) : std::nullopt;
    const bool email = m_emailSummary;
    QCoro::Task<void> sending = m_parts.store.submit(link, title, at, email);
    QCoro::Task<bool> running = m_send.run(this, std::move(sending), [this] {
        // The text follows the choice shown now, not the one at the time of sending.
        setDone(m_later ? kScheduled : kOnItsWay);
        // Clearing the link also runs syncButtons() through textChanged, which keeps the submit
        // button disabled until a new link is entered. The schedule and e-mail choices stay for
        // the next capture.
        m_link->setText(QString());
        setTitleText(QString());
    });
    co_await running;
}

// Returning early leaves m_titleUntilRecording unset, so a refused click does not make a later
// recording clear the title.
void NewCaptureCard::startInPerson()
{
    if (!m_parts.model.hasAcceptedAIDataSharing()) {
        m_parts.model.setShowConsent(true);
        return;
    }
    if (!m_parts.capture.isAvailable()) {
        setError(kCaptureUnavailable);
        return;
    }
    const QString typed = trimSpacesAndTabs(m_title);
    // The typed title stays until the recording runs: a start that fails (no microphone, no sound server) keeps it.
    m_titleUntilRecording = true;
    // The default title goes to the service only; the fields stay empty and do not show it.
    const QString title = typed.isEmpty() ? CaptureText::defaultInPersonTitle(m_parts.clock.now()) : typed;
    LiveCaptureService* capture = &m_parts.capture;
    // m_titleUntilRecording is set before this call so that followStart() also catches a phase
    // change signalled while start() is still running. The work is tied to the service, not to
    // this card.
    detached(capture, capture->start(title), "start an in-person recording");
}

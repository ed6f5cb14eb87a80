/*
 * Holds the three forms that change a pack: one for an agenda item, one for the pack's details and
 * one for a paper's name. Each constructor fills the fields, then wires them, then calls
 * syncPrimary() so that the main button matches the starting text. From there each takes the same
 * path: save() asks canRun(), run() takes the apply() coroutine, and apply() hands the editor's
 * request to forSheet() with a fallback message. ready() tells whether there is enough to send.
 * The sheets hold the editor by reference, so it must outlive them.
 */
#include "board/packs/views/PackSheets.h"

#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/DisplayDates.h"
#include "platform/TextTrim.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/RoundedBlock.h"
#include "ui/Segmented.h"
#include "ui/TimeBox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>

namespace {
constexpr qreal kPackNoteMinHeight = 72;

// Turns an empty string into no value, so that a cleared field is sent as absent and not as empty
// text.
std::optional<QString> packNonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

// The title is chosen from item before it is moved into m_item, which works because the base class
// is initialised before the members. An item means editing; none means adding, and then m_remove
// stays null.
ItemSheet::ItemSheet(BoardPackEditor& editor, PackTools tools, std::optional<BoardItem> item, QWidget* parent)
    : FormSheet(item ? QStringLiteral("Edit agenda item") : QStringLiteral("Add an agenda item"), std::nullopt, false,
                QStringLiteral("Save"), QStringLiteral("Save"), parent)
    , m_editor(editor)
    , m_tools(tools)
    , m_item(std::move(item))
{
    setObjectName(QStringLiteral("ItemSheet"));
    m_title = new PmInput;
    m_title->setObjectName(QStringLiteral("itemTitleInput"));
    m_presenter = new PmInput;
    m_presenter->setObjectName(QStringLiteral("itemPresenterInput"));
    // An empty key stands for no purpose. It matches none of the three options, and body() sends
    // it as no value.
    m_purposeKey = m_item ? m_item->purpose.value_or(QString()) : QString();
    m_purpose = new Segmented({{QStringLiteral("decision"), QStringLiteral("For decision")},
                               {QStringLiteral("discussion"), QStringLiteral("For discussion")},
                               {QStringLiteral("noting"), QStringLiteral("For noting")}},
                              m_purposeKey, SegmentedLook::company());
    // Key and selection are set together, so the choice shown is the one body() sends.
    connect(m_purpose, &Segmented::picked, this, [this](const QVariant& value) {
        m_purposeKey = value.toString();
        m_purpose->setSelection(value);
    });
    if (m_item) {
        m_title->setText(m_item->title);
        m_presenter->setText(m_item->presenter.value_or(QString()));
    }
    addContent(new PmField(QStringLiteral("Item"), m_title));
    addContent(new PmField(QStringLiteral("Presented by"), m_presenter, QStringLiteral("Optional")));
    addContent(new PmField(QStringLiteral("What the board does with it"), m_purpose,
                           QStringLiteral("Shown to directors so they know where to focus")));
    addErrorLine();
    if (m_item) {
        // At the footer's leading end, apart from Cancel and Save.
        m_remove = new PmButton(QStringLiteral("Remove item"), std::nullopt, false, true);
        m_remove->setObjectName(QStringLiteral("removeItem"));
        connect(m_remove, &PlainPress::clicked, this, [this] {
            if (!busy())
                detached(this, askToRemove(), "remove item");
        });
        connect(this, &FormSheet::busyChanged, m_remove, [this](bool running) { m_remove->setEnabled(!running); });
        footer()->insertWidget(0, m_remove);
    }
    connect(m_title, &PmInput::textEdited, this, &ItemSheet::syncPrimary);
    connect(m_title->lineEdit(), &QLineEdit::returnPressed, this, &ItemSheet::save);
    connect(primaryButton(), &PlainPress::clicked, this, &ItemSheet::save);
    syncPrimary();
}

// Tested on the trimmed text, which is also what body() sends, so a title of spaces can't go out
// as an empty one.
bool ItemSheet::ready() const
{
    return !trimSpacesAndTabs(m_title->text()).isEmpty();
}

void ItemSheet::save()
{
    if (canRun())
        run(apply());
}

// Trimming comes before the empty test, so a presenter of three spaces counts as none, while "
// Treasurer " goes as "Treasurer".
pelmar::ItemBody ItemSheet::body() const
{
    return {trimSpacesAndTabs(m_title->text()), packNonEmpty(trimSpacesAndTabs(m_presenter->text())), packNonEmpty(m_purposeKey)};
}

// Needs m_item to be set, which holds because the button that leads here is made for an existing
// item alone.
QCoro::Task<void> ItemSheet::askToRemove()
{
    // The sheet may be closed while the question is up, so this pointer is tested before any
    // member is touched. busy() is asked again because a save may have begun since the click.
    const QPointer<ItemSheet> self(this);
    QCoro::Task<bool> question = m_tools.confirmer.confirm(
        QStringLiteral("Remove the agenda item \u201C") + m_item->title + QStringLiteral("\u201D?"),
        QStringLiteral("Remove"));
    const bool yes = co_await question;
    if (!self || !yes || self->busy())
        co_return;
    // Its own request, not the save's: nothing of it is left over for the next Save.
    run(removeItem());
}

// The sheet doesn't look at the bool itself: the call and the fallback wording both go to
// forSheet(), and askToRemove() gives the whole to run(), as save() does with apply().
QCoro::Task<> ItemSheet::removeItem()
{
    QCoro::Task<bool> call = m_editor.deleteItem(m_item->id);
    const QString fallback = QStringLiteral("Couldn't remove the item. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

QCoro::Task<> ItemSheet::apply()
{
    // The id tells the editor which item to change; without one the item is new.
    QCoro::Task<bool> call = m_editor.saveItem(body(), m_item ? std::optional(m_item->id) : std::nullopt);
    const QString fallback = QStringLiteral("Couldn't save the item. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

PackDetailsSheet::PackDetailsSheet(BoardPackEditor& editor, const Clock& clock, const BoardPackDetail& pack,
                                   QWidget* parent)
    : FormSheet(QStringLiteral("Pack details"), std::nullopt, false, QStringLiteral("Save"), QStringLiteral("Save"),
                parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("PackDetailsSheet"));
    m_title = new PmInput;
    m_title->setObjectName(QStringLiteral("packTitleInput"));
    m_title->setText(pack.title);
    m_venue = new PmInput;
    m_venue->setObjectName(QStringLiteral("packVenueInput"));
    m_venue->setText(pack.venue.value_or(QString()));
    m_note = new PmTextArea(kPackNoteMinHeight);
    m_note->setObjectName(QStringLiteral("packNoteArea"));
    m_note->setText(pack.note.value_or(QString()));

    // Empty while the pack has no date; a pick of the user's gives it one, today's date included.
    m_when = new DateTimeBox(clock);
    m_when->dayBox()->setObjectName(QStringLiteral("packDay"));
    m_when->timeBox()->setObjectName(QStringLiteral("packTime"));
    // A stored meeting time is read in the clock's zone, and body() turns the picked one back into
    // UTC.
    m_when->setValue(readInstantOrDay(pack.meetingAt, clock.timeZone()));

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new PmField(QStringLiteral("Date and time"), m_when), 1, Qt::AlignTop);
    pairRow->addWidget(new PmField(QStringLiteral("Venue or link"), m_venue), 1, Qt::AlignTop);

    addContent(new PmField(QStringLiteral("Title"), m_title));
    addContent(pair);
    addContent(new PmField(QStringLiteral("Note to the board"), m_note));
    addErrorLine();
    connect(m_title, &PmInput::textEdited, this, &PackDetailsSheet::syncPrimary);
    connect(primaryButton(), &PlainPress::clicked, this, &PackDetailsSheet::save);
    syncPrimary();
}

bool PackDetailsSheet::ready() const
{
    return !trimSpacesAndTabs(m_title->text()).isEmpty();
}

void PackDetailsSheet::save()
{
    if (canRun())
        run(apply());
}

pelmar::PackBody PackDetailsSheet::body() const
{
    pelmar::PackBody body;
    body.title = trimSpacesAndTabs(m_title->text());
    // Without a date meetingAt is left untouched. A picked time goes out in UTC: 14:30 in a zone
    // one hour ahead ends in T13:30:00Z. The quotes keep Z a literal letter.
    if (m_when->value())
        body.meetingAt = m_when->value()->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    body.venue = packNonEmpty(trimSpacesAndTabs(m_venue->text()));
    // trimmed() strips line breaks at the ends too, which a note of several lines may have; breaks
    // inside it stay.
    body.note = packNonEmpty(m_note->text().trimmed());
    return body;
}

QCoro::Task<> PackDetailsSheet::apply()
{
    QCoro::Task<bool> call = m_editor.saveDetails(body());
    const QString fallback = QStringLiteral("Couldn't save the details. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

// Keeps the paper's id and not the paper, so the sheet doesn't depend on the caller's BoardDoc
// staying alive.
RenamePaperSheet::RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent)
    : FormSheet(QStringLiteral("Rename paper"), std::nullopt, false, QStringLiteral("Rename"), QStringLiteral("Rename"),
                parent)
    , m_editor(editor)
    , m_paperId(paper.id)
{
    setObjectName(QStringLiteral("RenamePaperSheet"));
    m_name = new PmInput;
    m_name->setObjectName(QStringLiteral("paperNameInput"));
    nameInputsAfter(m_name, QStringLiteral("Paper name"));
    m_name->setText(paper.name);
    addContent(m_name);
    addErrorLine();
    connect(m_name, &PmInput::textEdited, this, &RenamePaperSheet::syncPrimary);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &RenamePaperSheet::save);
    connect(primaryButton(), &PlainPress::clicked, this, &RenamePaperSheet::save);
    syncPrimary();
}

bool RenamePaperSheet::ready() const
{
    return !trimSpacesAndTabs(m_name->text()).isEmpty();
}

void RenamePaperSheet::save()
{
    if (canRun())
        run(apply());
}

QCoro::Task<> RenamePaperSheet::apply()
{
    QCoro::Task<bool> call = m_editor.renamePaper(m_paperId, m_name->text());
    const QString fallback = QStringLiteral("Couldn't rename the paper. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

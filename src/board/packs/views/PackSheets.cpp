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
constexpr qreal kPackSheetWidth = 520;
constexpr qreal kPackNoteMinHeight = 72;

std::optional<QString> packNonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

ItemSheet::ItemSheet(BoardPackEditor& editor, PackTools tools, std::optional<BoardItem> item, QWidget* parent)
    : DSFormDialog(item ? QStringLiteral("Edit agenda item") : QStringLiteral("Add an agenda item"),
                   QStringLiteral("Save"), {.width = kPackSheetWidth}, parent),
      m_editor(editor), m_tools(tools), m_item(std::move(item))
{
    setObjectName(QStringLiteral("ItemSheet"));
    m_title = new PmInput;
    m_title->setObjectName(QStringLiteral("itemTitleInput"));
    m_presenter = new PmInput;
    m_presenter->setObjectName(QStringLiteral("itemPresenterInput"));
    m_purposeKey = m_item ? m_item->purpose.value_or(QString()) : QString();
    m_purpose = new Segmented({{QStringLiteral("decision"), QStringLiteral("For decision")},
                               {QStringLiteral("discussion"), QStringLiteral("For discussion")},
                               {QStringLiteral("noting"), QStringLiteral("For noting")}},
                              m_purposeKey, SegmentedLook::company());
    connect(m_purpose, &Segmented::picked, this, [this](const QVariant& value) {
        m_purposeKey = value.toString();
        m_purpose->setSelection(value);
    });
    if (m_item) {
        m_title->setText(m_item->title);
        m_presenter->setText(m_item->presenter.value_or(QString()));
    }
    formLayout()->addWidget(new PmField(QStringLiteral("Item"), m_title));
    formLayout()->addWidget(new PmField(QStringLiteral("Presented by"), m_presenter, QStringLiteral("Optional")));
    formLayout()->addWidget(new PmField(QStringLiteral("What the board does with it"), m_purpose,
                                        QStringLiteral("Shown to directors so they know where to focus")));
    if (m_item) {
        m_remove = new PmButton(QStringLiteral("Remove item"), std::nullopt, false, true);
        m_remove->setObjectName(QStringLiteral("removeItem"));
        connect(m_remove, &PlainPress::clicked, this, [this] {
            if (!isRunning())
                detached(this, askToRemove(), "remove item");
        });
        connect(this, &DSFormDialog::runningChanged, m_remove, [this](bool running) { m_remove->setEnabled(!running); });
        formLayout()->addWidget(m_remove, 0, Qt::AlignLeft);
    }
    const auto follow = [this] { setApplyAllowed(!trimSpacesAndTabs(m_title->text()).isEmpty()); };
    connect(m_title, &PmInput::textEdited, this, follow);
    connect(m_title->lineEdit(), &QLineEdit::returnPressed, this, &DSFormDialog::runApply);
    follow();
}

pelmar::ItemBody ItemSheet::body() const
{
    return {trimSpacesAndTabs(m_title->text()), packNonEmpty(trimSpacesAndTabs(m_presenter->text())), packNonEmpty(m_purposeKey)};
}

QCoro::Task<void> ItemSheet::askToRemove()
{
    const QPointer<ItemSheet> self(this);
    QCoro::Task<bool> question = m_tools.confirmer.confirm(
        QStringLiteral("Remove the agenda item \u201C") + m_item->title + QStringLiteral("\u201D?"),
        QStringLiteral("Remove"));
    const bool yes = co_await question;
    if (!self || !yes)
        co_return;
    // Its own action, not the save's: nothing of it is left over for the next Save.
    runAction([this] { return removeItem(); });
}

QCoro::Task<> ItemSheet::removeItem()
{
    QCoro::Task<bool> call = m_editor.deleteItem(m_item->id);
    const QString fallback = QStringLiteral("Couldn't remove the item. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

QCoro::Task<> ItemSheet::apply()
{
    QCoro::Task<bool> call = m_editor.saveItem(body(), m_item ? std::optional(m_item->id) : std::nullopt);
    const QString fallback = QStringLiteral("Couldn't save the item. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

PackDetailsSheet::PackDetailsSheet(BoardPackEditor& editor, const Clock& clock, const BoardPackDetail& pack,
                                   QWidget* parent)
    : DSFormDialog(QStringLiteral("Pack details"), QStringLiteral("Save"), {.width = kPackSheetWidth}, parent)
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
    m_when->setValue(readInstantOrDay(pack.meetingAt, clock.timeZone()));

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new PmField(QStringLiteral("Date and time"), m_when), 1, Qt::AlignTop);
    pairRow->addWidget(new PmField(QStringLiteral("Venue or link"), m_venue), 1, Qt::AlignTop);

    formLayout()->addWidget(new PmField(QStringLiteral("Title"), m_title));
    formLayout()->addWidget(pair);
    formLayout()->addWidget(new PmField(QStringLiteral("Note to the board"), m_note));
    const auto follow = [this] { setApplyAllowed(!trimSpacesAndTabs(m_title->text()).isEmpty()); };
    connect(m_title, &PmInput::textEdited, this, follow);
    follow();
}

pelmar::PackBody PackDetailsSheet::body() const
{
    pelmar::PackBody body;
    body.title = trimSpacesAndTabs(m_title->text());
    if (m_when->value())
        body.meetingAt = m_when->value()->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    body.venue = packNonEmpty(trimSpacesAndTabs(m_venue->text()));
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

RenamePaperSheet::RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent)
    : DSFormDialog(QStringLiteral("Rename paper"), QStringLiteral("Rename"), {.width = 440}, parent),
      m_editor(editor), m_paperId(paper.id)
{
    setObjectName(QStringLiteral("RenamePaperSheet"));
    m_name = new PmInput;
    m_name->setObjectName(QStringLiteral("paperNameInput"));
    nameInputsAfter(m_name, QStringLiteral("Paper name"));
    m_name->setText(paper.name);
    formLayout()->addWidget(m_name);
    const auto follow = [this] { setApplyAllowed(!trimSpacesAndTabs(m_name->text()).isEmpty()); };
    connect(m_name, &PmInput::textEdited, this, follow);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &DSFormDialog::runApply);
    follow();
}

QCoro::Task<> RenamePaperSheet::apply()
{
    QCoro::Task<bool> call = m_editor.renamePaper(m_paperId, m_name->text());
    const QString fallback = QStringLiteral("Couldn't rename the paper. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

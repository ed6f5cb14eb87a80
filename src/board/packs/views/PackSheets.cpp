#include "board/packs/views/PackSheets.h"

#include "board/BoardDates.h"
#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"
#include "platform/Clock.h"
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
constexpr qreal kPackTimeWidth = 96;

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

QCoro::Task<std::optional<QString>> ItemSheet::removeItem()
{
    const QPointer<ItemSheet> self(this);
    QCoro::Task<bool> call = m_editor.deleteItem(m_item->id);
    const bool ok = co_await call;
    if (ok || !self)
        co_return std::nullopt;
    co_return m_editor.error().isEmpty() ? QStringLiteral("Couldn't remove the item. Try again.") : m_editor.error();
}

QCoro::Task<std::optional<QString>> ItemSheet::apply()
{
    const QPointer<ItemSheet> self(this);
    QCoro::Task<bool> call = m_editor.saveItem(body(), m_item ? std::optional(m_item->id) : std::nullopt);
    const bool ok = co_await call;
    if (ok || !self)
        co_return std::nullopt;
    co_return m_editor.takeError(QStringLiteral("Couldn't save the item. Try again."));
}

PackDetailsSheet::PackDetailsSheet(BoardPackEditor& editor, const Clock& clock, const BoardPackDetail& pack,
                                   QWidget* parent)
    : DSFormDialog(QStringLiteral("Pack details"), QStringLiteral("Save"), {.width = kPackSheetWidth}, parent),
      m_editor(editor), m_clock(clock), m_picked(parseServerDate(pack.meetingAt))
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
    m_day = new FutureDateBox(QString(), &m_clock);
    m_day->setObjectName(QStringLiteral("packDay"));
    m_time = new TimeBox;
    m_time->setObjectName(QStringLiteral("packTime"));
    m_time->setFixedWidth(int(pt(kPackTimeWidth)));
    showPicked();
    connect(m_day, &DateBox::picked, this, [this](const QString& day) { pick(DateBox::parseDay(day), std::nullopt); });
    connect(m_time, &TimeBox::picked, this, [this](const QString& time) {
        pick(std::nullopt, QTime::fromString(time, QStringLiteral("HH:mm")));
    });
    auto* when = new QWidget;
    auto* whenRow = new QHBoxLayout(when);
    whenRow->setContentsMargins(0, 0, 0, 0);
    whenRow->setSpacing(8);
    whenRow->addWidget(m_day, 1);
    whenRow->addWidget(m_time);

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new PmField(QStringLiteral("Date and time"), when), 1, Qt::AlignTop);
    pairRow->addWidget(new PmField(QStringLiteral("Venue or link"), m_venue), 1, Qt::AlignTop);

    formLayout()->addWidget(new PmField(QStringLiteral("Title"), m_title));
    formLayout()->addWidget(pair);
    formLayout()->addWidget(new PmField(QStringLiteral("Note to the board"), m_note));
    const auto follow = [this] { setApplyAllowed(!trimSpacesAndTabs(m_title->text()).isEmpty()); };
    connect(m_title, &PmInput::textEdited, this, follow);
    follow();
}

void PackDetailsSheet::pick(std::optional<QDate> day, std::optional<QTime> time)
{
    // The half not picked yet is the clock's now, to the quarter hour below, as a new meeting would start.
    const QDateTime now = m_clock.now().toTimeZone(m_clock.timeZone());
    const QDateTime shown = m_picked ? m_picked->toTimeZone(m_clock.timeZone()) : QDateTime();
    const QTime nowQuarter(now.time().hour(), now.time().minute() / 15 * 15);
    const QDate useDay = day ? *day : shown.isValid() ? shown.date() : now.date();
    const QTime useTime = time ? *time : shown.isValid() ? shown.time() : nowQuarter;
    if (!useDay.isValid() || !useTime.isValid())
        return;
    m_picked = QDateTime(useDay, useTime, m_clock.timeZone());
    showPicked();
}

void PackDetailsSheet::showPicked()
{
    if (!m_picked) {
        m_day->setValue(QString());
        m_time->setValue(QString());
        return;
    }
    const QDateTime local = m_picked->toTimeZone(m_clock.timeZone());
    m_day->setValue(DateBox::formatDay(local.date()));
    m_time->setValue(local.time().toString(QStringLiteral("HH:mm")));
}

pelmar::PackBody PackDetailsSheet::body() const
{
    pelmar::PackBody body;
    body.title = trimSpacesAndTabs(m_title->text());
    if (m_picked)
        body.meetingAt = m_picked->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
    body.venue = packNonEmpty(trimSpacesAndTabs(m_venue->text()));
    body.note = packNonEmpty(m_note->text().trimmed());
    return body;
}

QCoro::Task<std::optional<QString>> PackDetailsSheet::apply()
{
    const QPointer<PackDetailsSheet> self(this);
    QCoro::Task<bool> call = m_editor.saveDetails(body());
    const bool ok = co_await call;
    if (ok || !self)
        co_return std::nullopt;
    co_return m_editor.takeError(QStringLiteral("Couldn't save the details. Try again."));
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

QCoro::Task<std::optional<QString>> RenamePaperSheet::apply()
{
    const QPointer<RenamePaperSheet> self(this);
    QCoro::Task<bool> call = m_editor.renamePaper(m_paperId, m_name->text());
    const bool ok = co_await call;
    if (ok || !self)
        co_return std::nullopt;
    co_return m_editor.takeError(QStringLiteral("Couldn't rename the paper. Try again."));
}

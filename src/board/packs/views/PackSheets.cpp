#include "board/packs/views/PackSheets.h"

#include "board/BoardDates.h"
#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/RoundedBlock.h"
#include "ui/Segmented.h"

#include <QDateTimeEdit>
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
        connect(m_remove, &PlainPress::clicked, this, [this] { detached(this, askToRemove(), "remove item"); });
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
    m_removing = true;
    runApply();
}

QCoro::Task<std::optional<QString>> ItemSheet::apply()
{
    const QPointer<ItemSheet> self(this);
    const bool removing = std::exchange(m_removing, false);
    QCoro::Task<bool> call = removing ? m_editor.deleteItem(m_item->id)
                                      : m_editor.saveItem(body(), m_item ? std::optional(m_item->id) : std::nullopt);
    const bool ok = co_await call;
    if (ok || !self)
        co_return std::nullopt;
    co_return m_editor.error().isEmpty() ? QStringLiteral("Couldn't save the item. Try again.") : m_editor.error();
}

PackDetailsSheet::PackDetailsSheet(BoardPackEditor& editor, const BoardPackDetail& pack, QWidget* parent)
    : DSFormDialog(QStringLiteral("Pack details"), QStringLiteral("Save"), {.width = kPackSheetWidth}, parent),
      m_editor(editor), m_picked(parseServerDate(pack.meetingAt))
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

    auto* box = new RoundedBlock(Palette::white, Palette::line, 10, nullptr);
    box->setFixedHeight(42);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 0, 10, 0);
    m_when = new QDateTimeEdit(m_picked ? m_picked->toLocalTime() : QDateTime::currentDateTime(), box);
    m_when->setObjectName(QStringLiteral("packWhen"));
    m_when->setDisplayFormat(QStringLiteral("d MMM yyyy  HH:mm"));
    m_when->setCalendarPopup(true);
    m_when->setFrame(false);
    m_when->setFont(Fonts::figtree(pt(13)));
    // The picker shows now while the pack has no date; only a pick of the user's gives it one.
    connect(m_when, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& when) { m_picked = when; });
    boxRow->addWidget(m_when);
    boxRow->addStretch(1);

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new PmField(QStringLiteral("Date and time"), box), 1, Qt::AlignTop);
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
    co_return m_editor.error().isEmpty() ? QStringLiteral("Couldn't save the details. Try again.") : m_editor.error();
}

RenamePaperSheet::RenamePaperSheet(BoardPackEditor& editor, const BoardDoc& paper, QWidget* parent)
    : DSFormDialog(QStringLiteral("Rename paper"), QStringLiteral("Rename"), {.width = 440}, parent),
      m_editor(editor), m_paperId(paper.id)
{
    setObjectName(QStringLiteral("RenamePaperSheet"));
    m_name = new PmInput;
    m_name->setObjectName(QStringLiteral("paperNameInput"));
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
    co_return m_editor.error().isEmpty() ? QStringLiteral("Couldn't rename the paper. Try again.") : m_editor.error();
}

/*
 * Shows the pack's resolutions as rows, with a sheet for adding or editing one and a tick-box line
 * used by both. The card redraws when the editor reports a change and after its own actions, so
 * showResolutions() is where rows, switches and the error line are brought up to date. Requests
 * and questions run as detached coroutines that keep a guarded pointer and test it after waiting,
 * since the card may be gone by then. A reminder choice is kept locally, over what the pack says,
 * and is put back when its request fails.
 */
#include "board/packs/views/ResolutionsCard.h"

#include "board/packs/BoardPackEditor.h"
#include "board/packs/BoardPackTexts.h"
#include "book/views/CompanyDocSheet.h"
#include "platform/Detached.h"
#include "platform/LatestAction.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"
#include "ui/Card.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/RoundedBlock.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kCheckPoints = 15;
constexpr qreal kCheckGap = 7;
// 15 + 2 + 7 = 24 from the line's left edge. The size hints, the wrapping width and textRect() all
// use it, so the words are measured for the same room they are drawn in.
constexpr qreal kCheckLabelLeft = kCheckPoints + 2 + kCheckGap; // where the words start

std::optional<QString> resolutionNonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}
} // namespace

// Nothing in this class turns the tick on a click. The owner handles clicked and calls setOn(), so
// it can decide what the click does.
CheckLine::CheckLine(const QString& text, bool on, QWidget* parent) : PlainPress(parent), m_text(text), m_on(on)
{
    setAccessibleName(text);
    pointingHandOnHover(this);
}

void CheckLine::setOn(bool on)
{
    if (setIfChanged(m_on, on))
        update();
}

QSize CheckLine::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(13));
    return QSize(int(std::ceil(kCheckLabelLeft + metrics.horizontalAdvance(m_text))) + 2, 24);
}

QSize CheckLine::minimumSizeHint() const
{
    // The words wrap, never break: the line is at least as wide as its longest word.
    const QFontMetricsF metrics(Fonts::figtree(13));
    qreal word = 0;
    for (const QString& part : m_text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    return QSize(int(std::ceil(kCheckLabelLeft + word)) + 2, 24);
}

// Wraps the words in the room textRect() will give them: at 200 wide that is 200 - 24 - 2 = 174.
// The inner max keeps the room at least 1 wide on a very narrow line, and 1e6 is a height that
// sets no limit in practice. Short text still gets 24.
int CheckLine::heightForWidth(int width) const
{
    const QFontMetricsF metrics(Fonts::figtree(13));
    const QRectF room(0, 0, std::max<qreal>(1, width - kCheckLabelLeft - 2), 1e6);
    return std::max(24, int(std::ceil(metrics.boundingRect(room, Qt::TextWordWrap, m_text).height())) + 4);
}

QRectF CheckLine::textRect() const
{
    return QRectF(kCheckLabelLeft, 0, std::max<qreal>(0, width() - kCheckLabelLeft - 2), height());
}

QList<PaintedText> CheckLine::paintedTexts() const
{
    return {{textRect().toAlignedRect() & rect(), m_text, Fonts::figtree(13), true}};
}

void CheckLine::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = kCheckPoints;
    // At a height of 24 the box is centred, at 4.5. On a wrapped line, 40 high say, centring would
    // give 12.5, so the min holds it at 6.5, near the first line of words.
    const QRectF box(1, std::min((height() - side) / 2, (24 - side) / 2 + 2), side, side);
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(box, 3.5, 3.5);
        QPen tick(Palette::white, 2);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(dsIconShape(DSIconName::check, box.adjusted(2, 2, -2, -2)));
    } else {
        painter.setPen(QPen(Palette::muted, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Moving a 1.5 pen in by 0.75 keeps the empty box's outer edge where the filled one has
        // its own.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.5, 3.5);
    }
    painter.setPen(Palette::muted);
    painter.setFont(Fonts::figtree(13));
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
}

// The rule shown under the type. A kind that is neither special nor written gets the simple
// majority line; written takes its notes from the jurisdiction's rules. Without those rules, or
// with both notes empty, the result is empty and the sheet shows no hint.
QString ResolutionSheet::passRule(const QString& kind, const std::optional<PelmarJurisdiction>& rules)
{
    if (kind == QLatin1String("special"))
        return QStringLiteral("Passes with three-quarters of the votes cast.");
    if (kind != QLatin1String("written"))
        return QStringLiteral("Passes with more votes for than against.");
    if (!rules || !rules->board)
        return {};
    QStringList notes;
    for (const std::optional<QString>& note : {rules->board->writtenNote, rules->board->recusalNote})
        if (note && !note->isEmpty())
            notes.append(*note);
    return notes.join(QLatin1Char(' '));
}

// The title is chosen before resolution is moved into m_resolution, as the base class is
// initialised first. Without a resolution the sheet starts as an ordinary one with the running
// tally ticked.
ResolutionSheet::ResolutionSheet(BoardPackEditor& editor, const Clock& clock, std::optional<BoardResolution> resolution,
                                 QWidget* parent)
    : FormSheet(resolution ? QStringLiteral("Edit resolution") : QStringLiteral("Add a resolution"), std::nullopt,
                false, QStringLiteral("Save"), QStringLiteral("Save"), parent)
    , m_editor(editor)
    , m_resolution(std::move(resolution))
    , m_rules(editor.rules())
    , m_zone(clock.timeZone())
{
    setObjectName(QStringLiteral("ResolutionSheet"));
    m_kindKey = m_resolution ? m_resolution->kind : QStringLiteral("ordinary");
    m_kind = new Segmented({{QStringLiteral("ordinary"), QStringLiteral("Ordinary")},
                            {QStringLiteral("special"), QStringLiteral("Special")},
                            {QStringLiteral("written"), QStringLiteral("Written")}},
                           m_kindKey, SegmentedLook::company());
    m_kindField = new PmField(QStringLiteral("Type"), m_kind);
    // Reads m_kindKey, so the key has to be set before each call, as the picked handler does.
    const auto showRule = [this] {
        const QString rule = passRule(m_kindKey, m_rules);
        m_kindField->setHint(rule.isEmpty() ? std::nullopt : std::optional<QString>(rule));
    };
    connect(m_kind, &Segmented::picked, this, [this, showRule](const QVariant& value) {
        m_kindKey = value.toString();
        m_kind->setSelection(value);
        showRule();
    });
    showRule();
    m_title = new PmInput(QStringLiteral("Approve the 2027 budget"));
    m_title->setObjectName(QStringLiteral("resolutionTitle"));
    m_text = new PmTextArea(88);
    m_text->setObjectName(QStringLiteral("resolutionText"));
    if (m_resolution) {
        m_title->setText(m_resolution->title);
        m_text->setText(m_resolution->text);
    }
    // The first entry has an empty id and means no agenda item; body() sends it as no value. The
    // others are numbered from 1 in pack order, so the item at index 2 starts with "3. ".
    QList<QPair<QString, QString>> items{{QString(), QStringLiteral("None")}};
    const QList<BoardItem> packItems = editor.pack() ? editor.pack()->items : QList<BoardItem>{};
    for (qsizetype i = 0; i < packItems.size(); ++i)
        items.append({packItems.at(i).id, QString::number(i + 1) + QStringLiteral(". ") + packItems.at(i).title});
    m_item = new FormMenu(items, m_resolution && m_resolution->itemId ? *m_resolution->itemId : QString());
    m_item->setObjectName(QStringLiteral("resolutionItem"));
    m_item->setAccessibleName(QStringLiteral("Agenda item"));
    if (m_item->currentIndex() < 0) // an item no longer in the pack
        m_item->setCurrentIndex(0);

    // Empty until a day is picked; today picked from the empty box counts.
    m_closes = m_resolution ? boardpack::closingDay(m_resolution->closesAt, m_zone) : QString();
    m_closesBox = new FutureDateBox(m_closes, &clock);
    m_closesBox->setObjectName(QStringLiteral("resolutionCloses"));
    m_closesBox->setPlaceholder(QStringLiteral("Not set"));
    // m_closes holds the day as text. body() turns it into an instant in m_zone, the same zone the
    // stored instant was read in.
    connect(m_closesBox, &DateBox::picked, this, [this](const QString& day) {
        m_closes = day;
        syncPrimary();
    });

    auto* pair = new QWidget;
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(12);
    pairRow->addWidget(new PmField(QStringLiteral("Agenda item"), m_item), 1, Qt::AlignTop);
    pairRow->addWidget(new PmField(QStringLiteral("Voting closes"), m_closesBox, QStringLiteral("Optional")), 1, Qt::AlignTop);

    m_show = new CheckLine(QStringLiteral("Directors see the running tally after they vote"),
                           m_resolution ? m_resolution->showResults : true);
    connect(m_show, &PlainPress::clicked, this, [this] { m_show->setOn(!m_show->isOn()); });

    addContent(m_kindField);
    addContent(new PmField(QStringLiteral("Short title"), m_title));
    addContent(
        new PmField(QStringLiteral("Resolution"), m_text, QStringLiteral("Shown as \u201CRESOLVED that \u2026\u201D")));
    addContent(pair);
    // The base's body() is named in full because this class has a body() of its own, which returns
    // the data to send and hides the base's.
    PmSheet::body()->addWidget(m_show, 0, Qt::AlignLeft);
    addErrorLine();
    connect(m_title, &PmInput::textEdited, this, &ResolutionSheet::syncPrimary);
    connect(m_text, &PmTextArea::textEdited, this, &ResolutionSheet::syncPrimary);
    connect(primaryButton(), &PlainPress::clicked, this, &ResolutionSheet::save);
    syncPrimary();
}

// Both texts are needed. The resolution's text is tested with trimmed(), which also strips line
// breaks, so blank lines alone don't count.
bool ResolutionSheet::ready() const
{
    return !trimSpacesAndTabs(m_title->text()).isEmpty() && !m_text->text().trimmed().isEmpty();
}

void ResolutionSheet::save()
{
    if (canRun())
        run(apply());
}

pelmar::ResolutionBody ResolutionSheet::body() const
{
    pelmar::ResolutionBody body;
    body.title = trimSpacesAndTabs(m_title->text());
    body.text = m_text->text().trimmed();
    body.kind = m_kindKey;
    body.itemId = resolutionNonEmpty(m_item->value());
    body.closesAt = boardpack::closingInstant(m_closes, m_zone);
    body.showResults = m_show->isOn();
    return body;
}

QCoro::Task<> ResolutionSheet::apply()
{
    QCoro::Task<bool> call = m_editor.saveResolution(body(), m_resolution ? std::optional(m_resolution->id) : std::nullopt);
    const QString fallback = QStringLiteral("Couldn't save the resolution. Try again.");
    QCoro::Task<> asked = m_editor.forSheet(std::move(call), fallback);
    co_await asked;
}

// The shared frame supplies the add button, the intro, the place for the rows and the error line,
// and the card keeps the parts it later shows or hides. The closing call draws the pack the editor
// already has, as the signal tells of later changes alone.
ResolutionsCard::ResolutionsCard(BoardPackEditor& editor, PackTools tools, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_tools(tools)
{
    setObjectName(QStringLiteral("resolutionsCard"));
    const PackListCard frame = buildPackListCard(
        this,
        {QStringLiteral("Resolutions"), QStringLiteral("Resolution"), QStringLiteral("addResolution"),
         QStringLiteral("Add the resolutions the board will vote on. Directors vote in the portal; written "
                        "resolutions are signed there."),
         QStringLiteral("resolutionsError"), 0});
    m_content = frame.content;
    m_intro = frame.intro;
    m_rows = std::make_unique<KeyedRows<QWidget>>(frame.rows);
    m_errorGap = frame.errorGap;
    m_errorLine = frame.errorLine;
    connect(frame.add, &PlainPress::clicked, this, [this] { openSheet(std::nullopt); });
    connect(&m_editor, &BoardPackEditor::changed, this, &ResolutionsCard::showResolutions);
    showResolutions();
}

// Defined here, where KeyedRows is a complete type, as destroying m_rows needs.
ResolutionsCard::~ResolutionsCard() = default;

// Finds the row by the object name resolutionRow() gives it, so the prefix must be spelled the
// same in both. Null when the id has no row.
QWidget* ResolutionsCard::row(const QString& resolutionId) const
{
    return m_content->findChild<QWidget*>(QStringLiteral("resolution:") + resolutionId);
}

// m_reminderOff stores the opposite of what this returns: an entry of true means the switch is
// off. A local entry outranks the pack, and without either, reminders count as on.
bool ResolutionsCard::remindersOn(const BoardResolution& resolution) const
{
    const auto local = m_reminderOff.constFind(resolution.id);
    if (local != m_reminderOff.cend())
        return !*local;
    return resolution.reminders.value_or(true);
}

void ResolutionsCard::showResolutions()
{
    const std::optional<BoardPackDetail>& pack = m_editor.pack();
    m_content->setVisible(pack.has_value());
    if (!pack)
        return;
    const QList<BoardResolution> resolutions = pack->resolutions.value_or(QList<BoardResolution>{});
    m_intro->setVisible(resolutions.isEmpty());
    // Each resolution keeps its place, drawn again only when what it shows changed; the reminders switch turns in
    // place, so the control the keyboard is on keeps the focus.
    m_rows->show(
        resolutions, [](const BoardResolution& resolution) { return resolution.id; },
        [this](const BoardResolution&) -> QWidget* {
            // The slot lasts as long as its resolution is listed, so the row inside can be
            // replaced without moving anything. Its bottom margin of 10 is the gap between rows.
            // The update callback after this one is empty because the loop below does that work.
            auto* slot = new QWidget(m_content);
            auto* box = new QVBoxLayout(slot);
            box->setContentsMargins(0, 0, 0, 10);
            box->setSpacing(0);
            return slot;
        },
        [](QWidget&, const BoardResolution&) {});
    const bool published = boardpack::isPublished(*pack);
    const qsizetype board = pack->board.value_or(QList<QString>{}).size();
    QHash<QString, Shown> drawn;
    for (qsizetype i = 0; i < resolutions.size(); ++i) {
        const BoardResolution& resolution = resolutions.at(i);
        QWidget* slot = m_rows->rows().at(i);
        // Shown gathers what a row is drawn from: the resolution, whether the pack is published
        // (it enables Open voting) and the size of the board (it goes into the tally). Anything
        // else resolutionRow() comes to depend on has to be added here, or rows already drawn
        // would keep their old look.
        const Shown shown{resolution, published, board};
        QWidget* row
            = slot->findChild<QWidget*>(QStringLiteral("resolution:") + resolution.id, Qt::FindDirectChildrenOnly);
        if (!row || m_shown.value(resolution.id) != shown) {
            dropLater(row);
            row = resolutionRow(*pack, resolution);
            row->setParent(slot);
            slot->layout()->addWidget(row);
            // setParent() hides a widget, so the new row has to be shown explicitly.
            row->show();
        }
        drawn.insert(resolution.id, shown);
        // The local reminder choice is not part of Shown, so it is set here on new and kept rows
        // alike. Rows that aren't open have no such line, hence the test.
        if (auto* reminders = row->findChild<CheckLine*>(QStringLiteral("reminders")))
            reminders->setOn(remindersOn(resolution));
    }
    // Replacing the whole map forgets resolutions that have left the pack.
    m_shown = std::move(drawn);
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    m_errorGap->setVisible(!m_error.isEmpty());
}

// Builds a row for one state of a resolution, and the status decides its controls. A draft can be
// edited or opened for voting; an open one can be closed and has the reminders line; any other
// status counts as closed, so its outcome can be switched or its voting reopened. Delete is there
// in each case, the record in all but a draft.
QWidget* ResolutionsCard::resolutionRow(const BoardPackDetail& pack, const BoardResolution& resolution)
{
    const bool open = resolution.status == QLatin1String("open");
    const bool draft = resolution.status == QLatin1String("draft");
    auto* row
        = new RoundedBlock({open ? Palette::board::openFill : Palette::white,
                            open ? Palette::board::openBorder : Palette::line, 12, RoundedBlock::Corners::continuous},
                           m_content);
    row->setObjectName(QStringLiteral("resolution:") + resolution.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // The kind and the chip share a line while it holds both; the chip goes under the kind on a narrow card.
    auto* kindAndChip = new QWidget(row);
    auto* flow = new FlowLayout(kindAndChip, 8);
    QFont kindFont = Fonts::figtree(11.5, QFont::Bold);
    kindFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.69);
    flow->addWidget(kitLine(boardpack::resolutionKindLabel(resolution.kind).toUpper(), kindFont, Palette::placeholder,
                            kindAndChip));
    const QString chip = boardpack::resolutionChip(resolution);
    auto* chipWidget = new TextChip(
        chip, open ? packChip(Palette::status::good, Palette::status::goodFill) : packChip(), kindAndChip);
    chipWidget->setObjectName(QStringLiteral("resolutionChip"));
    flow->addWidget(chipWidget);
    head->addWidget(kindAndChip, 1);
    // The handlers keep copies, of the id here and of the whole resolution for Edit, because the
    // reference they came from may not outlive this call while the row does.
    const QString id = resolution.id;
    QList<RowMenu::Item> entries;
    if (draft) {
        entries.append({QStringLiteral("Edit"), false, [this, resolution] { openSheet(resolution); }});
    } else if (!open) {
        // The menu offers the opposite of the present outcome; anything other than "passed" offers
        // Mark passed.
        const bool passed = resolution.outcome == QLatin1String("passed");
        entries.append({passed ? QStringLiteral("Mark not passed") : QStringLiteral("Mark passed"), false,
                        [this, id, passed] {
                            runAction(m_editor.setOutcome(id, passed ? QStringLiteral("failed") : QStringLiteral("passed")));
                        }});
        entries.append({QStringLiteral("Reopen voting"), false, [this, id] { runAction(m_editor.openVoting(id)); }});
    }
    entries.append({QStringLiteral("Delete"), true, [this, id] { detached(this, askToDelete(id), "delete resolution"); }});
    auto* menu = new RowMenu(entries, row);
    menu->setObjectName(QStringLiteral("resolutionMenu"));
    head->addWidget(menu);
    column->addLayout(head);

    column->addSpacing(6);
    column->addWidget(kitWrapped(resolution.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, 0, row));
    column->addSpacing(2);
    column->addWidget(
        kitWrapped(boardpack::resolutionText(resolution.text), Fonts::figtree(13), Palette::muted, 3, row));
    const QString tally = boardpack::tallyLine(resolution, pack.board.value_or(QList<QString>{}).size());
    // An empty tally adds neither its label nor the spacing above it, and the votes below follow
    // the same rule, so the row closes up.
    if (!tally.isEmpty()) {
        column->addSpacing(8);
        auto* line = kitWrapped(tally, Fonts::figtree(13), Palette::muted, 0, row);
        line->setObjectName(QStringLiteral("tallyLine"));
        column->addWidget(line);
    }
    const QString votes = boardpack::votesLine(resolution);
    if (!votes.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(kitWrapped(votes, Fonts::figtree(13), Palette::muted, 3, row));
    }

    auto* buttonRow = new QWidget(row);
    auto* buttons = new FlowLayout(buttonRow, 8);
    const QString record = resolution.kind == QLatin1String("written") ? QStringLiteral("Signed record")
                                                                       : QStringLiteral("Voting record");
    if (draft) {
        auto* openVoting = new PmSmallButton(QStringLiteral("Open voting"), true, false, row);
        openVoting->setObjectName(QStringLiteral("openVoting"));
        const bool published = boardpack::isPublished(pack);
        // The button waits for the pack to be published, and the tooltip says so. Publishing
        // changes Shown, which gets the row drawn again with the button enabled.
        openVoting->setEnabled(published);
        if (!published)
            openVoting->setToolTip(QStringLiteral("Publish the pack first"));
        connect(openVoting, &PlainPress::clicked, this, [this, id] { runAction(m_editor.openVoting(id)); });
        buttons->addWidget(openVoting);
    } else {
        if (open) {
            auto* close = new PmSmallButton(QStringLiteral("Close voting"), false, false, row);
            close->setObjectName(QStringLiteral("closeVoting"));
            connect(close, &PlainPress::clicked, this, [this, id] { runAction(m_editor.closeVoting(id)); });
            buttons->addWidget(close);
        }
        auto* recordButton = new PmSmallButton(record, false, true, row);
        recordButton->setObjectName(QStringLiteral("record"));
        connect(recordButton, &PlainPress::clicked, this,
                [this, id] { detached(this, showRecord(id), "resolution record"); });
        buttons->addWidget(recordButton);
    }
    column->addSpacing(10);
    column->addWidget(buttonRow);
    if (open) {
        auto* reminders = new CheckLine(QStringLiteral("Email reminders to directors who haven't ")
                                            + (resolution.kind == QLatin1String("written") ? QStringLiteral("signed")
                                                                                          : QStringLiteral("voted"))
                                            + QStringLiteral(" (every 3 days)"),
                                        remindersOn(resolution), row);
        reminders->setObjectName(QStringLiteral("reminders"));
        // The click goes to toggleReminders() and not straight to setOn(): the tick follows
        // remindersOn() when showResolutions() runs.
        connect(reminders, &PlainPress::clicked, this, [this, id] { toggleReminders(id); });
        column->addSpacing(10);
        column->addWidget(reminders);
    }
    return row;
}

void ResolutionsCard::openSheet(const std::optional<BoardResolution>& resolution)
{
    m_tools.dialogs.open(new ResolutionSheet(m_editor, m_tools.clock, resolution));
}

void ResolutionsCard::runAction(QCoro::Task<bool> task)
{
    // The error of an earlier action is dropped first, so it doesn't stand beside the result of a
    // new one.
    m_error.clear();
    detached(this, running(std::move(task)), "resolution action");
}

QCoro::Task<void> ResolutionsCard::running(QCoro::Task<bool> task)
{
    const QPointer<ResolutionsCard> self(this);
    const bool ok = co_await task;
    if (!self)
        co_return;
    // The card's own line shows what failed here.
    m_error = ok ? QString() : m_editor.takeError();
    // Asked for after success as well as failure, so the error line is cleared or filled even if
    // the editor reports no change.
    showResolutions();
}

// id is taken by value so that the coroutine has its own copy: the row whose menu passed it may be
// replaced while the question is open.
QCoro::Task<void> ResolutionsCard::askToDelete(QString id)
{
    const QPointer<ResolutionsCard> self(this);
    QCoro::Task<bool> question =
        m_tools.confirmer.confirm(QStringLiteral("Delete this resolution and its votes?"), QStringLiteral("Delete"));
    const bool yes = co_await question;
    if (yes && self)
        runAction(m_editor.deleteResolution(id));
}

// Fetches the record first and opens the sheet once it has come; a failure ends in the card's
// error line. The pointer is tested on both ways out of the wait, since an exception can also
// arrive after the card has gone.
QCoro::Task<void> ResolutionsCard::showRecord(QString id)
{
    const QPointer<ResolutionsCard> self(this);
    try {
        QCoro::Task<pelmar::SignedRecordOut> reading = pelmar::signedRecord(m_editor.api(), id);
        const pelmar::SignedRecordOut record = co_await reading;
        if (!self)
            co_return;
        m_tools.dialogs.open(new CompanyDocSheet({record.title, record.text, record.companyId, std::nullopt},
                                                 m_editor.api(), m_tools.panels, m_tools.clipboard));
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        m_error = actionFailureText(error, QStringLiteral("Couldn't open the record. Try again."));
        showResolutions();
    }
}

// Does nothing when the resolution is no longer in the pack. With the switch on, shown is true:
// m_reminderOff gets true, remindersOn() then answers false, and the request carries !shown, which
// is off.
void ResolutionsCard::toggleReminders(const QString& resolutionId)
{
    if (!m_editor.pack())
        return;
    for (const BoardResolution& resolution : m_editor.pack()->resolutions.value_or(QList<BoardResolution>{})) {
        if (resolution.id != resolutionId)
            continue;
        const bool shown = remindersOn(resolution);
        // Turned at once; put back if the service refuses.
        m_reminderOff[resolutionId] = shown;
        showResolutions();
        detached(this, sendReminders(resolutionId, !shown), "reminders");
        return;
    }
}

QCoro::Task<void> ResolutionsCard::sendReminders(QString id, bool on)
{
    const QPointer<ResolutionsCard> self(this);
    // One LatestAction is kept per resolution, made at its first click, so that each switch has
    // its own. Its text callback does nothing: a refusal shows as the switch turning back, not as
    // words on the card.
    std::shared_ptr<LatestAction>& slot = m_reminderCalls[id];
    if (!slot)
        slot = std::make_shared<LatestAction>(LatestAction::Options{{}, {}, [](const QString&) {}});
    // This copy keeps the action alive through the wait even if the card and its map go. The
    // reference into the map is not used after the wait, as a later insert may move the entry.
    const std::shared_ptr<LatestAction> action = slot;
    // Taken before the wait and compared after it. If the user turns reminders off and on again,
    // the first request holds an old ticket, so its late failure changes nothing.
    const Generation::Ticket turn = m_reminderTurns[id].next();
    QCoro::Task<PelmarJSON> call = pelmar::setReminders(m_editor.api(), id, on);
    const auto ignore = [](PelmarJSON) {};
    QCoro::Task<bool> running = action->run(this, std::move(call), ignore);
    const bool ok = co_await running;
    // A later click on the same switch decides now.
    if (!self || ok || !m_reminderTurns.value(id).isCurrent(turn))
        co_return;
    // The map stores off while on is what was asked for, so storing on unchanged undoes the click:
    // a failed switch to off has on = false, which makes the entry false and shows the switch on
    // again.
    m_reminderOff[id] = on; // back to what it showed before the click
    showResolutions();
}

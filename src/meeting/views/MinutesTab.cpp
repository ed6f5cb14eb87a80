/*
 * Shows a meeting's minutes in two places: a read-only tab with notices, a header and the paper
 * sheet, and a window around the Word editor. Their constructors build the widgets and connect the
 * signals; from then on refresh re-reads the model, the people and the page state and sets texts
 * and visibility. The tab hands finished minutes to the editor ahead of time, and the window opens
 * them once it is visible, then sends the title and transcript when the editor is ready. Both
 * compare an identity of stored id, text and layout key, so repeated signals do not repeat that
 * work.
 */
#include "meeting/views/MinutesTab.h"

#include "meeting/MeetingModel.h"
#include "meeting/MeetingPageState.h"
#include "meeting/MeetingText.h"
#include "meeting/views/MinutesPaperView.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "sharing/SharingText.h"
#include "sharing/views/MeetingEditingBanner.h"
#include "ui/CardBackground.h"
#include "ui/ColumnScroll.h"
#include "ui/FlowLayout.h"
#include "ui/FocusTrap.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/RoundedBlock.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The paper sheet: 640 points wide, white, a hairline border and a soft shadow.
constexpr qreal kSheetWidth = 640;
// At full width the text column is 640 - 2 × 56 = 528 points.
constexpr qreal kSheetSide = 56;
constexpr qreal kSheetTopBottom = 48;
// The least width of the editor window's meeting name beside its controls, in points.
constexpr qreal kLeastName = 120;

// The white sheet under the minutes. Its width runs from the minimum hint up to the maximum set
// here, and its height follows its contents.
class MinutesSheet : public RoundedBlock {
public:
    // 640 wide where the page has the room; as wide as the page where it has less, so it never scrolls sideways.
    explicit MinutesSheet(QWidget* parent) : RoundedBlock(Look{Palette::white, Palette::line, 4}, parent)
    {
        setMaximumWidth(qRound(pt(kSheetWidth)));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QColor ink = Palette::ink;
        ink.setAlphaF(0.06);
        setGraphicsEffect(new KitShadow(ink, 32, 12, this));
    }
    // The sheet is added to its column with an alignment, and an aligned widget is laid out at its
    // hint instead of being stretched. The hint therefore has to name the full width, whatever the
    // contents ask for.
    QSize sizeHint() const override { return {qRound(pt(kSheetWidth)), RoundedBlock::sizeHint().height()}; }
    // 2 × 56 + 120 = 232 points: both side margins and a narrow column of text. Without it the
    // contents' own minimum could hold the sheet wider than a small page.
    QSize minimumSizeHint() const override { return {qRound(pt(2 * kSheetSide + 120)), 0}; }
};

// The words for the header while nothing is being written, such as "Draft · standard format ·
// saved". clean and saved read alike, since neither has anything waiting to be stored.
QString minutesTitle(MinutesSaveState state)
{
    const QString draft = QStringLiteral("Draft \u00B7 standard format \u00B7 ");
    // There is no default label, so a compiler that checks switches can point out a state added
    // later. The return after the switch serves a value outside the enum.
    switch (state) {
    case MinutesSaveState::clean:
    case MinutesSaveState::saved: return draft + QStringLiteral("saved");
    case MinutesSaveState::saving: return draft + QStringLiteral("saving\u2026");
    case MinutesSaveState::failed: return draft + QStringLiteral("couldn\u2019t save to History");
    case MinutesSaveState::unsaved: return draft + QStringLiteral("not saved");
    case MinutesSaveState::notInHistory: return draft + QStringLiteral("not in History yet");
    }
    return draft;
}

} // namespace

// Who holds the lock, where Edit would be: white on ink at 60%, not a button.
class EditingPill : public QWidget {
public:
    using QWidget::QWidget;
    // refresh calls this on every change of the model, so the same text ends here. A new text
    // changes the width as well as the picture, hence both the layout request and the repaint.
    void setText(const QString& text)
    {
        if (!setIfChanged(m_text, text))
            return;
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text; }
    QSize sizeHint() const override
    {
        // Measured in the same font that paintEvent draws with; change them together or the name
        // no longer fits. The 32 points are 16 on each side of the text.
        const QFontMetricsF metrics(Fonts::figtree(15, QFont::DemiBold));
        return QSize(qCeil(metrics.horizontalAdvance(m_text) + pt(32)), qRound(pt(36)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity holds for all that is drawn after it, so the white words are at 60% as well
        // as the ink behind them.
        painter.setOpacity(0.6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(rect(), pt(10), pt(10));
        painter.setFont(Fonts::figtree(15, QFont::DemiBold));
        painter.setPen(Palette::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

MinutesTab::MinutesTab(const MeetingTabContext& context, MinutesLayoutStore& layouts,
                       std::function<void(bool)> openLayout, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(context.state.model()), m_layouts(layouts),
      m_openLayout(std::move(openLayout))
{
    setObjectName(QStringLiteral("MinutesTab"));
    fillBackground(this, Palette::canvas);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The notices and the header scroll with the minutes: in a short window they would otherwise take the sheet's
    // room, or be squeezed under their own lines.
    m_scroll = new QScrollArea(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // scrolls by wheel and keys, no bar on the canvas
    QWidget* canvas = columnScrollBody(m_scroll, Palette::canvas);
    auto* inner = new QVBoxLayout(canvas);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(buildNotices());
    inner->addWidget(buildHeader());
    // The bodies, one shown at a time.
    inner->addWidget(buildEmpty(canvas));
    inner->addWidget(buildSheet(canvas));
    // Takes the spare height, so a short body stays at the top of the page.
    inner->addStretch(1);
    m_scroll->setWidget(canvas);
    column->addWidget(m_scroll, 1);

    // All sources of change lead to the same refresh, which reads everything anew. It does not
    // matter which signal comes first or how many come together.
    connect(&m_model, &MeetingModel::changed, this, &MinutesTab::refresh);
    connect(&m_layouts, &MinutesLayoutStore::layoutChanged, this, &MinutesTab::refresh);
    // A page may have no people. Then there is no banner, and refresh treats the note, the lock
    // error and the other editor as absent.
    if (auto* people = m_context.state.people())
        connect(people, &MeetingPeople::changed, this, &MinutesTab::refresh);
    connect(&m_context.state, &MeetingPageState::startingEditChanged, this, &MinutesTab::refresh);
    // Comes last: it sets margins on the notices and the header, which must exist by now, and ends
    // in the refresh that fills the labels for the first time.
    setSide(40);
}

// The editing banner, the free-edit note and a lock error above the minutes.
QWidget* MinutesTab::buildNotices()
{
    m_notices = new QWidget(this);
    fillBackground(m_notices, Palette::white);
    auto* notices = new QVBoxLayout(m_notices);
    notices->setContentsMargins(0, 0, 0, 0);
    notices->setSpacing(qRound(pt(8))); // a lock error sits under the banner or the note
    if (auto* people = m_context.state.people()) {
        m_banner = new MeetingEditingBanner(*people, m_notices);
        notices->addWidget(m_banner);
    }
    notices->addWidget(buildFreeNote());
    m_lockError = kitWrapped({}, Fonts::figtree(14), Palette::danger, 0, m_notices);
    notices->addWidget(m_lockError);
    return m_notices;
}

QWidget* MinutesTab::buildFreeNote()
{
    m_noteRow = new QWidget(m_notices);
    m_noteRow->setObjectName(QStringLiteral("FreeNote"));
    // The rule is bound to the object name, so the background and rounded corners stay on the row
    // and are not taken over by the label and link inside it.
    m_noteRow->setStyleSheet(QStringLiteral("#FreeNote{background:%1;border-radius:%2px;}")
                                 .arg(Palette::cobaltSoft.name())
                                 .arg(qRound(pt(14))));
    auto* noteRow = new QHBoxLayout(m_noteRow);
    noteRow->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    noteRow->setSpacing(qRound(pt(12)));
    m_note = kitWrapped({}, Fonts::figtree(14, QFont::Medium), Palette::ink, 0, m_noteRow);
    noteRow->addWidget(m_note, 1);
    auto* dismiss = new TextLink(QStringLiteral("Dismiss"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_noteRow);
    // Hides nothing itself. The row goes when a refresh finds the note empty.
    connect(dismiss, &TextLink::clicked, this, [this] {
        if (auto* people = m_context.state.people())
            people->dismissFreeNote();
    });
    noteRow->addWidget(dismiss);
    return m_noteRow;
}

// Header of the writing and finished states.
QWidget* MinutesTab::buildHeader()
{
    m_header = new QWidget(this);
    fillBackground(m_header, Palette::white);
    auto* header = new QVBoxLayout(m_header);
    // The margins are left to setSide, because they follow the side of the page.
    header->setSpacing(qRound(pt(4)));
    header->addLayout(buildTitleRow());
    header->addWidget(buildLetterhead());
    return m_header;
}

// The state of the minutes beside their buttons, over them where the row has no room for both.
QLayout* MinutesTab::buildTitleRow()
{
    auto* state = new QWidget(m_header);
    auto* stateLine = new QHBoxLayout(state);
    stateLine->setContentsMargins(TextLink::textInset(), 0, 0, 0);
    m_title = kitLine({}, Fonts::figtree(14), Palette::muted, state);
    stateLine->addWidget(m_title);
    auto* buttons = new QWidget(m_header);
    // In a narrow page the buttons go under one another.
    auto* titleRow = new FlowLayout(buttons, pt(8));
    m_writeAgain = new TextLink(QStringLiteral("Write again"), Fonts::figtree(14, QFont::Medium), Palette::muted, m_header);
    // As tall as the 36 points of the pill, so the words line up with it in the row.
    m_writeAgain->setMinimumHeight(qRound(pt(36)));
    connect(m_writeAgain, &TextLink::clicked, this, [this] { m_model.openGetMinutes(); });
    titleRow->addWidget(m_writeAgain);
    // The pill and Edit share this place: refresh shows the pill while someone else is editing and
    // Edit otherwise, and neither to a viewer or during writing.
    m_pill = new EditingPill(m_header);
    titleRow->addWidget(m_pill);
    m_edit = new DSButton(QStringLiteral("Edit"), DSIconName::edit, {true, 15, 36, 10, 16}, m_header);
    m_edit->setToolTip(QStringLiteral("Edit the minutes in Word"));
    connect(m_edit, &DSButton::clicked, this, [this] { m_context.state.edit(); });
    titleRow->addWidget(m_edit);
    // The least lead of 0 is a starting value. refresh replaces it with the width of the current
    // title, which decides when the buttons go underneath.
    m_titleRow = new LeadTrailLayout(state, buttons, 0, pt(8), true, nullptr);
    return m_titleRow;
}

QWidget* MinutesTab::buildLetterhead()
{
    // A sentence in four parts, two of them links, such as "In [template] · on [your letterhead]".
    // refresh fills in all but the first word.
    m_letterhead = new QWidget(m_header);
    auto* letterhead = new QHBoxLayout(m_letterhead);
    letterhead->setContentsMargins(TextLink::textInset(), 0, 0, 0);
    letterhead->setSpacing(0);
    // The links' room around their text stands for the spaces of the sentence.
    letterhead->addWidget(kitLine(QStringLiteral("In"), Fonts::figtree(14), Palette::muted, m_letterhead));
    m_template = new TextLink({}, Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_letterhead);
    // True says the template's name was pressed, false the letterhead's. The test is needed
    // because calling an empty std::function throws.
    connect(m_template, &TextLink::clicked, this, [this] {
        if (m_openLayout)
            m_openLayout(true);
    });
    letterhead->addWidget(m_template);
    m_joiner = kitLine({}, Fonts::figtree(14), Palette::muted, m_letterhead);
    letterhead->addWidget(m_joiner);
    m_letterheadLink = new TextLink({}, Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, m_letterhead);
    connect(m_letterheadLink, &TextLink::clicked, this, [this] {
        if (m_openLayout)
            m_openLayout(false);
    });
    letterhead->addWidget(m_letterheadLink);
    letterhead->addStretch(1);
    return m_letterhead;
}

QWidget* MinutesTab::buildEmpty(QWidget* parent)
{
    m_empty = new QWidget(parent);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(qRound(pt(56)), qRound(pt(72 + 14)), qRound(pt(56)), qRound(pt(72)));
    empty->setSpacing(qRound(pt(10)));
    auto* none = kitLine(QStringLiteral("No minutes yet"), Fonts::figtree(20, QFont::DemiBold), Palette::ink, m_empty);
    empty->addWidget(none, 0, Qt::AlignHCenter);
    auto* invite = kitWrapped(QStringLiteral("Write minutes in your firm\u2019s format from this transcript: attendance, "
                                             "matters discussed, resolutions and actions."),
                              Fonts::figtree(15), Palette::inkSoft, 4.5, m_empty);
    invite->setAlignment(Qt::AlignHCenter);
    invite->setMaximumWidth(qRound(pt(420)));
    empty->addWidget(invite, 0, Qt::AlignHCenter);
    // Filled by refresh from the session's error. It belongs to the empty page, so it shows while
    // there is no text and nothing is loading.
    m_streamError = kitWrapped({}, Fonts::figtree(13), Palette::danger, 0, m_empty);
    m_streamError->setAlignment(Qt::AlignHCenter);
    m_streamError->setMaximumWidth(qRound(pt(420)));
    empty->addWidget(m_streamError, 0, Qt::AlignHCenter);
    m_getMinutes = new DSButton(QStringLiteral("Get minutes"), std::nullopt, {true, 15, 40, 12, 15}, m_empty);
    m_getMinutes->setMinimumWidth(qRound(pt(180)));
    connect(m_getMinutes, &DSButton::clicked, this, [this] { m_model.openGetMinutes(); });
    empty->addWidget(m_getMinutes, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    return m_empty;
}

// The minutes on their sheet.
QWidget* MinutesTab::buildSheet(QWidget* parent)
{
    m_sheetPart = new QWidget(parent);
    QWidget* canvas = m_sheetPart;
    auto* centre = new QVBoxLayout(canvas);
    centre->setContentsMargins(0, qRound(pt(28)), 0, qRound(pt(96)));
    auto* sheet = new MinutesSheet(canvas);
    auto* sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(qRound(pt(kSheetSide)), qRound(pt(kSheetTopBottom)), qRound(pt(kSheetSide)),
                                    qRound(pt(kSheetTopBottom)));
    sheetColumn->setSpacing(qRound(pt(16)));
    sheetColumn->addWidget(buildStageRow(sheet));
    // The letterhead's header reaches 16 points into the side margins and 12 into the top one.
    m_head = new QWidget(sheet);
    auto* head = new QVBoxLayout(m_head);
    head->setContentsMargins(0, 0, 0, 0);
    // This layout exists to carry the negative margins, which let the head reach past the sheet's
    // own. Below it, the column's spacing gives 16 of the 28 points wanted, so 12 are added here.
    auto* headHost = new QVBoxLayout;
    headHost->setContentsMargins(-qRound(pt(16)), -qRound(pt(12)), -qRound(pt(16)), qRound(pt(28)) - sheetColumn->spacing());
    headHost->addWidget(m_head);
    sheetColumn->addLayout(headHost);
    // Hidden until refresh finds finished minutes whose layout has a header; a hidden head takes
    // no room on the sheet.
    m_head->hide();
    m_paper = new MinutesPaperView(&m_context.opener, sheet);
    sheetColumn->addWidget(m_paper);
    sheetColumn->addStretch(1);
    // Centred at its hinted width. Without the alignment the column would give the sheet the
    // page's whole width, up to its maximum.
    centre->addWidget(sheet, 0, Qt::AlignHCenter | Qt::AlignTop);
    centre->addStretch(1);
    return m_sheetPart;
}

QWidget* MinutesTab::buildStageRow(QWidget* parent)
{
    m_stageRow = new QWidget(parent);
    auto* stage = new QHBoxLayout(m_stageRow);
    stage->setContentsMargins(0, 0, 0, 0);
    stage->setSpacing(qRound(pt(10)));
    m_stage = kitLine({}, Fonts::figtree(14, QFont::Medium), Palette::muted, m_stageRow);
    stage->addWidget(m_stage);
    stage->addStretch(1);
    m_stop = new TextLink(QStringLiteral("Stop"), Fonts::figtree(14, QFont::Medium), Palette::muted, m_stageRow);
    // The writing may end just before the click arrives, so the session is asked again and stopped
    // only if it is still loading.
    connect(m_stop, &TextLink::clicked, this, [this] {
        if (m_model.minutes().isLoading())
            m_model.minutes().stop();
    });
    stage->addWidget(m_stop);
    return m_stageRow;
}

void MinutesTab::setLayoutImages(LayoutImages* images)
{
    m_images = images;
    // The header's content may be the same as before, and refresh would then keep the old view
    // with the old images. Forgetting what was shown makes it build the head again.
    m_headShown.reset();
    refresh();
}

// Sets the page's side margin, given in points. The top margin of the notices depends on which of
// them show, so it is set to 0 here and worked out by the refresh at the end.
void MinutesTab::setSide(int side)
{
    m_side = side;
    const int inset = qRound(pt(side));
    m_notices->layout()->setContentsMargins(inset, 0, inset, 0);
    // "Write again" leads the buttons once they go under the state: its text, not its focus ring's room, lines up
    // with the lines above and below it, which take that room as their own indent.
    m_header->layout()->setContentsMargins(inset - TextLink::textInset(), qRound(pt(14)), inset, qRound(pt(14)));
    refresh();
}

// isHidden tells whether the pill itself was hidden, whatever its parents do, so the answer also
// holds while the tab is not on screen.
QString MinutesTab::editingPill() const { return m_pill->isHidden() ? QString() : m_pill->text(); }

QString MinutesTab::titleLine() const { return m_title->text(); }
// isVisible also asks that the parents are shown. That matters in the empty state, where refresh
// hides the whole sheet and returns without touching this row.
QString MinutesTab::stageLine() const { return m_stageRow->isVisible() ? m_stage->text() : QString(); }

QString MinutesTab::letterheadLine() const
{
    if (m_letterhead->isHidden())
        return {};
    // The spaces are put in here because on screen the links' own room stands for them.
    return QStringLiteral("In ") + m_template->title() + QLatin1Char(' ') + m_joiner->text() + QLatin1Char(' ')
        + m_letterheadLink->title();
}

// Brings the whole tab in line with the current state. It runs often, as each streamed piece of
// text may lead here, so the costly steps guard themselves: the paper drops a repeated text, the
// head is rebuilt for a new header or new images, and prefetch compares identities.
void MinutesTab::refresh()
{
    MinutesSession& session = m_model.minutes();
    const QString text = session.text();
    // Loading is tested first: text that is still arriving counts as writing, not finished. Once
    // loading ends, whatever text there is counts as finished, and none as empty.
    m_state = session.isLoading() ? State::writing : text.isEmpty() ? State::empty : State::finished;
    const bool viewer = m_context.state.isViewer();
    MeetingPeople* people = m_context.state.people();

    // Notices.
    const std::optional<QString> other = people ? people->otherEditor() : std::nullopt;
    // other can have a value only if people is not null, so the calls after it need no test of
    // their own. The banner stays away while this user is editing, and the editor's data must be
    // present because setEditor dereferences it below.
    const bool banner = other && !m_model.editing() && people->data() && people->data()->editor;
    if (m_banner) {
        if (banner)
            m_banner->setEditor(*people->data()->editor);
        m_banner->setVisible(banner);
    }
    const QString note = people ? people->freeNote() : QString();
    m_note->setText(note);
    // The banner outranks the note: while someone else is shown as editing, the note waits.
    m_noteRow->setVisible(!banner && !note.isEmpty());
    const QString lockError = people ? people->lockError() : QString();
    m_lockError->setText(lockError);
    m_lockError->setVisible(!lockError.isEmpty());
    m_notices->layout()->setContentsMargins(qRound(pt(m_side)), banner || !note.isEmpty() ? qRound(pt(14)) : 0,
                                            qRound(pt(m_side)), 0);

    // Header.
    m_header->setVisible(m_state != State::empty);
    const bool writing = m_state == State::writing;
    const QString stage = session.stage();
    // While writing, the session's own stage is preferred and a general line fills in until it has
    // one. Otherwise the line tells how saving stands.
    m_title->setText(writing ? (stage.isEmpty() ? QStringLiteral("Writing the minutes\u2026") : stage)
                             : minutesTitle(m_model.minutesSave()));
    m_title->setColor(!writing && m_model.minutesSave() == MinutesSaveState::failed ? Palette::danger : Palette::muted);
    // Measured in the font the title was made with and rounded up, so the title is not cut. The
    // buttons move under it when the row cannot hold this width beside them.
    m_titleRow->setLeastLead(std::ceil(QFontMetricsF(Fonts::figtree(14)).horizontalAdvance(m_title->text()))
                             + TextLink::textInset());
    const bool actions = !writing && !viewer;
    m_writeAgain->setVisible(actions);
    m_pill->setVisible(actions && other.has_value());
    // The text is left alone when nobody else is editing, as the pill is hidden then.
    if (other)
        m_pill->setText(sharing::firstWord(*other) + QStringLiteral(" is editing"));
    m_edit->setVisible(actions && !other);
    // While the lock is being asked for and the minutes read again, Edit says so and takes no second click.
    const bool taking = people && people->takingLock();
    const bool starting = m_context.state.startingEdit();
    // Asking for the lock outranks opening: if both are true, the button says it is checking who
    // is editing.
    QString editTitle = QStringLiteral("Edit");
    if (taking)
        editTitle = QStringLiteral("Checking who\u2019s editing\u2026");
    else if (starting)
        editTitle = QStringLiteral("Opening the latest minutes\u2026");
    m_edit->setTitle(editTitle);
    // Edit needs an editor to open and stays disabled while an earlier click is still being worked
    // on. The tooltip below explains the lasting case, where there is no editor at all.
    m_edit->setEnabled(m_model.editor() != nullptr && !taking && !starting);
    m_edit->setToolTip(m_model.editor() ? QStringLiteral("Edit the minutes in Word")
                                        : QStringLiteral("Editing isn\u2019t available in this version of Boardlyn."));
    const auto layout = m_model.resolvedLayout();
    m_letterhead->setVisible(!writing && layout.has_value());
    // Without a layout the row is hidden, so its old words can stay. With "own" it reads "In
    // [template] · on your letterhead"; with "none" the joiner loses its "on" and it reads "In
    // [template] · no letterhead".
    if (layout) {
        m_template->setTitle(layout->templateName);
        m_joiner->setText(layout->letterhead == QLatin1String("none") ? QStringLiteral("\u00B7")
                                                                      : QStringLiteral("\u00B7 on"));
        m_letterheadLink->setTitle(layout->letterhead == QLatin1String("own")        ? QStringLiteral("your letterhead")
                                   : layout->letterhead == QLatin1String("template") ? QStringLiteral("the template\u2019s letterhead")
                                                                                     : QStringLiteral("no letterhead"));
    }

    // Body.
    if (m_state == State::empty) {
        m_sheetPart->hide();
        m_empty->show();
        const auto error = session.error();
        m_streamError->setText(error.value_or(QString()));
        m_streamError->setVisible(error.has_value());
        m_getMinutes->setVisible(!viewer);
        // Minutes are written from the transcript, so the button needs a result with at least one
        // segment.
        m_getMinutes->setEnabled(m_model.result() && !m_model.result()->segments.isEmpty());
        return;
    }
    m_empty->hide();
    m_sheetPart->show();
    m_stageRow->setVisible(writing);
    // Tells the wait before the first words from the writing itself. The row goes when loading
    // ends.
    m_stage->setText(text.isEmpty() ? QStringLiteral("Reading the whole meeting first")
                                    : QStringLiteral("Writing the minutes\u2026"));
    // With no text yet, the sheet carries the stage row alone.
    m_paper->setVisible(!text.isEmpty());
    m_paper->setSource(text);
    // The head waits for the finished text; during writing the sheet shows just the stage row and
    // the paper.
    const bool head = m_state == State::finished && layout && layout->head && !layout->head->header.isEmpty();
    // m_headShown is an optional, and an empty one differs from any header, so the first pass and
    // the pass after setLayoutImages both build the head.
    if (head && m_headShown != layout->head->header) {
        m_headShown = layout->head->header;
        // Deleting a widget also takes it out of its parent and layout, so the old and new heads
        // do not stack up. On the first build there is nothing to delete, and deleting null does
        // nothing.
        delete m_headPart;
        m_headPart = new QWidget(m_head);
        m_headPart->setObjectName(QStringLiteral("LetterheadHeader"));
        auto* part = new QVBoxLayout(m_headPart);
        part->setContentsMargins(0, 0, 0, 0);
        part->setSpacing(qRound(pt(12)));
        part->addWidget(new HeadPartView(*m_headShown, 11, m_images, m_headPart));
        auto* rule = new QWidget(m_headPart);
        rule->setFixedHeight(1);
        fillBackground(rule, Palette::edge::rule);
        part->addWidget(rule);
        m_head->layout()->addWidget(m_headPart);
    }
    // Hidden but not deleted: if the same header comes back, it is shown again without being
    // rebuilt.
    m_head->setVisible(head);
    // Streaming text would give a new identity with each piece, so the editor is given the
    // document once it is complete.
    if (m_state == State::finished)
        prefetch();
}

void MinutesTab::prefetch()
{
    MinutesEditor* editor = m_model.editor();
    // Waits for the editor, the result and the stored layout. Each change signal leads back here,
    // so an early return just puts the work off.
    if (!editor || !m_model.result() || !m_layouts.layout())
        return;
    const DownloadLayout layout = m_model.downloadLayout();
    // The stored id, the text and the layout key, joined by bars. A missing id counts as empty, so
    // minutes that gain an id differ from before and are prefetched again. openDocument builds the
    // same string.
    const QString identity =
        m_model.storedId().value_or(QString()) + u'|' + m_model.minutes().text() + u'|' + layout.key();
    // Remembers the identity and tells whether it is new in one step, so a later signal for the
    // same minutes ends here.
    if (!setIfChanged(m_prefetched, identity))
        return;
    editor->prefetch({m_model.minutes().text(), m_model.title(), m_model.documentKey(), m_model.storedId(), layout});
}

// ---- The editor window ----

MinutesWordWindow::MinutesWordWindow(MeetingPageState& state, EditorView editorView,
                                     QWidget* parent, std::function<QWidget*(QWidget&, MeetingModel&)> oneDrive)
    : QWidget(parent), m_state(state), m_model(state.model())
{
    // The window is built whole and hidden parts are kept in place: the lost-lock line and the
    // kept-aside row wait for refresh to show them.
    setObjectName(QStringLiteral("MinutesWordWindow"));
    fillBackground(this, Palette::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setMinimumHeight(qRound(pt(60)));
    auto* inset = new QVBoxLayout(header);
    inset->setContentsMargins(qRound(pt(14)), qRound(pt(10)), qRound(pt(20)), qRound(pt(10)));
    auto* both = new QWidget(header);
    auto* lead = new QWidget(both);
    auto* row = new QHBoxLayout(lead);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(pt(12)));
    m_back = new RoundIconButton(DSIconName::chevronLeft, QStringLiteral("Back to the minutes"), lead);
    // Back and Save both end in closeEditor. The window stores nothing itself; what closing
    // involves is up to the page state.
    connect(m_back, &PlainPress::clicked, this, [this] { m_state.closeEditor(); });
    row->addWidget(m_back);
    // "Minutes" and " · title" run on as one title, with no gap of the row's between them.
    auto* title = new QHBoxLayout;
    title->setSpacing(0);
    KitText* minutes = kitLine(QStringLiteral("Minutes"), Fonts::figtree(15, QFont::DemiBold), Palette::ink, lead);
    title->addWidget(minutes);
    m_name = kitLine({}, Fonts::figtree(15), Palette::muted, lead);
    // The name takes the rest of the row, while "Minutes" before it keeps its own width.
    title->addWidget(m_name, 1);
    row->addLayout(title, 1);
    // OneDrive, then whether the minutes are saved, then Save; under the title where the window has no room beside it.
    auto* controls = new QWidget(both);
    auto* trail = new QHBoxLayout(controls);
    trail->setContentsMargins(0, 0, 0, 0);
    trail->setSpacing(qRound(pt(12)));
    // The button is optional twice over: the function may be unset, and it may return null.
    if (QWidget* button = oneDrive ? oneDrive(*this, m_model) : nullptr)
        trail->addWidget(button);
    m_saveState = kitLine({}, Fonts::figtree(14), Palette::teal, controls);
    trail->addWidget(m_saveState);
    m_save = new DSButton(QStringLiteral("Save"), std::nullopt, {true, 15, 40, 12, 15}, controls);
    connect(m_save, &DSButton::clicked, this, [this] { m_state.closeEditor(); });
    trail->addWidget(m_save);
    // The narrowest the title side may get: the back button, the 12 point gap, the word "Minutes"
    // and 120 points of the meeting's name. With less than that beside them, the controls go under
    // the title.
    const qreal leastLead = m_back->sizeHint().width() + pt(12) + minutes->sizeHint().width() + pt(kLeastName);
    new LeadTrailLayout(lead, controls, leastLead, pt(12), true, both);
    inset->addWidget(both);
    column->addWidget(header);
    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    fillBackground(rule, Palette::line);
    column->addWidget(rule);
    // The lock was lost while editing: the user keeps the editor and what they typed, and is told why.
    m_lockLost = kitWrapped({}, Fonts::figtree(14, QFont::Medium), Palette::danger, 0, this);
    m_lockLost->setObjectName(QStringLiteral("LockLost"));
    m_lockLost->hide();
    // Padded by a row of its own, which takes no room while the line is hidden.
    auto* lostRow = new QHBoxLayout;
    lostRow->setContentsMargins(qRound(pt(20)), qRound(pt(10)), qRound(pt(20)), qRound(pt(10)));
    lostRow->addWidget(m_lockLost);
    column->addLayout(lostRow);
    // An earlier unsaved edit of minutes replaced since was kept aside by the open: where it is, and a way there.
    m_keptRow = new QWidget(this);
    auto* kept = new QHBoxLayout(m_keptRow);
    kept->setContentsMargins(qRound(pt(20)), qRound(pt(10)), qRound(pt(20)), qRound(pt(10)));
    kept->setSpacing(qRound(pt(12)));
    m_kept = kitWrapped({}, Fonts::figtree(14, QFont::Medium), Palette::inkSoft, 0, m_keptRow);
    m_kept->setObjectName(QStringLiteral("KeptAside"));
    kept->addWidget(m_kept, 1);
    m_showKept = new TextLink(QStringLiteral("Show the file"),
                              {Fonts::figtree(14, QFont::DemiBold), Palette::cobalt, 0}, m_keptRow);
    // The path is asked for at the click, not remembered from when the row was shown, as it may
    // have changed or gone since.
    connect(m_showKept, &PlainPress::clicked, this, [this] {
        if (const QString path = keptAsidePath(); !path.isEmpty())
            m_model.revealFile(path);
    });
    kept->addWidget(m_showKept, 0, Qt::AlignTop);
    m_keptRow->hide();
    column->addWidget(m_keptRow);

    // The view can ask for the document through the callback. It goes straight to openNow, past
    // the identity test, so the same minutes can be opened a second time.
    QWidget* editor = m_model.editor() && editorView ? editorView(*m_model.editor(), [this] { openNow(); }) : nullptr;
    if (!editor) {
        auto* missing = new QWidget(this);
        auto* missingColumn = new QVBoxLayout(missing);
        missingColumn->setContentsMargins(0, qRound(pt(72)), 0, 0);
        KitText* words = kitWrapped(QStringLiteral("The minutes editor could not be started."), Fonts::figtree(15),
                                    Palette::inkSoft, 0, missing);
        words->setAlignment(Qt::AlignHCenter);
        missingColumn->addWidget(words);
        missingColumn->addStretch(1);
        // The message takes the editor's place, so m_editor is set in either case. keyPressEvent
        // and focusEditor use it without a test.
        editor = missing;
    }
    // editorView is not told of a parent, so the widget is adopted here and goes when the window
    // goes.
    editor->setParent(this);
    column->addWidget(editor, 1);
    m_editor = editor;
    // F6 out of the page lands on the header's first control.
    if (MinutesEditor* word = m_model.editor())
        connect(word, &MinutesEditor::headerFocusAsked, this, [this] {
            if (isVisible())
                m_back->setFocus(Qt::ShortcutFocusReason);
        });

    connect(&m_model, &MeetingModel::changed, this, &MinutesWordWindow::refresh);
    if (MeetingPeople* people = m_state.people())
        connect(people, &MeetingPeople::changed, this, &MinutesWordWindow::refresh);
    // Fills the texts. Opening the document waits, since refresh stops short of it while the
    // window is not visible.
    refresh();
}

QString MinutesWordWindow::lockLostLine() const { return m_lockLost->isHidden() ? QString() : m_lockLost->text(); }

QString MinutesWordWindow::keptAsidePath() const
{
    // The editor's open keeps a stale edit of its document; Edit keeps the page's own minutes.
    const MinutesEditor* editor = m_model.editor();
    // The editor's own kept file comes first; the model's is the answer when the editor has none
    // or there is no editor.
    return editor && !editor->keptAside().isEmpty() ? editor->keptAside() : m_model.keptAside();
}

QString MinutesWordWindow::keptAsideLine() const { return m_keptRow->isHidden() ? QString() : m_kept->text(); }

// The words beside Save, made from the editor's state alone. Without an editor nothing can have
// been stored through it, so the line says so.
QString MinutesWordWindow::saveStateText(const MinutesEditor* editor)
{
    if (!editor)
        return QStringLiteral("Not in History yet");
    switch (editor->saved()) {
    case MinutesEditor::Saved::unsaved:
        return QStringLiteral("Unsaved changes");
    case MinutesEditor::Saved::saving: return QStringLiteral("Saving\u2026");
    case MinutesEditor::Saved::failed: return QStringLiteral("Not saved");
    case MinutesEditor::Saved::clean:
    // Having no changes is not enough to read "Saved": the minutes must also be in History.
    case MinutesEditor::Saved::saved: return editor->inHistory() ? QStringLiteral("Saved") : QStringLiteral("Not in History yet");
    }
    return {};
}

QString MinutesWordWindow::shownSaveState() const { return m_saveState->text(); }

void MinutesWordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window counts as visible by now, so this refresh goes on to open the document, which
    // earlier ones put off.
    refresh();
    // refresh sends the meeting when the editor's status changes. A window shown again with an
    // editor that was ready all along sees no change, so it is sent here too; on a first show the
    // same values may go twice.
    sendMeetingIfReady();
}

// Tab goes round within this window. Returning true tells Qt the move was made, so it does not
// look for the next widget outside.
bool MinutesWordWindow::focusNextPrevChild(bool next)
{
    FocusTrap::cycle(this, next);
    return true;
}

void MinutesWordWindow::keyPressEvent(QKeyEvent* event)
{
    // Shift, Control and the keypad flag are allowed with F6. Any modifier left over, such as Alt,
    // sends the key to the base class.
    const Qt::KeyboardModifiers mods
        = event->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier);
    QWidget* focused = QApplication::focusWidget();
    // The page moves the keyboard on from its own parts.
    if (event->key() != Qt::Key_F6 || mods != Qt::NoModifier || (focused && m_editor->isAncestorOf(focused))) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // F6 enters the page at the ribbon, Shift+F6 at the document.
    focusEditor(event->modifiers() & Qt::ShiftModifier ? MinutesEditor::PagePart::document
                                                       : MinutesEditor::PagePart::ribbon);
}

void MinutesWordWindow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus on the window itself is passed on to the document. If the editor has no focus stop
    // yet, the window keeps it, and refresh tries again when the status turns ready.
    focusEditor(MinutesEditor::PagePart::document);
}

void MinutesWordWindow::focusEditor(MinutesEditor::PagePart part)
{
    // The first focus stop inside the editor's widget takes the keyboard; then the editor is asked
    // to move to the wanted part of its page. With no stop there, nothing changes.
    for (QWidget* stop : FocusTrap::stops(this))
        if (m_editor->isAncestorOf(stop)) {
            stop->setFocus(Qt::ShortcutFocusReason);
            if (MinutesEditor* editor = m_model.editor())
                editor->focusPage(part);
            return;
        }
}

void MinutesWordWindow::refresh()
{
    m_name->setText(QStringLiteral(" \u00B7 ") + m_model.title());
    // A long title beside the header's buttons ends in an ellipsis; the whole of it shows on hover.
    m_name->setToolTip(plainToolTip(QStringLiteral("Minutes") + m_name->text()));
    MinutesEditor* editor = m_model.editor();
    m_saveState->setText(saveStateText(editor));
    m_saveState->setColor(editor && editor->saved() == MinutesEditor::Saved::failed ? Palette::danger : Palette::teal);
    const QString lost = m_state.people() ? m_state.people()->lockLost() : QString();
    m_lockLost->setText(lost);
    m_lockLost->setVisible(!lost.isEmpty());
    const QString keptPath = keptAsidePath();
    m_kept->setText(keptPath.isEmpty() ? QString() : meeting::keptAsideNotice(QFileInfo(keptPath).fileName()));
    m_keptRow->setVisible(!keptPath.isEmpty());
    // The texts above are kept up to date even in a hidden window; opening and focusing wait until
    // it is shown.
    if (!isVisible())
        return;
    openDocument();
    if (editor) {
        const int status = int(editor->status());
        // The model's signal comes for many reasons, so the status is compared with the last one
        // seen. The transcript then goes out when the editor turns ready and not at every change.
        // An empty m_lastStatus makes the first pass count as a change.
        if (!m_lastStatus || *m_lastStatus != status) {
            m_lastStatus = status;
            sendMeetingIfReady();
            // Opened before its page could take the keyboard, the window or the page still waiting holds it: the
            // document takes it now that it shows.
            QWidget* focused = QApplication::focusWidget();
            // The keyboard is moved only if it is already on this window or inside the editor, so
            // someone using the header's buttons is not pulled away.
            if (editor->status() == MinutesEditor::Status::ready
                && (hasFocus() || (focused && m_editor->isAncestorOf(focused))))
                focusEditor(MinutesEditor::PagePart::document);
        }
    }
}

// Opens the current minutes once for each new identity. refresh calls it on every signal while the
// window is visible, so without the comparison the editor would reload at each one.
void MinutesWordWindow::openDocument()
{
    MinutesEditor* editor = m_model.editor();
    if (!editor || !m_model.result())
        return;
    const DownloadLayout layout = m_model.downloadLayout();
    const QString identity =
        m_model.storedId().value_or(QString()) + u'|' + m_model.minutes().text() + u'|' + layout.key();
    // Stored before the opening starts, so a signal that arrives while it runs does not start a
    // second one.
    if (!setIfChanged(m_opened, identity))
        return;
    openNow();
}

void MinutesWordWindow::openNow()
{
    MinutesEditor* editor = m_model.editor();
    // Tested again because the view's callback arrives here without passing through openDocument.
    if (!editor || !m_model.result())
        return;
    // Gathers the text, title, keys and layout as they are now and moves them into the task, so
    // later changes to the model do not reach an opening under way.
    MinutesDocument document{m_model.minutes().text(), m_model.title(), m_model.documentKey(), m_model.storedId(),
                             m_model.downloadLayout()};
    // The editor's own task: it runs to its end even when the window goes.
    QCoro::Task<void> opening = editor->open(std::move(document));
    detached(editor, std::move(opening), "minutes editor open");
}

void MinutesWordWindow::sendMeetingIfReady()
{
    MinutesEditor* editor = m_model.editor();
    // Three things must hold: there is an editor, its page is ready and the window is visible.
    // Whichever comes last, showEvent or a change of status seen by refresh leads here again.
    if (!editor || editor->status() != MinutesEditor::Status::ready || !isVisible())
        return;
    // Without a result the title still goes out, with an empty list in place of the segments.
    editor->setMeeting(m_model.title(),
                       meeting::editorTranscript(m_model.result() ? m_model.result()->segments
                                                                  : QList<NativeTranscriptSegment>()));
}

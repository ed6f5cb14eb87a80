/*
 * Shows one of three screens in a frame: the main form, the transcript picker or the layout steps.
 * GetMinutesForm holds what is chosen and which screen is due; controls mostly just call its
 * setters, and its changed signal runs sync. That either builds a new frame through frameFor or,
 * with the main form already up, lets refreshMain renew the parts whose key texts differ. Each new
 * frame starts with clearMainPointers, because the content widgets go away with the old one. The
 * path ends in write, which closes the dialog before the minutes are started.
 */
#include "minutes/generation/views/GetMinutesDialog.h"

#include "minutes/generation/views/AddTranscriptView.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutDialog.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/Detached.h"
#include "ui/DSDialog.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMainWidth = 640;
constexpr int kAddWidth = 600;
constexpr int kFocusDelayMs = 200; // the brief's field takes the focus once the dialog has settled

// The format supplies the name kept in the form, while title and line are only the words on the
// chip.
struct FormatInfo {
    MinutesFormat format;
    const char* title;
    const char* line;
};
// The order here is the order of the chips from left to right.
constexpr FormatInfo kFormats[] = {
    {MinutesFormat::committee, "Committee", "Agenda, findings"},
    {MinutesFormat::board, "Board", "Quorum, interests"},
    {MinutesFormat::agm, "AGM / EGM", "Proxies, votes"},
    {MinutesFormat::summary, "Summary", "One page"},
};

PillStyle textLink()
{
    PillStyle style;
    style.text = Palette::cobalt;
    style.font = Fonts::figtree(14, QFont::DemiBold);
    style.padding = 4;
    style.height = 30;
    return style;
}

// The brief's one-line field in its frame; the border turns cobalt while the field has the focus.
class BriefBox : public QWidget {
public:
    // The box watches the field through an event filter because focus events go to the field and
    // not to the widget around it.
    explicit BriefBox(QLineEdit* field) : m_field(field)
    {
        setFixedHeight(46);
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // The base returns false, so the field still gets its focus event; returning true here
        // would swallow it.
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus is read at paint time, so there is no separate flag to keep in step with it.
        painter.setPen(QPen(m_field->hasFocus() ? Palette::cobalt : Palette::lineStrong, 1));
        painter.setBrush(Palette::white);
        // The half pixel inset puts the 1 pixel pen on whole pixels: in a box 46 high the outline
        // runs from 0.5 to 45.5 and fills exactly the first and the last pixel row.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QLineEdit* m_field;
};

// The row of the brief's chips: no chip is wider than the row, so a long line is cut short with an ellipsis and its
// remove button stays in view.
class ChipRow : public QWidget {
public:
    void cap(QWidget* chip) const
    {
        // A row of width 0 would squeeze the chip to nothing; such a chip gets its limit from
        // resizeEvent once the row has a size.
        if (width() > 0)
            chip->setMaximumWidth(width());
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Direct children only, because the chips are laid out straight in this row.
        for (InstructionChip* chip : findChildren<InstructionChip*>(Qt::FindDirectChildrenOnly))
            chip->setMaximumWidth(width());
    }
};

// Empties a layout so that it can be filled again; the layout itself and the widget it belongs to
// stay.
void retireLayoutItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The widget may be the very chip whose press led here, so it is deleted only when
            // control is back in the event loop. Until then it remains a child of its parent, and
            // hiding it keeps it off the screen and marks it for the lists of chips below.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt passes the item to the caller, and deleting a widget's item does not delete the
        // widget.
        delete item;
    }
}

// The light cobalt pill of the dialog's own small actions (add a transcript, add a line of the brief).
PillStyle softPill()
{
    PillStyle soft;
    soft.fill = Palette::cobaltSoft;
    soft.text = Palette::cobalt;
    soft.font = Fonts::figtree(14, QFont::DemiBold);
    soft.radius = 10;
    soft.height = 36;
    return soft;
}

} // namespace

GetMinutesDialog::GetMinutesDialog(const GetMinutesContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_form(new GetMinutesForm(context.minutes, context.clock, this))
    , m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    connect(m_form, &GetMinutesForm::changed, this, &GetMinutesDialog::sync);
    sync();
    // Loaded only when the store has no layout yet. The dialog does not wait for it: the template
    // card stays hidden for as long as the form resolves no layout.
    if (!context.layout.store.layout())
        detached(this, context.layout.store.load(), "layout load for the get-minutes dialog");
}

GetMinutesDialog::~GetMinutesDialog() = default;

// Decides between a new frame and a refresh. Going from the Template step to the Letterhead step
// keeps the same kind of frame but changes the step, so it is framed again; typing in the brief
// changes neither and ends in refreshMain.
void GetMinutesDialog::sync()
{
    const GetMinutesForm::Shown shown = m_form->shown();
    const Framed wanted = shown == GetMinutesForm::Shown::main ? Framed::main
        : shown == GetMinutesForm::Shown::add                  ? Framed::add
                                                               : Framed::layout;
    if (wanted != m_framed || (wanted == Framed::layout && m_form->step() != m_framedStep)) {
        frameFor(shown);
        // Nothing is left to do here, because frameFor refreshes the main form itself after
        // building it.
        return;
    }
    if (m_framed == Framed::main)
        refreshMain();
}

// Forgets the content of the current frame without deleting the widgets, which go with the frame
// later in frameFor. A pointer to a new content widget has to be reset here as well, since null is
// how the other methods tell that a part is not on screen.
void GetMinutesDialog::clearMainPointers()
{
    // With empty keys the next refreshMain fills the new widgets even when the form's values are
    // the same as before.
    m_sourcesKey.clear();
    m_layoutKey.clear();
    m_briefKey.clear();
    m_briefBuilt = false;
    m_sources = nullptr;
    m_sourceRows.reset();
    m_addTranscript = nullptr;
    m_chips.clear();
    m_layoutHolder = m_layoutCard = nullptr;
    m_templateChange = m_letterheadButton = nullptr;
    m_briefChips = m_suggestions = nullptr;
    m_briefField = nullptr;
    m_briefAdd = nullptr;
    m_attendance = m_actions = m_appendix = nullptr;
    m_write = nullptr;
    m_addView = nullptr;
    m_stepsView = nullptr;
}

// Builds the content for the wanted screen, records in m_framed and m_framedStep what is shown,
// and only then swaps the old frame for the new one. The two records are what sync compares with;
// without them each change of the form would build the frame again.
void GetMinutesDialog::frameFor(GetMinutesForm::Shown shown)
{
    clearMainPointers();
    DSDialog::Options options;
    QString title;
    QWidget* content = nullptr;
    if (shown == GetMinutesForm::Shown::layout) {
        // The form must have a step whenever it shows the layout.
        const LayoutStep step = *m_form->step();
        // The steps keep their state while they move between themselves; a new visit starts afresh.
        if (!m_steps || m_framed != Framed::layout) {
            if (m_steps)
                m_steps->deleteLater();
            m_steps = new LayoutSteps(m_context.layout.store, step, m_form->pick(), m_form->format(), this);
            // The signal counts only while its sender is still the current m_steps, since a
            // replaced one lives on until the event loop deletes it. The test for a step keeps a
            // late change from reopening the steps after they were finished or cancelled.
            connect(m_steps, &LayoutSteps::changed, this, [this, steps = m_steps] {
                if (m_steps == steps && m_form->step())
                    m_form->setStep(steps->step());
            });
            connect(m_steps, &LayoutSteps::done, this, [this](const LayoutPick& pick) {
                // The pick goes in before the step is cleared, because clearing it brings back the
                // main form, which should already show the new pick.
                m_form->setPick(pick);
                m_form->setStep(std::nullopt);
            });
            // Leaves the form's pick as it was.
            connect(m_steps, &LayoutSteps::cancelled, this, [this] { m_form->setStep(std::nullopt); });
        } else if (m_steps->step() != step) {
            // Reached when the form's step was set first, so the kept steps have to follow. When
            // the move began in m_steps, both already agree.
            m_steps->setStep(step);
        }
        title = m_steps->title();
        if (step == LayoutStep::Template)
            options.subtitle = QStringLiteral("The Word document these minutes are written into.");
        else if (step == LayoutStep::Letterhead)
            options.subtitle = QStringLiteral("For these minutes. Your template still does the writing.");
        options.width = m_steps->width();
        options.top = 28;
        // The step is copied, which stays right because each step gets its own frame. Where an
        // earlier step exists the move goes through m_steps, whose changed signal passes it on to
        // the form; otherwise clearing the step leads back to the main form.
        options.onBack = [this, step] {
            const std::optional<LayoutStep> back = GetMinutesForm::backStep(step);
            if (back && m_steps)
                m_steps->setStep(*back);
            else
                m_form->setStep(std::nullopt);
        };
        m_stepsView = new LayoutStepsView(m_context.layout, *m_steps);
        content = m_stepsView;
        m_framedStep = step;
        m_framed = Framed::layout;
    } else {
        // The steps are dropped on leaving, so the next visit makes new ones. done and cancelled
        // can lead here while m_steps is still emitting, hence the delayed deletion; the null
        // makes the handler of its changed signal ignore it from now on.
        if (m_steps) {
            m_steps->deleteLater();
            m_steps = nullptr;
        }
        m_framedStep.reset();
        options.top = 24;
        if (shown == GetMinutesForm::Shown::add) {
            title = QStringLiteral("Add a transcript");
            options.width = kAddWidth;
            options.onBack = [this] { m_form->setAdding(false); };
            m_addView = new AddTranscriptView(m_context.history, m_context.minutes, m_context.clock);
            connect(m_addView, &AddTranscriptView::back, this, [this] { m_form->setAdding(false); });
            connect(m_addView, &AddTranscriptView::add, this, [this](const QList<NativeTranscriptHistoryItem>& items) {
                // The sources are added before the screen changes, so the main form is built with
                // them already in the list.
                m_context.minutes.addSources(items);
                m_form->setAdding(false);
            });
            content = m_addView;
            m_framed = Framed::add;
        } else {
            title = QStringLiteral("Get minutes");
            options.width = kMainWidth;
            content = buildMain();
            m_framed = Framed::main;
        }
    }
    auto* frame = new DSDialog(title, options);
    frame->setContent(content);
    // Only buildMain sets this after clearMainPointers emptied it, so the foot exists on the main
    // form alone.
    if (m_write) {
        // Write stays in view below the form when the form scrolls.
        auto* foot = new QWidget;
        auto* footColumn = new QVBoxLayout(foot);
        footColumn->setContentsMargins(0, 18 + 3, 0, 0);
        footColumn->addWidget(m_write);
        frame->setFoot(foot);
    }
    // The press that asked for the new screen may come from a control inside the old frame, so
    // that frame is hidden at once but deleted later. On the first call there is none.
    if (m_frame) {
        m_outer->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_frame = frame;
    m_outer->addWidget(frame);
    // buildMain leaves the source rows, the layout card and the chips of the brief empty; they are
    // filled here, with the new frame in place.
    if (m_framed == Framed::main)
        refreshMain();
    // The screens differ in width and height, so the dialog takes the size of the new one.
    adjustSize();
}

// Builds the fixed skeleton of the main form. What depends on changing values is left to
// refreshMain, so this runs once for each main frame.
QWidget* GetMinutesDialog::buildMain()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(buildSources());
    column->addWidget(buildFormat());
    // Template and letterhead, once the firm's layout is in.
    m_layoutHolder = new QWidget;
    auto* holder = new QVBoxLayout(m_layoutHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // The holder keeps the card's place between the format and the brief, and stays hidden until
    // refreshLayoutCard has something to put in it.
    m_layoutHolder->hide();
    column->addWidget(m_layoutHolder);
    column->addWidget(buildBrief());
    column->addWidget(buildSwitches());

    // Write.
    m_write = new LineButton(m_form->writeTitle(), {.navy = true, .full = true, .height = 48, .size = 17});
    // The button is not added to this column: frameFor places it in the frame's foot.
    connect(m_write, &PlainPress::clicked, this, &GetMinutesDialog::write);

    // The field is also the timer's context object, so if it is deleted within the delay, for
    // instance because another screen was opened, the call is dropped.
    QTimer::singleShot(kFocusDelayMs, m_briefField, [field = m_briefField] { field->setFocus(Qt::OtherFocusReason); });
    return body;
}

QWidget* GetMinutesDialog::buildSources()
{
    auto* sources = new QWidget;
    auto* sourcesColumn = new QVBoxLayout(sources);
    sourcesColumn->setContentsMargins(0, 0, 0, 0);
    sourcesColumn->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->addWidget(new SectionHead(QStringLiteral("Transcripts"), QStringLiteral("Written up as one meeting, in this order.")),
                    0, Qt::AlignBottom);
    head->addStretch(1);
    PillStyle soft = softPill();
    soft.icon = DSIconName::plus;
    m_addTranscript = new PillButton(QStringLiteral("Add a transcript"), soft);
    connect(m_addTranscript, &PlainPress::clicked, this, [this] { m_form->setAdding(true); });
    head->addWidget(m_addTranscript, 0, Qt::AlignBottom);
    sourcesColumn->addLayout(head);
    m_sources = new RuledCard(12, Palette::line);
    // The cast is not verified at run time: it relies on the card's layout being a QVBoxLayout.
    m_sourceRows = std::make_unique<KeyedRows<SourceRowView>>(static_cast<QVBoxLayout*>(m_sources->layout()));
    sourcesColumn->addWidget(m_sources);
    return sources;
}

// Makes one chip for each entry of kFormats. A press only sets the form's format; which chip looks
// selected is decided in refreshMain.
QWidget* GetMinutesDialog::buildFormat()
{
    auto* format = new QWidget;
    auto* formatColumn = new QVBoxLayout(format);
    formatColumn->setContentsMargins(0, 0, 0, 0);
    formatColumn->setSpacing(10);
    formatColumn->addWidget(kitLine(QStringLiteral("Format"), Fonts::figtree(16, QFont::DemiBold), Palette::ink));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const FormatInfo& info : kFormats) {
        auto* chip = new FormatChip(QString::fromUtf8(info.title), QString::fromUtf8(info.line));
        const QString name = minutesFormatName(info.format);
        connect(chip, &PlainPress::clicked, this, [this, name] { m_form->setFormat(name); });
        // Kept on the chip so that refreshMain can compare it with the form's format without a
        // second table.
        chip->setProperty("templateName", name);
        m_chips.append(chip);
        chips->addWidget(chip, 1);
    }
    formatColumn->addLayout(chips);
    return format;
}

QWidget* GetMinutesDialog::buildBrief()
{
    auto* brief = new QWidget;
    auto* briefColumn = new QVBoxLayout(brief);
    briefColumn->setContentsMargins(0, 0, 0, 0);
    briefColumn->setSpacing(10);
    briefColumn->addWidget(new SectionHead(QStringLiteral("Brief the AI"),
                                           QStringLiteral("Names, spellings, what to leave out. It follows these while writing.")));
    m_briefChips = new ChipRow;
    // Constructing the layout with the widget installs it there, so the widget owns it and
    // refreshBrief reaches it through layout().
    new FlowLayout(m_briefChips, 8);
    briefColumn->addWidget(m_briefChips);
    m_briefField = new QLineEdit;
    m_briefField->setFrame(false);
    m_briefField->setPlaceholderText(QStringLiteral("Tell the AI what to follow\u2026"));
    m_briefField->setAccessibleName(QStringLiteral("Tell the AI what to follow"));
    m_briefField->setFont(Fonts::figtree(15));
    QPalette fieldPalette = m_briefField->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, Palette::placeholder);
    fieldPalette.setColor(QPalette::Text, Palette::ink);
    fieldPalette.setColor(QPalette::Base, Palette::white);
    m_briefField->setPalette(fieldPalette);
    // The draft lives in the form, so half-typed text survives a visit to another screen, which
    // discards this field.
    m_briefField->setText(m_form->draft());
    // textEdited reports typing only, so a setText from refreshMain does not come back to the form
    // as an edit.
    connect(m_briefField, &QLineEdit::textEdited, m_form, &GetMinutesForm::setDraft);
    // Return takes the same path as the Add button.
    connect(m_briefField, &QLineEdit::returnPressed, m_form, &GetMinutesForm::addDraft);
    auto* box = new BriefBox(m_briefField);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(14, 6, 6, 6);
    boxRow->setSpacing(8);
    boxRow->addWidget(m_briefField, 1);
    PillStyle add = softPill();
    add.font = Fonts::figtree(13, QFont::DemiBold);
    add.radius = 9;
    add.height = 34;
    add.width = 48;
    m_briefAdd = new PillButton(QStringLiteral("Add"), add);
    connect(m_briefAdd, &PlainPress::clicked, m_form, &GetMinutesForm::addDraft);
    boxRow->addWidget(m_briefAdd);
    briefColumn->addWidget(box);
    m_suggestions = new QWidget;
    new FlowLayout(m_suggestions, 6);
    briefColumn->addWidget(m_suggestions);
    return brief;
}

// Each switch reads its starting state from the form here and reports to it from then on.
// refreshMain does not touch the switches.
QWidget* GetMinutesDialog::buildSwitches()
{
    auto* switches = new QWidget;
    auto* grid = new QGridLayout(switches);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(0);
    // The setter is a generic parameter because it receives pointers to different member functions
    // of the form, which connect takes directly.
    const auto addSwitch = [&](const QString& label, bool on, int row, int col, auto setter) {
        auto* cell = new QWidget;
        cell->setMinimumHeight(40);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(kitLine(label, Fonts::figtree(15), Palette::ink));
        line->addStretch(1);
        auto* toggle = new DSSwitch(on);
        toggle->setAccessibleName(label);
        connect(toggle, &DSSwitch::toggled, m_form, setter);
        line->addWidget(toggle);
        grid->addWidget(cell, row, col);
        return toggle;
    };
    m_attendance = addSwitch(QStringLiteral("Attendance and apologies"), m_form->attendance(), 0, 0,
                             &GetMinutesForm::setAttendance);
    m_actions = addSwitch(QStringLiteral("Action items with owners"), m_form->actions(), 0, 1, &GetMinutesForm::setActions);
    m_appendix = addSwitch(QStringLiteral("Transcript as an appendix"), m_form->appendix(), 1, 0,
                           &GetMinutesForm::setAppendix);
    // Equal stretch makes both columns the same share of the width, whatever the length of their
    // labels.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return switches;
}

// Compares a key text for the sources, the layout and the brief with the one from the last build
// and rebuilds only where they differ. The selected format, the draft and the button states are
// cheap and are set on every call.
void GetMinutesDialog::refreshMain()
{
    if (!m_sources)
        return;
    // Only the parts whose inputs changed are built again, so typing in the brief rebuilds nothing.
    QString sourcesKey;
    // The separators keep neighbouring fields apart: name "AB" with detail "C" gives another key
    // than "A" with "BC". The order of the rows is part of the key, so moving one counts as a
    // change.
    for (const GetMinutesForm::SourceRow& row : m_form->sourceRows())
        sourcesKey += row.name + u'\x1f' + row.detail + u'\x1f' + row.id.value_or(QString()) + u'\x1e';
    if (sourcesKey != m_sourcesKey) {
        m_sourcesKey = sourcesKey;
        refreshSources();
    }
    for (FormatChip* chip : m_chips)
        chip->setSelected(chip->property("templateName").toString() == m_form->format());
    QString layoutKey;
    if (const std::optional<LayoutResult> r = m_form->resolved()) {
        // A resolved result has to go together with a loaded layout, because the store's layout is
        // dereferenced without a test.
        const MinutesLayoutData& layout = *m_context.layout.store.layout();
        // The key must contain each value that refreshLayoutCard shows or branches on. A new input
        // to the card that is missing here would leave the old card standing.
        layoutKey = r->templateRef + u'\x1f' + r->templateName + u'\x1f' + r->letterhead + u'\x1f'
            + QString::number(r->own) + QString::number(r->templateHead) + QString::number(layout.templates.isEmpty())
            + QString::number(layout.letterhead.preview.has_value()) + r->builtin;
    }
    // The second test asks that a card exist exactly when there is a key, so it is also built or
    // removed when the key text alone shows no difference.
    if (layoutKey != m_layoutKey || (m_layoutCard == nullptr) != layoutKey.isEmpty()) {
        m_layoutKey = layoutKey;
        refreshLayoutCard();
    }
    const QString briefKey = m_form->brief().join(u'\x1e');
    // A brief without lines has an empty key, the same as the cleared one. m_briefBuilt tells the
    // two apart, so the suggestions are also built for an empty brief.
    if (briefKey != m_briefKey || !m_briefBuilt) {
        m_briefKey = briefKey;
        m_briefBuilt = true;
        refreshBrief();
    }
    // setText moves the cursor to the end and clears the undo history, so it is called only when
    // the draft differs, as after a change made by code. While the user types, both texts already
    // agree.
    if (m_briefField->text() != m_form->draft())
        m_briefField->setText(m_form->draft());
    m_briefAdd->setEnabled(m_form->canAddDraft());
    m_write->setTitle(m_form->writeTitle());
}

void GetMinutesDialog::refreshSources()
{
    const QList<GetMinutesForm::SourceRow> rows = m_form->sourceRows();
    // The prefix keeps the keys distinct: a meeting whose id happened to be "this" would get
    // "meeting:this" and not collide with the row that has no id.
    const auto key = [](const GetMinutesForm::SourceRow& row) {
        return row.id ? QStringLiteral("meeting:") + *row.id : QStringLiteral("this");
    };
    // The update callback is empty because a row's number depends on its final position; the loop
    // after this call sets number, name and detail for new and kept rows alike.
    m_sourceRows->show(
        rows, key,
        [this](const GetMinutesForm::SourceRow& source) {
            auto* row = new SourceRowView(source.thisMeeting, source.id.has_value());
            // Found by what it is when pressed: the row moves.
            connect(row, &SourceRowView::upClicked, this, [this, row] {
                // Besides the first row, which has nowhere to go, the test also rules out -1, the
                // result for a row that is no longer listed. A row at index 2 calls moveUp(2).
                if (const qsizetype at = m_sourceRows->rows().indexOf(row); at > 0)
                    m_form->moveUp(at);
            });
            // Removal works by meeting id, so a row without one gets no connection. The id is
            // copied because the connection outlives the source passed in.
            if (source.id)
                connect(row, &SourceRowView::removeClicked, this,
                        [this, id = *source.id] { m_context.minutes.removeSource(id); });
            return row;
        },
        [](SourceRowView&, const GetMinutesForm::SourceRow&) {});
    // Numbered once the rows are in order.
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_sourceRows->rows().at(i)->setRow(int(i) + 1, rows.at(i).name, rows.at(i).detail);
}

// Throws the old card away and builds a new one from the resolved layout, or hides the holder when
// there is none.
void GetMinutesDialog::refreshLayoutCard()
{
    retireLayoutItems(m_layoutHolder->layout());
    // These pointed into the section just retired, so they are cleared before the early return
    // below.
    m_layoutCard = nullptr;
    m_templateChange = m_letterheadButton = nullptr;
    const std::optional<LayoutResult> r = m_form->resolved();
    if (!r) {
        m_layoutHolder->hide();
        return;
    }
    m_layoutHolder->show();
    const MinutesLayoutData& layout = *m_context.layout.store.layout();
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(kitLine(QStringLiteral("Template"), Fonts::figtree(16, QFont::DemiBold), Palette::ink));
    auto* card = new RuledCard(14, Palette::fill);
    m_layoutCard = card;

    auto* templateRow = new QWidget;
    auto* line = new QHBoxLayout(templateRow);
    line->setContentsMargins(14, 12, 12, 12);
    line->setSpacing(12);
    line->addWidget(new TemplateIcon(r->own, r->builtin));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kitLine(r->templateName, Fonts::figtree(15, QFont::DemiBold), Palette::ink));
    texts->addWidget(kitLine(r->own ? QStringLiteral("Your Word template") : QStringLiteral("Boardlyn template"),
                             Fonts::figtree(13), Palette::muted));
    line->addLayout(texts, 1);
    line->addSpacing(8);
    m_templateChange = new PillButton(QStringLiteral("Change"), textLink());
    connect(m_templateChange, &PlainPress::clicked, this, [this] { m_form->setStep(LayoutStep::Template); });
    line->addWidget(m_templateChange);
    // The upload is offered only while the firm has no template stored and the one in use is not
    // its own; otherwise Change is the way to the templates.
    if (layout.templates.isEmpty() && !r->own) {
        auto* upload = new LineButton(QStringLiteral("Use my Word template"),
                                      LineButtonStyle{DSIconName::upload, false, false, 36, 14});
        connect(upload, &PlainPress::clicked, this, [this] { m_form->setStep(LayoutStep::TemplateUpload); });
        line->addWidget(upload);
    }
    card->addRow(templateRow);

    auto* letterRow = new QWidget;
    auto* letterLine = new QHBoxLayout(letterRow);
    letterLine->setContentsMargins(14 + 64, 8, 12, 8);
    letterLine->setSpacing(10);
    const GetMinutesForm::LetterheadText words = GetMinutesForm::letterheadText(*r);
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setFont(Fonts::figtree(13));
    // Service text (a template's name) goes in escaped: the label renders markup only for the strong word.
    label->setText(QStringLiteral("<span style=\"color:%1\">Letterhead: <b style=\"color:%2\">%3</b>%4</span>")
                       .arg(Palette::muted.name(), Palette::ink.name(), words.value.toHtmlEscaped(),
                            words.rest.toHtmlEscaped()));
    label->setObjectName(QStringLiteral("letterheadText"));
    letterLine->addWidget(label, 1);
    // Only with no letterhead chosen and none stored does the button say "Add letterhead" and open
    // LetterheadAdd. If a preview is stored but the choice is "none", it says "Change" and opens
    // Letterhead, where the stored one can be picked.
    const bool add = r->letterhead == QLatin1String("none") && !layout.letterhead.preview;
    m_letterheadButton = new PillButton(add ? QStringLiteral("Add letterhead") : QStringLiteral("Change"), textLink());
    // The copied flag cannot go stale: both values behind it are in the layout key, so a change to
    // either builds a new card.
    connect(m_letterheadButton, &PlainPress::clicked, this, [this, add] {
        m_form->setStep(add ? LayoutStep::LetterheadAdd : LayoutStep::Letterhead);
    });
    letterLine->addWidget(m_letterheadButton);
    card->addRow(letterRow);
    column->addWidget(card);
    m_layoutHolder->layout()->addWidget(section);
    // Made afresh, the card's controls would come last: Tab reaches them where the card shows.
    placeTabStops(tabStopBefore(m_layoutHolder->layout()), tabStops(section));
}

// Rebuilds the brief's chips and the suggestions together, since a suggestion that is pressed
// becomes a line of the brief.
void GetMinutesDialog::refreshBrief()
{
    // A chip pressed from the keyboard goes with its line (into the brief, or out of it): the focus goes back to the
    // brief's field rather than to the top of the dialog.
    QWidget* focused = QApplication::focusWidget();
    // Tested before any chip is retired, because Qt moves the focus on as soon as the focused
    // widget is hidden and the answer would be lost.
    const bool chipFocused = focused && (m_briefChips->isAncestorOf(focused) || m_suggestions->isAncestorOf(focused));
    if (chipFocused)
        m_briefField->setFocus(Qt::OtherFocusReason);
    retireLayoutItems(m_briefChips->layout());
    for (const QString& line : m_form->brief()) {
        auto* chip = new InstructionChip(line);
        // The cast holds because buildBrief creates m_briefChips as a ChipRow. The cap is set here
        // because adding a chip need not resize the row, and only a resize would set it otherwise.
        static_cast<ChipRow*>(m_briefChips)->cap(chip);
        // The line's text, not its position, names what to remove, so the connection does not
        // depend on the order of the chips.
        connect(chip, &InstructionChip::removeClicked, this, [this, line] { m_form->removeInstruction(line); });
        m_briefChips->layout()->addWidget(chip);
    }
    // A hidden widget takes neither room nor spacing in the column, so an empty brief leaves no
    // gap above the field.
    m_briefChips->setVisible(!m_form->brief().isEmpty());
    // The suggestions are renewed only when the lines of the brief change, because the key in
    // refreshMain contains nothing else.
    retireLayoutItems(m_suggestions->layout());
    PillStyle suggestion;
    suggestion.fill = Palette::white;
    suggestion.border = Palette::lineStrong;
    suggestion.text = Palette::ink;
    suggestion.font = Fonts::figtree(13, QFont::Medium);
    suggestion.radius = 16;
    suggestion.height = 32;
    for (const QString& line : m_form->suggestions()) {
        auto* chip = new PillButton(line, suggestion);
        connect(chip, &PlainPress::clicked, this, [this, line] { m_form->addInstruction(line); });
        m_suggestions->layout()->addWidget(chip);
    }
    m_suggestions->setVisible(!m_form->suggestions().isEmpty());
    // Made afresh, the chips would come last: Tab reaches them where they show, the brief's before the suggestions.
    placeTabStops(tabStopBefore(m_briefChips->layout()), tabStops(m_briefChips));
    placeTabStops(tabStopBefore(m_suggestions->layout()), tabStops(m_suggestions));
}

// Lists the chips now in use, and nothing while another screen is shown, since m_briefChips is
// null then.
QList<InstructionChip*> GetMinutesDialog::instructionChips() const
{
    QList<InstructionChip*> out;
    if (m_briefChips) {
        for (InstructionChip* chip : m_briefChips->findChildren<InstructionChip*>(Qt::FindDirectChildrenOnly)) {
            // Retired chips remain children until the event loop deletes them, and being hidden
            // sets them apart. isVisible would not do: it is also false for every chip while the
            // dialog itself is not on screen.
            if (!chip->isHidden())
                out.append(chip);
        }
    }
    return out;
}

QList<PillButton*> GetMinutesDialog::suggestionChips() const
{
    QList<PillButton*> out;
    if (m_suggestions) {
        for (PillButton* chip : m_suggestions->findChildren<PillButton*>(Qt::FindDirectChildrenOnly)) {
            // Leaves out retired suggestions in the same way as instructionChips does.
            if (!chip->isHidden())
                out.append(chip);
        }
    }
    return out;
}

// Searches by object name at any depth, because the buttons sit inside the source rows and not
// directly in the card.
QList<SquareIconButton*> GetMinutesDialog::moveUpButtons() const
{
    QList<SquareIconButton*> out;
    if (m_sources) {
        for (SquareIconButton* b : m_sources->findChildren<SquareIconButton*>(QStringLiteral("moveUp"))) {
            // isHidden tells only whether the widget itself was hidden, so the parent is tested
            // too: a button in a hidden row does not count as hidden.
            if (!b->isHidden() && !b->parentWidget()->isHidden())
                out.append(b);
        }
    }
    return out;
}

QList<SquareIconButton*> GetMinutesDialog::removeButtons() const
{
    QList<SquareIconButton*> out;
    if (m_sources) {
        for (SquareIconButton* b : m_sources->findChildren<SquareIconButton*>(QStringLiteral("remove"))) {
            // Here the parent's state alone decides whether the button is listed.
            if (!b->parentWidget()->isHidden())
                out.append(b);
        }
    }
    return out;
}

void GetMinutesDialog::write()
{
    // Closing the dialog deletes it: everything the meeting needs is copied out first.
    const GetMinutesChoice choice = m_form->choice();
    // The reference is taken while m_context still exists; after closeIf no member of the dialog
    // may be used, only these locals.
    MeetingMinutes& minutes = m_context.minutes;
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    // The token makes the presenter close this dialog and no other. Without a presenter nothing is
    // closed, and the minutes are started all the same.
    if (DeskDialogs* presenter = DeskDialogs::presenterOf(this, &token))
        presenter->closeIf(token);
    minutes.writeMinutes(choice);
}

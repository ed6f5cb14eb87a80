/*
 * Builds the summary tab and the actions tab of a meeting and keeps both in step with its model. A
 * tab's constructor lays out the fixed widgets, connects the model's changed signal to refresh(),
 * then calls refresh() itself, so first display and later updates take the same path. Presses go
 * the other way: a tick, an assignment or a search calls the model, and the widgets follow when it
 * announces the change. The summary tab remakes its open items when their texts differ, while the
 * actions tab matches rows to items by key and sets them again. The model, clipboard, opener and
 * clock are held by reference and have to outlive the tabs.
 */
#include "meeting/views/MeetingTabs.h"

#include "book/DisplayHelpers.h"
#include "meeting/MeetingModel.h"
#include "meeting/MeetingPageState.h"
#include "meeting/MeetingText.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "sharing/SharingText.h"
#include "sharing/views/ActionAssignChip.h"
#include "ui/DSBrandMark.h"
#include "ui/FieldLeft.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PopupPlace.h"
#include "ui/TitledPress.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Service text, wrapped and never read as rich text.
QLabel* plainText(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
{
    auto* label = plainLabel(text, font, colour, parent);
    label->setWordWrap(true);
    return label;
}

// Empties the layout but keeps it for new rows. A layout item does not own its widget, so both are
// deleted; for a spacer widget() is null and that delete does nothing. Widgets inside a nested
// layout would stay behind. The widgets go at once, so this must not run from a signal of one of
// them.
void deleteLayoutItems(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// A tab's white scrolling body: a column with room at its foot, headed by a 76-point row whose lead (the tab's
// title) sits beside its trail (the buttons) while both fit, and over it otherwise.
struct TabFrame {
    // The tabs unpack this struct by position, and lead and trail have the same type: swapping two
    // fields here could compile and still put the title among the buttons.
    QWidget* body;
    QVBoxLayout* column;
    QWidget* header;
    QHBoxLayout* lead;
    // Its parentWidget() holds the whole group of buttons, which lets a tab hide them in one call.
    QHBoxLayout* trail;
    // Kept so that a tab can say, through setLeastLead, how much width its title needs before the
    // buttons go below.
    LeadTrailLayout* row;
};

// Sets up the scroll area and makes the header without placing it: the caller fills lead and trail
// and adds the header to the column before its other content.
TabFrame tabFrame(QScrollArea* area, int rowSpacing)
{
    area->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so with no horizontal bar the texts wrap instead
    // of running out of reach.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    fillBackground(body, Palette::white);
    // The body was made without a parent; from here the scroll area owns it.
    area->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, qRound(pt(96)));
    column->setSpacing(0);
    auto* header = new QWidget(body);
    header->setObjectName(QStringLiteral("TabHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    // One row of 40-point buttons is 76 high.
    const int rim = qRound(pt(76 - 40) / 2);
    // 18 points above and 18 below a 40-point line make the 76. Nothing fixes the header's height,
    // so it can grow when the buttons go under the title.
    headerColumn->setContentsMargins(0, rim, 0, rim);
    // Makes one half of the header. The layout is returned for the tab to fill, and the widget
    // around it comes back through the pointer, because the row below arranges widgets.
    const auto part = [&](QWidget** made) {
        auto* widget = new QWidget(header);
        auto* line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(rowSpacing);
        *made = widget;
        return line;
    };
    QWidget* leadWidget = nullptr;
    QWidget* trailWidget = nullptr;
    QHBoxLayout* lead = part(&leadWidget);
    QHBoxLayout* trail = part(&trailWidget);
    // A lead of text alone would be lower than the buttons; this keeps the header's height when
    // the summary tab hides its controls.
    leadWidget->setMinimumHeight(qRound(pt(40)));
    auto* row = new LeadTrailLayout(leadWidget, trailWidget, 0, pt(12), true, nullptr);
    headerColumn->addLayout(row);
    return {body, column, header, lead, trail, row};
}

// The 22-point check box of an action row.
class CheckBox : public PlainPress {
public:
    explicit CheckBox(QWidget* parent) : PlainPress(parent)
    {
        setFixedSize(qRound(pt(22)), qRound(pt(22)));
        setAccessibleRole(QAccessible::CheckBox);
        // Gives the box an accessible name from the start, before a row has set its item.
        setDone(false);
    }
    bool done() const { return m_done; }
    // Shows a state but does not decide it: a click leaves m_done alone, and the tick appears when
    // the model has announced the change and the row calls this. The box has no text, so its
    // accessible name carries the state.
    void setDone(bool done)
    {
        m_done = done;
        setAccessibleName(done ? QStringLiteral("Done") : QStringLiteral("Not done"));
        update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Half of the 1.5 pen lies on each side of the path, so an inset of 0.75 puts the outer
        // edge of the line exactly on the widget's edge, where nothing is cut off.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setPen(QPen(m_done ? Palette::teal : Palette::muted, 1.5));
        painter.setBrush(m_done ? Palette::teal : Palette::white);
        painter.drawRoundedRect(box, pt(4), pt(4));
        // The 14-point mark is centred: (22 - 14) / 2 leaves 4 points on each side.
        if (m_done)
            paintDSIcon(painter, DSIconName::check, QPointF((width() - pt(14)) / 2, (height() - pt(14)) / 2), pt(14),
                        2.5, Palette::white);
        // The ring lies on the box's edge: on the teal of a ticked box only the kit's ring for a dark fill shows.
        paintFocusRing(painter, QRectF(rect()), focusRingRadius(), m_done);
    }

private:
    bool m_done = false;
};

// A small capsule chip of an action row.
QLabel* chip(const QString& text, QFont::Weight weight, QWidget* parent)
{
    auto* label = plainText(text, Fonts::figtree(12, weight), Palette::inkSoft, parent);
    // Undoes the wrapping that plainText turns on, since the fixed height below has room for one
    // line.
    label->setWordWrap(false);
    label->setContentsMargins(qRound(pt(10)), 0, qRound(pt(10)), 0);
    label->setFixedHeight(qRound(pt(24)));
    // A radius of 12 points is half the 24-point height, which makes the ends round. Change the
    // two together.
    label->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;")
                             .arg(Palette::fillSoft.name())
                             .arg(qRound(pt(12))));
    return label;
}

// One action item: its check, its words, its chips (owner, due day, time) and its latest note. The row and its
// controls stay while the item does and are set again on each change, so a tick or an assignment from the keyboard
// leaves the focus where it was.
class ActionItemRow : public QWidget {
public:
    // All that one row shows, gathered by the tab's refresh(), so that a row never has to ask the
    // model for anything.
    struct Item {
        // The item's index in the model's list, which the row hands back when it is ticked or
        // assigned. It has to be set again whenever items move, or a click would reach another
        // item.
        int position = 0;
        NativeActionItem item;
        // Worked out by the tab from the item's due state, so the count line and the rows agree on
        // what is done.
        bool done = false;
        bool viewer = false;
        QList<MeetingPeople::Assignee> team;
        bool canAssign = false;
    };

    ActionItemRow(MeetingModel& model, const Clock& clock, const Item& item, QWidget* parent)
        : QWidget(parent)
        , m_model(&model)
        , m_clock(clock)
    {
        // The style sheet in setItem() selects by this name, which keeps the rule off the labels
        // and chips inside the row.
        setObjectName(QStringLiteral("ActionRow"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(qRound(pt(20)), qRound(pt(17)), qRound(pt(20)), qRound(pt(17)));
        line->setSpacing(qRound(pt(14)));
        m_check = new CheckBox(this);
        m_check->setObjectName(QStringLiteral("check"));
        // The position is read at the time of the click, not when the row was made, so a row that
        // has moved still ticks its own item.
        connect(m_check, &CheckBox::clicked, this, [this] {
            if (m_model)
                m_model->toggleDone(m_item.position);
        });
        line->addWidget(m_check, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(qRound(pt(8)));
        m_text = plainText({}, Fonts::figtree(16, QFont::Medium), Palette::ink, this);
        texts->addWidget(m_text);
        // The chips take more rows rather than widen the row past the page.
        auto* chipRow = new QWidget(this);
        auto* chips = new FlowLayout(chipRow, pt(6));
        // The chip gets its first item here, in its constructor; later ones reach it through
        // setItem().
        m_owner = new ActionAssignChip(
            item.item, item.done, item.team, item.canAssign,
            [this](const std::optional<QString>& userId, const std::optional<QString>& name) {
                if (m_model)
                    m_model->assignActionItem(m_item.position, userId, name);
            },
            chipRow);
        chips->addWidget(m_owner);
        m_due = chip({}, QFont::DemiBold, chipRow);
        chips->addWidget(m_due);
        m_time = chip({}, QFont::Medium, chipRow);
        chips->addWidget(m_time);
        texts->addWidget(chipRow);
        m_note = plainText({}, Fonts::figtree(13), Palette::inkSoft, this);
        texts->addWidget(m_note);
        line->addLayout(texts, 1);
        setItem(item);
    }

    // Puts a new state into the widgets already there, and also finishes the constructor. It
    // replaces no widget, which is what keeps the keyboard focus in place.
    void setItem(const Item& item)
    {
        // A rule between rows: over every row but the first.
        if (const bool ruled = item.position > 0; ruled != m_ruled) {
            // A new style sheet makes Qt restyle the row and its children, so it is set only when
            // the row enters or leaves first place: a move from position 2 to 3 changes nothing,
            // one from 0 to 1 adds the rule.
            m_ruled = ruled;
            setStyleSheet(ruled
                              ? QStringLiteral("QWidget#ActionRow{border-top:1px solid %1;}").arg(Palette::fill.name())
                              : QString());
        }
        m_check->setDone(item.done);
        m_check->setEnabled(!item.viewer);
        m_text->setText(item.item.text);
        QFont font = Fonts::figtree(16, QFont::Medium);
        // The strike is part of the font compared below, so a tick sets a new font and a refresh
        // with the same state does not.
        font.setStrikeOut(item.done);
        if (m_text->font() != font)
            m_text->setFont(font);
        setTextColor(m_text, item.done ? Palette::muted : Palette::ink);
        // False just during the constructor's own call, when the chip has already been given these
        // same values.
        if (m_set)
            m_owner->setItem(item.item, item.done, item.team, item.canAssign);
        // A missing due day and an empty one are treated alike. This chip stays and says so, while
        // the time chip below is hidden when it has nothing to show.
        const QString due = item.item.due.value_or(QString());
        m_due->setText(due.isEmpty() ? QStringLiteral("No due date")
                                     : QStringLiteral("Due ") + book::shortDateLabel(due, m_clock));
        const QString time = item.item.timestamp.value_or(QString());
        m_time->setText(time.isEmpty() ? QString() : meeting::actionTimeText(time));
        m_time->setVisible(!time.isEmpty());
        const QString note = item.item.updateText.value_or(QString());
        // Without a note the label is emptied and hidden, so that no author's name or colon stands
        // there alone.
        m_note->setText(note.isEmpty()
                            ? QString()
                            : sharing::firstWord(item.item.updateBy.value_or(QString())) + QStringLiteral(": ") + note);
        m_note->setVisible(!note.isEmpty());
        // Stored for the click handlers, which take the position from here.
        m_item = item;
        m_set = true;
    }
    CheckBox* check() const { return m_check; }

private:
    // Turns null if the model is deleted before the row; a tick or an assignment then does
    // nothing.
    QPointer<MeetingModel> m_model;
    // A plain reference, unlike the model: the clock has to outlive the row.
    const Clock& m_clock;
    Item m_item;
    bool m_set = false;
    bool m_ruled = false;
    CheckBox* m_check;
    QLabel* m_text;
    ActionAssignChip* m_owner;
    QLabel* m_due;
    QLabel* m_time;
    QLabel* m_note;
};

// A row keeps its item's id; an item the service has not numbered is known by its words.
QString actionKey(const NativeActionItem& item)
{
    // The prefixes keep the two kinds of key apart: an item with the id 7 gives "id:7", an
    // unnumbered one whose words are "7" gives "text:7". An unnumbered item whose words change
    // gets a new key, and so does an item once it receives an id.
    return item.itemId ? QStringLiteral("id:") + *item.itemId : QStringLiteral("text:") + item.text;
}
} // namespace

// Subject and body are functions, run when an entry is chosen, so what is copied or mailed is the
// text of that moment and not of when the menu was built. The menu belongs to the button and goes
// with it; clipboard and opener are captured by reference and must outlive both.
QMenu* shareMenu(DSButton* button, Clipboard& clipboard, UrlOpener& opener, std::function<QString()> subject,
                 std::function<QString()> body)
{
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("Copy"), button, [&clipboard, body] { clipboard.setText(body()); });
    menu->addAction(QStringLiteral("E-mail"), button,
                    [&opener, subject, body] { opener.open(meeting::emailLink(subject(), body())); });
    QObject::connect(button, &DSButton::clicked, menu,
                     [button, menu] { popupUnder(menu, button); });
    return menu;
}

// ---- Summary ----

SummaryTab::SummaryTab(const MeetingTabContext& context, QWidget* parent)
    : QScrollArea(parent), m_context(context), m_model(context.state.model())
{
    setObjectName(QStringLiteral("SummaryTab"));
    // The scroll area itself is no stop for the Tab key; focus goes to the controls in it.
    setFocusPolicy(Qt::NoFocus);
    const auto [body, column, header, lead, trail, row] = tabFrame(this, qRound(pt(8)));
    lead->addWidget(new DSBrandMark(16, Palette::cobalt, header));
    auto* title = kitLine(QStringLiteral("AI summary"), Fonts::figtree(13, QFont::DemiBold), Palette::cobalt, header);
    lead->addWidget(title);
    lead->addStretch(1);
    // The mark, the gap after it and the title in full: at one pixel to the point, a title 80 wide
    // asks for 16 + 8 + 80 = 104.
    row->setLeastLead(pt(16 + 8) + title->sizeHint().width());
    // The widget around Copy and Share, which refresh() shows or hides as one.
    m_controls = trail->parentWidget();
    QHBoxLayout* controls = trail;
    m_copy = new DSButton(QStringLiteral("Copy"), std::nullopt, {false, 14, 40, 12, 15}, m_controls);
    // Reads the summary at the click. No result, or a result without a summary, gives an empty
    // string, though refresh() hides the button in that case.
    connect(m_copy, &DSButton::clicked, this, [this] {
        m_context.clipboard.setText(m_model.result() ? m_model.result()->summary.value_or(QString()) : QString());
    });
    controls->addWidget(m_copy);
    auto* share = new DSButton(QStringLiteral("Share summary"), std::nullopt, {true, 14, 40, 12, 16}, m_controls);
    shareMenu(
        share, m_context.clipboard, m_context.opener, [this] { return m_model.title(); },
        [this] {
            return meeting::summaryShareText(m_model.title(),
                                             m_model.result() ? m_model.result()->summary.value_or(QString()) : QString());
        });
    controls->addWidget(share);
    column->addWidget(header);

    m_error = kitWrapped({}, Fonts::figtree(13), Palette::danger, 0, body);
    column->addWidget(m_error);

    m_summary = plainText({}, Fonts::figtree(17), Palette::ink, body);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_summary->setContentsMargins(0, qRound(pt(6)), 0, 0);
    column->addWidget(m_summary);

    m_empty = new QWidget(body);
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, qRound(pt(6)), 0, 0);
    empty->setSpacing(qRound(pt(12)));
    empty->addWidget(kitLine(QStringLiteral("No summary yet."), Fonts::figtree(17), Palette::inkSoft, m_empty));
    m_write = new DSButton(QStringLiteral("Write a summary"), std::nullopt, {true, 14, 40, 12, 15}, m_empty);
    // Naming the tab matters: refresh() shows a failure here only if the model says the analysis
    // belonged to the summary tab.
    connect(m_write, &DSButton::clicked, this, [this] { m_model.analyze(MeetingTab::summary); });
    empty->addWidget(m_write, 0, Qt::AlignLeft);
    column->addWidget(m_empty);

    m_openSection = new QWidget(body);
    auto* section = new QVBoxLayout(m_openSection);
    section->setContentsMargins(0, qRound(pt(24)), 0, 0);
    section->setSpacing(qRound(pt(6)));
    auto* heading = new QHBoxLayout;
    heading->addWidget(kitLine(QStringLiteral("Open action items"), Fonts::figtree(17, QFont::DemiBold), Palette::ink,
                               m_openSection));
    heading->addStretch(1);
    auto* all = new TextLink(QStringLiteral("All actions"), Fonts::figtree(14, QFont::DemiBold), Palette::cobalt,
                             m_openSection);
    // Asks the model for the other tab and switches nothing itself.
    connect(all, &TextLink::clicked, this, [this] { m_model.setTab(MeetingTab::actions); });
    heading->addWidget(all);
    section->addLayout(heading);
    // Holds nothing but the labels that refresh() makes; openItems() reads their texts back from
    // it.
    m_openRows = new QVBoxLayout;
    m_openRows->setSpacing(0);
    section->addLayout(m_openRows);
    column->addWidget(m_openSection);
    column->addStretch(1);

    // Comes last because refresh() uses the widgets made above, the layout of open rows among
    // them.
    connect(&m_model, &MeetingModel::changed, this, &SummaryTab::refresh);
    refresh();
}

QStringList SummaryTab::openItems() const
{
    // The labels are themselves the record of what is on show, so no second list has to be kept in
    // step; refresh() compares against this one.
    QStringList items;
    for (int i = 0; i < m_openRows->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(m_openRows->itemAt(i)->widget()))
            items.append(label->text());
    return items;
}

void SummaryTab::refresh()
{
    // No result, no summary and an empty summary all count as none. The text with its buttons, or
    // the invitation to write one, is then shown, never both.
    const QString summary = m_model.result() ? m_model.result()->summary.value_or(QString()) : QString();
    const bool has = !summary.isEmpty();
    m_controls->setVisible(has);
    m_summary->setVisible(has);
    if (m_summary->text() != summary)
        m_summary->setText(summary);
    m_empty->setVisible(!has);
    m_write->setTitle(m_model.analyzing() ? QStringLiteral("Reading the transcript\u2026")
                                          : QStringLiteral("Write a summary"));
    // Off while the model is analysing, so a second press cannot start another run.
    m_write->setEnabled(!m_model.analyzing());
    // The notice that no action items were found belongs to the actions tab.
    const auto& error = m_model.analysisError();
    // The model keeps one analysis error for both tabs, so a failure that belongs to the actions
    // tab stays hidden here.
    const bool showError =
        error && m_model.analysisTab() == MeetingTab::summary && *error != MeetingModel::kNoActionsNotice;
    m_error->setText(showError ? *error : QString());
    m_error->setVisible(showError);

    QStringList open;
    if (m_model.result()) {
        const auto& items = m_model.result()->actionItems;
        // Every due state other than done counts as open. Without a result the list stays empty
        // and the whole section, heading included, is hidden below.
        for (int i = 0; i < items.size(); ++i)
            if (items.at(i).dueState(m_context.clock) != NativeActionItem::DueState::done)
                open.append(items.at(i).text);
    }
    // The model also announces changes that leave these items alone. Texts and order are compared,
    // so a mere reordering makes the labels anew too.
    if (open != openItems()) {
        deleteLayoutItems(m_openRows);
        for (const QString& text : open) {
            auto* label = plainText(text, Fonts::figtree(15, QFont::Medium), Palette::ink, m_openSection);
            // A least height and not a fixed one: a long item wraps and makes its row taller.
            label->setMinimumHeight(qRound(pt(46)));
            label->setStyleSheet(QStringLiteral("border-top:1px solid %1;").arg(Palette::fill.name()));
            m_openRows->addWidget(label);
        }
    }
    m_openSection->setVisible(!open.isEmpty());
}

// ---- Actions ----

const QString ActionsTab::kAddNote = QStringLiteral(
    "Action items come from the transcript: Find action items reads them there, and they can\u2019t be added by hand.");

ActionsTab::ActionsTab(const MeetingTabContext& context, QWidget* parent)
    : QScrollArea(parent), m_context(context), m_model(context.state.model())
{
    setObjectName(QStringLiteral("ActionsTab"));
    setFocusPolicy(Qt::NoFocus);
    const auto [body, column, header, lead, trail, row] = tabFrame(this, qRound(pt(10)));
    // Kept because the count line changes its width, and refresh() has to pass the new one on.
    m_headerRow = row;
    // Wraps rather than being cut when even the page's whole width is too narrow for it.
    m_count = kitWrapped({}, Fonts::figtree(14), Palette::muted, 0, header);
    lead->addWidget(m_count, 1, Qt::AlignVCenter);
    auto* share = new DSButton(QStringLiteral("Share list"), DSIconName::share, {false, 15, 40, 12, 15}, header);
    shareMenu(
        share, m_context.clipboard, m_context.opener,
        [this] { return QStringLiteral("Action items \u2014 ") + m_model.title(); },
        [this] {
            return meeting::actionListText(m_model.title(), m_model.result() ? m_model.result()->actionItems
                                                                             : QList<NativeActionItem>());
        });
    m_share = share;
    trail->addWidget(share);
    m_add = new DSButton(QStringLiteral("Add"), DSIconName::plus, {true, 15, 40, 12, 15}, header);
    // Nothing in this tab enables it again: it stays grey, and a press is answered by the tip
    // below.
    m_add->setEnabled(false);
    // The button owns the effect. refresh() casts it back to this type to set the opacity, so it
    // must not be replaced by another kind.
    m_add->setGraphicsEffect(new QGraphicsOpacityEffect(m_add));
    trail->addWidget(m_add);
    column->addWidget(header);

    // Items are not typed in: a click on the grey Add says where they come from, in a tip under the button that
    // moves nothing on the page, where the list under the pointer would have gone down a line.
    followGreyPress(m_add, [this] {
        // With no items the button is fully transparent but still there, so a press on it has to
        // stay silent.
        if (!m_model.result() || m_model.result()->actionItems.isEmpty())
            return;
        // Once the release has gone its way up the page, which would close a tip shown under it.
        QTimer::singleShot(0, m_add, [this] {
            // The tip starts at the button's lower left corner. The rectangle makes Qt close it
            // once the pointer leaves the button.
            QToolTip::showText(m_add->mapToGlobal(QPoint(0, m_add->height())), kAddNote, m_add, m_add->rect());
        });
    });

    // For errors while there are items. The line made further down sits inside the empty panel and
    // serves when there are none.
    m_listError = kitWrapped({}, Fonts::figtree(13), Palette::danger, 0, body);
    column->addWidget(m_listError);

    m_listFrame = new QWidget(body);
    m_listFrame->setObjectName(QStringLiteral("ActionList"));
    m_listFrame->setStyleSheet(QStringLiteral("#ActionList{border:1px solid %1;border-radius:%2px;background:white;}")
                                   .arg(Palette::line.name())
                                   .arg(qRound(pt(14))));
    auto* rows = new QVBoxLayout(m_listFrame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Typed as plain widgets because the row class is private to this source file and the header
    // cannot name it; the casts below turn them back.
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    column->addSpacing(qRound(pt(4)));
    column->addWidget(m_listFrame);

    m_empty = new QWidget(body);
    m_empty->setObjectName(QStringLiteral("ActionsEmpty"));
    m_empty->setStyleSheet(QStringLiteral("#ActionsEmpty{background:%1;border-radius:%2px;}")
                               .arg(Palette::canvas.name())
                               .arg(qRound(pt(14))));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, qRound(pt(56)), 0, qRound(pt(56)));
    empty->setSpacing(qRound(pt(10)));
    auto* title = kitLine(QStringLiteral("Action items"), Fonts::figtree(20, QFont::DemiBold), Palette::ink, m_empty);
    title->setAlignment(Qt::AlignHCenter);
    empty->addWidget(title, 0, Qt::AlignHCenter);
    auto* text = kitWrapped(QStringLiteral("Find the tasks and follow-ups people agreed to in this meeting, each with "
                                           "the line it came from."),
                            Fonts::figtree(15), Palette::inkSoft, 0, m_empty);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(qRound(pt(420)));
    empty->addWidget(text, 0, Qt::AlignHCenter);
    m_error = kitWrapped({}, Fonts::figtree(13), Palette::danger, 0, m_empty);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setMaximumWidth(qRound(pt(420)));
    empty->addWidget(m_error, 0, Qt::AlignHCenter);
    m_find = new DSButton(QStringLiteral("Find action items"), std::nullopt, {true, 15, 40, 12, 15}, m_empty);
    connect(m_find, &DSButton::clicked, this, [this] { m_model.analyze(); });
    empty->addSpacing(qRound(pt(10)) - empty->spacing());
    empty->addWidget(m_find, 0, Qt::AlignHCenter);
    column->addWidget(m_empty);
    column->addStretch(1);

    connect(&m_model, &MeetingModel::changed, this, &ActionsTab::refresh);
    // A meeting may have no people object; refresh() then takes the team as empty. Where there is
    // one, its changes arrive apart from the model's.
    if (auto* people = m_context.state.people())
        connect(people, &MeetingPeople::changed, this, &ActionsTab::refresh);
    refresh();
}

// Defined here and not in the header, where KeyedRows is merely declared: the unique_ptr needs the
// full type to delete it.
ActionsTab::~ActionsTab() = default;

QList<QWidget*> ActionsTab::checkBoxes() const
{
    // The cast holds because refresh() is the one place that makes rows, and it makes them all as
    // ActionItemRow.
    QList<QWidget*> boxes;
    for (QWidget* row : m_rows->rows())
        boxes.append(static_cast<ActionItemRow*>(row)->check());
    return boxes;
}

bool ActionsTab::canAssign() const
{
    // May be null, so the test for it has to stand before the call to assignees().
    MeetingPeople* people = m_context.state.people();
    return m_context.hasTeam && !m_context.state.isViewer() && m_model.storedId() && people
        && !people->assignees().isEmpty();
}

void ActionsTab::setHasTeam(bool hasTeam)
{
    // The tab has its own copy of the context, so a change of team must come in through here. The
    // refresh then works out canAssign() again, and a different answer reaches the rows.
    m_context.hasTeam = hasTeam;
    refresh();
}

void ActionsTab::refresh()
{
    const QList<NativeActionItem> items =
        m_model.result() ? m_model.result()->actionItems : QList<NativeActionItem>();
    const auto isDone
        = [&](int i) { return items.at(i).dueState(m_context.clock) == NativeActionItem::DueState::done; };
    int open = 0;
    // Each item not done adds one: three items with one done give 2, and a list of finished items
    // reads "0 open".
    for (int i = 0; i < items.size(); ++i)
        open += !isDone(i);
    m_count->setText(items.isEmpty() ? QStringLiteral("Nothing found yet")
                                     : QStringLiteral("Found in the transcript \u00B7 %1 open").arg(open));
    // The buttons go under the count before it would wrap.
    m_headerRow->setLeastLead(QFontMetricsF(Fonts::figtree(14)).horizontalAdvance(m_count->text()) + 1);
    m_share->setVisible(!items.isEmpty());
    // Transparent rather than hidden, so the button keeps its room in the header while there are
    // no items.
    static_cast<QGraphicsOpacityEffect*>(m_add->graphicsEffect())->setOpacity(items.isEmpty() ? 0.0 : 1.0);
    m_listFrame->setVisible(!items.isEmpty());
    m_empty->setVisible(items.isEmpty());
    // Not filtered by tab, unlike the line over the list: an error from an analysis started on the
    // summary tab shows here too, as does the notice that nothing was found.
    m_error->setText(m_model.analysisError().value_or(QString()));
    m_error->setVisible(m_model.analysisError().has_value());
    const bool listError = !items.isEmpty() && m_model.analysisError() && m_model.analysisTab() == MeetingTab::actions;
    m_listError->setText(listError ? *m_model.analysisError() : QString());
    m_listError->setVisible(listError);
    m_find->setTitle(m_model.analyzing() ? QStringLiteral("Reading the transcript\u2026")
                                         : QStringLiteral("Find action items"));
    m_find->setEnabled(!m_model.analyzing());

    const bool viewer = m_context.state.isViewer();
    MeetingPeople* people = m_context.state.people();
    const QList<MeetingPeople::Assignee> team = people ? people->assignees() : QList<MeetingPeople::Assignee>();
    const bool assignable = canAssign();
    // What stands above runs on every announcement, the rows below only when something they show
    // has changed. Anything new that a row depends on must join this comparison, or rows will keep
    // old values. m_built lets the first call through, since an empty list would equal the
    // starting values.
    if (m_built && items == m_builtItems && viewer == m_builtViewer && team == m_builtTeam
        && assignable == m_builtCanAssign)
        return;
    m_built = true;
    m_builtItems = items;
    m_builtViewer = viewer;
    m_builtTeam = team;
    m_builtCanAssign = assignable;
    QList<ActionItemRow::Item> rows;
    rows.reserve(items.size());
    // The index becomes the row's position, so the order here must stay that of the model's list.
    for (int i = 0; i < items.size(); ++i)
        rows.append({i, items.at(i), isDone(i), viewer, team, assignable});
    // The three functions give an item's key, make a row for a key not yet on show, and set a row
    // again that stays.
    m_rows->show(
        rows, [](const ActionItemRow::Item& row) { return actionKey(row.item); },
        [this](const ActionItemRow::Item& row) -> QWidget* {
            return new ActionItemRow(m_model, m_context.clock, row, m_listFrame);
        },
        [](QWidget& widget, const ActionItemRow::Item& row) { static_cast<ActionItemRow&>(widget).setItem(row); });
}

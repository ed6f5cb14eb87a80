/*
 * Lays out a search field, a scrolling list of meetings and a foot with a count and two buttons
 * around an AddTranscriptPicker, which holds the query and the ticks. Typing and row presses only
 * tell the picker; its changed signal then runs sync, which reads the state, the texts and the
 * rows back from it. The view therefore keeps no selection of its own. Leaving the step is up to
 * the owner, who hears of it through the signals back and add.
 */
#include "minutes/generation/views/AddTranscriptView.h"

#include "minutes/generation/AddTranscriptPicker.h"
#include "minutes/generation/views/GetMinutesParts.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "ui/DSDialog.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kListMaxHeight = 424;

// One saved meeting: the whole row toggles its tick. Kept while its meeting is listed, so a tick from the keyboard
// leaves the focus on it.
class MeetingRow : public PlainPress {
public:
    MeetingRow()
        : m_check(new DSCheck(false))
        , m_title(kitLine(QString(), Fonts::figtree(15, QFont::Medium), Palette::ink))
        , m_detail(kitLine(QString(), Fonts::figtree(13), Palette::muted))
        , m_sameDay(new TextChip(QStringLiteral("Same day"), sourceTag(Palette::cobalt, Palette::cobaltSoft)))
    {
        setMinimumHeight(60);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(14);
        line->addWidget(m_check);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(m_title);
        texts->addWidget(m_detail);
        // The two lines were put into a layout that had no widget yet; adding it here makes them
        // children of the row. The stretch of 1 gives them the spare width, which pushes the chip
        // to the right edge.
        line->addLayout(texts, 1);
        line->addSpacing(8);
        line->addWidget(m_sameDay);
    }

    // Serves new rows and kept ones alike, so each property is set in both directions: a detail
    // line or chip shown earlier is hidden again when it no longer applies.
    void fill(const QString& title, const QString& detail, bool picked, bool sameDay)
    {
        setAccessibleName(title);
        m_title->setText(title);
        m_detail->setText(detail);
        m_detail->setVisible(!detail.isEmpty());
        m_sameDay->setVisible(sameDay);
        m_check->setOn(picked);
        // The background depends on m_picked alone, so a repaint is asked for only when that
        // flips.
        if (setIfChanged(m_picked, picked))
            update();
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.fillRect(rect(), m_picked ? Palette::surface::ticked : Palette::white);
    }

private:
    DSCheck* m_check;
    KitText* m_title;
    KitText* m_detail;
    TextChip* m_sameDay;
    bool m_picked = false;
};

} // namespace

// A listed meeting: the rule that parts it from the one above (none on the first) and its row.
class AddTranscriptEntry : public QWidget {
public:
    // The class stands outside the unnamed namespaces because the header declares it by name as
    // the row type of m_rows.
    AddTranscriptEntry() : m_rule(kitRule()), m_row(new MeetingRow)
    {
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(m_rule);
        stack->addWidget(m_row);
    }
    // Handed out because the rule depends on the entry's place in the list, which only showRows
    // knows.
    QWidget* rule() const { return m_rule; }
    MeetingRow* row() const { return m_row; }

private:
    QWidget* m_rule;
    MeetingRow* m_row;
};

namespace {
} // namespace

AddTranscriptView::AddTranscriptView(NativeHistoryService& history, const MeetingMinutes& minutes, const Clock& clock,
                                     QWidget* parent)
    : QWidget(parent)
    , m_picker(new AddTranscriptPicker(history, minutes, clock, this))
    , m_search(new QLineEdit)
    , m_state(kitWrapped(QString(), Fonts::figtree(14), Palette::muted))
    , m_spinnerRow(new QWidget)
    , m_scroll(new FitScrollArea)
    , m_list(new QWidget)
    , m_count(kitLine(QString(), Fonts::figtree(14), Palette::muted))
    , m_cancel(new LineButton(QStringLiteral("Cancel"), LineButtonStyle{std::nullopt, false, false, 40, 15}))
    , m_add(new LineButton(QStringLiteral("Add"), LineButtonStyle{std::nullopt, true, false, 40, 15}))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* explanation = kitWrapped(m_picker->explanation(), Fonts::figtree(14), Palette::muted, 4);
    column->addWidget(explanation);

    auto* searchBox = new RuledCard(12, Palette::line);
    searchBox->setFixedHeight(44);
    auto* searchRow = new QWidget;
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(15, 0, 15, 0);
    searchLine->setSpacing(10);
    auto* icon = new DSIcon(DSIconName::search, 18, 1.75);
    icon->setColor(Palette::muted);
    searchLine->addWidget(icon);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search your meetings"));
    m_search->setAccessibleName(QStringLiteral("Search your meetings"));
    m_search->setFont(Fonts::figtree(15));
    QPalette searchPalette = m_search->palette();
    searchPalette.setColor(QPalette::PlaceholderText, Palette::placeholder);
    searchPalette.setColor(QPalette::Text, Palette::ink);
    searchPalette.setColor(QPalette::Base, Palette::white);
    m_search->setPalette(searchPalette);
    searchLine->addWidget(m_search, 1);
    searchBox->addRow(searchRow);
    column->addWidget(searchBox);
    // textEdited fires for the user's typing and not for setText, so text set by code would not
    // reach the picker this way.
    connect(m_search, &QLineEdit::textEdited, m_picker, &AddTranscriptPicker::setQuery);

    m_state->setContentsMargins(0, 20, 0, 20);
    column->addWidget(m_state);

    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto* rowColumn = new QVBoxLayout;
    rowColumn->setSpacing(0);
    // The rows get a layout of their own, so the stretch after it stays last however many rows are
    // added or removed.
    listColumn->addLayout(rowColumn);
    listColumn->addStretch(1);
    m_rows = std::make_unique<KeyedRows<AddTranscriptEntry>>(rowColumn);
    // The list is as tall as its rows, up to a cap past which it scrolls; it follows the rows as they come and go.
    m_scroll->setBody(m_list);
    m_scroll->setMaximumHeight(kListMaxHeight);
    auto* listCard = new RuledCard(12, Palette::line);
    listCard->layout()->setContentsMargins(1, 1, 1, 1);
    listCard->addRow(m_scroll);
    // No member holds the card: sync finds it by this name, and with another name its visibility
    // would no longer follow the state.
    listCard->setObjectName(QStringLiteral("meetingList"));
    column->addWidget(listCard);

    auto* foot = new QHBoxLayout;
    foot->setSpacing(10);
    foot->addWidget(m_count);
    foot->addStretch(1);
    foot->addWidget(m_cancel);
    foot->addWidget(m_add);
    column->addLayout(foot);
    connect(m_cancel, &PlainPress::clicked, this, &AddTranscriptView::back);
    connect(m_add, &PlainPress::clicked, this, [this] {
        const QList<NativeTranscriptHistoryItem> picked = m_picker->pickedItems();
        // The owner never receives an empty list, even if a press arrives while nothing is ticked.
        if (!picked.isEmpty())
            Q_EMIT add(picked);
    });
    // Connected ahead of the load so that its changes reach the view; the direct call to sync
    // shows the state from before it.
    connect(m_picker, &AddTranscriptPicker::changed, this, &AddTranscriptView::sync);
    sync();
    detached(this, m_picker->load(), "saved meetings for the minutes picker");
}

// Defined here because AddTranscriptEntry is a complete type only in this file, and m_rows is
// destroyed with the view.
AddTranscriptView::~AddTranscriptView() = default;

// Gives the rows as their base class, since MeetingRow is known to this file alone.
QList<PlainPress*> AddTranscriptView::rows() const
{
    QList<PlainPress*> rows;
    for (AddTranscriptEntry* entry : m_rows->rows())
        rows.append(entry->row());
    return rows;
}

// Copies the picker's whole state into the widgets, so it can run after any change without knowing
// what changed. With two meetings ticked the foot reads "2 selected" and Add is enabled; with none
// it reads "0 selected" and Add is disabled.
void AddTranscriptView::sync()
{
    const AddTranscriptPicker::State state = m_picker->state();
    const bool list = state == AddTranscriptPicker::State::list;
    m_state->setText(m_picker->stateText());
    // The state text and the list card exclude each other: exactly one of them is set visible.
    m_state->setVisible(!list);
    if (QWidget* card = findChild<QWidget*>(QStringLiteral("meetingList")))
        card->setVisible(list);
    const qsizetype picked = m_picker->pickedItems().size();
    m_count->setText(QStringLiteral("%1 selected").arg(picked));
    m_add->setTitle(m_picker->addTitle());
    m_add->setEnabled(picked > 0);
    // Runs in every state, also while the card is hidden, so the rows match the picker when the
    // card comes back.
    showRows();
}

void AddTranscriptView::showRows()
{
    // The lambda that makes entries holds this one by reference, so neither may be used after
    // showRows returns.
    const auto fill = [this](AddTranscriptEntry& entry, const NativeTranscriptHistoryItem& item) {
        entry.row()->fill(AddTranscriptPicker::displayTitle(item), m_picker->detailLine(item),
                          m_picker->isPicked(item.id), m_picker->sameDay(item));
    };
    m_rows->show(
        m_picker->shown(), [](const NativeTranscriptHistoryItem& item) { return item.id; },
        [this, &fill](const NativeTranscriptHistoryItem& item) {
            auto* entry = new AddTranscriptEntry;
            // Connected once, when the entry is made. The id is copied because the connection
            // outlives the item passed in, and it stays right because entries are keyed by that
            // same id.
            connect(entry->row(), &PlainPress::clicked, this, [this, id = item.id] { m_picker->toggle(id); });
            fill(*entry, item);
            return entry;
        },
        fill);
    // Done after the rows are in place, because a kept entry can change position: when a search
    // narrows A, B, C to B, C, entry B becomes the first and must lose its rule.
    const QList<AddTranscriptEntry*>& entries = m_rows->rows();
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries.at(i)->rule()->setVisible(i > 0);
}

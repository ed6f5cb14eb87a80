/*
 * Lists the open actions teammates gave the user, each with a tick to finish it and a text that
 * opens it in a dialog. The store's changed signal, the team's changed signal and the toggle all
 * lead to showOpenItems, which reads the open items again and has KeyedRows match them to rows by
 * action id. A tick only asks the store for the update; the row changes when the list is read
 * again. assignedMeta builds the line of due day and sender for these rows and for AssignedDialog.
 * Store, team, dialogs and clock are held by reference and have to outlive the widget.
 */
#include "sharing/views/AssignedToYou.h"

#include "platform/Detached.h"
#include "sharing/AssignedStore.h"
#include "sharing/SharingText.h"
#include "sharing/views/AssignedDialog.h"
#include "team/DeskTeam.h"
#include "team/TeamText.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A one-line text on a capsule.
QWidget* capsule(const QString& text, const QFont& font, const QColor& colour, const QColor& fill, qreal left,
                 qreal right, qreal vertical, QWidget* inside, QWidget* parent)
{
    auto* block = new RoundedBlock({fill, std::nullopt, 100, RoundedBlock::Corners::continuous}, parent);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(qRound(pt(left)), qRound(pt(vertical)), qRound(pt(right)), qRound(pt(vertical)));
    row->setSpacing(qRound(pt(6)));
    // Adding it to the layout also makes it a child of the block, so a widget handed in without a
    // parent is owned from here on.
    if (inside)
        row->addWidget(inside);
    row->addWidget(kitLine(text, font, colour, block));
    // Keeps the capsule no wider than its content when the line has room to spare.
    block->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return block;
}
} // namespace

QWidget* assignedMeta(const AssignedAction& item, bool chip, const Clock& clock, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("AssignedMeta"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(pt(6)));
    // An action without a due day gets no capsule. With today at 5 March, a due day of 4 March
    // takes the overdue colours and 5 March itself still the orange ones.
    if (const std::optional<sharing::DueLabel> due = sharing::dueLabel(item, clock))
        row->addWidget(capsule(
            due->text, Fonts::figtree(12, QFont::DemiBold), due->overdue ? Palette::status::bad : Palette::orange,
            due->overdue ? Palette::status::badFill : Palette::orangeSoft, 10, 10, 4, nullptr, line));
    // Made without a parent: the capsule adopts it in the chip form, the line in the row form.
    auto* dot =
        new TextDisc(team::initials(item.from), {16, Fonts::figtree(8, QFont::Bold), Palette::cobalt, Palette::white});
    if (chip) {
        // The disc has 3 points on its left, above and below, while the text end has 10, so the
        // disc sits close in the round end.
        row->addWidget(capsule(QStringLiteral("From ") + item.from, Fonts::figtree(12, QFont::DemiBold),
                               Palette::inkSoft, Palette::fillSoft, 3, 10, 3, dot, line));
    } else {
        dot->setParent(line);
        row->addWidget(dot);
        row->addWidget(kitWrapped(QStringLiteral("From ") + sharing::firstWord(item.from) + QStringLiteral(" \u00B7 ")
                                      + item.meeting,
                                  Fonts::figtree(12), Palette::muted, 0, line),
                       1);
    }
    // Nothing in the chip form grows, so a stretch keeps the capsules to the left. In the row form
    // the wrapped text already takes the spare width.
    if (chip)
        row->addStretch(1);
    return line;
}

AssignedTick::AssignedTick(QWidget* parent) : PlainPress(parent)
{
    setObjectName(QStringLiteral("AssignedTick"));
    // The box's colours depend on the hover, so a change must repaint it. qOverload picks the
    // update() without arguments.
    connect(this, &PlainPress::hoveredChanged, this, qOverload<>(&QWidget::update));
}

QSize AssignedTick::sizeHint() const { return {qRound(pt(22)), qRound(pt(22))}; }

void AssignedTick::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = pt(2);
    // The pen is centred on the path, so half of it would fall outside the widget. With one pixel
    // to the point, a box of 22 and a stroke of 2 give a path from 1 to 21, whose outer edge is
    // the widget's own.
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setPen(QPen(isHovered() ? Palette::teal : Palette::edge::idle, stroke));
    painter.setBrush(isHovered() ? Palette::tealSoft : Palette::white);
    painter.drawRoundedRect(box, pt(6), pt(6));
    paintFocusRing(painter, rect(), pt(6));
}

namespace {
// One open action: the tick, then its text over who gave it and when it is due. The row is kept while its action
// stays open, so a reload after another row's tick leaves its focus and place; its words are set again only when
// they change.
class AssignedRow : public QWidget {
public:
    AssignedRow(const Clock& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
    {
        setObjectName(QStringLiteral("AssignedRow"));
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        m_rule = new RoundedBlock(Palette::fill, std::nullopt, 0, this);
        m_rule->setFixedHeight(1);
        outer->addWidget(m_rule);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(qRound(pt(18)), qRound(pt(14)), qRound(pt(18)), qRound(pt(14)));
        line->setSpacing(qRound(pt(12)));
        m_tick = new AssignedTick(this);
        line->addWidget(m_tick, 0, Qt::AlignTop);
        // The words and the line under them sit in one button, so a press on either opens the
        // action.
        m_text = new PlainPress(this);
        m_text->setObjectName(QStringLiteral("AssignedText"));
        m_textColumn = new QVBoxLayout(m_text);
        m_textColumn->setContentsMargins(0, 0, 0, 0);
        m_textColumn->setSpacing(qRound(pt(6)));
        m_words = kitWrapped({}, Fonts::figtree(16, QFont::Medium), Palette::ink, 3, m_text);
        m_textColumn->addWidget(m_words);
        line->addWidget(m_text, 1);
        outer->addLayout(line);
    }

    const AssignedAction& item() const { return m_item; }
    AssignedTick* tick() const { return m_tick; }
    PlainPress* text() const { return m_text; }

    void setItem(const AssignedAction& item, bool first)
    {
        // Set on each call, because a kept row can become the first when the one above it goes.
        m_rule->setVisible(!first);
        // The due capsule reads the clock: worked out again on each update, the line made again only when it differs.
        std::optional<sharing::DueLabel> due = sharing::dueLabel(item, m_clock);
        // Compares with the item from the last call, still in m_item. After midnight the same item
        // can turn from "Due 5 Mar" to "Overdue · 5 Mar", which only the comparison of labels
        // notices.
        if (!m_meta || due != m_due || item.from != m_item.from || item.meeting != m_item.meeting) {
            dropLater(m_meta);
            m_meta = assignedMeta(item, false, m_clock, m_text);
            m_textColumn->addWidget(m_meta);
            // A child added to a parent already on screen has to be shown explicitly.
            m_meta->show();
            m_due = std::move(due);
        }
        if (item.text != m_words->text()) {
            // Both accessible names are made from the text, so they are renewed together with it.
            m_tick->setAccessibleName(QStringLiteral("Mark done: ") + item.text);
            m_text->setAccessibleName(item.text);
            m_words->setText(item.text);
        }
        // Last, since the comparison above needs the old item.
        m_item = item;
    }

private:
    const Clock& m_clock;
    AssignedAction m_item;
    QWidget* m_rule;
    AssignedTick* m_tick;
    PlainPress* m_text;
    QVBoxLayout* m_textColumn;
    KitText* m_words;
    QWidget* m_meta = nullptr;
    std::optional<sharing::DueLabel> m_due;
};
} // namespace

AssignedToYou::AssignedToYou(AssignedStore& store, DeskTeam& team, DeskDialogs& dialogs, const Clock& clock,
                             QWidget* parent)
    : QWidget(parent), m_store(store), m_team(team), m_dialogs(dialogs), m_clock(clock)
{
    setObjectName(QStringLiteral("AssignedToYou"));
    // The page shows this widget whatever it holds: the body inside is what comes and goes.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(12)));
    auto* head = new QHBoxLayout;
    m_heading = kitLine({}, Fonts::figtree(20, QFont::DemiBold), Palette::ink, m_body);
    head->addWidget(m_heading);
    head->addStretch(1);
    m_toggle = new PlainPress(m_body);
    auto* toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    // Starts empty; showOpenItems finds this label as the toggle's KitText child and sets its
    // words.
    toggleRow->addWidget(kitLine({}, Fonts::figtree(15, QFont::DemiBold), Palette::cobalt, m_toggle));
    connect(m_toggle, &PlainPress::clicked, this, [this] {
        m_all = !m_all;
        showOpenItems();
    });
    head->addWidget(m_toggle);
    column->addLayout(head);
    m_rowsBox = new RoundedBlock({Palette::white, Palette::line, 14, RoundedBlock::Corners::continuous}, m_body);
    auto* rows = new QVBoxLayout(m_rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    column->addWidget(m_rowsBox);

    connect(&m_store, &AssignedStore::changed, this, &AssignedToYou::showOpenItems);
    connect(&m_team, &DeskTeam::changed, this, [this] {
        // The team became known after the page was built: now there is something to ask for.
        if (m_team.hasTeam() && !m_hadTeam)
            detached(this, m_store.load(), "assigned actions load");
        // Updated after the test, so only the step from no team to a team loads again. Other
        // changes to the team just redraw.
        m_hadTeam = m_team.hasTeam();
        showOpenItems();
    });
    // Recorded before any signal arrives, so a team already known now doesn't cause a second load
    // at its next change.
    m_hadTeam = m_team.hasTeam();
    detached(this, m_store.load(), "assigned actions load");
    // Shows what the store holds at this moment, without waiting for the load.
    showOpenItems();
}

// Defined here because the header only declares KeyedRows, and the unique_ptr needs the whole type
// to delete it.
AssignedToYou::~AssignedToYou() = default;

// Asks whether the body itself was hidden, so the answer holds while the page is off screen.
QString AssignedToYou::headingText() const { return m_body->isHidden() ? QString() : m_heading->text(); }

QStringList AssignedToYou::rowTexts() const
{
    QStringList texts;
    if (m_body->isHidden())
        return texts;
    // The casts to AssignedRow here and below hold because the maker in showOpenItems builds no
    // other kind of row.
    for (QWidget* row : m_rows->rows())
        texts.append(static_cast<AssignedRow*>(row)->item().text);
    return texts;
}

QWidget* AssignedToYou::row(int index) const
{
    // An index outside the list gives null, which tick and textButton pass on.
    return m_rows->rows().value(index);
}

AssignedTick* AssignedToYou::tick(int index) const
{
    QWidget* shown = row(index);
    return shown ? static_cast<AssignedRow*>(shown)->tick() : nullptr;
}

PlainPress* AssignedToYou::textButton(int index) const
{
    QWidget* shown = row(index);
    return shown ? static_cast<AssignedRow*>(shown)->text() : nullptr;
}

void AssignedToYou::showOpenItems()
{
    const QList<AssignedAction> open = m_store.openItems();
    m_body->setVisible(m_team.hasTeam() && !open.isEmpty());
    // Counts all open actions, not just the rows shown: with five open and the list folded, it
    // says 5 over three rows.
    m_heading->setText(QStringLiteral("Assigned to you \u00B7 ") + QString::number(open.size()));
    // Three open actions need no toggle, a fourth brings it. m_all is kept while the toggle is
    // hidden, so a list once unfolded stays so when it grows again.
    m_toggle->setVisible(open.size() > kFirstRows);
    if (auto* label = m_toggle->findChild<KitText*>())
        label->setText(m_all ? QStringLiteral("Show fewer") : QStringLiteral("See all"));

    // Rows are kept by action: a tick, a reload or "See all" builds only the rows that were not there. A new row is
    // filled before it is shown, so many new rows are laid out once.
    const QList<AssignedAction> shown = m_all ? open : open.first(std::min<qsizetype>(open.size(), kFirstRows));
    // The id of the top row, which goes without a rule above it. The lambdas below hold it by
    // reference, so they must not be kept beyond this call.
    const QString first = shown.isEmpty() ? QString() : shown.first().id;
    m_rows->show(
        shown, [](const AssignedAction& item) { return item.id; },
        [this, &first](const AssignedAction& item) -> QWidget* {
            auto* row = new AssignedRow(m_clock, m_rowsBox);
            row->setItem(item, item.id == first);
            // The row is the connection's context, so the connection ends with it. The item is
            // read at the click, so a kept row acts on what it was last given.
            connect(row->tick(), &PlainPress::clicked, row, [this, row] {
                // Nothing shows a failed tick (it is logged): the row stays as it was. The reload after a success
                // drops it from the list.
                detached(this, m_store.update(row->item().id, true, QString()), "assigned action tick");
            });
            // The dialog takes its own copy of the item, so it doesn't depend on the row staying
            // in the list.
            connect(row->text(), &PlainPress::clicked, row,
                    [this, row] { m_dialogs.open(new AssignedDialog(row->item(), m_store, m_clock)); });
            return row;
        },
        [&first](QWidget& row, const AssignedAction& item) {
            static_cast<AssignedRow&>(row).setItem(item, item.id == first);
        });
}

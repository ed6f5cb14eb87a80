/*
 * Lays out, paints and handles the table of a team's members and open invitations, members first.
 * Nothing about the people is kept here: counts, texts and rectangles are worked out from the
 * model and the current width when asked. Painting, mouse hits, the focusable stops and the
 * accessible table share those rectangle methods, so a change of layout made there reaches them
 * together. A change in the model runs sync(), which places the stops again and moves or closes
 * the open menu; a resize does the same placing.
 */
#include "team/views/TeamPeopleCard.h"

#include "platform/Clock.h"
#include "team/TeamPageModel.h"
#include "team/TeamText.h"
#include "team/views/TeamParts.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/GridGlyph.h"
#include "ui/KeyedRows.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RowMenu.h"
#include "ui/TabOrder.h"
#include "ui/TextDisc.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

namespace {
constexpr qreal kPeoplePadX = 16;
constexpr qreal kPeopleCellGap = 12;
constexpr qreal kPeopleAccessCell = 100;
constexpr qreal kPeopleCountCell = 160;
constexpr qreal kPeopleMenuCell = 32;
constexpr qreal kPeopleAvatar = 36;
constexpr qreal kPeopleEnvelope = 16;
constexpr qreal kPeopleLinkPt = 13;
constexpr qreal kPeopleLinkGap = 12;
constexpr qreal kPeopleLoadingSpinner = 16;
const QStringList kPeopleEnvelopePaths{QStringLiteral("M5 5h14a2 2 0 0 1 2 2v10a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2z"),
                                 QStringLiteral("M3 7l9 6 9-6")};

// The table as a reader meets it: a row per member, with its Person, Access and This month cells, or per invitation,
// with its Person and Access (an invitation has no meetings: its Resend and Cancel stand where the count would), then
// the card's own controls. Rows and cells are read from the card when asked, so a reload needs no
// rebuild; a row past the end is no longer valid.
class PeopleCellAccessible : public QAccessibleInterface {
public:
    PeopleCellAccessible(TeamPeopleCard* card, QAccessibleInterface* row, int index, int column)
        : m_card(card)
        , m_row(row)
        , m_index(index)
        , m_column(column)
    {
    }
    // The index is a position, not a person: after a reload the same cell may speak for somebody
    // else, and it turns invalid once the table is shorter than that.
    bool isValid() const override { return m_card && m_index < m_card->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_row->window(); }
    QAccessibleInterface* parent() const override { return m_row; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        // The column's title goes out as the description, so a reader can tell "Access" from the
        // value itself. value() gives an empty string for a column the row lacks.
        if (type == QAccessible::Name)
            return m_card->cellTexts(m_index).value(m_column);
        if (type == QAccessible::Description)
            return TeamPeopleCard::columnTitles().value(m_column);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // These are the rectangles the card paints with. For an invitation, countRect() would
        // cover the Resend and Cancel words, but childCount() of the row offers no such cell.
        const QRectF at = m_column == 0 ? m_card->textRect(m_index)
            : m_column == 1             ? m_card->chipRect(m_index)
                                        : m_card->countRect(m_index);
        return QRect(m_card->mapToGlobal(at.topLeft().toPoint()), at.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<TeamPeopleCard> m_card;
    QAccessibleInterface* m_row; // owns this cell
    int m_index;
    int m_column;
};

class PeopleRowAccessible : public QAccessibleInterface {
public:
    PeopleRowAccessible(TeamPeopleCard* card, QAccessibleInterface* table, int index)
        : m_card(card)
        , m_table(table)
        , m_index(index)
    {
    }
    // Registered interfaces stay in Qt's cache until deleted by id, so the row has to release the
    // cells it made.
    ~PeopleRowAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }
    bool isValid() const override { return m_card && m_index < m_card->rowCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_table->window(); }
    QAccessibleInterface* parent() const override { return m_table; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Cells are made on first request and kept by id, so asking again for the same column
        // returns the same interface. The cast is needed because child() is const while the cell
        // wants a plain parent pointer.
        if (!m_cells.contains(index)) {
            auto* cell = new PeopleCellAccessible(m_card, const_cast<PeopleRowAccessible*>(this), m_index, index);
            m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(m_cells.value(index));
    }
    int childCount() const override
    {
        if (!isValid())
            return 0;
        // A member has three cells and an invitation two, matching the lengths of the lists from
        // cellTexts().
        return int(TeamPeopleCard::columnTitles().size()) - (m_index < m_card->memberCount() ? 0 : 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches only the cells already made; one that was never handed out cannot be what the
        // caller holds.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QString text(QAccessible::Text type) const override
    {
        return isValid() && type == QAccessible::Name ? m_card->rowText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRectF at = m_card->tableRow(m_index);
        return QRect(m_card->mapToGlobal(at.topLeft().toPoint()), at.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Row; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<TeamPeopleCard> m_card;
    QAccessibleInterface* m_table; // owns this row
    int m_index;
    mutable QHash<int, QAccessible::Id> m_cells;
};

// Adds the rows in front of the widget's ordinary children. With 5 rows, index 4 is the last row
// and index 6 is widget child 1. Both child() and indexOfChild() apply this shift by the current
// row count, and they must go on agreeing.
class PeopleTableAccessible : public QAccessibleWidget {
public:
    explicit PeopleTableAccessible(TeamPeopleCard* card) : QAccessibleWidget(card, QAccessible::Table) {}
    ~PeopleTableAccessible() override
    {
        // Deleting a row here also deletes its cells, through the row's own destructor.
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return card()->rowCount() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const int rows = card()->rowCount();
        if (index < 0)
            return nullptr;
        if (index >= rows)
            return QAccessibleWidget::child(index - rows);
        if (!m_rows.contains(index)) {
            auto* row = new PeopleRowAccessible(card(), const_cast<PeopleTableAccessible*>(this), index);
            m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        }
        return QAccessible::accessibleInterface(m_rows.value(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < card()->rowCount() ? it.key() : -1;
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : widget + card()->rowCount();
    }

private:
    TeamPeopleCard* card() const { return static_cast<TeamPeopleCard*>(widget()); }
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Qt offers the factory objects of other classes as well; returning null leaves those to the other
// factories.
QAccessibleInterface* peopleTableAccessible(const QString&, QObject* object)
{
    if (auto* card = qobject_cast<TeamPeopleCard*>(object))
        return new PeopleTableAccessible(card);
    return nullptr;
}

// The room left for a name when the cells stand side by side. The fixed parts add up to 408
// points, so a card of 640 leaves 232, and a narrow card gives a negative result. The terms must
// match the wide layout in cellLeft() and textRect(), or the switch to stacked rows would come at
// the wrong width.
qreal wideNameWidth(qreal width)
{
    return width - pt(kPeoplePadX) - pt(kPeopleAvatar) - pt(12) - pt(kPeopleCellGap) - pt(kPeopleAccessCell)
        - pt(kPeopleCellGap) - pt(kPeopleCountCell) - pt(kPeopleCellGap) - pt(kPeopleMenuCell) - pt(kPeoplePadX);
}
} // namespace

TeamPeopleCard::TeamPeopleCard(TeamPageModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_clock(clock)
{
    // A static local runs its initialiser once, so the factory is installed with the first card
    // and not again for later ones.
    static const bool readable = [] {
        QAccessible::installFactory(peopleTableAccessible);
        return true;
    }();
    Q_UNUSED(readable);
    setObjectName(QStringLiteral("TeamPeopleCard"));
    setAccessibleName(QStringLiteral("People"));
    // Without tracking, move events arrive only while a button is down, and the hand cursor would
    // not show on hover.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row height depends on the width, so the layout has to ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_menu = new RowMenu({}, this);
    RowMenu::Style style;
    style.menuWidth = 210;
    style.entryHeight = 40;
    style.entrySize = 14;
    m_menu->setStyle(style);
    m_menu->hide();
    // Closing goes through here whoever asks for it: the member is forgotten, the live button
    // hidden, and the repaint brings back the painted dots. Code that closes the menu can rely on
    // m_menuFor being empty afterwards.
    connect(m_menu, &RowMenu::openChanged, this, [this](bool open) {
        if (!open) {
            m_menuFor.reset();
            m_menu->hide();
            update();
        }
    });
    connect(&model, &TeamPageModel::changed, this, &TeamPeopleCard::sync);
    sync();
}

QString TeamPeopleCard::displayName(const TeamMember& member)
{
    return member.name.isEmpty() ? member.email : member.name;
}

// Falls back to the address when the joining date is not known.
QString TeamPeopleCard::secondLine(const TeamMember& member) const
{
    if (!member.joinedAt)
        return member.email;
    return QStringLiteral("Joined ") + team::dateText(member.joinedAt, QStringLiteral("d MMM"));
}

// One takes the singular and other numbers, zero included, the plural: "1 meeting", "0 meetings".
QString TeamPeopleCard::countText(qint64 meetings)
{
    return QString::number(meetings) + QStringLiteral(" meeting") + (meetings == 1 ? QString() : QStringLiteral("s"));
}

// The colour belongs to the position in the list, so it can change when the order does. The owner
// takes up a position too: with the owner at 0, the next member is at 1 and gets orange, and the
// one at 5 gets orange again, as 5 % 4 is 1.
std::pair<QColor, QColor> TeamPeopleCard::avatarTones(const TeamMember& member, int position)
{
    if (member.owner)
        return {Palette::cobalt, Palette::white};
    switch (position % 4) {
    case 0: return {Palette::tealSoft, Palette::teal};
    case 1: return {Palette::orangeSoft, Palette::orange};
    case 2:
        return {Palette::violetSoft, Palette::violet};
    default: return {Palette::cobaltSoft, Palette::cobalt};
    }
}

// Zero until the people have arrived, which lets the loops and range checks elsewhere skip a
// separate test for missing data.
int TeamPeopleCard::memberCount() const
{
    return m_model.people() ? int(m_model.people()->members.size()) : 0;
}

// Also zero when the model does not show invitations, even if the list holds some; their rows,
// stops and hits then disappear together.
int TeamPeopleCard::inviteCount() const
{
    return m_model.people() && m_model.showsInvites() ? int(m_model.people()->invites.size()) : 0;
}

bool TeamPeopleCard::showsLoading() const
{
    return !m_model.people();
}

// Depends on the width alone, so heightForWidth() can try a width the card does not have yet.
bool TeamPeopleCard::stackedAt(qreal width)
{
    return wideNameWidth(width) < pt(kLeastNameWidth);
}

bool TeamPeopleCard::stacked() const
{
    return stackedAt(width());
}

// Narrower still, the count takes a line of its own under the access.
bool TeamPeopleCard::countUnderAt(qreal width)
{
    // The second sum is 16 + 36 + 12 + 100 + 12 + 160 + 16 = 352 points: the text's left edge, the
    // access and count cells side by side, and the padding. A stacked card of 340 therefore moves
    // the count down, and one of 352 does not.
    return stackedAt(width)
        && width < pt(kPeoplePadX) + pt(kPeopleAvatar) + pt(12) + pt(kPeopleAccessCell) + pt(kPeopleCellGap)
            + pt(kPeopleCountCell) + pt(kPeoplePadX);
}

qreal TeamPeopleCard::rowHeightAt(qreal width)
{
    if (!stackedAt(width))
        return pt(kRowHeight);
    return pt(kStackedRowHeight) + (countUnderAt(width) ? pt(kCountLineHeight) : 0);
}

// While loading there are no rows, so the height is the header plus the loading strip.
qreal TeamPeopleCard::heightAt(int rows, bool loading, qreal width)
{
    return pt(kHeaderHeight) + rows * rowHeightAt(width) + (loading ? pt(kLoadingHeight) : 0);
}

QSize TeamPeopleCard::sizeHint() const
{
    return QSize(int(pt(640)), int(std::ceil(heightAt(rowCount(), showsLoading(), width()))));
}

int TeamPeopleCard::heightForWidth(int width) const
{
    // Rounded up, so that a fraction of a point does not cut off the foot of the last row.
    return int(std::ceil(heightAt(rowCount(), showsLoading(), width)));
}

QStringList TeamPeopleCard::columnTitles()
{
    return {QStringLiteral("Person"), QStringLiteral("Access"), QStringLiteral("This month")};
}

// One entry per column, in the order of columnTitles(). Invitations give two entries, and a row
// out of range gives none. The second entry is also what chipRect() measures, so it must stay the
// same text as the painted chip.
QStringList TeamPeopleCard::cellTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (row < memberCount()) {
        const TeamMember& member = m_model.people()->members.at(row);
        const QString name = displayName(member) + (member.you ? QStringLiteral(" (you)") : QString());
        // A count that is missing is read as zero, as it is in the painting and in countRect().
        return {name + QStringLiteral(", ") + secondLine(member),
                member.owner ? QStringLiteral("Owner") : accessText(member.access),
                countText(member.meetings.value_or(0))};
    }
    // Invitations follow the members: with 3 members, table row 4 is invitation 1.
    const TeamInvite& invite = m_model.people()->invites.at(row - memberCount());
    return {invite.email + QStringLiteral(", Invited ") + team::daysAgoText(invite.createdAt, m_clock.now()),
            accessText(invite.access)};
}

QString TeamPeopleCard::rowText(int row) const
{
    QStringList parts = cellTexts(row);
    // Drops empty parts, so the row is not read with two commas in a row.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Gives the painted controls real focusable widgets. It first lists the stops wanted now, then
// reuses the old ones by key, makes those that are missing and lets go of the rest. The reuse
// matters for the keyboard: a stop that was deleted and made again on a reload would lose the
// focus.
void TeamPeopleCard::placeStops()
{
    struct Stop {
        QString key; // what it stands for: a stop keeps the focus while that stays, wherever it moves
        QString name;
        QRectF at;
        QAccessible::Role role;
        std::function<void()> press;
    };
    QList<Stop> wanted;
    const int members = memberCount();
    for (int i = 0; i < members; ++i) {
        const TeamMember& member = m_model.people()->members.at(i);
        // The row index may be captured because every sync() replaces the press. The invitations
        // below are captured whole instead, as their signals carry the invitation itself.
        if (hasMenu(i))
            wanted.append({QStringLiteral("menu:") + member.id, QStringLiteral("More for ") + displayName(member),
                           menuRect(i), QAccessible::ButtonMenu, [this, i] { openMenu(i); }});
    }
    for (int i = 0; i < inviteCount(); ++i) {
        const TeamInvite invite = m_model.people()->invites.at(i);
        wanted.append({QStringLiteral("resend:") + invite.id, QStringLiteral("Resend invite to ") + invite.email,
                       resendRect(i), QAccessible::Button, [this, invite] { Q_EMIT resendAsked(invite); }});
        wanted.append({QStringLiteral("cancel:") + invite.id, QStringLiteral("Cancel invite to ") + invite.email,
                       cancelRect(i), QAccessible::Button, [this, invite] { Q_EMIT cancelAsked(invite); }});
    }
    QHash<QString, PlainPress*> old;
    // Empties m_stops and leaves in old the stops not yet claimed; take() below removes those that
    // are still wanted.
    old.swap(m_stops);
    m_stopPresses.clear();
    QStringList keys;
    QList<PlainPress*> order;
    for (const Stop& want : std::as_const(wanted)) {
        PlainPress* stop = old.take(want.key);
        if (!stop) {
            stop = new PlainPress(this); // paints only the focus ring: the card draws what it stands for
            // Captures the key, not the press: the widget outlives reloads, while the action
            // stored under its key is renewed each time.
            connect(stop, &PlainPress::clicked, this, [this, key = want.key] {
                const std::function<void()> press = m_stopPresses.value(key); // the press may place the stops again
                if (press)
                    press();
            });
            stop->show();
        }
        stop->setAccessibleName(want.name);
        stop->setAccessibleRole(want.role);
        // The stop reaches 4 points beyond the painted thing on each side, leaving room for the
        // focus ring, and is rounded outwards to whole pixels.
        stop->setGeometry(want.at.adjusted(-pt(4), -pt(4), pt(4), pt(4)).toAlignedRect());
        m_stops.insert(want.key, stop);
        m_stopPresses.insert(want.key, want.press);
        keys.append(want.key);
        order.append(stop);
    }
    // What remains has no row any more. It may be the very stop whose click led here, so it is not
    // deleted on the spot.
    for (PlainPress* gone : std::as_const(old))
        dropLater(gone);
    // Tab and readers go through the stops in the table's order, after the menu button.
    if (keys != m_stopOrder) {
        placeTabStops(m_menu, QList<QWidget*>(order.cbegin(), order.cend()));
        // Raising moves a widget to the end of its parent's children, so doing it in turn puts the
        // stops into the table's order there too.
        for (PlainPress* stop : std::as_const(order))
            stop->raise();
        m_stopOrder = keys;
    }
    // Stops just made or raised lie above the menu button, so it is lifted back over them on each
    // pass.
    m_menu->raise();
}

void TeamPeopleCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStops(); // the cells follow the width
    placeMenu();
}

// The order matters for readers: the stops are in place before the reorder event makes a reader
// ask for the children again.
void TeamPeopleCard::sync()
{
    updateGeometry();
    placeStops();
    // Spares the event when no assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    placeMenu();
    update();
}

// A reload or a new width keeps the open menu where its member still is.
void TeamPeopleCard::placeMenu()
{
    if (!m_menuFor)
        return;
    const int count = memberCount();
    int at = -1;
    // Looked up by id, because a reload can move the member to another row.
    for (int i = 0; i < count; ++i)
        if (m_model.people()->members.at(i).id == *m_menuFor)
            at = i;
    // If the member has gone, or may no longer have a menu, the menu is closed, and the closing
    // handler clears m_menuFor.
    if (at >= 0 && hasMenu(at))
        m_menu->move(menuRect(at).topLeft().toPoint());
    else
        m_menu->setOpen(false);
}

qreal TeamPeopleCard::rowHeight() const
{
    return rowHeightAt(width());
}

// The row counts members and invitations together. memberRow() and inviteRow() turn their own
// indexes into this one.
QRectF TeamPeopleCard::tableRow(int row) const
{
    return QRectF(0, pt(kHeaderHeight) + row * rowHeight(), width(), rowHeight());
}

QRectF TeamPeopleCard::memberRow(int index) const
{
    return tableRow(index);
}

QRectF TeamPeopleCard::inviteRow(int index) const
{
    return tableRow(memberCount() + index);
}

// Stacked, the name keeps the height of an ordinary row at the top, so the avatar, the texts and
// the menu button are centred as in the wide layout.
QRectF TeamPeopleCard::nameBand(int row) const
{
    const QRectF whole = tableRow(row);
    return stacked() ? QRectF(whole.left(), whole.top(), whole.width(), pt(kRowHeight)) : whole;
}

QRectF TeamPeopleCard::cellBand(int row) const
{
    if (!stacked())
        return tableRow(row);
    // Under the name.
    const QRectF whole = tableRow(row);
    // The strip starts 4 points above the foot of the name band and is 24 high, which draws the
    // cells a little closer to the name.
    return QRectF(whole.left(), whole.top() + pt(kRowHeight) - pt(4), whole.width(), pt(24));
}

QRectF TeamPeopleCard::countBand(int row) const
{
    if (!countUnderAt(width()))
        return cellBand(row);
    return cellBand(row).translated(0, pt(kCountLineHeight));
}

// Cells are 0 for the person, 1 access, 2 count and 3 menu. In a wide card of 640 points they
// start at 16, 308, 420 and 592, worked out from the right edge so that spare width goes to the
// name. Stacked, access starts under the text at 64, and the count at 176 or, on its own line, at
// 64 again.
qreal TeamPeopleCard::cellLeft(int cell) const
{
    const qreal right = width() - pt(kPeoplePadX);
    const qreal menuLeft = right - pt(kPeopleMenuCell);
    if (stacked()) {
        const qreal textLeft = pt(kPeoplePadX) + pt(kPeopleAvatar) + pt(12);
        switch (cell) {
        case 0:
            return pt(kPeoplePadX);
        case 1:
            return textLeft;
        case 2:
            return countUnderAt(width()) ? textLeft : textLeft + pt(kPeopleAccessCell) + pt(kPeopleCellGap);
        default:
            return menuLeft;
        }
    }
    const qreal countLeft = menuLeft - pt(kPeopleCellGap) - pt(kPeopleCountCell);
    const qreal accessLeft = countLeft - pt(kPeopleCellGap) - pt(kPeopleAccessCell);
    switch (cell) {
    case 0: return pt(kPeoplePadX);
    case 1: return accessLeft;
    case 2: return countLeft;
    default: return menuLeft;
    }
}

QRectF TeamPeopleCard::textRect(int row) const
{
    const QRectF band = nameBand(row);
    const qreal left = pt(kPeoplePadX) + pt(kPeopleAvatar) + pt(12);
    qreal right = cellLeft(1) - pt(kPeopleCellGap);
    // Stacked, the access cell no longer limits the name, which runs to the menu button, or to the
    // padding when the row has none.
    if (stacked())
        right = row < memberCount() && hasMenu(row) ? cellLeft(3) - pt(kPeopleCellGap) : width() - pt(kPeoplePadX);
    const qreal height = QFontMetricsF(Fonts::figtree(15, QFont::DemiBold)).height() + pt(1)
        + QFontMetricsF(Fonts::figtree(12)).height();
    // The block of two lines is centred in the band. The width stops at zero, so a very narrow
    // card gives an empty rectangle and not an inverted one.
    return QRectF(left, band.center().y() - height / 2, qMax<qreal>(0, right - left), height);
}

QRectF TeamPeopleCard::chipRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // Any tone would do for measuring, since chipLook() varies nothing but colours.
    const TextChip::Look look = TeamParts::chipLook(TeamParts::Tone::Grey);
    const QSizeF size = TextChip::sizeFor(cellTexts(row).value(1), look);
    return QRectF(QPointF(cellLeft(1), cellBand(row).center().y() - size.height() / 2), size);
}

QRectF TeamPeopleCard::countRect(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // An invitation has its two links in this place, so the result covers both and the gap between
    // them.
    if (row >= memberCount()) {
        const int invite = row - memberCount();
        return resendRect(invite).united(cancelRect(invite));
    }
    const qint64 meetings = m_model.people()->members.at(row).meetings.value_or(0);
    // Half of the 18-point chart lies below the middle of the band, which centres the chart.
    const qreal bottom = countBand(row).center().y() + pt(9);
    // The same sum as in paintMember(): chart, 8 points, then the words. With no bars the words
    // still start 8 points in.
    const qreal width = TeamParts::sparkWidth(meetings) + pt(8)
        + QFontMetricsF(Fonts::figtree(13)).horizontalAdvance(countText(meetings));
    return QRectF(cellLeft(2), bottom - pt(18), width, pt(18));
}

QRectF TeamPeopleCard::menuRect(int memberIndex) const
{
    const QRectF band = nameBand(memberIndex);
    return QRectF(cellLeft(3), band.center().y() - pt(kPeopleMenuCell) / 2, pt(kPeopleMenuCell), pt(kPeopleMenuCell));
}

// Takes an index among the invitations and adds the members to find the row. It uses the count's
// band, so the links move down with it in a narrow card.
QRectF TeamPeopleCard::resendRect(int inviteIndex) const
{
    const QRectF band = countBand(memberCount() + inviteIndex);
    const QFontMetricsF metrics(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    return QRectF(cellLeft(2), band.center().y() - metrics.height() / 2,
                  metrics.horizontalAdvance(QStringLiteral("Resend")), metrics.height());
}

// Placed from the end of "Resend", so the two links cannot overlap whatever the font's widths are.
QRectF TeamPeopleCard::cancelRect(int inviteIndex) const
{
    const QRectF resend = resendRect(inviteIndex);
    const QFontMetricsF metrics(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    return QRectF(resend.right() + pt(kPeopleLinkGap), resend.top(), metrics.horizontalAdvance(QStringLiteral("Cancel")),
                  resend.height());
}

// Checks the range first, so callers may pass a row that is not a member's.
bool TeamPeopleCard::hasMenu(int memberIndex) const
{
    return memberIndex >= 0 && memberIndex < memberCount()
        && m_model.hasMenu(m_model.people()->members.at(memberIndex));
}

// Opens the menu over the member's painted dots, or closes it when it is already open for that
// member. The member is copied, since the menu's actions run later, when the model's list may have
// been replaced.
void TeamPeopleCard::openMenu(int memberIndex)
{
    if (!hasMenu(memberIndex))
        return;
    const TeamMember member = m_model.people()->members.at(memberIndex);
    if (m_menuFor == member.id) {
        m_menu->setOpen(false);
        return;
    }
    // Closing another member's menu runs the handler that empties m_menuFor, so this must come
    // before the new id is stored.
    if (m_menu->isOpen())
        m_menu->setOpen(false);
    const QString name = displayName(member);
    QPointer<TeamPeopleCard> self(this);
    // The offered change is the opposite of the present access: "edit" offers viewing, and other
    // values offer editing. The guarded pointer covers an action that runs after the card has been
    // deleted.
    m_menu->setItems({{member.access == QLatin1String("edit") ? QStringLiteral("Change to Can view")
                                                               : QStringLiteral("Change to Can edit"),
                       false,
                       [self, member] {
                           if (self)
                               self->m_model.changeAccess(member);
                       }},
                      {QStringLiteral("Remove from team"), true, [self, member] {
                           if (self)
                               Q_EMIT self->removeAsked(member);
                       }}});
    m_menu->setAccessibleName(QStringLiteral("More for ") + name);
    m_menu->setGeometry(menuRect(memberIndex).toRect());
    m_menu->show();
    // Set before opening, so the repaint leaves out the painted dots under the live button.
    m_menuFor = member.id;
    m_menu->setOpen(true);
    update();
}

// Checks the same rectangles as mouseReleaseEvent(), so the hand cursor appears where a click does
// something.
bool TeamPeopleCard::hitLink(const QPointF& at) const
{
    for (int i = 0; i < memberCount(); ++i)
        if (hasMenu(i) && menuRect(i).contains(at))
            return true;
    for (int i = 0; i < inviteCount(); ++i)
        if (resendRect(i).contains(at) || cancelRect(i).contains(at))
            return true;
    return false;
}

void TeamPeopleCard::mouseMoveEvent(QMouseEvent* event)
{
    if (hitLink(event->position()))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TeamPeopleCard::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void TeamPeopleCard::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton)
        return;
    const int row = int((at.y() - pt(kHeaderHeight)) / rowHeight());
    // The test on the header is needed beside the row: the division truncates towards zero, so a
    // point just above the first row also gives row 0.
    if (at.y() < pt(kHeaderHeight) || row < 0)
        return;
    if (row < memberCount()) {
        if (hasMenu(row) && menuRect(row).contains(at))
            openMenu(row);
        return;
    }
    const int invite = row - memberCount();
    if (invite < inviteCount()) {
        // Copied before the signal, because a receiver may reload the people while it is still
        // being delivered.
        const TeamInvite chosen = m_model.people()->invites.at(invite);
        if (resendRect(invite).contains(at))
            Q_EMIT resendAsked(chosen);
        else if (cancelRect(invite).contains(at))
            Q_EMIT cancelAsked(chosen);
    }
}

void TeamPeopleCard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Header row; with the cells under the names only the Person column has a heading.
    const QRectF head(0, 0, width(), pt(kHeaderHeight));
    painter.fillRect(head, Palette::canvas);
    painter.setFont(Fonts::figtree(12, QFont::DemiBold));
    painter.setPen(Palette::muted);
    const QStringList titles = columnTitles();
    painter.drawText(QRectF(cellLeft(0), 0, width() - 2 * pt(kPeoplePadX), head.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, titles.at(0));
    // Stacked cells do not stand in columns, so titles over them would point at nothing.
    if (!stacked()) {
        painter.drawText(QRectF(cellLeft(1), 0, pt(kPeopleAccessCell), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titles.at(1));
        painter.drawText(QRectF(cellLeft(2), 0, pt(kPeopleCountCell), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titles.at(2));
    }
    const int members = memberCount();
    const int rows = members + inviteCount();
    // Paints only the rows the exposed area touches. With rows of 60 points, an area from 130 to
    // 200 below the header gives rows 2 to 3. The limits keep an area over the header or past the
    // last row within the list.
    const int first = qMax(0, int((event->rect().top() - pt(kHeaderHeight)) / rowHeight()));
    const int last = qMin(rows - 1, int((event->rect().bottom() - pt(kHeaderHeight)) / rowHeight()));
    for (int i = first; i <= last; ++i) {
        if (i < members)
            paintMember(painter, i);
        else
            paintInvite(painter, i - members);
    }
    if (showsLoading()) {
        // The strip can start right under the header, as there are no rows while the people are
        // missing.
        const QRectF loading(0, pt(kHeaderHeight), width(), pt(kLoadingHeight));
        painter.fillRect(QRectF(0, loading.top(), width(), pt(1)), Palette::fill);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::muted, pt(2), Qt::SolidLine, Qt::RoundCap));
        const QRectF ring(loading.center().x() - pt(kPeopleLoadingSpinner) / 2, loading.center().y() - pt(kPeopleLoadingSpinner) / 2,
                          pt(kPeopleLoadingSpinner), pt(kPeopleLoadingSpinner));
        // Qt counts angles in sixteenths of a degree: three quarters of a circle, starting at the
        // top.
        painter.drawArc(ring, 90 * 16, 270 * 16);
        painter.restore();
    }
}

void TeamPeopleCard::paintMember(QPainter& painter, int index)
{
    const TeamMember& member = m_model.people()->members.at(index);
    const QRectF row = memberRow(index);
    painter.fillRect(QRectF(0, row.top(), width(), pt(1)), Palette::fill);
    const QString name = displayName(member);
    const auto [circle, letters] = avatarTones(member, index);
    const QRectF band = nameBand(index);
    const QRectF avatar(cellLeft(0), band.center().y() - pt(kPeopleAvatar) / 2, pt(kPeopleAvatar), pt(kPeopleAvatar));
    paintTextDisc(painter, avatar, team::initials(name),
                  {kPeopleAvatar, Fonts::figtree(12, QFont::DemiBold), circle, letters});

    const QRectF text = textRect(index);
    const QFont nameFont = Fonts::figtree(15, QFont::DemiBold);
    const QFont youFont = Fonts::figtree(15);
    const QFont lineFont = Fonts::figtree(12);
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    const QString you = member.you ? QStringLiteral(" (you)") : QString();
    const qreal youWidth = QFontMetricsF(youFont).horizontalAdvance(you);
    // The width of " (you)" is set aside first, so a long name is shortened and the mark stays
    // whole. With 232 points of room and 40 for the mark, the name gets 192.
    const QString shown
        = QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, qMax<qreal>(0, text.width() - youWidth));
    painter.save();
    painter.setClipRect(text); // nothing of the name reaches the cells beside it
    painter.setFont(nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
    if (member.you) {
        painter.setFont(youFont);
        painter.setPen(Palette::muted);
        // Starts at the end of the shortened name, not of the full one, so the mark follows the
        // ellipsis directly.
        painter.drawText(QRectF(text.left() + QFontMetricsF(nameFont).horizontalAdvance(shown), text.top(),
                                youWidth + 1, nameHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, you);
    }
    painter.setFont(lineFont);
    painter.setPen(Palette::muted);
    painter.drawText(QRectF(text.left(), text.top() + nameHeight + pt(1), text.width(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(lineFont).elidedText(secondLine(member), Qt::ElideRight, text.width()));
    painter.restore();

    // Must be the text cellTexts() gives for this column, because chipRect() sized the chip by
    // that one.
    const QString chip = member.owner ? QStringLiteral("Owner") : accessText(member.access);
    const TeamParts::Tone tone = member.owner    ? TeamParts::Tone::Cobalt
        : member.access == QLatin1String("edit") ? TeamParts::Tone::Teal
                                                 : TeamParts::Tone::Grey;
    paintTextChip(painter, chipRect(index), chip, TeamParts::chipLook(tone));

    const qint64 meetings = member.meetings.value_or(0);
    const QRectF count = countRect(index);
    TeamParts::paintSpark(painter, count.topLeft(), meetings);
    const QFont countFont = Fonts::figtree(13);
    painter.setFont(countFont);
    painter.setPen(Palette::inkSoft);
    const qreal countLeft = count.left() + TeamParts::sparkWidth(meetings) + pt(8);
    // This drawText takes a baseline, so the descent is subtracted to stand the lowest parts of
    // the letters level with the foot of the bars.
    painter.drawText(QPointF(countLeft, count.bottom() - QFontMetricsF(countFont).descent()), countText(meetings));

    // An empty m_menuFor differs from any id, so with no menu open the dots are drawn in each row
    // that has a menu.
    if (hasMenu(index) && m_menuFor != member.id) {
        // The button's face; the live button stands over the row whose menu is open.
        const QRectF face = menuRect(index);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::muted);
        const qreal dot = pt(3.2);
        // Three dots above one another, their centres 3.2 + 3 = 6.2 points apart, the middle one
        // at the centre of the button.
        for (int d = -1; d <= 1; ++d)
            painter.drawEllipse(QPointF(face.center().x(), face.center().y() + d * (dot + pt(3))), dot / 2, dot / 2);
        painter.restore();
    }
}

void TeamPeopleCard::paintInvite(QPainter& painter, int index)
{
    const TeamInvite& invite = m_model.people()->invites.at(index);
    // Two indexes are in use here: the links and the row take the invitation's own, while bands,
    // text and chip take the table's.
    const int tableIndex = memberCount() + index;
    const QRectF row = inviteRow(index);
    painter.fillRect(row, Palette::team::inviteRowFill);
    // Drawn after the row's fill, which would otherwise cover the dividing line.
    painter.fillRect(QRectF(0, row.top(), width(), pt(1)), Palette::fill);
    const QRectF band = nameBand(tableIndex);
    const QRectF avatar(cellLeft(0), band.center().y() - pt(kPeopleAvatar) / 2, pt(kPeopleAvatar), pt(kPeopleAvatar));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(Palette::team::inviteRing, pt(1.5));
    // Qt measures dashes in pen widths, so dividing by 1.5 sets a pattern of 4 and 3 points.
    ring.setDashPattern({4 / 1.5, 3 / 1.5});
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // Pulled in by half the pen's width, so the ring's outer edge stays on the 36-point circle of
    // an avatar.
    painter.drawEllipse(avatar.adjusted(pt(0.75), pt(0.75), -pt(0.75), -pt(0.75)));
    painter.restore();
    // (36 - 16) / 2 = 10 points on each side centres the envelope in the ring.
    const qreal inset = (pt(kPeopleAvatar) - pt(kPeopleEnvelope)) / 2;
    strokeGridPaths(painter, QRectF(avatar.left() + inset, avatar.top() + inset, pt(kPeopleEnvelope), pt(kPeopleEnvelope)),
                        kPeopleEnvelopePaths, Palette::orange);

    const QRectF text = textRect(tableIndex);
    const QFont emailFont = Fonts::figtree(15, QFont::DemiBold);
    const QFont lineFont = Fonts::figtree(12);
    const qreal emailHeight = QFontMetricsF(emailFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    painter.save();
    painter.setClipRect(text);
    painter.setFont(emailFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), emailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(emailFont).elidedText(invite.email, Qt::ElideRight, text.width()));
    painter.setFont(lineFont);
    painter.setPen(Palette::orange);
    painter.drawText(QRectF(text.left(), text.top() + emailHeight + pt(1), text.width(), lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Invited ") + team::daysAgoText(invite.createdAt, m_clock.now()));
    painter.restore();

    const QString chip = accessText(invite.access);
    // Colours follow the members' chips, teal for "edit" and grey otherwise; there is no owner's
    // tone, as an invitation has no owner flag.
    const TextChip::Look chipLook
        = TeamParts::chipLook(invite.access == QLatin1String("edit") ? TeamParts::Tone::Teal : TeamParts::Tone::Grey);
    paintTextChip(painter, chipRect(tableIndex), chip, chipLook);

    painter.setFont(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    painter.setPen(Palette::cobalt);
    // Drawn into the rectangles that hitLink() and the stops use, which were measured with this
    // same font and size.
    painter.drawText(resendRect(index), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Resend"));
    painter.setPen(Palette::muted);
    painter.drawText(cancelRect(index), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cancel"));
}

/*
 * Shows who an action item belongs to as a small capsule and, where assigning is allowed, lets the
 * user pick a teammate from a popup. setItem alone turns an item into words, colours and an
 * enabled state, and the constructor goes through it too. A click builds the picker from the team
 * and item last set; a row's click goes to choose, which closes the popup and hands the pick to
 * the caller's function on a later pass of the event loop. The words change only when the caller
 * comes back with setItem.
 */
#include "sharing/views/ActionAssignChip.h"

#include "sharing/SharingText.h"
#include "team/TeamText.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"
#include "ui/PopupPlace.h"
#include "ui/RoundedBlock.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// A default look has invalid colours. setItem leaves it so only together with an empty text, for
// which paintContent draws nothing.
struct ChipLook {
    QColor fill;
    QColor text;
    bool dashed = false;
};

// One line of Figtree 12 semibold on a 24-point capsule, 10 points each side.
class Capsule : public PlainPress {
public:
    // The text is still empty here, so the capsule starts with no width until setShown gives it
    // one.
    explicit Capsule(QWidget* parent) : PlainPress(parent) { setFixedSize(sizeHint()); }
    void setShown(QString text, ChipLook look)
    {
        m_text = std::move(text);
        m_look = look;
        // The size is fixed, so it has to be set again with each text; otherwise a longer text
        // would be drawn in the old width.
        setFixedSize(sizeHint());
        update();
    }
    QSize sizeHint() const override
    {
        if (m_text.isEmpty())
            return {0, qRound(pt(24))};
        const QFontMetricsF metrics(Fonts::figtree(12, QFont::DemiBold));
        // Rounded up so that a fraction of a pixel never cuts the text: with pt(20) at 20 pixels,
        // an advance of 61.3 gives 82.
        return QSize(qCeil(metrics.horizontalAdvance(m_text) + pt(20)), qRound(pt(24)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        if (m_text.isEmpty())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        // The dashed pen is 1 wide and centred on the path. Half a pixel of inset on each side
        // keeps the whole line inside the widget: a height of 24 leaves a shape of 23 and a radius
        // of 11.5.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = shape.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.fill);
        painter.drawRoundedRect(shape, radius, radius);
        if (m_look.dashed) {
            QPen dash(Palette::edge::idle, 1);
            // Dash lengths count in pen widths, here 1, so this is three on and two off.
            dash.setDashPattern({3, 2});
            painter.setPen(dash);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(shape, radius, radius);
        }
        painter.setFont(Fonts::figtree(12, QFont::DemiBold));
        painter.setPen(m_look.text);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    ChipLook m_look;
};

// A picker row: initials in a small cobalt circle, the name, and a tick for the assignee.
class PickerRow : public PlainPress {
public:
    PickerRow(QString name, bool ticked, QWidget* parent) : PlainPress(parent), m_name(std::move(name)), m_ticked(ticked)
    {
        setObjectName(QStringLiteral("AssignRow"));
        setAccessibleName(m_name);
        setFixedHeight(qRound(pt(40)));
    }
    QSize sizeHint() const override { return QSize(qRound(pt(248)), qRound(pt(40))); }
    const QString& name() const { return m_name; }
    bool ticked() const { return m_ticked; }

protected:
    QRectF circleRect() const
    {
        const qreal side = pt(22);
        return QRectF(pt(12), (height() - side) / 2, side, side);
    }
    QRectF labelRect() const
    {
        // With one pixel to the point, a row 248 wide has its label from 44 to 236, or to 212 when
        // ticked, since the tick takes 14 and its gap 10. The width is held at 0 for a row too
        // narrow for its paddings.
        const qreal right = width() - pt(12) - (m_ticked ? pt(14) + pt(10) : 0);
        const qreal left = circleRect().right() + pt(10);
        return QRectF(left, 0, std::max<qreal>(right - left, 0), height());
    }
    // The name and the tick don't change after construction, so the tooltip depends on the width
    // alone. The font measured must stay the one paintContent draws the name with.
    void resizeEvent(QResizeEvent* event) override
    {
        PlainPress::resizeEvent(event);
        // A long name cut short is whole in the tooltip.
        const bool cut
            = QFontMetricsF(Fonts::figtree(14, QFont::Medium)).horizontalAdvance(m_name) > labelRect().width();
        setToolTip(cut ? plainToolTip(m_name) : QString());
    }
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered())
            painter.fillRect(rect(), Palette::fillSoft);
        const QRectF circle = circleRect();
        paintTextDisc(painter, circle, team::initials(m_name),
                      {22, Fonts::figtree(10, QFont::Bold), Palette::cobaltSoft, Palette::cobalt});
        qreal right = width() - pt(12);
        if (m_ticked) {
            right -= pt(14);
            paintDSIcon(painter, DSIconName::check, QPointF(right, (height() - pt(14)) / 2), pt(14), 2.5,
                        Palette::cobalt);
            right -= pt(10);
        }
        const QRectF label = labelRect();
        painter.setFont(Fonts::figtree(14, QFont::Medium));
        painter.setPen(Palette::ink);
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(m_name, Qt::ElideRight, qRound(label.width())));
    }

private:
    QString m_name;
    bool m_ticked;
};

} // namespace

ActionAssignChip::ActionAssignChip(const NativeActionItem& item, bool done, QList<MeetingPeople::Assignee> team,
                                   bool canAssign, Assign assign, QWidget* parent)
    : QWidget(parent)
    , m_assign(std::move(assign))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new Capsule(this);
    m_button->setObjectName(QStringLiteral("AssignChip"));
    // The panel deletes itself on close and m_picker is a QPointer, so it turns null when the
    // panel is gone and a later click builds a fresh one.
    connect(m_button, &PlainPress::clicked, this, [this] {
        if (m_picker)
            m_picker->close();
        else
            openPicker();
    });
    row->addWidget(m_button);
    // Has to come after m_button is made, because setItem writes to it. This call also gives
    // m_done and m_canAssign their first values.
    setItem(item, done, std::move(team), canAssign);
}

void ActionAssignChip::setItem(const NativeActionItem& item, bool done, QList<MeetingPeople::Assignee> team,
                               bool canAssign)
{
    // A picker of other people, or of a choice no longer offered, goes.
    if (m_picker && (team != m_team || !canAssign))
        m_picker->close();
    // Replaced only now, since the check above compares the new team with the one the open picker
    // was built from.
    m_item = item;
    m_done = done;
    m_team = std::move(team);
    m_canAssign = canAssign;
    const QString owner = m_item.owner.value_or(QString());
    ChipLook look;
    bool fixed = false;
    m_text.clear();
    if (m_done && m_item.doneBy) {
        // Comes before the owner, and closes the choice: a done item with an owner and a doneBy of
        // "Sam Lee" reads "Done by Sam" and can't be reassigned.
        m_text = QStringLiteral("Done by ") + sharing::firstWord(*m_item.doneBy);
        look = {Palette::tealSoft, Palette::teal};
        fixed = true;
    } else if (!owner.isEmpty()) {
        m_text = owner;
        if (m_done)
            look = {Palette::fillSoft, Palette::inkSoft};
        else {
            // An owner known only by name, without an assigneeId, gets no such promise.
            if (m_item.assigneeId)
                m_text += QStringLiteral(" \u00B7 on their Home");
            look = {Palette::cobaltSoft, Palette::cobalt};
        }
    } else if (!m_done) {
        m_text = QStringLiteral("No owner yet");
        look = {Palette::white, Palette::muted, true};
    }
    // The cast holds because the constructor makes m_button a Capsule; the header knows only the
    // base class.
    static_cast<Capsule*>(m_button)->setShown(m_text, look);
    m_button->setAccessibleName(m_text);
    const bool choice = m_canAssign && !fixed;
    m_button->setEnabled(choice);
    m_button->setToolTip(choice ? QStringLiteral("Assign to someone on your team") : QString());
    // A done item nobody owns shows no chip, and leaves no gap before the next one.
    if (m_text.isEmpty()) {
        hide();
        m_hiddenEmpty = true;
    } else if (std::exchange(m_hiddenEmpty, false)) {
        // Undoes only a hide made above. A chip the caller hid stays hidden, and one still being
        // built isn't shown ahead of its parent.
        show();
    }
}

// Reads the button, whose enabled state setItem sets, so it is also false while a parent widget is
// disabled.
bool ActionAssignChip::offersChoice() const { return m_button->isEnabled(); }

void ActionAssignChip::openPicker()
{
    // Checked here as well as on the click, since this method is public.
    if (!offersChoice() || m_picker)
        return;
    // The picker's panel: white, rounded, a hairline border.
    auto* panel = new RoundedBlock(RoundedBlock::Look{Palette::white, Palette::line, 12}, this);
    // The popup flag makes the panel a window of its own, while the chip as parent still owns it.
    panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFixedWidth(qRound(pt(260)));
    auto* column = new QVBoxLayout(panel);
    const int inset = qRound(pt(6));
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(0);
    auto* note = kitLine(QStringLiteral("People on your team see it on their Home"), Fonts::figtree(12), Palette::muted,
                         panel);
    note->setContentsMargins(qRound(pt(12)), qRound(pt(8)), qRound(pt(12)), qRound(pt(8)));
    column->addWidget(note);
    for (const MeetingPeople::Assignee& person : std::as_const(m_team)) {
        // Ticked by user id and not by name, so of two teammates with the same name only the
        // assignee is ticked.
        auto* pick = new PickerRow(person.name, m_item.assigneeId && *m_item.assigneeId == person.userId, panel);
        connect(pick, &PlainPress::clicked, this, [this, person] { choose(person); });
        column->addWidget(pick);
    }
    // "No one" is offered only when there is an assignee or an owner's name to take away.
    if (m_item.assigneeId || !m_item.owner.value_or(QString()).isEmpty()) {
        QWidget* rule = kitRule(panel, Palette::fill);
        column->addSpacing(qRound(pt(4)));
        column->addWidget(rule);
        column->addSpacing(qRound(pt(4)));
        auto* nobody = new PickerRow(QStringLiteral("No one"), false, panel);
        connect(nobody, &PlainPress::clicked, this, [this] { choose(std::nullopt); });
        column->addWidget(nobody);
    }
    m_picker = panel;
    // The size must be settled before the place is worked out from it.
    panel->adjustSize();
    const int gap = qRound(pt(4));
    // The place is asked for with the gap added to the height. Above the button that spare height
    // is left under the panel, so nothing is shifted; below it the panel moves down by the gap.
    const PopupPlace place = placePopup(m_button, panel->size() + QSize(0, gap), true);
    panel->move(place.at + QPoint(0, place.above ? 0 : gap));
    panel->show();
}

void ActionAssignChip::choose(const std::optional<MeetingPeople::Assignee>& person)
{
    if (m_picker)
        m_picker->close();
    // Handed over once the click is done: the caller sets this chip again on the change.
    QTimer::singleShot(0, this, [assign = m_assign, person] {
        if (person)
            assign(person->userId, person->name);
        else
            assign(std::nullopt, std::nullopt);
    });
}

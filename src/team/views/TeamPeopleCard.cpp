#include "team/views/TeamPeopleCard.h"

#include "platform/Clock.h"
#include "team/TeamPageModel.h"
#include "team/TeamText.h"
#include "team/views/TeamParts.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/GridGlyph.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RowMenu.h"
#include "ui/TextDisc.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QPaintEvent>
#include <QPainter>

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
} // namespace

TeamPeopleCard::TeamPeopleCard(TeamPageModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_model(model), m_clock(clock)
{
    setObjectName(QStringLiteral("TeamPeopleCard"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menu = new RowMenu({}, this);
    RowMenu::Style style;
    style.menuWidth = 210;
    style.entryHeight = 40;
    style.entrySize = 14;
    m_menu->setStyle(style);
    m_menu->hide();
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

QString TeamPeopleCard::secondLine(const TeamMember& member) const
{
    if (!member.joinedAt)
        return member.email;
    return QStringLiteral("Joined ") + team::dateText(member.joinedAt, QStringLiteral("d MMM"));
}

QString TeamPeopleCard::countText(qint64 meetings)
{
    return QString::number(meetings) + QStringLiteral(" meeting") + (meetings == 1 ? QString() : QStringLiteral("s"));
}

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

int TeamPeopleCard::memberCount() const
{
    return m_model.people() ? int(m_model.people()->members.size()) : 0;
}

int TeamPeopleCard::inviteCount() const
{
    return m_model.people() && m_model.showsInvites() ? int(m_model.people()->invites.size()) : 0;
}

bool TeamPeopleCard::showsLoading() const
{
    return !m_model.people();
}

QSize TeamPeopleCard::sizeHint() const
{
    const qreal h = pt(kHeaderHeight) + (memberCount() + inviteCount()) * pt(kRowHeight)
        + (showsLoading() ? pt(kLoadingHeight) : 0);
    return QSize(int(pt(640)), int(std::ceil(h)));
}

void TeamPeopleCard::placeStops()
{
    struct Stop {
        QString name;
        QRectF at;
        QAccessible::Role role;
        std::function<void()> press;
    };
    QList<Stop> wanted;
    const int members = memberCount();
    for (int i = 0; i < members; ++i) {
        if (hasMenu(i))
            wanted.append({QStringLiteral("More for ") + displayName(m_model.people()->members.at(i)), menuRect(i),
                           QAccessible::ButtonMenu, [this, i] { openMenu(i); }});
    }
    for (int i = 0; i < inviteCount(); ++i) {
        const TeamInvite invite = m_model.people()->invites.at(i);
        wanted.append({QStringLiteral("Resend invite to ") + invite.email, resendRect(i), QAccessible::Button,
                       [this, invite] { Q_EMIT resendAsked(invite); }});
        wanted.append({QStringLiteral("Cancel invite to ") + invite.email, cancelRect(i), QAccessible::Button,
                       [this, invite] { Q_EMIT cancelAsked(invite); }});
    }
    while (m_stops.size() > wanted.size())
        delete m_stops.takeLast();
    while (m_stops.size() < wanted.size()) {
        auto* stop = new PlainPress(this); // paints only the focus ring: the card draws what it stands for
        const qsizetype at = m_stops.size();
        connect(stop, &PlainPress::clicked, this, [this, at] {
            if (at >= m_stopPresses.size())
                return;
            const std::function<void()> press = m_stopPresses.at(at); // the press may rebuild the stops
            press();
        });
        m_stops.append(stop);
        stop->show();
    }
    m_stopPresses.clear();
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        PlainPress* stop = m_stops.at(i);
        stop->setAccessibleName(wanted.at(i).name);
        stop->setAccessibleRole(wanted.at(i).role);
        stop->setGeometry(wanted.at(i).at.adjusted(-pt(4), -pt(4), pt(4), pt(4)).toAlignedRect());
        m_stopPresses.append(wanted.at(i).press);
    }
    m_menu->raise();
}

void TeamPeopleCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStops(); // the cells follow the width
}

void TeamPeopleCard::sync()
{
    setFixedHeight(sizeHint().height());
    placeStops();
    if (m_menuFor) {
        // A reload keeps the open menu where its member still is.
        const int count = memberCount();
        int at = -1;
        for (int i = 0; i < count; ++i)
            if (m_model.people()->members.at(i).id == *m_menuFor)
                at = i;
        if (at >= 0 && hasMenu(at))
            m_menu->move(menuRect(at).topLeft().toPoint());
        else
            m_menu->setOpen(false);
    }
    update();
}

QRectF TeamPeopleCard::memberRow(int index) const
{
    return QRectF(0, pt(kHeaderHeight) + index * pt(kRowHeight), width(), pt(kRowHeight));
}

QRectF TeamPeopleCard::inviteRow(int index) const
{
    return memberRow(memberCount() + index);
}

qreal TeamPeopleCard::cellLeft(int cell) const
{
    const qreal right = width() - pt(kPeoplePadX);
    const qreal menuLeft = right - pt(kPeopleMenuCell);
    const qreal countLeft = menuLeft - pt(kPeopleCellGap) - pt(kPeopleCountCell);
    const qreal accessLeft = countLeft - pt(kPeopleCellGap) - pt(kPeopleAccessCell);
    switch (cell) {
    case 0: return pt(kPeoplePadX);
    case 1: return accessLeft;
    case 2: return countLeft;
    default: return menuLeft;
    }
}

QRectF TeamPeopleCard::menuRect(int memberIndex) const
{
    const QRectF row = memberRow(memberIndex);
    return QRectF(cellLeft(3), row.center().y() - pt(kPeopleMenuCell) / 2, pt(kPeopleMenuCell), pt(kPeopleMenuCell));
}

QRectF TeamPeopleCard::resendRect(int inviteIndex) const
{
    const QRectF row = inviteRow(inviteIndex);
    const QFontMetricsF metrics(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    return QRectF(cellLeft(2), row.center().y() - metrics.height() / 2, metrics.horizontalAdvance(QStringLiteral("Resend")),
                  metrics.height());
}

QRectF TeamPeopleCard::cancelRect(int inviteIndex) const
{
    const QRectF resend = resendRect(inviteIndex);
    const QFontMetricsF metrics(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    return QRectF(resend.right() + pt(kPeopleLinkGap), resend.top(), metrics.horizontalAdvance(QStringLiteral("Cancel")),
                  resend.height());
}

bool TeamPeopleCard::hasMenu(int memberIndex) const
{
    return memberIndex >= 0 && memberIndex < memberCount()
        && m_model.hasMenu(m_model.people()->members.at(memberIndex));
}

void TeamPeopleCard::openMenu(int memberIndex)
{
    if (!hasMenu(memberIndex))
        return;
    const TeamMember member = m_model.people()->members.at(memberIndex);
    if (m_menuFor == member.id) {
        m_menu->setOpen(false);
        return;
    }
    if (m_menu->isOpen())
        m_menu->setOpen(false);
    const QString name = displayName(member);
    QPointer<TeamPeopleCard> self(this);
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
    m_menuFor = member.id;
    m_menu->setOpen(true);
    update();
}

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
    const int row = int((at.y() - pt(kHeaderHeight)) / pt(kRowHeight));
    if (at.y() < pt(kHeaderHeight) || row < 0)
        return;
    if (row < memberCount()) {
        if (hasMenu(row) && menuRect(row).contains(at))
            openMenu(row);
        return;
    }
    const int invite = row - memberCount();
    if (invite < inviteCount()) {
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
    // Header row.
    const QRectF head(0, 0, width(), pt(kHeaderHeight));
    painter.fillRect(head, Palette::canvas);
    painter.setFont(Fonts::figtree(12, QFont::DemiBold));
    painter.setPen(Palette::muted);
    painter.drawText(QRectF(cellLeft(0), 0, cellLeft(1) - cellLeft(0), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Person"));
    painter.drawText(QRectF(cellLeft(1), 0, pt(kPeopleAccessCell), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Access"));
    painter.drawText(QRectF(cellLeft(2), 0, pt(kPeopleCountCell), head.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("This month"));
    const int members = memberCount();
    const int rows = members + inviteCount();
    const int first = qMax(0, int((event->rect().top() - pt(kHeaderHeight)) / pt(kRowHeight)));
    const int last = qMin(rows - 1, int((event->rect().bottom() - pt(kHeaderHeight)) / pt(kRowHeight)));
    for (int i = first; i <= last; ++i) {
        if (i < members)
            paintMember(painter, i);
        else
            paintInvite(painter, i - members);
    }
    if (showsLoading()) {
        const QRectF loading(0, pt(kHeaderHeight), width(), pt(kLoadingHeight));
        painter.fillRect(QRectF(0, loading.top(), width(), pt(1)), Palette::fill);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::muted, pt(2), Qt::SolidLine, Qt::RoundCap));
        const QRectF ring(loading.center().x() - pt(kPeopleLoadingSpinner) / 2, loading.center().y() - pt(kPeopleLoadingSpinner) / 2,
                          pt(kPeopleLoadingSpinner), pt(kPeopleLoadingSpinner));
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
    const QRectF avatar(cellLeft(0), row.center().y() - pt(kPeopleAvatar) / 2, pt(kPeopleAvatar), pt(kPeopleAvatar));
    paintTextDisc(painter, avatar, team::initials(name),
                  {kPeopleAvatar, Fonts::figtree(12, QFont::DemiBold), circle, letters});

    const qreal textLeft = avatar.right() + pt(12);
    const qreal textWidth = qMax<qreal>(0, cellLeft(1) - pt(kPeopleCellGap) - textLeft);
    const QFont nameFont = Fonts::figtree(15, QFont::DemiBold);
    const QFont youFont = Fonts::figtree(15);
    const QFont lineFont = Fonts::figtree(12);
    const qreal nameHeight = QFontMetricsF(nameFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    const qreal top = row.center().y() - (nameHeight + pt(1) + lineHeight) / 2;
    const QString you = member.you ? QStringLiteral(" (you)") : QString();
    const qreal youWidth = QFontMetricsF(youFont).horizontalAdvance(you);
    const QString shown = QFontMetricsF(nameFont).elidedText(name, Qt::ElideRight, qMax<qreal>(0, textWidth - youWidth));
    painter.setFont(nameFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (member.you) {
        painter.setFont(youFont);
        painter.setPen(Palette::muted);
        painter.drawText(QRectF(textLeft + QFontMetricsF(nameFont).horizontalAdvance(shown), top, youWidth + 1, nameHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, you);
    }
    painter.setFont(lineFont);
    painter.setPen(Palette::muted);
    painter.drawText(QRectF(textLeft, top + nameHeight + pt(1), textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(lineFont).elidedText(secondLine(member), Qt::ElideRight, textWidth));

    const QString chip = member.owner ? QStringLiteral("Owner") : accessText(member.access);
    const TeamParts::Tone tone = member.owner    ? TeamParts::Tone::Cobalt
        : member.access == QLatin1String("edit") ? TeamParts::Tone::Teal
                                                 : TeamParts::Tone::Grey;
    const TextChip::Look chipLook = TeamParts::chipLook(tone);
    const QSizeF chipSize = TextChip::sizeFor(chip, chipLook);
    paintTextChip(painter, QRectF(QPointF(cellLeft(1), row.center().y() - chipSize.height() / 2), chipSize), chip,
                  chipLook);

    const qint64 meetings = member.meetings.value_or(0);
    const qreal sparkBottom = row.center().y() + pt(9);
    TeamParts::paintSpark(painter, QPointF(cellLeft(2), sparkBottom - pt(18)), meetings);
    const QFont countFont = Fonts::figtree(13);
    painter.setFont(countFont);
    painter.setPen(Palette::inkSoft);
    const qreal countLeft = cellLeft(2) + TeamParts::sparkWidth(meetings) + pt(8);
    painter.drawText(QPointF(countLeft, sparkBottom - QFontMetricsF(countFont).descent()), countText(meetings));

    if (hasMenu(index) && m_menuFor != member.id) {
        // The button's face; the live button stands over the row whose menu is open.
        const QRectF face = menuRect(index);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::muted);
        const qreal dot = pt(3.2);
        for (int d = -1; d <= 1; ++d)
            painter.drawEllipse(QPointF(face.center().x(), face.center().y() + d * (dot + pt(3))), dot / 2, dot / 2);
        painter.restore();
    }
}

void TeamPeopleCard::paintInvite(QPainter& painter, int index)
{
    const TeamInvite& invite = m_model.people()->invites.at(index);
    const QRectF row = inviteRow(index);
    painter.fillRect(row, Palette::team::inviteRowFill);
    painter.fillRect(QRectF(0, row.top(), width(), pt(1)), Palette::fill);
    const QRectF avatar(cellLeft(0), row.center().y() - pt(kPeopleAvatar) / 2, pt(kPeopleAvatar), pt(kPeopleAvatar));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(Palette::team::inviteRing, pt(1.5));
    ring.setDashPattern({4 / 1.5, 3 / 1.5});
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(avatar.adjusted(pt(0.75), pt(0.75), -pt(0.75), -pt(0.75)));
    painter.restore();
    const qreal inset = (pt(kPeopleAvatar) - pt(kPeopleEnvelope)) / 2;
    strokeGridPaths(painter, QRectF(avatar.left() + inset, avatar.top() + inset, pt(kPeopleEnvelope), pt(kPeopleEnvelope)),
                        kPeopleEnvelopePaths, Palette::orange);

    const qreal textLeft = avatar.right() + pt(12);
    const qreal textWidth = qMax<qreal>(0, cellLeft(1) - pt(kPeopleCellGap) - textLeft);
    const QFont emailFont = Fonts::figtree(15, QFont::DemiBold);
    const QFont lineFont = Fonts::figtree(12);
    const qreal emailHeight = QFontMetricsF(emailFont).height();
    const qreal lineHeight = QFontMetricsF(lineFont).height();
    const qreal top = row.center().y() - (emailHeight + pt(1) + lineHeight) / 2;
    painter.setFont(emailFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(textLeft, top, textWidth, emailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(emailFont).elidedText(invite.email, Qt::ElideRight, textWidth));
    painter.setFont(lineFont);
    painter.setPen(Palette::orange);
    painter.drawText(QRectF(textLeft, top + emailHeight + pt(1), textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Invited ") + team::daysAgoText(invite.createdAt, m_clock.now()));

    const QString chip = accessText(invite.access);
    const TextChip::Look chipLook
        = TeamParts::chipLook(invite.access == QLatin1String("edit") ? TeamParts::Tone::Teal : TeamParts::Tone::Grey);
    const QSizeF chipSize = TextChip::sizeFor(chip, chipLook);
    paintTextChip(painter, QRectF(QPointF(cellLeft(1), row.center().y() - chipSize.height() / 2), chipSize), chip,
                  chipLook);

    painter.setFont(Fonts::figtree(kPeopleLinkPt, QFont::DemiBold));
    painter.setPen(Palette::cobalt);
    painter.drawText(resendRect(index), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Resend"));
    painter.setPen(Palette::muted);
    painter.drawText(cancelRect(index), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cancel"));
}

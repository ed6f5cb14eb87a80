/*
 * Shows who has access to a meeting as a row of overlapping faces with a "+N" disc, next to an
 * invite button. refresh copies names and up to four faces from the store whenever it changes or
 * the right to invite does. How many faces fit is worked out from the button's current width by
 * shownFaces, and moreText counts the people left over. Both rest on the same geometry, faceDisc
 * for places and discsWidth for room, so these two must be changed together.
 */
#include "sharing/views/MeetingPeopleBar.h"
#include "ui/RoundedBlock.h"
#include "ui/KitText.h"
#include "ui/DSIcon.h"

#include "sharing/MeetingPeople.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
// In points. A face with its 2-point ring on both sides takes 34, and each next one starts 8
// earlier than that.
constexpr qreal kFace = 30;
constexpr qreal kOverlap = 8;

// Where the `index`th disc of the row is drawn in the faces button (the "+N" disc follows the last face).
QRectF faceDisc(int index)
{
    // Discs step by 30 + 4 - 8 = 26 points, so the first three start at 2, 28 and 54. The leading
    // 2 leaves room for the first ring.
    return QRectF(pt(2) + index * pt(kFace + 4 - kOverlap), pt(2), pt(kFace), pt(kFace));
}

// The overlapping faces: each face's disc with its ring, 8 points over the one before, then 4 points of padding.
class FacesButton : public PlainPress {
public:
    FacesButton(const MeetingPeopleBar& bar, QWidget* parent) : PlainPress(parent), m_bar(bar)
    {
        // A face cut in half reads as someone else: short of room the button draws fewer faces, each whole.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Asks for room for the full row, whatever the present width. Using shownFaces here would
        // tie the wish to the width it is meant to decide.
        return QSize(MeetingPeopleBar::discsWidth(m_bar.faceCount() + (m_bar.hasMore() ? 1 : 0)), qCeil(pt(kFace + 4)));
    }
    // The owner's face and the disc counting the others.
    QSize minimumSizeHint() const override
    {
        // Never asks for more than two discs, 64 points, so a narrow window can squeeze the row
        // and shownFaces then drops faces.
        return QSize(MeetingPeopleBar::discsWidth(std::min(m_bar.faceCount(), 2)), qCeil(pt(kFace + 4)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Painting from left to right puts each face over the edge of the one before. Afterwards
        // index points one past the last face, which is where the count goes.
        int index = 0;
        for (const ShareFace::Look& look : m_bar.faces())
            ShareFace::paint(painter, look, faceDisc(index++));
        if (m_bar.moreText().isEmpty())
            return;
        const QRectF disc = faceDisc(index);
        painter.setPen(QPen(Palette::white, pt(2)));
        painter.setBrush(Palette::fillSoft);
        // The 2-point pen is centred 1 point outside the disc, so the white ring runs from the
        // disc's edge to 2 points out.
        painter.drawEllipse(disc.adjusted(-pt(1), -pt(1), pt(1), pt(1)));
        painter.setFont(Fonts::figtree(11, QFont::DemiBold));
        painter.setPen(Palette::inkSoft);
        painter.drawText(disc, Qt::AlignCenter, m_bar.moreText());
    }

private:
    const MeetingPeopleBar& m_bar;
};
} // namespace

MeetingPeopleBar::MeetingPeopleBar(MeetingPeople& store, bool canInvite, QWidget* parent)
    : QWidget(parent), m_store(store), m_canInvite(canInvite)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(pt(8)));
    m_button = new FacesButton(*this, this);
    m_button->setObjectName(QStringLiteral("PeopleFaces"));
    // The faces stay visible to people who may not invite; for them a press does nothing.
    connect(m_button, &PlainPress::clicked, this, [this] {
        if (m_canInvite)
            Q_EMIT inviteRequested();
    });
    row->addWidget(m_button);
    m_invite = new PlainPress(this);
    m_invite->setObjectName(QStringLiteral("InviteButton"));
    m_invite->setToolTip(QStringLiteral("Invite to this meeting"));
    m_invite->setAccessibleName(QStringLiteral("Invite to this meeting"));
    auto* capsule = new RoundedBlock({Palette::fillSoft, Palette::line, 100, RoundedBlock::Corners::continuous}, m_invite);
    auto* inviteFrame = new QHBoxLayout(m_invite);
    inviteFrame->setContentsMargins(0, 0, 0, 0);
    inviteFrame->addWidget(capsule);
    auto* inviteRow = new QHBoxLayout(capsule);
    inviteRow->setContentsMargins(qRound(pt(12)), 0, qRound(pt(12)), 0);
    inviteRow->setSpacing(qRound(pt(6)));
    auto* glyph = new DSIcon(DSIconName::plus, 16, 2, capsule);
    glyph->setColor(Palette::ink);
    inviteRow->addWidget(glyph);
    m_inviteWord = kitLine(QStringLiteral("Invite"), Fonts::figtree(15, QFont::DemiBold), Palette::ink, capsule);
    inviteRow->addWidget(m_inviteWord);
    m_invite->setFixedHeight(qRound(pt(40)));
    connect(m_invite, &PlainPress::clicked, this, [this] {
        if (m_canInvite)
            Q_EMIT inviteRequested();
    });
    row->addWidget(m_invite);
    // Connected and refreshed last, since refresh uses both buttons and the invite word.
    connect(&m_store, &MeetingPeople::changed, this, &MeetingPeopleBar::refresh);
    refresh();
}

void MeetingPeopleBar::setCanInvite(bool canInvite)
{
    m_canInvite = canInvite;
    refresh();
}

QRect MeetingPeopleBar::faceRect(int index) const
{
    // With its white ring.
    return faceDisc(index).adjusted(-pt(1), -pt(1), pt(1), pt(1)).toAlignedRect();
}

int MeetingPeopleBar::discsWidth(int discs)
{
    const qreal face = kFace + 4;
    // Three discs need 3 × 34 - 2 × 8 + 4 = 90 points. Rounding up avoids losing a face to a
    // fraction of a pixel.
    return qCeil(pt(discs * face - (discs - 1) * kOverlap + 4));
}

// Tries the most faces first, adding a disc for the count when a face is dropped or more than four
// people have access. With four faces and 100 points, four need 116, three with a count also 116,
// two with a count 90, so the answer is 2. One face is the floor even if it does not fit, and none
// if there is nobody.
int MeetingPeopleBar::shownFaces() const
{
    const int all = int(m_faces.size());
    for (int shown = all; shown > 1; --shown) {
        const bool more = shown < all || !m_more.isEmpty();
        if (discsWidth(shown + (more ? 1 : 0)) <= m_button->width())
            return shown;
    }
    return std::min(all, 1);
}

QString MeetingPeopleBar::moreText() const
{
    // Counts from all names rather than using m_more, which is right only at full width: six
    // people with two faces shown give "+4", while m_more says "+2".
    const int others = int(m_names.size()) - shownFaces();
    return others >= 1 ? QStringLiteral("+%1").arg(others) : QString();
}

QString MeetingPeopleBar::peopleLabel() const
{
    return QStringLiteral("People with access: ") + m_names.join(QStringLiteral(", "));
}

// The owner comes first, then the others in the store's order. Without data the lists are empty
// and both buttons are hidden.
void MeetingPeopleBar::refresh()
{
    QList<ShareFace::Look> faces;
    QStringList names;
    const std::optional<MeetingPeopleData>& data = m_store.data();
    if (data) {
        names.append(data->owner.name);
        for (const MeetingPerson& person : data->people)
            names.append(person.name);
    }
    const auto editing = [&](const QString& name) { return data && data->editor && data->editor->name == name; };
    for (int i = 0; i < names.size() && i < 4; ++i)
        faces.append({names.at(i), i, i == 0, editing(names.at(i)), kFace});
    const QString more = names.size() > 4 ? QStringLiteral("+%1").arg(names.size() - 4) : QString();
    const bool shown = names.size() >= 2;
    // Names are compared as well, because a change beyond the fourth person alters neither faces
    // nor count but does alter the label and tooltip. The size hint depends on these lists, hence
    // updateGeometry.
    if (faces != m_faces || more != m_more || names != m_names) {
        m_faces = faces;
        m_more = more;
        m_names = names;
        m_button->setAccessibleName(peopleLabel());
        m_button->setToolTip(plainToolTip(peopleLabel()));
        m_button->updateGeometry();
        m_button->update();
    }
    // The owner alone is no group to show, so the faces need two names.
    m_button->setVisible(shown);
    m_invite->setVisible(m_canInvite && data.has_value());
    // The word "Invite" is there while nobody else has access; once faces appear, the plus sign
    // stands alone.
    m_inviteWord->setVisible(names.size() <= 1);
}

/*
 * Tells a reader who is editing the minutes and since when, and offers to say when they are done.
 * The editor comes in through setEditor, while the request to be told is kept in MeetingPeople.
 * refresh writes the texts and the button from these two, after a new editor and on each changed
 * signal of the store, which has to outlive the banner.
 */
#include "sharing/views/MeetingEditingBanner.h"

#include "platform/DisplayDates.h"
#include "platform/SetIfChanged.h"
#include "sharing/MeetingPeople.h"
#include "sharing/views/ShareFace.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The least width of the texts beside the button, in points.
constexpr qreal kLeastTexts = 240;
} // namespace

MeetingEditingBanner::MeetingEditingBanner(MeetingPeople& store, QWidget* parent)
    : RoundedBlock(Look{Palette::tealSoft, std::nullopt, 14}, parent), m_store(store)
{
    setObjectName(QStringLiteral("EditingBanner"));
    auto* inset = new QVBoxLayout(this);
    inset->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    auto* both = new QWidget(this);
    auto* lead = new QWidget(both);
    m_faceRow = new QHBoxLayout(lead);
    m_faceRow->setContentsMargins(0, 0, 0, 0);
    // This gap and the face's 32 points are counted again in the least width given to
    // LeadTrailLayout below: 32 + 12 + 240 = 284 points. Change them together.
    m_faceRow->setSpacing(qRound(pt(12)));
    // A face without a name holds the place until setEditor swaps in the real one.
    m_face = new ShareFace({{}, 1, false, true, 32}, lead);
    m_faceRow->addWidget(m_face, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(qRound(pt(1)));
    m_title = kitWrapped({}, Fonts::figtree(15, QFont::DemiBold), Palette::ink, 0, lead);
    m_subtitle = kitWrapped({}, Fonts::figtree(13), Palette::inkSoft, 0, lead);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_faceRow->addLayout(texts, 1);
    m_notify = new DSButton(QStringLiteral("Tell me when they're done"), std::nullopt, {false, 15, 44, 12, 16}, both);
    // The click only writes to the store; the button's new words come through the changed signal.
    connect(m_notify, &DSButton::clicked, this, [this] { m_store.setNotifyFree(true); });
    // Beside a narrow page the button goes under the texts rather than squeezing them to nothing.
    new LeadTrailLayout(lead, m_notify, pt(32 + 12 + kLeastTexts), pt(8), true, both);
    inset->addWidget(both);
    connect(&m_store, &MeetingPeople::changed, this, &MeetingEditingBanner::refresh);
    refresh();
}

QString MeetingEditingBanner::lockTime(const QString& since)
{
    // A time that can't be read gives an empty string.
    const std::optional<QDateTime> at = readServerDateTime(since);
    return at ? formatDisplayDate(*at, QStringLiteral("HH:mm")) : QString();
}

void MeetingEditingBanner::setEditor(const MeetingEditor& editor)
{
    // The same editor again leaves the face and the texts alone.
    if (!setIfChanged(m_editor, editor))
        return;
    // Made before the old face is deleted, because it takes its parent from it.
    auto* face = new ShareFace({editor.name, 1, false, true, 32}, m_face->parentWidget());
    m_faceRow->replaceWidget(m_face, face);
    delete m_face;
    m_face = face;
    refresh();
}

QString MeetingEditingBanner::title() const { return m_title->text(); }
QString MeetingEditingBanner::subtitle() const { return m_subtitle->text(); }

void MeetingEditingBanner::refresh()
{
    m_title->setText(m_editor.name + QStringLiteral(" is editing these minutes"));
    m_subtitle->setText(QStringLiteral("Since ") + lockTime(m_editor.since)
                        + QStringLiteral(". You can read along; Edit opens for you when they're done."));
    const bool asked = m_store.notifyFree();
    m_notify->setTitle(asked ? QStringLiteral("We'll tell you here") : QStringLiteral("Tell me when they're done"));
    // Once asked for, the request can't be taken back from this button.
    m_notify->setEnabled(!asked);
}

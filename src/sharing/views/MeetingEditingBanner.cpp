#include "sharing/views/MeetingEditingBanner.h"

#include "sharing/MeetingPeople.h"
#include "ui/TitledPress.h"
#include "sharing/views/ShareFace.h"
#include "platform/DisplayDates.h"
#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MeetingEditingBanner::MeetingEditingBanner(MeetingPeople& store, QWidget* parent)
    : RoundedBlock(Look{Palette::tealSoft, std::nullopt, 14}, parent), m_store(store)
{
    setObjectName(QStringLiteral("EditingBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(pt(14)), qRound(pt(12)), qRound(pt(14)), qRound(pt(12)));
    row->setSpacing(qRound(pt(12)));
    m_face = new ShareFace({{}, 1, false, true, 32}, this);
    row->addWidget(m_face, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(qRound(pt(1)));
    m_title = kitLine({}, Fonts::figtree(15, QFont::DemiBold), Palette::ink, this);
    m_subtitle = kitLine({}, Fonts::figtree(13), Palette::inkSoft, this);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    row->addSpacing(qRound(pt(8)) - row->spacing());
    m_notify = new DSButton(QStringLiteral("Tell me when they're done"), std::nullopt, {false, 15, 44, 12, 16}, this);
    connect(m_notify, &DSButton::clicked, this, [this] { m_store.setNotifyFree(true); });
    row->addWidget(m_notify, 0, Qt::AlignVCenter);
    connect(&m_store, &MeetingPeople::changed, this, &MeetingEditingBanner::refresh);
    refresh();
}

QString MeetingEditingBanner::lockTime(const QString& since)
{
    const std::optional<QDateTime> at = readServerDateTime(since);
    return at ? formatDisplayDate(*at, QStringLiteral("HH:mm")) : QString();
}

void MeetingEditingBanner::setEditor(const MeetingEditor& editor)
{
    if (!setIfChanged(m_editor, editor))
        return;
    auto* face = new ShareFace({editor.name, 1, false, true, 32}, this);
    layout()->replaceWidget(m_face, face);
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
    m_notify->setEnabled(!asked);
}

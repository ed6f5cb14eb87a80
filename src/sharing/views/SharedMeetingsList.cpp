#include "sharing/views/SharedMeetingsList.h"

#include "book/DisplayHelpers.h"
#include "library/HistoryLabels.h"
#include "library/views/LibraryWidgets.h"
#include "meeting/MeetingText.h"
#include "platform/Detached.h"
#include "sharing/SharedMeetingsStore.h"
#include "team/TeamText.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The sharer's initials on a small cobalt disc.
class SharerBadge : public QWidget {
public:
    SharerBadge(const QString& name, QWidget* parent) : QWidget(parent), m_initials(team::initials(name))
    {
        setFixedSize(qRound(pt(18)), qRound(pt(18)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::cobalt);
        painter.drawEllipse(rect());
        painter.setFont(Fonts::figtree(9, QFont::Bold));
        painter.setPen(Palette::white);
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    QString m_initials;
};

QWidget* fixedSlot(QWidget* content, qreal width, Qt::Alignment align, QWidget* parent)
{
    auto* slot = new QWidget(parent);
    slot->setFixedWidth(qRound(pt(width)));
    auto* row = new QHBoxLayout(slot);
    row->setContentsMargins(0, 0, 0, 0);
    content->setParent(slot);
    row->addWidget(content, 0, align);
    return slot;
}
} // namespace

SharedMeetingsList::SharedMeetingsList(SharedMeetingsStore& store, const Clock& clock, Open open, QWidget* parent)
    : QWidget(parent), m_store(store), m_clock(clock), m_open(std::move(open))
{
    setObjectName(QStringLiteral("SharedMeetingsList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(12)));
    m_spinner = new QWidget(this);
    auto* spin = new QVBoxLayout(m_spinner);
    spin->setContentsMargins(0, qRound(pt(40)), 0, qRound(pt(40)));
    spin->addWidget(new LibrarySpinner(18, Palette::line, Palette::cobalt, m_spinner), 0, Qt::AlignHCenter);
    column->addWidget(m_spinner);
    m_empty = kitWrapped({}, Fonts::figtree(15), Palette::muted, 0, this);
    m_empty->setAlignment(Qt::AlignHCenter);
    m_empty->setContentsMargins(0, qRound(pt(40)), 0, qRound(pt(40)));
    column->addWidget(m_empty);
    m_box = new RoundedBlock({Palette::white, Palette::line, 14, RoundedBlock::Corners::continuous}, this);
    m_rows = new QVBoxLayout(m_box);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_box);
    auto* note = new RoundedBlock({Palette::canvas, std::nullopt, 14, RoundedBlock::Corners::continuous}, this);
    auto* noteRow = new QVBoxLayout(note);
    noteRow->setContentsMargins(qRound(pt(16)), qRound(pt(14)), qRound(pt(16)), qRound(pt(14)));
    noteRow->addWidget(kitWrapped(QStringLiteral("Everything else on the team stays private. You only see meetings "
                                                 "someone invited you to."),
                                  Fonts::figtree(14), Palette::inkSoft, 0, note));
    column->addWidget(note);
    column->addStretch(1);
    connect(&m_store, &SharedMeetingsStore::changed, this, &SharedMeetingsList::rebuild);
    rebuild();
}

QList<SharedMeeting> SharedMeetingsList::narrowed(const QList<SharedMeeting>& rows, const QString& query)
{
    const QString q = query.toLower();
    if (q.isEmpty())
        return rows;
    QList<SharedMeeting> out;
    for (const SharedMeeting& row : rows)
        if ((row.title + u' ' + row.sharedBy).toLower().contains(q))
            out.append(row);
    return out;
}

void SharedMeetingsList::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

bool SharedMeetingsList::showsSpinner() const { return !m_spinner->isHidden(); }

QString SharedMeetingsList::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }

PlainPress* SharedMeetingsList::titleButton(int index) const { return index < m_shown.size() ? m_shown.at(index).title : nullptr; }

PlainPress* SharedMeetingsList::minutesChip(int index) const { return index < m_shown.size() ? m_shown.at(index).chip : nullptr; }

QWidget* SharedMeetingsList::dayLabel(int index) const { return index < m_shown.size() ? m_shown.at(index).day : nullptr; }

void SharedMeetingsList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    detached(this, m_store.load(), "shared meetings load");
}

void SharedMeetingsList::rebuild()
{
    const QList<SharedMeeting> rows = narrowed(m_store.rows(), m_query);
    m_spinner->setVisible(!m_store.loaded());
    const bool none = m_store.loaded() && rows.isEmpty();
    m_empty->setText(m_query.isEmpty() ? QStringLiteral("Nothing shared with you yet. When a teammate invites you to a "
                                                        "meeting, it shows here.")
                                       : QStringLiteral("No shared meetings match."));
    m_empty->setVisible(none);
    m_box->setVisible(m_store.loaded() && !rows.isEmpty());

    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_shown.clear();
    m_titles.clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SharedMeeting& meeting = rows.at(i);
        auto* row = new QWidget(m_box);
        row->setObjectName(QStringLiteral("SharedRow"));
        auto* outer = new QVBoxLayout(row);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        if (i > 0) {
            auto* rule = new RoundedBlock(Palette::fill, std::nullopt, 0, row);
            rule->setFixedHeight(1);
            outer->addWidget(rule);
        }
        auto* line = new QHBoxLayout;
        line->setContentsMargins(qRound(pt(20)), qRound(pt(12)), qRound(pt(12)), qRound(pt(12)));
        line->setSpacing(qRound(pt(14)));

        auto* title = new PlainPress(row);
        title->setObjectName(QStringLiteral("SharedTitle"));
        title->setAccessibleName(meeting.title);
        title->setCursor(Qt::ArrowCursor);
        auto* titleColumn = new QVBoxLayout(title);
        titleColumn->setContentsMargins(0, 0, 0, 0);
        titleColumn->setSpacing(qRound(pt(3)));
        titleColumn->addWidget(kitLine(meeting.title, Fonts::figtree(16, QFont::Medium), Palette::ink, title));
        auto* sharer = new QHBoxLayout;
        sharer->setSpacing(qRound(pt(6)));
        sharer->addWidget(new SharerBadge(meeting.sharedBy, title));
        sharer->addWidget(kitLine(QStringLiteral("Shared by ") + meeting::firstWord(meeting.sharedBy)
                                      + QStringLiteral(" \u00B7 ")
                                      + (meeting.access == QLatin1String("edit") ? QStringLiteral("Can edit")
                                                                                  : QStringLiteral("Can view")),
                                  Fonts::figtree(13), Palette::muted, title),
                          1);
        titleColumn->addLayout(sharer);
        line->addWidget(title, 1);

        const QString day = book::dayLabel(
            meeting.meetingDate.value_or(history::formatServerDay(meeting.createdAt, m_clock)), m_clock);
        QWidget* daySlot = fixedSlot(kitLine(day, Fonts::figtree(14), Palette::inkSoft), 64, Qt::AlignLeft, row);
        line->addWidget(daySlot);
        const QString duration = book::durationText(meeting.duration.value_or(QString()));
        line->addWidget(fixedSlot(kitLine(duration.isEmpty() ? QStringLiteral("\u2014") : duration,
                                          Fonts::figtree(14), Palette::inkSoft),
                                  72, Qt::AlignLeft, row));

        auto* chip = new PlainPress;
        chip->setObjectName(QStringLiteral("SharedMinutesChip"));
        auto* chipFill = new RoundedBlock({meeting.hasMinutes ? Palette::tealSoft : Palette::fillSoft, std::nullopt, 100,
                                           RoundedBlock::Corners::continuous},
                                          chip);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(0, 0, 0, 0);
        chipRow->addWidget(chipFill);
        auto* chipText = new QHBoxLayout(chipFill);
        chipText->setContentsMargins(qRound(pt(10)), qRound(pt(4)), qRound(pt(10)), qRound(pt(4)));
        chipText->addWidget(kitLine(meeting.hasMinutes ? QStringLiteral("Minutes ready") : QStringLiteral("No minutes yet"),
                                    Fonts::figtree(12, QFont::DemiBold),
                                    meeting.hasMinutes ? Palette::teal : Palette::inkSoft, chipFill));
        chip->setAccessibleName(meeting.title + QStringLiteral(": ")
                                + (meeting.hasMinutes ? QStringLiteral("Minutes ready") : QStringLiteral("No minutes yet")));
        line->addWidget(fixedSlot(chip, 128, Qt::AlignRight, row));
        line->addSpacing(qRound(pt(32)));

        const QString id = meeting.id;
        const QString name = meeting.title;
        for (PlainPress* opener : {title, chip})
            connect(opener, &PlainPress::clicked, this, [this, id, name] {
                if (m_open)
                    m_open(id, name);
            });
        row->setMinimumHeight(qRound(pt(64)));
        outer->addLayout(line);
        m_rows->addWidget(row);
        m_shown.append({title, chip, daySlot});
        m_titles.append(meeting.title);
    }
}

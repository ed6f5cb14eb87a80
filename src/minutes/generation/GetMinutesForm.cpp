/*
 * Holds a working copy of the choices for one minutes request. The constructor copies the last
 * ones from the meeting, the setters alter only the copy, and choice() packs it up. Sources and
 * the firm's layout are not copied but read through m_minutes on each call; their signals are
 * passed on as changed(), so a view has one signal to follow.
 */
#include "minutes/generation/GetMinutesForm.h"

#include "minutes/generation/SourceTexts.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/SetIfChanged.h"
#include "platform/TextTrim.h"

#include <QDate>

namespace {

const QString kUntitled = QStringLiteral("Untitled meeting");

} // namespace

// A stored format that is not recognised falls back to summary. Attendance and actions are not
// taken from the meeting: both start switched on in each new form.
GetMinutesForm::GetMinutesForm(MeetingMinutes& minutes, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_minutes(minutes)
    , m_clock(clock)
    , m_pick(minutes.layoutPick())
    , m_format(minutesFormatName(minutesFormatForTemplate(minutes.format()).value_or(MinutesFormat::summary)))
    , m_brief(minutes.instructions())
    , m_appendix(minutes.appendix())
{
    connect(&minutes, &MeetingMinutes::sourcesChanged, this, &GetMinutesForm::changed);
    connect(&minutes.layoutStore(), &MinutesLayoutStore::layoutChanged, this, &GetMinutesForm::changed);
}

const QStringList& GetMinutesForm::suggestedInstructions()
{
    // The lines must not vary between calls, because suggestions() and removeInstruction() compare
    // whole texts. With a first call in 2025 the second line reads "Number resolutions 2025/01
    // onwards" until the program ends.
    static const QStringList lines{QStringLiteral("Leave out the off-record discussion"),
                                   QStringLiteral("Number resolutions %1/01 onwards").arg(QDate::currentDate().year())};
    return lines;
}

GetMinutesForm::Shown GetMinutesForm::shown() const
{
    // A layout step wins over adding, but only once the layout is loaded. Until then the add or
    // main view stays, and layoutChanged brings the step up without another setStep().
    if (m_step && m_minutes.layoutStore().layout())
        return Shown::layout;
    return m_adding ? Shown::add : Shown::main;
}

void GetMinutesForm::setAdding(bool adding)
{
    if (!setIfChanged(m_adding, adding))
        return;
    Q_EMIT changed();
}

void GetMinutesForm::setStep(std::optional<LayoutStep> step)
{
    if (!setIfChanged(m_step, step))
        return;
    Q_EMIT changed();
}

// The steps are two levels deep: an upload, add or type step returns to its parent, and a parent
// returns to the main step.
std::optional<LayoutStep> GetMinutesForm::backStep(LayoutStep step)
{
    switch (step) {
    case LayoutStep::Template:
    case LayoutStep::Letterhead:
        return std::nullopt;
    case LayoutStep::TemplateUpload:
        return LayoutStep::Template;
    case LayoutStep::LetterheadAdd:
    case LayoutStep::LetterheadType:
        return LayoutStep::Letterhead;
    }
    return std::nullopt;
}

void GetMinutesForm::setFormat(const QString& format)
{
    if (!setIfChanged(m_format, format))
        return;
    Q_EMIT changed();
}

void GetMinutesForm::setPick(const LayoutPick& pick)
{
    if (setIfChanged(m_pick, pick))
        Q_EMIT changed();
}

void GetMinutesForm::setDraft(const QString& draft)
{
    if (!setIfChanged(m_draft, draft))
        return;
    Q_EMIT changed();
}

bool GetMinutesForm::canAddDraft() const
{
    return !trimBlanks(m_draft).isEmpty();
}

void GetMinutesForm::addInstruction(const QString& text)
{
    // Copied before the draft is cleared below: addDraft() passes m_draft itself, so text may
    // refer to the very string being emptied.
    const QString line = trimBlanks(text);
    if (!line.isEmpty() && !m_brief.contains(line))
        m_brief.append(line);
    // Runs for a blank or repeated line too, so the field is emptied even when nothing was
    // appended.
    m_draft.clear();
    Q_EMIT changed();
}

void GetMinutesForm::removeInstruction(const QString& text)
{
    // Needs the exact stored text, which addInstruction() has trimmed. A removed suggestion is
    // offered again by suggestions().
    if (m_brief.removeAll(text) > 0)
        Q_EMIT changed();
}

QStringList GetMinutesForm::suggestions() const
{
    QStringList out;
    for (const QString& line : suggestedInstructions()) {
        if (!m_brief.contains(line))
            out.append(line);
    }
    return out;
}

void GetMinutesForm::setAttendance(bool on)
{
    if (setIfChanged(m_attendance, on)) {
        Q_EMIT changed();
    }
}

void GetMinutesForm::setActions(bool on)
{
    if (setIfChanged(m_actions, on)) {
        Q_EMIT changed();
    }
}

void GetMinutesForm::setAppendix(bool on)
{
    if (setIfChanged(m_appendix, on)) {
        Q_EMIT changed();
    }
}

// Rows follow the order of the sources, so a row's index is the position moveUp() expects.
QList<GetMinutesForm::SourceRow> GetMinutesForm::sourceRows() const
{
    QList<SourceRow> rows;
    const MeetingMinutes::Meeting& meeting = m_minutes.meeting();
    for (const MinutesSource& source : m_minutes.sources()) {
        SourceRow row;
        if (source.kind == MinutesSource::Kind::thisMeeting) {
            row.thisMeeting = true;
            row.name = meeting.title.isEmpty() ? kUntitled : meeting.title;
            // A meeting without a result still gets its row, with no segments to measure.
            const QList<NativeTranscriptSegment> segments =
                meeting.result ? meeting.result->segments : QList<NativeTranscriptSegment>();
            row.detail = sourceMetaLine(meeting.createdAt, meeting.result ? meeting.result->durationText : std::nullopt,
                                        segments, m_clock);
        } else {
            // Relies on every source of another kind than thisMeeting carrying an item; there is
            // no check here.
            const NativeTranscriptHistoryItem& item = *source.item;
            row.id = item.id;
            row.name = !item.title.isEmpty() ? item.title : !item.fileName.isEmpty() ? item.fileName : kUntitled;
            row.detail = sourceMetaLine(item.createdAt, item.duration, item.segments, m_clock);
        }
        rows.append(row);
    }
    return rows;
}

QString GetMinutesForm::writeTitle() const
{
    const qsizetype count = m_minutes.sources().size();
    // With no source or one the number is left out; three give "Write minutes from 3 transcripts".
    if (count < 2)
        return QStringLiteral("Write minutes");
    return QStringLiteral("Write minutes from %1 transcripts").arg(count);
}

std::optional<LayoutResult> GetMinutesForm::resolved() const
{
    const std::optional<MinutesLayoutData>& layout = m_minutes.layoutStore().layout();
    if (!layout)
        return std::nullopt;
    // Uses the form's own pick and format, so the preview can differ from the meeting's
    // resolvedLayout() until the choice is handed over.
    return resolveLayout(*layout, m_pick.templateRef, m_pick.letterhead, m_format);
}

GetMinutesForm::LetterheadText GetMinutesForm::letterheadText(const LayoutResult& r)
{
    // The rest is filled in only when the user's letterhead displaces a heading that the own
    // template brings.
    if (r.letterhead == QLatin1String("own"))
        return {QStringLiteral("yours"), r.own && r.templateHead ? QStringLiteral(", in place of the template\u2019s")
                                                                 : QString()};
    if (r.letterhead == QLatin1String("template"))
        return {QStringLiteral("from the template"), QString()};
    if (r.own)
        return {QStringLiteral("none"), QString()};
    // Without a letterhead or an own template, the named template's heading applies: for "Board"
    // the line reads "none, so Board’s own heading".
    return {QStringLiteral("none"), QStringLiteral(", so ") + r.templateName + QStringLiteral("\u2019s own heading")};
}

GetMinutesChoice GetMinutesForm::choice() const
{
    // Values are matched by position. Attendance and actions are neighbouring bools, so swapping
    // them would still compile and reverse their meaning.
    return GetMinutesChoice{m_format, m_brief, m_appendix, m_pick, m_attendance, m_actions};
}

/*
 * Keeps the open meeting, its ordered sources and the last choices, and builds from them the
 * request that m_session generates. writeMinutes() stores the choice, builds the request and
 * starts the session; the text comes back through loadingChanged and goes out as finished(). The
 * layout pick is saved on its own path, by a coroutine that sends one pick at a time. Changes to
 * the sources emit sourcesChanged() before changed().
 */
#include "minutes/generation/MeetingMinutes.h"

#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"

#include <QPointer>
#include <QSet>
#include <utility>

const QString MeetingMinutes::attendanceOn = QStringLiteral("Include the attendance and apologies.");
const QString MeetingMinutes::attendanceOff = QStringLiteral("Leave out the attendance and apologies.");
const QString MeetingMinutes::actionsOn =
    QStringLiteral("End with the action items, each with its owner and due date where stated.");
const QString MeetingMinutes::actionsOff = QStringLiteral("Do not list action items.");

MeetingMinutes::MeetingMinutes(MinutesStreamRouter& router, NativeMinutesSession::TokenProvider tokens,
                               MinutesLayoutStore& layout, MinutesSessionTiming timing, QObject* parent)
    : QObject(parent)
    , m_layout(layout)
    , m_session(new NativeMinutesSession(router, std::move(tokens), timing, this))
{
    // Saved on the fall of isLoading only: a new generation's own reset never saves the previous minutes again.
    connect(m_session, &NativeMinutesSession::loadingChanged, this, [this](bool loading) {
        // Loading also ends for runs that did not complete, so completion and a non-empty text are
        // both required before anything is announced.
        if (!loading && m_session->didComplete() && !m_session->text().isEmpty())
            Q_EMIT finished(m_session->text());
    });
}

void MeetingMinutes::setMeeting(Meeting meeting)
{
    if (setIfChanged(m_meeting, std::move(meeting)))
        Q_EMIT changed();
}

void MeetingMinutes::addSources(const QList<NativeTranscriptHistoryItem>& items)
{
    QSet<QString> present;
    for (const MinutesSource& source : m_sources) {
        if (source.item)
            present.insert(source.item->id);
    }
    bool grew = false;
    for (const NativeTranscriptHistoryItem& item : items) {
        if (present.contains(item.id))
            continue;
        // Added at once so that a repeat within items is caught too: with a present, the items b,
        // b, a append a single b.
        present.insert(item.id);
        m_sources.append(MinutesSource::added(item));
        grew = true;
    }
    if (grew) {
        Q_EMIT sourcesChanged();
        Q_EMIT changed();
    }
}

void MeetingMinutes::removeSource(const QString& id)
{
    const qsizetype removed = m_sources.removeIf([&id](const MinutesSource& source) {
        // The test of the kind keeps the open meeting's own entry from being removed by id.
        return source.kind == MinutesSource::Kind::added && source.item && source.item->id == id;
    });
    if (removed > 0) {
        Q_EMIT sourcesChanged();
        Q_EMIT changed();
    }
}

void MeetingMinutes::moveUp(qsizetype position)
{
    // The first source has nothing above it, and positions outside the list are ignored. Position
    // 2 swaps with 1, which also changes the numbers buildRequest() gives them.
    if (position < 1 || position >= m_sources.size())
        return;
    m_sources.swapItemsAt(position - 1, position);
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
}

void MeetingMinutes::setLayoutPick(const LayoutPick& pick)
{
    m_layoutPick = pick;
    Q_EMIT changed();
    // A meeting not yet stored has no id to save under, so its pick stays in memory only.
    if (!m_meeting.storedId)
        return;
    // Two saves in flight can reach the service in either order: the next waits for the one on its way, and only
    // the latest pick waits.
    m_unsavedPick = std::pair{*m_meeting.storedId, pick};
    // While a save runs, its loop collects the new pick. If A is being sent when B and then C are
    // set, C replaces B and only A and C are sent.
    if (!m_savingPick)
        detached(this, runPickSaves(), "minutes layout choice save");
}

QCoro::Task<void> MeetingMinutes::runPickSaves()
{
    // The object may be destroyed while a save is awaited, so self must be tested before any
    // member is touched again.
    QPointer<MeetingMinutes> self(this);
    MinutesAPI& api = m_layout.api();
    m_savingPick = true;
    while (m_unsavedPick) {
        // Emptied before the wait, so a pick set meanwhile is seen by the loop's next test. The
        // meeting's id travels with the pick, so changing meetings does not redirect the save.
        const std::pair<QString, LayoutPick> next = *std::exchange(m_unsavedPick, std::nullopt);
        QCoro::Task<void> saving = minutes::saveChoice(api, next.first, next.second);
        co_await saving;
        if (!self)
            co_return;
    }
    m_savingPick = false;
}

std::optional<LayoutResult> MeetingMinutes::resolvedLayout() const
{
    if (!m_layout.layout())
        return std::nullopt;
    return resolveLayout(*m_layout.layout(), m_layoutPick.templateRef, m_layoutPick.letterhead, m_format);
}

MinutesRequest MeetingMinutes::buildRequest(const Meeting& meeting, const QList<MinutesSource>& sources,
                                            const GetMinutesChoice& choice, const std::optional<LayoutResult>& layout)
{
    MinutesRequest request;
    request.title = meeting.title;
    request.templateName = choice.format;
    request.instructions = choice.instructions;
    // These sentences go into the request only. m_instructions keeps just the user's lines, so
    // they do not turn up in the brief of the next form.
    request.instructions.append(choice.attendance ? attendanceOn : attendanceOff);
    request.instructions.append(choice.actions ? actionsOn : actionsOff);
    QStringList numbers;
    for (qsizetype position = 0; position < sources.size(); ++position) {
        const MinutesSource& source = sources.at(position);
        // The conditional yields a temporary list, which this reference keeps alive for the loop's
        // body. An added source must have its item set.
        const QList<NativeTranscriptSegment>& segments =
            source.kind == MinutesSource::Kind::thisMeeting
                ? (meeting.result ? meeting.result->segments : QList<NativeTranscriptSegment>())
                : source.item->segments;
        request.segments.append(segments);
        // One entry per segment, naming its source by position. Sources with 2, 0 and 1 segments
        // give "0", "0", "2", so a source without segments still uses up its number.
        for (qsizetype i = 0; i < segments.size(); ++i)
            numbers.append(QString::number(position));
    }
    // A single source needs no telling apart, so the field is left untouched.
    if (sources.size() >= 2)
        request.segmentSources = numbers;
    // Only an own template is sent by id, which is its reference without the first four
    // characters.
    if (layout && layout->own)
        request.minutesTemplateId = layout->templateRef.mid(4);
    return request;
}

// Unlike setLayoutPick(), this does not save the pick.
void MeetingMinutes::restoreLayoutPick(const LayoutPick& pick)
{
    if (!setIfChanged(m_layoutPick, pick))
        return;
    Q_EMIT changed();
}

// The format and the pick must be stored before resolvedLayout() is called, since it reads both
// from the members. Storing the pick also starts its save.
MinutesRequest MeetingMinutes::takeChoice(const GetMinutesChoice& choice)
{
    m_format = choice.format;
    m_instructions = choice.instructions;
    m_appendix = choice.appendix;
    setLayoutPick(choice.pick);
    return buildRequest(m_meeting, m_sources, choice, resolvedLayout());
}

bool MeetingMinutes::writeMinutes(const GetMinutesChoice& choice)
{
    // Without a transcript result nothing is stored or sent, and false tells the caller so.
    if (!m_meeting.result)
        return false;
    const MinutesRequest request = takeChoice(choice);
    // Sent before generate(), so listeners hear of the start ahead of any signal from the new run.
    // The request is already built, so what they change does not alter it.
    Q_EMIT writeStarted();
    m_session->generate(request);
    Q_EMIT changed();
    return true;
}

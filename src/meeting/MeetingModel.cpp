/*
 * Holds the state of one meeting's page and runs the work behind it: loading the record, writing
 * and saving minutes, analysing the transcript, changing action items and exporting. State changes
 * go through assign() or setResult(), which emit changed(). Slow work runs as coroutines whose
 * replies are checked against tickets, serials or a guarded pointer before they touch the page,
 * since the page may have moved on or gone. Minutes saves and rereads share one queue and action
 * item lists another, so that requests of a kind reach the service in order.
 */
#include "meeting/MeetingModel.h"

#include "book/DisplayHelpers.h"
#include "library/HistoryExport.h"
#include "library/HistoryLabels.h"
#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "meeting/MeetingText.h"
#include "minutes/layout/LayoutCalls.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "platform/AppPaths.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/LogCategories.h"
#include "platform/OnWorker.h"
#include "platform/SafeFileName.h"
#include "platform/SaveFile.h"
#include "platform/SetIfChanged.h"
#include "platform/SignalOrGone.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

const QString MeetingModel::kNoActionsNotice = QStringLiteral("No tasks or follow-ups were found in this meeting.");
const QString MeetingModel::kAnalysisUnavailable =
    QStringLiteral("Reading the transcript isn\u2019t available in this version of Boardlyn.");
const QString MeetingModel::kMinutesExportUnavailable =
    QStringLiteral("Exporting the minutes isn\u2019t available in this version of Boardlyn.");

QString meetingTabText(MeetingTab tab)
{
    switch (tab) {
    case MeetingTab::summary: return QStringLiteral("Summary");
    case MeetingTab::transcript: return QStringLiteral("Transcript");
    case MeetingTab::minutes: return QStringLiteral("Minutes");
    case MeetingTab::actions: return QStringLiteral("Actions");
    }
    return {};
}

// Looks the text up through meetingTabText(), so a tab's wording is kept in one place only. The
// match is exact, case included.
std::optional<MeetingTab> meetingTabFromText(const QString& text)
{
    for (MeetingTab tab : kMeetingTabs)
        if (meetingTabText(tab) == text)
            return tab;
    return std::nullopt;
}

// Both "actions" and "actionItems" lead to the Actions tab; a missing or unknown word falls back
// to Summary rather than failing.
MeetingTab meetingTabForRef(const std::optional<QString>& word)
{
    if (!word)
        return MeetingTab::summary;
    if (*word == QLatin1String("transcript"))
        return MeetingTab::transcript;
    if (*word == QLatin1String("minutes"))
        return MeetingTab::minutes;
    if (*word == QLatin1String("actions") || *word == QLatin1String("actionItems"))
        return MeetingTab::actions;
    return MeetingTab::summary;
}

// Reads a position from a generic label, after cutting spaces and tabs from its ends: "Speaker 1"
// gives 0, "speaker 3" gives 2 when there are at least three tones, and "Speaker B" gives 1.
// Numbers are already wrapped to the tone count, letters are not (Z gives 25), so a caller that
// needs a tone must still take the remainder. A real name, or a label with two letters after
// "speaker", gives nothing.
std::optional<int> speakerIndex(const QString& label)
{
    static const QRegularExpression re(QStringLiteral("^speaker\\s*([0-9]+|[a-z])$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString trimmed = label;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    const auto match = re.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString part = match.captured(1);
    if (part.front().isDigit()) {
        bool ok = false;
        const qlonglong n = part.toLongLong(&ok);
        if (!ok) // beyond 64 bits: some palette position is enough
            return 0;
        // Zero and one share the first position. The remainder is taken in 64 bits, before the
        // cast to int, so a large number does not overflow.
        return n <= 1 ? 0 : int((n - 1) % kSpeakerTones);
    }
    return part.toUpper().front().unicode() - u'A';
}

// Works in two passes so that a numbered speaker keeps the same tone whoever else is present, and
// named speakers take what is left. With Ann, Speaker 1 and Bob and at least three tones, Speaker
// 1 takes 0 first, then Ann skips it for 1 and Bob takes 2.
QHash<QString, int> speakerTones(const QStringList& names)
{
    QHash<QString, int> map;
    QSet<int> used;
    for (const QString& name : names) {
        if (const auto index = speakerIndex(name)) {
            map.insert(name, *index % kSpeakerTones);
            used.insert(*index % kSpeakerTones);
        }
    }
    int i = 0;
    for (const QString& name : names) {
        if (map.contains(name))
            continue;
        // The size check ends the search once every tone is taken; without it the loop would never
        // stop. From then on the tones repeat in turn.
        while (used.contains(i % kSpeakerTones) && used.size() < kSpeakerTones)
            ++i;
        map.insert(name, i % kSpeakerTones);
        used.insert(i % kSpeakerTones);
        ++i;
    }
    return map;
}

// Returns whether the value changed, so that a setter with a signal of its own emits it only on a
// real change, and after changed().
template<class T>
bool MeetingModel::assign(T& field, const T& value)
{
    if (!setIfChanged(field, value))
        return false;
    Q_EMIT changed();
    return true;
}

// Services the caller leaves out are allowed for: the writer and the editor may stay null and are
// tested at each use, while m_minutes always gets an object and is used without a test. The three
// actions report their progress through changed(); failures of the analysis and the export go to
// their own error fields.
MeetingModel::MeetingModel(MeetingRef ref, Services services, QObject* parent)
    : QObject(parent)
    , m_ref(std::move(ref))
    , m_services(std::move(services))
    , m_analysis(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                                       [this](const QString& text) { setActionError(text, m_analysisFrom); }})
    , m_export(
          LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                                [this](const QString& text) { assign(m_exportError, std::optional<QString>(text)); }})
    , m_load(LatestAction::Options{[this] { Q_EMIT changed(); }, UserError::somethingWentWrong()})
{
    m_writer = m_services.makeWriter ? m_services.makeWriter(this) : nullptr;
    if (m_writer)
        connect(m_writer, &MeetingMinutes::changed, this, &MeetingModel::changed);
    m_minutes = m_services.makeMinutes ? m_services.makeMinutes(this) : nullptr;
    if (!m_minutes)
        m_minutes = new HeldMinutes(this);
    m_editor = m_services.makeEditor ? m_services.makeEditor(this) : nullptr;
    m_tab = meetingTabForRef(m_ref.tab);
    // Set directly, without a signal, because nothing can be connected to the model yet.
    m_minutesSave = storedId() ? MinutesSaveState::clean : MinutesSaveState::notInHistory;

    connect(m_minutes, &MinutesSession::changed, this, &MeetingModel::changed);
    // Both the start and the end of a stream arrive here, and saveFinishedMinutes() tells them
    // apart.
    connect(m_minutes, &MinutesSession::loadingChanged, this, &MeetingModel::saveFinishedMinutes);
    if (m_editor) {
        connect(m_editor, &MinutesEditor::changed, this, &MeetingModel::changed);
        // The editor has saved these minutes on the service itself.
        connect(m_editor, &MinutesEditor::minutesSaved, this, [this](const QString& text) {
            // Counts as a landed save, so a read of the record that is out at this moment drops
            // its older reply.
            m_savesLanded.next();
            m_storedMinutes = text;
            m_minutes->setText(text);
            setMinutesSave(storedId() ? MinutesSaveState::saved : MinutesSaveState::notInHistory);
        });
    }
}

MeetingModel::~MeetingModel() = default;

void MeetingModel::setTab(MeetingTab tab)
{
    if (assign(m_tab, tab))
        Q_EMIT tabChanged();
}

void MeetingModel::setTitle(const QString& title)
{
    if (assign(m_title, title))
        Q_EMIT titleChanged();
}

void MeetingModel::setCompany(const std::optional<QString>& company) { assign(m_company, company); }
void MeetingModel::setNotes(const std::optional<QString>& notes) { assign(m_notes, notes); }

// storedId() is compared before and after because it is what the rest of the model works with, and
// setting m_savedId need not change it. Only the state "not in History" is moved on to clean; a
// save state already reached, such as failed or unsaved, is left alone.
void MeetingModel::setSavedId(const std::optional<QString>& id)
{
    const auto before = storedId();
    assign(m_savedId, id);
    if (storedId() != before) {
        if (m_minutesSave == MinutesSaveState::notInHistory && storedId())
            setMinutesSave(MinutesSaveState::clean);
        Q_EMIT storedIdChanged();
    }
}

void MeetingModel::setEditing(bool editing)
{
    if (assign(m_editing, editing))
        Q_EMIT editingChanged(editing);
}

void MeetingModel::clearExportError()
{
    assign(m_exportError, std::optional<QString>());
    assign(m_exportSaved, std::optional<QString>());
}

void MeetingModel::revealExport()
{
    if (m_exportSaved && m_services.reveal)
        m_services.reveal(*m_exportSaved);
}

void MeetingModel::revealFile(const QString& path) const
{
    if (m_services.reveal)
        m_services.reveal(path);
}

void MeetingModel::setMinutesSave(MinutesSaveState state) { assign(m_minutesSave, state); }

// Emits both signals without comparing, so setting an equal result still makes listeners redraw.
void MeetingModel::setResult(std::optional<NativeTranscriptionResult> result)
{
    m_result = std::move(result);
    Q_EMIT changed();
    Q_EMIT resultChanged();
}

// Shows the meeting from the cheapest source: a result already on the page ends the call, one
// carried by the reference is shown at once, and only otherwise is the record fetched by its id.
// The layouts load on their own beside this, so the meeting does not wait for them.
QCoro::Task<void> MeetingModel::load()
{
    if (!m_services.layouts.layout())
        detached(&m_services.layouts, m_services.layouts.load(), "meeting layout load");
    if (m_result)
        co_return;
    if (m_ref.result) {
        setResult(m_ref.result);
        QString title = m_ref.title.value_or(QString());
        // A title given with the reference wins, even an empty one. Without the service's own rule
        // the file name loses its last extension only: "standup.v2.mp3" becomes "standup.v2".
        if (!m_ref.title)
            title = m_services.titleFromFileName ? m_services.titleFromFileName(m_ref.result->filename)
                                                 : QFileInfo(m_ref.result->filename).completeBaseName();
        setTitle(title);
        assign(m_createdAt, m_ref.result->recordedAt);
        co_return;
    }
    if (!m_ref.id)
        co_return;
    QCoro::Task<void> running = runLoad();
    co_await running;
}

// Fetches the record first and the layout pick second, so the meeting is on the page before the
// pick is known. A load that does not report success ends here and the pick is not asked for.
QCoro::Task<void> MeetingModel::runLoad()
{
    QPointer<MeetingModel> self(this);
    MinutesAPI& api = m_services.layouts.api();
    const QString id = *m_ref.id;
    QCoro::Task<NativeTranscriptHistoryItem> fetching = m_services.history.fetch(id);
    QCoro::Task<bool> running
        = m_load.run(this, std::move(fetching), [this](NativeTranscriptHistoryItem record) { showRecord(record); });
    if (!co_await running)
        co_return;
    // Once the meeting is shown no later load fetches it again, so this reply is the latest one.
    QCoro::Task<std::optional<LayoutPick>> resolving = minutes::resolvePick(api, id);
    const std::optional<LayoutPick> pick = co_await resolving;
    // The page may have closed during the wait, so self is tested before m_writer is read.
    if (self && pick && m_writer)
        m_writer->restoreLayoutPick(*pick);
}

// Returns the failure's text, or an empty string when there is nothing to report. The read waits
// in the same queue as the minutes saves, so it does not run beside a save sent from this page.
QCoro::Task<QString> MeetingModel::readMinutesAgain()
{
    if (!storedId())
        co_return QString();
    QCoro::Task<std::optional<QString>> turn = m_minutesTurns.run([this] { return readMinutesInTurn(); });
    const std::optional<QString> failure = co_await turn;
    co_return failure.value_or(QString());
}

QCoro::Task<QString> MeetingModel::readMinutesInTurn()
{
    QPointer<MeetingModel> self(this);
    // Read again here because the turn may have waited since readMinutesAgain() looked.
    const std::optional<QString> id = storedId();
    if (!id)
        co_return QString();
    // Taken before the request goes out, so that any save landing from here on makes the ticket
    // stale.
    const Generation::Ticket before = m_savesLanded.current();
    NativeTranscriptHistoryItem record;
    try {
        QCoro::Task<NativeTranscriptHistoryItem> fetching = m_services.history.fetch(*id);
        record = co_await fetching;
    } catch (const UserError& error) {
        co_return actionFailureText(error, UserError::somethingWentWrong());
    }
    if (!self)
        co_return QString();
    // The stored minutes have two writers, a save's reply and this read's. A save that answered while the read was
    // out may have landed after the service read the record, so its text is the newer one and the read is dropped.
    if (!m_savesLanded.isCurrent(before))
        co_return QString();
    const QString stored = record.minutes.value_or(QString());
    // A stopped stream's draft, a failed save or one on its way: this page's text is newer than the record's, unless
    // someone saved newer minutes since this page read them.
    const bool asStored = m_minutesSave == MinutesSaveState::clean || m_minutesSave == MinutesSaveState::saved;
    // Compares with the stored text this page last knew, not with the text it shows, and so tells
    // whether somebody else wrote in between.
    const bool replaced = stored != m_storedMinutes;
    const QString own = m_minutes->text();
    // If the page holds a failed draft "B" over stored "A", a record still reading "A" changes
    // nothing and the draft stays. A record reading "C" means newer minutes, so "B" is kept aside
    // and "C" shown. When the page's text is as stored, any different, non-empty record text is
    // simply taken over.
    if (stored.isEmpty() || stored == own || (!asStored && !replaced))
        co_return QString();
    if (!asStored && !own.isEmpty()) {
        // Opening this page's text would let its next save write over the newer minutes: it goes to a file first.
        QCoro::Task<KeptMinutes> keeping = keepAside(m_title, own);
        const KeptMinutes kept = co_await keeping;
        if (!self)
            co_return QString();
        // Returning before m_storedMinutes is touched leaves the page's text and save state as
        // they were, so the next read meets the same choice again.
        if (!kept.error.isEmpty())
            co_return kept.error;
        assign(m_keptAside, kept.path);
    }
    m_storedMinutes = stored;
    // A save still on its way reports on text the page no longer shows.
    m_minutesSaves.next();
    m_minutes->setText(stored);
    setMinutesSave(MinutesSaveState::saved);
    co_return QString();
}

// Writes the text to a file on a worker thread. The title and text come in by value and the folder
// is copied, so the worker does not reach into the model. The answer holds either the file's path
// or an error, and the caller replaces the page's text only on the former.
QCoro::Task<MeetingModel::KeptMinutes> MeetingModel::keepAside(QString title, QString text)
{
    const QString folder = m_services.minutesFolder;
    QCoro::Task<KeptMinutes> writing = onWorker([folder, title, text]() -> KeptMinutes {
        const QString failed = QStringLiteral("Your unsaved minutes couldn\u2019t be kept aside, so the newer "
                                              "minutes weren\u2019t opened over them");
        if (folder.isEmpty() || !AppPaths::ensureFolder(folder))
            return {{}, failed + u'.'};
        QString stem = title;
        // A slash would be read as a folder: "Q1/Q2 plan" becomes "Q1-Q2 plan".
        stem.replace(u'/', u'-');
        const QString path = keptAsidePath(folder, stem, QStringLiteral("txt"), QStringLiteral("Minutes"));
        const QString written = saveWholeFile(path, text.toUtf8());
        if (!written.isEmpty())
            return {{}, failed + QStringLiteral(": ") + written};
        return {path, {}};
    });
    co_return co_await writing;
}

// Spreads a fetched record over the page's fields. The record's id serves as the result's job id,
// which documentKey() falls back to.
void MeetingModel::showRecord(const NativeTranscriptHistoryItem& record)
{
    NativeTranscriptionResult result;
    result.jobID = record.id;
    result.filename = record.fileName;
    result.segments = record.segments;
    result.summary = record.summary;
    result.actionItems = record.actionItems;
    result.recordedAt = record.createdAt;
    result.durationText = record.duration;
    setResult(result);
    setTitle(record.title);
    assign(m_company, record.companyName);
    assign(m_notes, record.notes);
    assign(m_meetingDate, record.meetingDate);
    assign(m_createdAt, std::optional<QString>(record.createdAt));
    // Remembered even when the page keeps its own text, since readMinutesInTurn() needs it to see
    // whether the record was replaced later.
    m_storedMinutes = record.minutes.value_or(QString());
    // Minutes already on the page, such as a stream started while the record was being fetched,
    // are not overwritten.
    if (record.minutes && !record.minutes->isEmpty() && m_minutes->text().isEmpty()) {
        m_minutes->setText(*record.minutes);
        setMinutesSave(MinutesSaveState::saved);
    }
}

// Lists the speakers in the order they first speak, which speakerTones() depends on when it is
// given this list; the set only makes the duplicate check quick.
QStringList MeetingModel::speakers() const
{
    QStringList names;
    if (!m_result)
        return names;
    QSet<QString> seen;
    for (const NativeTranscriptSegment& segment : m_result->segments) {
        const QString name = meeting::speakerName(segment);
        if (!seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }
    return names;
}

std::optional<QString> MeetingModel::day() const
{
    if (!m_meetingDate && !m_createdAt)
        return std::nullopt;
    return history::meetingDay(m_meetingDate, m_createdAt, m_services.clock);
}

// Joins the day, length and speaker count. Each part is added even when unknown, as an empty
// string, and the empty ones are removed together before joining, so no separator is left hanging:
// with no date or length, one speaker gives just "1 speaker".
QString MeetingModel::detailLine() const
{
    QStringList parts;
    const std::optional<QString> shown = day();
    parts.append(shown ? book::dayLabel(*shown, m_services.clock) : QString());
    QString duration;
    if (m_result) {
        // The last segment's timestamp goes along with the result's own duration text, which may
        // be missing.
        const QString last = m_result->segments.isEmpty() ? QString() : m_result->segments.constLast().timestamp;
        duration = book::durationText(m_result->durationText.value_or(QString()), last);
    }
    parts.append(duration);
    const qsizetype n = speakers().size();
    parts.append(n == 0 ? QString()
                        : QString::number(n) + QStringLiteral(" speaker") + (n == 1 ? QString() : QStringLiteral("s")));
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" \u00B7 "));
}

// ---- Minutes ----

namespace {
// The getters below return references, so without a writer they need objects that outlive the
// call.
const LayoutPick kNoPick;
const std::optional<QString> kNoFormat;
const QStringList kNoInstructions;
const QList<MinutesSource> kOwnTranscript{MinutesSource::thisMeeting()};
} // namespace

const LayoutPick& MeetingModel::layoutPick() const { return m_writer ? m_writer->layoutPick() : kNoPick; }
const std::optional<QString>& MeetingModel::format() const { return m_writer ? m_writer->format() : kNoFormat; }
const QStringList& MeetingModel::instructions() const
{
    return m_writer ? m_writer->instructions() : kNoInstructions;
}
bool MeetingModel::appendix() const { return m_writer && m_writer->appendix(); }
const QList<MinutesSource>& MeetingModel::sources() const { return m_writer ? m_writer->sources() : kOwnTranscript; }

// Hands the writer the page's present title, date, result and id. It must run before the writer
// acts on the meeting, as the writer is not told of each change when it happens.
void MeetingModel::syncWriter()
{
    if (m_writer)
        m_writer->setMeeting({m_title, m_createdAt, m_result, storedId()});
}

void MeetingModel::openGetMinutes()
{
    // Without consent this call only asks for it and ends; it does not go on to open the choices
    // once consent is given.
    if (m_services.hasConsent && !m_services.hasConsent()) {
        if (m_services.askConsent)
            m_services.askConsent();
        return;
    }
    if (m_services.showGetMinutes)
        m_services.showGetMinutes();
}

// Attendance and actions each add a line whether on or off, so a choice without instructions of
// its own still gives two lines.
QStringList MeetingModel::instructionLines(const GetMinutesChoice& choice)
{
    QStringList lines = choice.instructions;
    lines.append(choice.attendance ? MeetingMinutes::attendanceOn : MeetingMinutes::attendanceOff);
    lines.append(choice.actions ? MeetingMinutes::actionsOn : MeetingMinutes::actionsOff);
    return lines;
}

// Turns the choice into a request and starts the stream. Saving is not done here: the stream's end
// comes back through loadingChanged to saveFinishedMinutes().
void MeetingModel::writeMinutes(const GetMinutesChoice& choice)
{
    if (!m_result || !m_writer)
        return;
    // The request is built from the writer's copy of the meeting, so that copy is refreshed first.
    syncWriter();
    MinutesRequest built = m_writer->takeChoice(choice);
    setEditing(false);
    setTab(MeetingTab::minutes);
    // The stream the page shows: the writer's own in the app.
    MinutesSession::Request request;
    request.title = std::move(built.title);
    request.segments = std::move(built.segments);
    request.templateName = std::move(built.templateName);
    request.instructions = std::move(built.instructions);
    request.ownTemplateId = std::move(built.minutesTemplateId);
    request.sourceNumbers = std::move(built.segmentSources);
    m_minutes->generate(std::move(request));
}

void MeetingModel::addSources(const QList<NativeTranscriptHistoryItem>& meetings)
{
    if (m_writer)
        m_writer->addSources(meetings);
}

void MeetingModel::removeSource(const QString& id)
{
    if (m_writer)
        m_writer->removeSource(id);
}

void MeetingModel::setLayoutPick(const LayoutPick& pick)
{
    if (!m_writer)
        return;
    syncWriter(); // the writer saves the pick for a stored meeting
    m_writer->setLayoutPick(pick);
}

std::optional<LayoutResult> MeetingModel::resolvedLayout() const
{
    return m_writer ? m_writer->resolvedLayout() : std::nullopt;
}

// Without a resolved layout the template and letterhead keep their defaults, but the meeting
// format is passed on all the same.
DownloadLayout MeetingModel::downloadLayout() const
{
    DownloadLayout out;
    if (const auto layout = resolvedLayout()) {
        out.templateRef = layout->templateRef;
        out.letterhead = layout->letterhead;
    }
    out.meetingFormat = format();
    return out;
}

// Joins the meeting's identity and a hash of its download layout, so the key changes when either
// does. The stored id comes first, then the result's job id; with neither, the key starts with the
// dash.
QString MeetingModel::documentKey() const
{
    const QString base = storedId().value_or(m_result ? m_result->jobID : QString());
    return base + QStringLiteral("-") + meeting::layoutHash(downloadLayout().key());
}

// The appendix is added to a copy for export; the text held by m_minutes stays without it. A
// segment becomes a line such as "**Ann** (00:05): Good morning", and blank lines between them
// make each its own paragraph.
QString MeetingModel::minutesWithAppendix() const
{
    const QString text = m_minutes->text();
    if (!appendix() || !m_result || m_result->segments.isEmpty())
        return text;
    QStringList lines;
    for (const NativeTranscriptSegment& segment : m_result->segments)
        lines.append(QStringLiteral("**") + meeting::speakerName(segment) + QStringLiteral("** (") + segment.timestamp
                     + QStringLiteral("): ") + segment.text);
    return text + QStringLiteral("\n\n## Appendix: transcript\n\n") + lines.join(QStringLiteral("\n\n"));
}

// Runs when a stream starts and again when it ends. A start clears the previous save state. An end
// without completion leaves a draft marked unsaved and does not send it, so a half-written text
// does not replace the stored minutes; only a completed, non-empty text of a stored meeting is
// saved.
void MeetingModel::saveFinishedMinutes(bool loading)
{
    if (loading) {
        setMinutesSave(storedId() ? MinutesSaveState::clean : MinutesSaveState::notInHistory);
        return;
    }
    if (!m_minutes->didComplete()) {
        if (!m_minutes->text().isEmpty())
            setMinutesSave(storedId() ? MinutesSaveState::unsaved : MinutesSaveState::notInHistory);
        return;
    }
    const auto id = storedId();
    if (!id) {
        setMinutesSave(MinutesSaveState::notInHistory);
        return;
    }
    const QString text = m_minutes->text();
    if (text.isEmpty())
        return;
    detached(this, runMinutesSave(*id, text), "meeting minutes save");
}

QCoro::Task<void> MeetingModel::runMinutesSave(QString id, QString text)
{
    QPointer<MeetingModel> self(this);
    // The ticket is drawn before the save queues, which makes earlier saves stale at once,
    // including those still waiting for their turn.
    const Generation::Ticket run = m_minutesSaves.next();
    setMinutesSave(MinutesSaveState::saving);
    QCoro::Task<std::optional<bool>> turn
        = m_minutesTurns.run([this, id, text, run] { return sendMinutes(id, text, run); });
    const std::optional<bool> ok = co_await turn;
    // An older save says nothing about the text now shown, so only the newest may set the state.
    // This also keeps the false that sendMinutes() returns for a stale run from showing as a
    // failure.
    if (!self || !ok || !m_minutesSaves.isCurrent(run))
        co_return;
    if (*ok)
        m_storedMinutes = text;
    setMinutesSave(*ok ? MinutesSaveState::saved : MinutesSaveState::failed);
}

// Runs when the save's turn comes and sends the text, returning whether it was stored. The id and
// text are held by value, as the page may be gone before the reply.
QCoro::Task<bool> MeetingModel::sendMinutes(QString id, QString text, Generation::Ticket run)
{
    QPointer<MeetingModel> self(this);
    // A newer save or a reread took over while this one waited, so its text is no longer worth
    // sending.
    if (!m_minutesSaves.isCurrent(run))
        co_return false;
    try {
        QCoro::Task<void> saving = m_services.history.saveMinutes(id, text);
        co_await saving;
    } catch (const UserError&) {
        qCWarning(lcMinutes) << "minutes save failed for" << id;
        co_return false;
    }
    // Marks the moment the reply came, which readMinutesInTurn() checks its own ticket against.
    if (self)
        m_savesLanded.next();
    co_return true;
}

// ---- Analysis, assignment, export ----

void MeetingModel::analyze(MeetingTab from)
{
    // The consent, the transcript and the analyser are checked in this order, and nothing is sent
    // unless all three are there.
    if (m_services.hasConsent && !m_services.hasConsent()) {
        if (m_services.askConsent)
            m_services.askConsent();
        return;
    }
    if (!m_result)
        return;
    if (!m_services.analyzer) {
        setActionError(kAnalysisUnavailable, from);
        return;
    }
    // The failure callback set up in the constructor has no tab of its own and reads this one to
    // place its message.
    m_analysisFrom = from;
    setActionError(std::nullopt, from);
    detached(this, runAnalysis(*m_result, m_title, from), "meeting analysis");
}

// The tab is set first, so that the changed() sent for the text finds it under the right tab.
void MeetingModel::setActionError(const std::optional<QString>& text, MeetingTab tab)
{
    assign(m_actionTab, tab);
    assign(m_analysisError, text);
}

// The result and title are copies taken at the press, so later edits do not alter what is sent.
// The closing step is empty because analysisSteps() puts its result on the page itself.
QCoro::Task<void> MeetingModel::runAnalysis(NativeTranscriptionResult copy, QString title, MeetingTab from)
{
    QCoro::Task<bool> running = m_analysis.runSteps(
        this, QString(),
        [this, copy = std::move(copy), title, from](const LatestAction::Still& still) {
            return analysisSteps(copy, title, from, still);
        },
        [] {});
    co_await running;
}

// Sends the transcript, merges the answer into the meeting and saves the list if the meeting is
// stored. The answer is shown before the save, so a failed save leaves the new summary on the
// page. Exceptions pass out to m_analysis, which reports them.
QCoro::Task<void> MeetingModel::analysisSteps(NativeTranscriptionResult copy, QString title, MeetingTab from,
                                              LatestAction::Still still)
{
    MeetingAnalyzer& analyzer = *m_services.analyzer;
    QCoro::Task<MeetingAnalyzer::Analysis> asking = analyzer.analyze(title, copy.segments);
    const MeetingAnalyzer::Analysis answer = co_await asking;
    if (!still())
        co_return;
    // The meeting as it is now, not as it was when the transcript was sent: an assignment made meanwhile stays.
    NativeTranscriptionResult next = m_result.value_or(copy);
    next.reviewStatus.reset();
    next.actionNotesStatus.reset();
    if (answer.summary && !answer.summary->isEmpty())
        next.summary = answer.summary;
    // Items already on the meeting carry assignees, owners and done flags that live on the service: asking for a
    // summary must not replace them with a fresh list.
    const bool keepItems = !next.actionItems.isEmpty();
    // With two items already present and five in the answer, the two stay and only the summary is
    // taken.
    if (!keepItems)
        next.actionItems = answer.actionItems;
    setResult(next);
    // The notice is for a meeting that had no items and still has none; kept items make it untrue.
    if (!keepItems && answer.actionItems.isEmpty())
        setActionError(kNoActionsNotice, from);
    const auto id = storedId();
    if (!id)
        co_return;
    // In turn with the assignment saves, and counted as the newest of them: sent beside one, either could reach the
    // service last and undo the other's chip or summary.
    QPointer<MeetingModel> self(this);
    // Takes a number from the same count as the item changes, so a change made during this save
    // has a higher one and outlives the clean-up below.
    const quint64 serial = ++m_assignments;
    bool sent = false;
    try {
        QCoro::Task<bool> saving = saveListInTurn(*id, next.summary, next.actionItems);
        sent = co_await saving;
    } catch (const std::exception&) {
        // The chips no save has confirmed go back, unless a newer save carries them; the failure is the analysis's.
        if (self && serial == m_assignments)
            revertAssignments();
        throw;
    }
    // The list carried every assignment made up to it.
    if (self && sent)
        m_unconfirmed.removeIf([serial](const Assignment& change) { return change.serial <= serial; });
}

// Queues a whole list for saving. The task gives false when a newer list took its place, which
// loses nothing, as each list holds all the items and not just one change.
QCoro::Task<bool> MeetingModel::saveListInTurn(QString id, std::optional<QString> summary,
                                               QList<NativeActionItem> items)
{
    NativeHistoryService& history = m_services.history;
    // The call may run later, so it owns its id, summary and items, and refers to the history
    // service rather than to this model.
    return m_assignmentSaves.run([&history, id = std::move(id), summary = std::move(summary),
                                  items = std::move(items)] { return history.saveActionItems(id, summary, items); });
}

// Capturing the arguments by reference is fine here because changeActionItem() calls the function
// before it returns.
void MeetingModel::assignActionItem(int position, const std::optional<QString>& userId,
                                    const std::optional<QString>& name)
{
    changeActionItem(position, [&userId, &name](NativeActionItem& item) {
        item.owner = name;
        item.assigneeId = userId;
    });
}

void MeetingModel::toggleDone(int position)
{
    changeActionItem(position, [](NativeActionItem& item) {
        // The tick may be true, false or absent. Both false and absent turn to true, while true
        // goes back to absent rather than to false.
        if (item.done == true) {
            item.done.reset();
            item.doneBy.reset(); // nobody has it done now
        } else {
            item.done = true;
        }
    });
}

// Applies a change to a copy of the result, shows it at once and then saves the list in the
// background. The change is noted with the item's state before and after, so that
// revertAssignments() can take it back. A position outside the list is ignored, and a meeting that
// is not stored keeps the change on the page only.
void MeetingModel::changeActionItem(int position, const std::function<void(NativeActionItem&)>& change)
{
    if (!m_result || position < 0 || position >= m_result->actionItems.size())
        return;
    NativeTranscriptionResult next = *m_result;
    next.reviewStatus.reset();
    next.actionNotesStatus.reset();
    Assignment assignment{0, position, next.actionItems.at(position), {}};
    change(next.actionItems[position]);
    assignment.after = next.actionItems.at(position);
    setResult(next);
    const auto id = storedId();
    if (!id)
        return;
    // While an analysis runs, the message field is left to it.
    if (!m_analysis.busy()) // a new try: an earlier change's failure is no longer current
        setActionError(std::nullopt, MeetingTab::actions);
    assignment.serial = ++m_assignments;
    // Noted before the save starts, so a failure finds the change in the list.
    m_unconfirmed.append(std::move(assignment));
    detached(this, runAssignmentSave(m_assignments, *id, next.summary, next.actionItems), "action item save");
}

// Saves one list and settles the changes it carried. If changes 1 and 2 are both out, success of
// save 2 confirms both; failure of save 1 alone gives nothing back, because save 2 still carries
// change 1.
QCoro::Task<void> MeetingModel::runAssignmentSave(quint64 serial, QString id, std::optional<QString> summary,
                                                  QList<NativeActionItem> items)
{
    QPointer<MeetingModel> self(this);
    std::optional<QString> failure;
    try {
        QCoro::Task<bool> turn = saveListInTurn(id, summary, items);
        // Replaced by a newer list while it waited: that one carries this change too.
        if (!co_await turn)
            co_return;
    } catch (const std::exception& error) {
        failure = actionFailureText(error, UserError::somethingWentWrong());
    }
    if (!self)
        co_return;
    if (!failure) {
        // The list carried every change made up to this one.
        m_unconfirmed.removeIf([serial](const Assignment& change) { return change.serial <= serial; });
        co_return;
    }
    // A newer save is on its way with this save's changes: they are given back only when the last save fails.
    if (serial != m_assignments)
        co_return;
    revertAssignments();
    setActionError(*failure, MeetingTab::actions);
}

QCoro::Task<void> MeetingModel::actionItemsSaved()
{
    QPointer<MeetingModel> self(this);
    // Another save may follow the one that just ended, so the queue is tested again after each
    // turn. The model may go during the wait, so self is tested first.
    while (self && m_assignmentSaves.busy()) {
        SignalOrGone<SerialActions> turn(&m_assignmentSaves, &SerialActions::turnEnded);
        co_await turn;
    }
}

// Takes back the changes no save has confirmed. Say an item went from Ann to Ben and then to Cy:
// the walk from the end meets the change to Cy first and checks that the item still reads so, then
// the search from the front finds the change to Ben, whose earlier state restores Ann.
void MeetingModel::revertAssignments()
{
    // The list is emptied in the same step, so a second failure does not take the same changes
    // back again.
    const QList<Assignment> unconfirmed = std::exchange(m_unconfirmed, {});
    if (!m_result)
        return;
    // Each item goes back to the owner and tick the service still has (its first change's), unless it changed again
    // since.
    NativeTranscriptionResult back = *m_result;
    bool reverted = false;
    QSet<int> seen;
    for (qsizetype i = unconfirmed.size() - 1; i >= 0; --i) {
        const Assignment& last = unconfirmed.at(i);
        if (seen.contains(last.position))
            continue;
        seen.insert(last.position);
        // The result may have been replaced since, with fewer items or a different one at this
        // position; such an item is left as it is.
        if (last.position >= back.actionItems.size() || back.actionItems.at(last.position) != last.after)
            continue;
        const auto first = std::find_if(unconfirmed.cbegin(), unconfirmed.cend(),
                                        [&](const Assignment& change) { return change.position == last.position; });
        NativeActionItem& item = back.actionItems[last.position];
        item.owner = first->before.owner;
        item.assigneeId = first->before.assigneeId;
        item.done = first->before.done;
        item.doneBy = first->before.doneBy;
        reverted = true;
    }
    if (reverted)
        setResult(back);
}

QString MeetingModel::exportFileName(const QString& title, const QString& format)
{
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    return ::exportFileName(title, format);
}

void MeetingModel::exportDocument(const QString& format)
{
    if (!m_result)
        return;
    // The message and path of the previous export go before the new one starts, so they cannot be
    // taken for its outcome.
    clearExportError();
    detached(this, runExport(format, *m_result), "meeting export");
}

QCoro::Task<void> MeetingModel::runExport(QString format, NativeTranscriptionResult copy)
{
    QCoro::Task<bool> running = m_export.runSteps(
        this, QString(),
        [this, format, copy = std::move(copy)](const LatestAction::Still& still) {
            return exportSteps(format, copy, still);
        },
        [this](const std::optional<QString>& path) {
            // No path means the export was given up, by the user or for a newer one, which is
            // neither a success nor an error.
            if (!path)
                return;
            if (m_services.reveal)
                m_services.reveal(*path);
            assign(m_exportSaved, path);
        });
    co_await running;
}

// Prepares the document first and asks for a place second, so a failed rendering is reported
// before the user has chosen a file. The services and the title are read before the first wait,
// and still() is asked after it before anything more is done for the page.
QCoro::Task<std::optional<QString>> MeetingModel::exportSteps(QString format, NativeTranscriptionResult copy,
                                                              LatestAction::Still still)
{
    NativeExportService& exporter = m_services.exporter;
    MinutesDownloader* downloader = m_services.downloader;
    FilePanels& panels = m_services.panels;
    const QString title = m_title;
    QByteArray bytes;
    // When the page has minutes they are what is exported, with the appendix if chosen; otherwise
    // the transcript is rendered from the copied result.
    if (!m_minutes->text().isEmpty()) {
        if (!downloader)
            throw UserError(kMinutesExportUnavailable);
        const QString text = minutesWithAppendix();
        const std::optional<QString> id = storedId();
        const DownloadLayout layout = downloadLayout();
        QCoro::Task<QByteArray> downloading = downloader->download(text, title, id, format, layout);
        bytes = co_await downloading;
    } else {
        QCoro::Task<QByteArray> rendering = exporter.exportDocument(copy, title, format);
        bytes = co_await rendering;
    }
    if (!still())
        co_return std::nullopt;
    const QString caption = QStringLiteral("Export");
    const QString suggested = exportFileName(title, format);
    const QStringList filters{format == QLatin1String("pdf") ? QStringLiteral("PDF document (*.pdf)")
                                                             : QStringLiteral("Word document (*.docx)")};
    QCoro::Task<std::optional<QString>> choosing = panels.chooseSavePath(caption, suggested, filters);
    const std::optional<QString> path = co_await choosing;
    if (!still() || !path)
        co_return std::nullopt;
    // The worker gets its own copies of the path and bytes, and the file is written off the page's
    // thread.
    QCoro::Task<QString> writing = onWorker([path = *path, bytes] { return saveWholeFile(path, bytes); });
    const QString failure = co_await writing;
    // Thrown so that it reaches m_export's failure callback, which shows it as m_exportError.
    if (!failure.isEmpty())
        throw UserError(failure);
    co_return path;
}

#pragma once
#include "transcription/TranscriptRecord.h"
#include "minutes/generation/NativeMinutesSession.h"
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/LayoutResolution.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

class MinutesAPI;
class MinutesLayoutStore;

// One transcript of a minutes request: the open meeting's own, or a further saved meeting.
struct MinutesSource {
    enum class Kind { thisMeeting, added };
    Kind kind = Kind::thisMeeting;
    std::optional<NativeTranscriptHistoryItem> item; // added only

    static MinutesSource thisMeeting() { return {}; }
    static MinutesSource added(NativeTranscriptHistoryItem item) { return {Kind::added, std::move(item)}; }
    bool isThis() const { return kind == Kind::thisMeeting; }
    bool operator==(const MinutesSource&) const = default;
};

// What the get-minutes dialog hands over.
struct GetMinutesChoice {
    QString format; // one of the four template names
    QStringList instructions;
    bool appendix = false;
    LayoutPick pick;
    bool attendance = true;
    bool actions = true;
    bool operator==(const GetMinutesChoice&) const = default;
};

// The minutes side of one open meeting: the transcripts to combine, the last request's format, brief, appendix and
// layout pick, and the minutes session that writes them. The meeting page's model owns one, keeps meeting() up to
// date, and follows its signals: writeStarted() (show the minutes tab, leave editing) and finished() (save the text
// as the meeting's minutes). Main thread only.
class MeetingMinutes : public QObject {
    Q_OBJECT
public:
    struct Meeting {
        QString title;
        std::optional<QString> createdAt;
        std::optional<NativeTranscriptionResult> result;
        std::optional<QString> storedId; // the saved transcript's id (the reference's, else the id it was saved as)
        bool operator==(const Meeting&) const = default;
    };

    static const QString attendanceOn;
    static const QString attendanceOff;
    static const QString actionsOn;
    static const QString actionsOff;

    MeetingMinutes(MinutesStreamRouter& router, NativeMinutesSession::TokenProvider tokens, MinutesLayoutStore& layout,
                   MinutesSessionTiming timing = {}, QObject* parent = nullptr);

    const Meeting& meeting() const { return m_meeting; }
    void setMeeting(Meeting meeting);

    NativeMinutesSession& session() { return *m_session; }
    MinutesLayoutStore& layoutStore() const { return m_layout; }

    const QList<MinutesSource>& sources() const { return m_sources; }
    // Appends the saved meetings not yet added, in the given order.
    void addSources(const QList<NativeTranscriptHistoryItem>& items);
    // Removes every added meeting with that id; the meeting's own transcript stays.
    void removeSource(const QString& id);
    // Swaps the source at `position` with the one before it; nothing for the first or a position out of range.
    void moveUp(qsizetype position);

    const LayoutPick& layoutPick() const { return m_layoutPick; }
    // Stores the pick and saves it on the service for a saved meeting (without waiting, failures dropped). Saves go
    // one at a time, the latest pick after the one in flight, so the service ends with the last pick made.
    void setLayoutPick(const LayoutPick& pick);
    const std::optional<QString>& format() const { return m_format; }
    const QStringList& instructions() const { return m_instructions; }
    bool appendix() const { return m_appendix; }

    // The firm's layout for these minutes; none while the firm's layout is not loaded.
    std::optional<LayoutResult> resolvedLayout() const;

    // A pick read back from the service: shown, not saved again.
    void restoreLayoutPick(const LayoutPick& pick);

    // Stores the choice and starts the stream. False, changing nothing, without a transcription result.
    bool writeMinutes(const GetMinutesChoice& choice);
    // Stores the choice (format, brief, appendix, layout pick) and returns the request it makes of the sources,
    // for a caller that sends it through a stream of its own.
    MinutesRequest takeChoice(const GetMinutesChoice& choice);
    // The request a choice makes of these sources (pure).
    static MinutesRequest buildRequest(const Meeting& meeting, const QList<MinutesSource>& sources,
                                       const GetMinutesChoice& choice, const std::optional<LayoutResult>& layout);

Q_SIGNALS:
    void changed();
    void sourcesChanged();
    void writeStarted();
    // A generation ended with minutes to keep: the text as streamed.
    void finished(const QString& minutes);

private:
    QCoro::Task<void> runPickSaves();

    MinutesLayoutStore& m_layout;
    NativeMinutesSession* m_session;
    Meeting m_meeting;
    QList<MinutesSource> m_sources{MinutesSource::thisMeeting()};
    LayoutPick m_layoutPick;
    std::optional<QString> m_format;
    QStringList m_instructions;
    bool m_appendix = false;
    // The pick still to be saved, and for which meeting; whether a save is on its way.
    std::optional<std::pair<QString, LayoutPick>> m_unsavedPick;
    bool m_savingPick = false;
};

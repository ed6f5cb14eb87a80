#pragma once
#include "meeting/MeetingSeams.h"
#include "minutes/generation/MeetingMinutes.h" // MinutesSource, GetMinutesChoice
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/LayoutResolution.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"
#include "transcription/TranscriptRecord.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>

class Clock;
class FilePanels;
class MinutesLayoutStore;
class NativeExportService;
class NativeHistoryService;

// What a meeting page is opened with: a saved meeting's id, a fresh result, a title and the tab to show first.
struct MeetingRef {
    std::optional<QString> id;
    std::optional<NativeTranscriptionResult> result;
    std::optional<QString> title;
    std::optional<QString> tab;
    bool operator==(const MeetingRef&) const = default;
};

enum class MeetingTab { summary, transcript, minutes, actions };
inline const QList<MeetingTab> kMeetingTabs{MeetingTab::summary, MeetingTab::transcript, MeetingTab::minutes,
                                            MeetingTab::actions};
QString meetingTabText(MeetingTab tab);
std::optional<MeetingTab> meetingTabFromText(const QString& text);
// The tab a reference opens on: "transcript", "minutes", "actions"/"actionItems", else the summary (exact words).
MeetingTab meetingTabForRef(const std::optional<QString>& word);

// Where the meeting's minutes stand on the service.
// clean: as stored; unsaved: a stopped or failed stream's draft, which is not saved.
enum class MinutesSaveState { clean, saving, saved, failed, unsaved, notInHistory };

// Speakers are told apart by one of five tones; the views colour them.
inline constexpr int kSpeakerTones = 5;
// The place a "Speaker 2" or "Speaker B" label asks for (taken modulo the tones); none for any other name.
std::optional<int> speakerIndex(const QString& label);
// Each name's tone: labelled speakers keep theirs, the others take the unused tones in turn.
QHash<QString, int> speakerTones(const QStringList& names);

// The one object behind an open meeting page: the transcript, the header's texts, the tab in view, the minutes and
// their choices, and the busy and error states of the page's actions. Main thread only. Every setter announces a
// change only when the value really changed.
class MeetingModel : public QObject {
    Q_OBJECT
public:
    static const QString kNoActionsNotice;
    static const QString kAnalysisUnavailable;
    static const QString kMinutesExportUnavailable;

    struct Services {
        NativeHistoryService& history;
        NativeExportService& exporter;
        MinutesLayoutStore& layouts;
        FilePanels& panels;
        const Clock& clock;
        MeetingAnalyzer* analyzer = nullptr;     // none: analysis is unavailable in this build
        MinutesDownloader* downloader = nullptr; // none: minutes documents are unavailable in this build
        std::function<bool()> hasConsent;        // none: consent given
        std::function<void()> askConsent;
        std::function<void()> showGetMinutes;    // opens the get-minutes dialog for this model
        std::function<void(const QString& path)> reveal;
        std::function<QString(const QString& fileName)> titleFromFileName; // none: the name without its extension
        // The meeting's minutes stream and editor; none: minutes are only held, and there is no editor.
        std::function<MinutesSession*(QObject* parent)> makeMinutes;
        // What the minutes are written from (sources, format, brief, layout pick); none: minutes cannot be written.
        std::function<MeetingMinutes*(QObject* parent)> makeWriter;
        std::function<MinutesEditor*(QObject* parent)> makeEditor;
        // Where minutes of this page's own that newer ones replace are kept aside; none: they can't be.
        QString minutesFolder;
    };

    MeetingModel(MeetingRef ref, Services services, QObject* parent = nullptr);
    ~MeetingModel() override;

    const MeetingRef& ref() const { return m_ref; }
    MinutesSession& minutes() const { return *m_minutes; }
    MinutesEditor* editor() const { return m_editor; }
    MeetingMinutes* writer() const { return m_writer; }

    MeetingTab tab() const { return m_tab; }
    const std::optional<NativeTranscriptionResult>& result() const { return m_result; }
    const QString& title() const { return m_title; }
    const std::optional<QString>& company() const { return m_company; }
    const std::optional<QString>& notes() const { return m_notes; }
    const std::optional<QString>& createdAt() const { return m_createdAt; }
    // The meeting's day ("yyyy-MM-dd") as the lists of meetings show it; none while neither date is known.
    std::optional<QString> day() const;
    const Clock& clock() const { return m_services.clock; }
    const std::optional<QString>& savedId() const { return m_savedId; }
    // The fetch of a meeting opened by id is out.
    bool loading() const { return m_load.busy(); }
    // Why the last fetch failed; none while one is out or once the meeting is shown.
    std::optional<QString> loadError() const
    {
        return m_load.error().isEmpty() ? std::nullopt : std::optional<QString>(m_load.error());
    }
    bool analyzing() const { return m_analysis.busy(); }
    // The last analysis's failure or the last failed save of the action items (an assignment's, a tick's), or the
    // notice that no items were found, and the tab it was started from: the failure is shown there.
    const std::optional<QString>& analysisError() const { return m_analysisError; }
    MeetingTab analysisTab() const { return m_actionTab; }
    bool exporting() const { return m_export.busy(); }
    const std::optional<QString>& exportError() const { return m_exportError; }
    // Where the last export was saved, until the user closes the line that says so or exports again.
    const std::optional<QString>& exportSaved() const { return m_exportSaved; }
    // Shows the saved export in the file manager.
    void revealExport();
    // Shows a file the page wrote (an edit kept aside) in the file manager.
    void revealFile(const QString& path) const;
    // The file this page's own minutes went to when newer ones replaced them; empty when none did.
    const QString& keptAside() const { return m_keptAside; }
    bool editing() const { return m_editing; }
    // The minutes choices, as the writer holds them.
    const LayoutPick& layoutPick() const;
    const std::optional<QString>& format() const;
    const QStringList& instructions() const;
    bool appendix() const;
    const QList<MinutesSource>& sources() const;
    MinutesSaveState minutesSave() const { return m_minutesSave; }
    // The id the meeting is stored under: the reference's, else the one it was saved under from this page.
    std::optional<QString> storedId() const { return m_ref.id ? m_ref.id : m_savedId; }

    void setTab(MeetingTab tab);
    void setTitle(const QString& title);
    void setCompany(const std::optional<QString>& company);
    void setNotes(const std::optional<QString>& notes);
    void setSavedId(const std::optional<QString>& id);
    void setEditing(bool editing);
    void clearExportError();

    // Loading: the reference's result, else a fetch by id. Once the meeting is shown a load does nothing; a load
    // asked while a fetch is out fetches again and the earlier reply is dropped.
    QCoro::Task<void> load();
    // Reads the stored meeting again and takes its minutes when this page's are as stored (someone else may have
    // saved newer ones). Minutes of this page's own that are not saved yet stay while the record holds what this
    // page last read; once it holds newer ones, this page's go to a file of their own (keptAside()) and the
    // record's are taken. Empty on success, else why the meeting could not be read or this page's minutes could
    // not be kept. A meeting not stored reads nothing.
    QCoro::Task<QString> readMinutesAgain();

    QStringList speakers() const;
    QString detailLine() const;

    // Minutes.
    void openGetMinutes();
    void writeMinutes(const GetMinutesChoice& choice);
    static QStringList instructionLines(const GetMinutesChoice& choice);
    void addSources(const QList<NativeTranscriptHistoryItem>& meetings);
    void removeSource(const QString& id);
    void setLayoutPick(const LayoutPick& pick);
    std::optional<LayoutResult> resolvedLayout() const;
    DownloadLayout downloadLayout() const;
    // The stored id, else the transcript's job id; "-"; the layout hash of the download layout's key.
    QString documentKey() const;
    QString minutesWithAppendix() const;

    // Analysis, assignment, export.
    void analyze(MeetingTab from = MeetingTab::actions);
    void assignActionItem(int position, const std::optional<QString>& userId, const std::optional<QString>& name);
    // Ticks the item, or unticks a ticked one, and saves the list as an assignment does.
    void toggleDone(int position);
    // A save of the action items (a tick, an owner) is on its way or waits its turn.
    bool savingActionItems() const { return m_assignmentSaves.busy(); }
    // Ends once the saves of the action items asked so far have ended: a leave, a quit or a sign-out waits for them.
    QCoro::Task<void> actionItemsSaved();
    void exportDocument(const QString& format);
    static QString exportFileName(const QString& title, const QString& format);

Q_SIGNALS:
    // Anything the views draw changed (the model's own values, the minutes or the editor).
    void changed();
    void tabChanged();
    void titleChanged();
    void editingChanged(bool editing);
    void storedIdChanged();
    void resultChanged();

private:
    void saveFinishedMinutes(bool loading);
    // Hands the writer the meeting as it is now.
    void syncWriter();
    void setResult(std::optional<NativeTranscriptionResult> result);
    void setMinutesSave(MinutesSaveState state);
    QCoro::Task<void> runLoad();
    void showRecord(const NativeTranscriptHistoryItem& record);
    QCoro::Task<void> runAnalysis(NativeTranscriptionResult copy, QString title, MeetingTab from);
    QCoro::Task<void> analysisSteps(NativeTranscriptionResult copy, QString title, MeetingTab from,
                                    LatestAction::Still still);
    void setActionError(const std::optional<QString>& text, MeetingTab tab);
    // Changes the item at `position` in the page and saves the list in its turn.
    void changeActionItem(int position, const std::function<void(NativeActionItem&)>& change);
    // What one assignment or tick changed, so a failed save can give the item back its confirmed owner and tick.
    struct Assignment {
        quint64 serial = 0;
        int position = 0;
        NativeActionItem before;
        NativeActionItem after;
    };
    // Sends the whole list as assignment `serial` left it, once the saves asked before it have ended.
    QCoro::Task<void> runAssignmentSave(quint64 serial, QString id, std::optional<QString> summary,
                                        QList<NativeActionItem> items);
    // Sends the whole list in its turn among the assignment saves; false when a newer list replaced it while it
    // waited. Throws the save's failure.
    QCoro::Task<bool> saveListInTurn(QString id, std::optional<QString> summary, QList<NativeActionItem> items);
    // The last save failed: each chip and tick it carried goes back to what the service still has.
    void revertAssignments();
    QCoro::Task<void> runMinutesSave(QString id, QString text);
    // Sends save `run` in its turn; whether it landed. Nothing is sent once a newer save or a read took its place.
    QCoro::Task<bool> sendMinutes(QString id, QString text, Generation::Ticket run);
    // readMinutesAgain() in its turn.
    QCoro::Task<QString> readMinutesInTurn();
    struct KeptMinutes {
        QString path; // the file now holding the text
        QString error; // it couldn't be kept
    };
    // Writes `text` to a file of its own in the minutes folder, named after `title`.
    QCoro::Task<KeptMinutes> keepAside(QString title, QString text);
    QCoro::Task<void> runExport(QString format, NativeTranscriptionResult copy);
    // Where the export was saved; none when the user closed the panel or a newer export began.
    QCoro::Task<std::optional<QString>> exportSteps(QString format, NativeTranscriptionResult copy,
                                                    LatestAction::Still still);
    template<class T>
    bool assign(T& field, const T& value);

    MeetingRef m_ref;
    Services m_services;
    MinutesSession* m_minutes = nullptr;
    MinutesEditor* m_editor = nullptr;
    MeetingMinutes* m_writer = nullptr;
    MeetingTab m_tab = MeetingTab::summary;
    std::optional<NativeTranscriptionResult> m_result;
    QString m_title;
    std::optional<QString> m_company;
    std::optional<QString> m_notes;
    std::optional<QString> m_createdAt;
    std::optional<QString> m_meetingDate;
    std::optional<QString> m_savedId;
    LatestAction m_analysis;
    MeetingTab m_analysisFrom = MeetingTab::actions;
    std::optional<QString> m_analysisError;
    MeetingTab m_actionTab = MeetingTab::actions;
    LatestAction m_export;
    LatestAction m_load;
    std::optional<QString> m_exportError;
    std::optional<QString> m_exportSaved;
    bool m_editing = false;
    // Saves of the action list (the assignments', the ticks' and the analysis's) go one at a time; each sends the
    // whole list, so a waiting one is replaced by the newest.
    SerialActions m_assignmentSaves{SerialActions::Waiting::newestOnly};
    // Changes no save has confirmed yet, oldest first.
    QList<Assignment> m_unconfirmed;
    quint64 m_assignments = 0; // the serial of the latest save asked
    MinutesSaveState m_minutesSave = MinutesSaveState::clean;
    Generation m_minutesSaves;
    // The stored minutes' two writers from this page, the save of minutes written here and a read of them again, go
    // one at a time: a read out while the save is still on its way may be served before it lands, and show as saved
    // minutes the save then writes over.
    SerialActions m_minutesTurns;
    // The record's minutes as this page last read or saved them.
    QString m_storedMinutes;
    // A new ticket each time a save of the minutes is answered: a read begun before it may hold older minutes.
    Generation m_savesLanded;
    QString m_keptAside;
};

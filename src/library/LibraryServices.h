#pragma once

class Clock;
class DeskNavigator;
class DeskTeam;
class FilePanels;
class HistoryStore;
class MinutesAPI;
class NativeExportService;
class NativeHistoryService;
class ProductionTranscriptionSession;
class SharedMeetingsStore;

// What the home and history pages use of the composition root; AppServices implements it.
class LibraryServices {
public:
    virtual Clock& clock() = 0;
    virtual FilePanels& filePanels() = 0;
    virtual MinutesAPI& minutes() = 0;
    virtual NativeHistoryService& history() = 0;
    virtual NativeExportService& exporter() = 0;
    // The signed-in user's meetings and unsaved transcriptions.
    virtual HistoryStore& historyStore() = 0;
    virtual DeskTeam& team() = 0;
    virtual SharedMeetingsStore& sharedMeetings() = 0;
    virtual ProductionTranscriptionSession& transcription() = 0;
    // The shell: where to go, the consent, picked recordings.
    virtual DeskNavigator& navigator() = 0;

protected:
    virtual ~LibraryServices() = default;
};

#pragma once
#include "editor/DocsBridge.h"
#include "editor/EditorPage.h"
#include "editor/MinutesCache.h"
#include "meeting/MeetingSeams.h"
#include "platform/Generation.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <chrono>

class NativeHistoryService;
class OneDriveCopies;
class WordAgent;

// The minutes editor of one meeting: gets the minutes as a Word document (from the cache, else from the service),
// hands it to the editor page, takes the page's saves back (read-back as Markdown, cache, OneDrive, the meeting's
// history record) and carries the assistant's requests. The web engine is only started when a page is first needed
// (a prefetch or an open). Main thread only.
//
// An open that a later open supersedes stops after its wait and touches nothing; a save of a document the page no
// longer holds is refused, so older minutes never overwrite newer ones.
class MinutesWord final : public MinutesEditor {
    Q_OBJECT
public:
    struct Deps {
        EditorEngine& engine;
        MinutesDownloader& downloader;
        WordAgent& agent;
        NativeHistoryService& history;
        FilePanels& panels;
        const Clock& clock;
        QString minutesFolder;
        FileWorkQueue& fileWork;                           // the cache's and the chats' file work, in order
        OneDriveCopies* oneDrive = nullptr;               // none: no OneDrive copies in this build
        std::chrono::milliseconds pageLimit{30000}; // how long an open waits for the page to show it
    };
    struct SavedDocument {
        QString key;
        QString title;
        QByteArray bytes;
    };

    static const QString emptyText;
    static const QString replacedText;
    // The page never showed the document it was handed.
    static const QString notShownText;
    // A save asked for while the editor is read-only.
    static const QString readOnlyText;
    // The saved state of an edit reopened from the cache that the meeting record does not hold yet.
    static const QString unsavedEditText;

    explicit MinutesWord(Deps deps, QObject* parent = nullptr);

    Status status() const override { return m_status; }
    // The failure's text while status() is failed.
    const QString& statusText() const { return m_statusText; }
    // The one save state the header, the page's unsaved dot and its status line show: an edit since the last save
    // began makes it unsaved until a save runs or fails.
    Saved saved() const override;
    const QString& savedText() const { return m_savedText; }
    bool inHistory() const override { return m_inHistory; }
    QString keptAside() const override { return m_keptAside; }
    void setReadOnly(bool readOnly) override;
    bool readOnly() const override { return m_readOnly; }
    bool hasWebView() const override { return m_page != nullptr; }
    bool hasEditorPage() const { return m_deps.engine.hasEditorPage(); }
    std::optional<QString> fileKey() const override { return m_transcriptId ? m_transcriptId : m_currentKey; }
    void focusPage(PagePart part) override;
    const std::optional<QString>& transcriptId() const { return m_transcriptId; }
    const std::optional<QString>& currentKey() const { return m_currentKey; }
    const std::optional<QString>& holding() const { return m_holding; }
    DocsBridge& bridge() { return m_bridge; }

    // The page, made (and the web engine started) on first use.
    EditorPage& page();

    QCoro::Task<void> open(MinutesDocument document) override;
    // Runs the last open again (the editor view's "Try again").
    void retry();
    void prefetch(MinutesDocument document) override;
    QCoro::Task<void> prefetching(MinutesDocument document);
    void setMeeting(const QString& title, const QString& transcript) override;
    QCoro::Task<bool> flush() override;
    // The page's save of the document at `link`; throws MinutesWordError (or the history call's error).
    QCoro::Task<void> save(QByteArray bytes, QString link);
    // The document in the page as it was last cached: (transcript id, else key; title; bytes).
    QCoro::Task<std::optional<SavedDocument>> savedDocument();

    static QString cleanMinutesLine(const QString& line);
    static QString cleanMinutesMarkdown(const QString& text);

Q_SIGNALS:
    // The page says it shows the record handed over at `dataUrl`. An open waits on this, not on the bridge: the
    // bridge goes before the editor has, and the wait would go on inside its end.
    void pageShows(const QString& dataUrl);

private:
    // True once the page says it shows the record handed over at `dataUrl`; false at the deadline, or when the open
    // was superseded.
    QCoro::Task<bool> waitShown(QString dataUrl, QDeadlineTimer deadline, Generation::Ticket ticket);
    void setStatus(Status status, const QString& text = {});
    void setSaved(Saved saved, const QString& text = {});
    // The page's first edit since its last save began.
    void markEdited();
    // Tells the page the save state, for its unsaved dot and status line.
    void showSaveStateInPage();
    QJsonObject saveStateForPage() const;
    void setInHistory(bool inHistory);

    Deps m_deps;
    MinutesCache m_cache;
    DocsBridge m_bridge;
    QPointer<EditorPage> m_page;
    Status m_status = Status::idle;
    QString m_statusText;
    Saved m_saved = Saved::clean;
    QString m_savedText;
    bool m_edited = false; // the page holds an edit made since its last save began
    bool m_inHistory = false;
    std::optional<QString> m_transcriptId;
    std::optional<QString> m_holding;
    std::optional<DownloadLayout> m_holdingLayout;
    std::optional<QString> m_currentKey;
    QString m_currentTitle;
    QString m_keptAside;
    bool m_readOnly = false;
    // The page holds the text kept while read-only: nothing of it is saved until an open replaces it.
    bool m_shownReplaced = false;
    bool m_started = false;
    Generation m_opens;
    std::optional<MinutesDocument> m_lastDocument;
};

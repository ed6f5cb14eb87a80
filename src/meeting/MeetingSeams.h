#pragma once
#include "transcription/TranscriptRecord.h"
#include "sharing/MeetingPeople.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What the meeting page uses of areas that are built elsewhere (minutes generation, the Word-like editor, sharing
// and analysis). The meeting code depends only on these small interfaces; the application wires the real ones.

// The layout a document travels with. Its key is the three fields joined by "|", "-" for each one absent.
struct DownloadLayout {
    std::optional<QString> templateRef;
    std::optional<QString> letterhead;
    std::optional<QString> meetingFormat;
    QString key() const;
    bool operator==(const DownloadLayout&) const = default;
};

// The meeting's minutes stream: the text written so far (or loaded), whether a stream runs, and how it ended.
class MinutesSession : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString title;
        QList<NativeTranscriptSegment> segments;
        QString templateName;
        QStringList instructions;
        std::optional<QString> ownTemplateId;
        std::optional<QStringList> sourceNumbers; // one per segment, only when several meetings are combined
    };

    using QObject::QObject;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual bool isLoading() const = 0;
    // The last stream ended with its completion event (not stopped, not failed).
    virtual bool didComplete() const = 0;
    virtual QString stage() const = 0;
    virtual std::optional<QString> error() const = 0;
    // Ignored while a stream runs.
    virtual void generate(Request request) = 0;
    // Stops a running stream, keeping its text; logs one "cancelled" entry.
    virtual void stop() = 0;

Q_SIGNALS:
    // Text, stage, error or loading changed.
    void changed();
    // Sent with the new value, before anything else observes it.
    void loadingChanged(bool loading);
};

// A session that only holds the meeting's minutes: used where this build cannot write minutes.
class HeldMinutes final : public MinutesSession {
    Q_OBJECT
public:
    using MinutesSession::MinutesSession;
    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    bool isLoading() const override { return false; }
    bool didComplete() const override { return false; }
    QString stage() const override { return {}; }
    std::optional<QString> error() const override { return m_error; }
    void generate(Request request) override;
    void stop() override {}

private:
    QString m_text;
    std::optional<QString> m_error;
};

// One document for the editor: the minutes text, the title, the document key, the meeting's stored id.
struct MinutesDocument {
    QString text;
    QString title;
    QString key;
    std::optional<QString> transcriptId;
    DownloadLayout layout;
};

// The meeting's Word-like editor controller.
class MinutesEditor : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, opening, ready, failed };
    // `unsaved`: the page holds edits made since its last save began.
    enum class Saved { clean, unsaved, saving, saved, failed };
    // The parts of the editor page the keyboard moves between.
    enum class PagePart { ribbon, document };

    using QObject::QObject;
    virtual Status status() const = 0;
    virtual Saved saved() const = 0;
    virtual bool inHistory() const = 0;
    // The file an earlier unsaved edit of replaced minutes was moved to by the last open; empty when none was.
    virtual QString keptAside() const { return {}; }
    // While on, nothing is saved (the editing lock went to someone else): the text stays in the editor, which
    // only lets it be read and copied. Turned off, the text shown stays read-only and unsaved until the next open
    // replaces it with the minutes as they are then.
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool readOnly() const = 0;
    // The editor page has been loaded, so it may hold unsaved edits.
    virtual bool hasWebView() const = 0;
    // Saves unsaved edits; true once the page reports them saved. Bounded by the editor itself.
    virtual QCoro::Task<bool> flush() = 0;
    virtual QCoro::Task<void> open(MinutesDocument document) = 0;
    virtual void prefetch(MinutesDocument document) = 0;
    virtual void setMeeting(const QString& title, const QString& transcript) = 0;
    // The OneDrive file of the open document: the transcript id, else the current key.
    virtual std::optional<QString> fileKey() const = 0;
    // Puts the page's keyboard focus on `part` (the window gives the page itself the focus).
    virtual void focusPage(PagePart part) { Q_UNUSED(part); }

Q_SIGNALS:
    void changed();
    // The page gives the keyboard back to the window's header (F6 out of it).
    void headerFocusAsked();
    // The minutes text after the editor has saved it.
    void minutesSaved(const QString& text);
};

// Asks the service to read a transcript and write its summary and action items.
class MeetingAnalyzer {
public:
    struct Analysis {
        std::optional<QString> summary;
        QList<NativeActionItem> actionItems;
    };
    virtual ~MeetingAnalyzer() = default;
    virtual QCoro::Task<Analysis> analyze(QString title, QList<NativeTranscriptSegment> segments) = 0;
};

// Renders the minutes as a Word or PDF document on the service.
class MinutesDownloader {
public:
    virtual ~MinutesDownloader() = default;
    virtual QCoro::Task<QByteArray> download(QString minutes, QString title, std::optional<QString> transcriptId,
                                             QString format, DownloadLayout layout) = 0;
};

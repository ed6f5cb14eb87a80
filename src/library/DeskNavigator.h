#pragma once
#include "transcription/TranscriptRecord.h"
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

// The main window's sections, in sidebar and shortcut order (Ctrl+1 … Ctrl+5).
enum class Section { home = 0, meetings = 1, companies = 2, history = 3, profile = 4 };
inline const QList<Section> kAllSections{Section::home, Section::meetings, Section::companies, Section::history,
                                         Section::profile};
std::optional<Section> sectionFromRaw(int raw);
QString sectionTitle(Section section);

// What opens a meeting page; the whole value is the page's identity. Coded with every key optional, absent ones
// not written.
struct TranscriptRef {
    std::optional<QString> id;
    std::optional<NativeTranscriptionResult> result;
    std::optional<QString> title;
    std::optional<QString> tab;
    bool operator==(const TranscriptRef&) const = default;
    BOARDLYN_JSON_FIELDS(TranscriptRef, id, result, title, tab)
};
BOARDLYN_RECORD_HASH(TranscriptRef)

// What the pages below the shell ask of it: where to go, the AI data-sharing consent, the recordings picked to
// transcribe and the user's greeting name. The shell's model implements it.
class DeskNavigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setSection(Section section) = 0;
    virtual void setMeeting(const std::optional<TranscriptRef>& meeting) = 0;
    virtual void setJobOpen(bool open) = 0;
    // Asks the meetings page to open the in-room capture; the count only grows.
    virtual int recordRequest() const = 0;
    virtual void addRecordRequest() = 0;
    virtual bool hasAcceptedAIDataSharing() const = 0;
    virtual void setShowConsent(bool show) = 0;
    virtual void transcribeFiles(const QStringList& paths) = 0;
    virtual QString greetingName() const = 0;

Q_SIGNALS:
    void authStateChanged();
    void recordRequestChanged(int value);
};

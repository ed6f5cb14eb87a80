#pragma once
#include "platform/LatestAction.h"
#include "transcription/TranscriptRecord.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <optional>

class Clock;
class MeetingMinutes;
class NativeHistoryService;

// The "Add a transcript" step: the user's saved meetings (one page of 100) less the open meeting and those already
// added, searched by title and ticked; the ticked ones come out oldest first. Reads the meeting, changes nothing.
class AddTranscriptPicker : public QObject {
    Q_OBJECT
public:
    enum class State { loading, failed, empty, noMatch, list };

    static const QString loadFailedText;
    static const QString emptyText;

    AddTranscriptPicker(NativeHistoryService& history, const MeetingMinutes& minutes, const Clock& clock,
                        QObject* parent = nullptr);

    // Loads the one page; never throws.
    QCoro::Task<void> load();

    const std::optional<QList<NativeTranscriptHistoryItem>>& items() const { return m_items; }
    const QString& error() const { return m_load.error(); }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    QList<NativeTranscriptHistoryItem> shown() const;
    State state() const;
    // The words the list area shows in every state but the list.
    QString stateText() const;

    bool isPicked(const QString& id) const { return m_picked.contains(id); }
    void toggle(const QString& id);
    QList<NativeTranscriptHistoryItem> pickedItems() const;
    QString addTitle() const;

    QString explanation() const;
    static QString displayTitle(const NativeTranscriptHistoryItem& item);
    QString detailLine(const NativeTranscriptHistoryItem& item) const;
    bool sameDay(const NativeTranscriptHistoryItem& item) const;

Q_SIGNALS:
    void changed();

private:
    NativeHistoryService& m_history;
    const MeetingMinutes& m_minutes;
    const Clock& m_clock;
    std::optional<QList<NativeTranscriptHistoryItem>> m_items;
    LatestAction m_load;
    QString m_query;
    QSet<QString> m_picked;
};

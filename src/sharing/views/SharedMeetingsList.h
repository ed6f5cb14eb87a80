#pragma once
#include "sharing/SharingRecords.h"

#include <QWidget>
#include <functional>

class Clock;
class KitText;
class PlainPress;
class QVBoxLayout;
class SharedMeetingsStore;

// The meetings teammates shared with the user, narrowed by the page's search (title and sharer, any case), in the
// service's order. Each row's title block and minutes chip open the meeting; a note below says nothing else of the
// team is visible. Loads the store each time it is shown.
class SharedMeetingsList : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const QString& id, const QString& title)>;

    SharedMeetingsList(SharedMeetingsStore& store, const Clock& clock, Open open, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    // The rows the query keeps, in order.
    static QList<SharedMeeting> narrowed(const QList<SharedMeeting>& rows, const QString& query);

    bool showsSpinner() const;
    QString emptyText() const;
    QStringList rowTitles() const { return m_titles; }
    // The title block and the minutes chip of the shown row `index`.
    PlainPress* titleButton(int index) const;
    PlainPress* minutesChip(int index) const;
    QWidget* dayLabel(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    SharedMeetingsStore& m_store;
    const Clock& m_clock;
    Open m_open;
    QString m_query;
    QWidget* m_spinner = nullptr;
    KitText* m_empty = nullptr;
    QWidget* m_box = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QStringList m_titles;
    struct Shown {
        PlainPress* title;
        PlainPress* chip;
        QWidget* day;
    };
    QList<Shown> m_shown;
};

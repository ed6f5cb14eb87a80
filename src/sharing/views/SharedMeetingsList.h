#pragma once
#include "sharing/SharingRecords.h"

#include <QWidget>
#include <functional>

class Clock;
class KitText;
class QListView;
class SharedMeetingsModel;
class SharedMeetingsStore;

// The meetings teammates shared with the user, narrowed by the page's search (title and sharer, any case), in the
// service's order. Each row's title block and minutes chip open the meeting; a note below says nothing else of the
// team is visible. Rows are painted, never widgets, so thousands scroll smoothly. Loads the store each time it is
// shown.
class SharedMeetingsList : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const QString& id, const QString& title)>;
    // What a row shows, in its model's roles.
    enum Role { SharerRole = Qt::UserRole + 1, DayRole, DurationRole, ChipRole, HasMinutesRole, InitialsRole };
    // Where a row's parts are, in the row's coordinates.
    struct Cells {
        QRectF title;    // the title block, clickable over its whole area
        QRectF day;      // empty when the row is too narrow for it
        QRectF duration; // the same
        QRectF chip;     // the minutes chip itself
    };

    SharedMeetingsList(SharedMeetingsStore& store, const Clock& clock, Open open, QWidget* parent = nullptr);

    void setQuery(const QString& query);
    // The rows the query keeps, in order.
    static QList<SharedMeeting> narrowed(const QList<SharedMeeting>& rows, const QString& query);
    // In a narrow list the duration, then the day, give their room to the title.
    static Cells cells(const QRectF& row, const QString& chipText);

    bool showsSpinner() const;
    QString emptyText() const;
    QStringList rowTitles() const;
    QListView* view() const { return m_view; }
    // The parts of the shown row `index`, in the view's viewport; empty when the row is not there.
    QRect titleRect(int index) const;
    QRect dayRect(int index) const;
    QRect chipRect(int index) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    QRect cellRect(int index, QRectF Cells::*part) const;

    SharedMeetingsStore& m_store;
    Open m_open;
    QString m_query;
    QWidget* m_spinner = nullptr;
    KitText* m_empty = nullptr;
    QWidget* m_box = nullptr;
    QListView* m_view = nullptr;
    SharedMeetingsModel* m_model = nullptr;
};

#pragma once
#include "capture/MeetingsStore.h"
#include "platform/Generation.h"
#include "platform/LatestAction.h"
#include "ui/Card.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>

class DeskNavigator;
class CalendarCard;
class Clipboard;
class Clock;
class Columns;
class DeskDialogs;
class ErrorText;
class HowItWorks;
class LiveCapturePanel;
class LiveCaptureService;
class NewCaptureCard;
class Page;
class PageHeader;
class QTimer;
class QVBoxLayout;
class StyleButton;
class UpcomingCard;
class UrlOpener;

// The notetaker session running now, with "Stop notetaker" unless it is already processing.
class ActiveCaptureCard : public Card {
    Q_OBJECT
public:
    ActiveCaptureCard(const ActiveNotetaker& capture, MeetingsStore& store, QWidget* parent = nullptr);
    // The same session as the service reports it now; a stop in flight stays so.
    void update(const ActiveNotetaker& capture);
    QString titleText() const;
    QString detailText() const;
    StyleButton* stopButton() const { return m_stop; }
    bool isBusy() const { return m_stopping.busy(); }

private:
    QCoro::Task<void> stop();

    ActiveNotetaker m_capture;
    MeetingsStore& m_store;
    class QHBoxLayout* m_row;
    class KitText* m_title;
    class KitText* m_detail;
    StyleButton* m_stop = nullptr;
    LatestAction m_stopping; // a refused stop shows in the reload after it
};

// The meetings section's page: where in-room recordings and the online notetaker start and are followed. It lays out
// the live capture panel, the running notetaker, the store's error and the cards; loads the store each time it is
// shown; and, while a notetaker runs and the page is shown, refreshes it on a fixed interval.
class MeetingsView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        DeskNavigator& model;
        LiveCaptureService& capture;
        MeetingsStore& store;
        DeskDialogs& dialogs;
        Clock& clock;
        UrlOpener& opener;
        Clipboard& clipboard;
        QUrl webBase;                                   // the web application, where Google calendars connect
        std::chrono::milliseconds notetakerPoll{6000};  // between two refreshes of the running notetaker
        std::chrono::milliseconds clockTick{1000};      // the recording clock's redraw
    };
    static constexpr qreal kMaxWidth = 1180;
    static constexpr qreal kWideFrom = 820; // wider than this: two columns
    static constexpr qreal kSideWidth = 360;
    static constexpr qreal kColumnSpacing = 18;

    explicit MeetingsView(Parts parts, QWidget* parent = nullptr);

    // The header's subtitle for the store's lists.
    static QString subtitle(const MeetingsStore& store);

    // What shows, for tests and the screens.
    QString subtitleText() const;
    LiveCapturePanel* panel() const { return m_panel; }
    ActiveCaptureCard* activeCard() const { return m_active; }
    ErrorText* errorLine() const { return m_error; }
    bool isWide() const { return m_wide; }
    qreal measuredWidth() const { return m_width; }
    UpcomingCard* upcomingCard() const { return m_upcoming; }
    NewCaptureCard* newCaptureCard() const { return m_newCapture; }
    CalendarCard* calendarCard() const { return m_calendar; }
    StyleButton* refreshButton() const { return m_refresh; }
    // The session the notetaker poll follows; empty while none runs or the page is hidden.
    QString polledSession() const { return m_pollKey; }
    // The probe's measurement, as the layout reports it.
    void setMeasuredWidth(qreal width);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncCapture();
    void syncStore();
    void layoutColumns();
    void restartPoll();
    void stopPoll();
    QCoro::Task<void> pollOnce(Generation::Ticket run);

    Parts m_parts;
    Page* m_page;
    QWidget* m_headerHost;
    PageHeader* m_header;
    QString m_subtitleText;
    StyleButton* m_refresh;
    QVBoxLayout* m_panelHost;
    LiveCapturePanel* m_panel = nullptr;
    QVBoxLayout* m_activeHost;
    ActiveCaptureCard* m_active = nullptr;
    std::optional<ActiveNotetaker> m_shownActive;
    ErrorText* m_error;
    QVBoxLayout* m_columnsHost;
    Columns* m_columns = nullptr;
    UpcomingCard* m_upcoming;
    NewCaptureCard* m_newCapture;
    CalendarCard* m_calendar;
    HowItWorks* m_howItWorks;
    qreal m_width = 1100;
    bool m_wide = true;
    bool m_shown = false;
    QTimer* m_pollTimer;
    Generation m_polls;
    QString m_pollKey;
};

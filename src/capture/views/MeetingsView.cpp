/*
 * Keeps the meetings page in step with the capture service and the meetings store. The constructor
 * builds fixed host slots and the cards once; after that, a changed signal from the service leads
 * to syncCapture() and one from the store to syncStore(), which create, update or drop the live
 * panel and the running notetaker's card. While the page is shown and a session is active, a
 * single-shot timer leads to pollOnce(), which refreshes the store and arms the timer again.
 * Tickets from m_polls make a refresh that outlives its poll end quietly. Column layout follows
 * the width that a probe widget reports from inside the page.
 */
#include "capture/views/MeetingsView.h"

#include "capture/CaptureText.h"
#include "capture/LiveCaptureService.h"
#include "capture/views/CalendarCard.h"
#include "capture/views/CaptureParts.h"
#include "capture/views/LiveCapturePanel.h"
#include "capture/views/NewCaptureCard.h"
#include "capture/views/UpcomingCard.h"
#include "platform/Detached.h"
#include "ui/CardStyle.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/StyleButton.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

namespace {
// A zero-height strip across the content width that reports its width on every change.
class WidthProbe : public QWidget {
public:
    explicit WidthProbe(std::function<void(qreal)> report) : m_report(std::move(report))
    {
        setFixedHeight(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // With the height fixed at zero, a resize here is in practice a change of width.
        QWidget::resizeEvent(event);
        m_report(event->size().width());
    }

private:
    std::function<void(qreal)> m_report;
};

// The layout belongs to the widget it is built on, so callers may keep the returned pointer just
// as long as that host lives. Without margins or spacing, the host adds no room around what is put
// in it.
QVBoxLayout* hostLayout(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Hides the widget at once but deletes it from the event loop, since a call can come from a signal
// or resize still being handled. Callers have to reset or replace their own pointer.
void dropWidget(QVBoxLayout* layout, QWidget* widget)
{
    layout->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}
} // namespace

ActiveCaptureCard::ActiveCaptureCard(const ActiveNotetaker& capture, MeetingsStore& store, QWidget* parent)
    : Card(CardLook::page(), 16, parent)
    , m_capture(capture)
    , m_store(store)
    , m_stopping({[this] {
                      // The button may be gone when a stop ends, because update() removes it once
                      // the session is processing.
                      if (m_stop)
                          m_stop->setEnabled(!m_stopping.busy());
                  },
                  {},
                  {}})
{
    setObjectName(QStringLiteral("ActiveCaptureCard"));
    m_row = new QHBoxLayout;
    m_row->setSpacing(int(pt(12)));
    m_row->addWidget(new DotMark(9, AP::appDanger, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(pt(2)));
    // More lines in a narrow page rather than cut.
    m_title = CaptureParts::wrapped(QString(), 14, QFont::DemiBold, AP::appText, this);
    m_detail = CaptureParts::wrapped(QString(), 12.5, QFont::Normal, AP::appTextSecondary, this);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    m_row->addLayout(texts, 1);
    body()->addLayout(m_row);
    // The first fill takes the same path as later refreshes, so texts and button follow one set of
    // rules. It needs m_row, m_title and m_detail in place.
    update(capture);
}

// Hides QWidget::update(), so a plain repaint of this card has to be asked for as
// QWidget::update().
void ActiveCaptureCard::update(const ActiveNotetaker& capture)
{
    m_capture = capture;
    const bool titled = capture.title && !capture.title->isEmpty();
    m_title->setText(titled ? *capture.title : QStringLiteral("Meeting capture"));
    m_detail->setText(CaptureText::activeDetail(capture));
    // The button is made and removed, not just disabled: stopButton() is null while the session is
    // processing. The m_stop checks keep a repeated refresh from adding a second button or
    // dropping one twice.
    const bool stoppable = capture.status != QLatin1String("processing");
    if (stoppable && !m_stop) {
        m_stop = new StyleButton(QStringLiteral("Stop notetaker"), StyleButton::Kind::Secondary, true, this);
        // A stop may still be in flight when the button is made anew, so it takes over the current
        // busy state.
        m_stop->setEnabled(!m_stopping.busy());
        connect(m_stop, &PlainPress::clicked, this, [this] {
            if (m_stopping.busy())
                return;
            detached(this, stop(), "stop the notetaker");
        });
        m_row->addWidget(m_stop, 0, Qt::AlignVCenter);
    } else if (!stoppable && m_stop) {
        m_row->removeWidget(m_stop);
        m_stop->hide();
        m_stop->deleteLater();
        m_stop = nullptr;
    }
}

QCoro::Task<void> ActiveCaptureCard::stop()
{
    // Nothing is changed here on success. The card's new state arrives through the store and
    // MeetingsView::syncStore().
    QCoro::Task<void> stopping = m_store.stopCapture(m_capture.sessionId);
    QCoro::Task<bool> running = m_stopping.run(this, std::move(stopping), [] {});
    co_await running;
}

QString ActiveCaptureCard::titleText() const
{
    return m_title->text();
}

QString ActiveCaptureCard::detailText() const
{
    return m_detail->text();
}

QString MeetingsView::subtitle(const MeetingsStore& store)
{
    return CaptureText::meetingsSubtitle(store.upcoming(), store.scheduled());
}

// The order of addContent() calls is the order on the page: header, live panel, running notetaker,
// error, columns, probe. The hosts stay for the page's lifetime, so a panel or card made later
// still lands in its place.
MeetingsView::MeetingsView(Parts parts, QWidget* parent)
    : QWidget(parent), m_parts(std::move(parts)), m_pollTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MeetingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new Page(kMaxWidth, this);
    layout->addWidget(m_page);

    m_headerHost = new QWidget;
    QVBoxLayout* headerHost = hostLayout(m_headerHost);
    m_page->addContent(m_headerHost);
    m_refresh = new StyleButton(QStringLiteral("Refresh"), StyleButton::Kind::Secondary, true);
    m_refresh->setObjectName(QStringLiteral("MeetingsRefresh"));
    m_refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    MeetingsStore* store = &m_parts.store;
    connect(m_refresh, &PlainPress::clicked, this,
            [store] { detached(store, store->load(), "refresh the meetings screen"); });
    m_subtitleText = subtitle(m_parts.store);
    m_header = new PageHeader(QStringLiteral("Meetings"), m_subtitleText, m_refresh);
    headerHost->addWidget(m_header);

    auto* panelHost = new QWidget;
    m_panelHost = hostLayout(panelHost);
    m_page->addContent(panelHost);
    auto* activeHost = new QWidget;
    m_activeHost = hostLayout(activeHost);
    m_page->addContent(activeHost);
    m_error = new ErrorText(QString());
    m_error->setObjectName(QStringLiteral("MeetingsError"));
    m_page->addContent(m_error);

    // These four cards are made once and outlive every change of layout; layoutColumns() gives
    // them their place.
    m_upcoming = new UpcomingCard(m_parts.store, m_parts.clock);
    m_newCapture = new NewCaptureCard({m_parts.model, m_parts.capture, m_parts.store, m_parts.clock});
    m_calendar = new CalendarCard(m_parts.store, m_parts.opener, m_parts.webBase);
    m_howItWorks = new HowItWorks();
    auto* columnsHost = new QWidget;
    m_columnsHost = hostLayout(columnsHost);
    m_page->addContent(columnsHost);
    m_page->addContent(new WidthProbe([this](qreal width) { setMeasuredWidth(width); }));
    // No width has been measured yet, so this uses the initial m_width of 1100, which gives two
    // columns until the probe reports.
    layoutColumns();

    // Single shot, so the next wait begins after a refresh has finished and a slow one never
    // overlaps the next.
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(m_parts.notetakerPoll);
    connect(m_pollTimer, &QTimer::timeout, this, [this] {
        // The ticket is taken before the refresh starts, so a stopPoll() during the refresh makes
        // it stale.
        const Generation::Ticket run = m_polls.current();
        detached(this, pollOnce(run), "refresh the running notetaker");
    });

    connect(&m_parts.capture, &LiveCaptureService::changed, this, &MeetingsView::syncCapture);
    connect(&m_parts.store, &MeetingsStore::changed, this, &MeetingsView::syncStore);
    // The signals tell of later changes only, so the present state is read once here, after the
    // hosts and m_error exist.
    syncCapture();
    syncStore();
}

// Restoring a minimised window also sends a show event. hideEvent() left m_shown true in that
// case, so the page neither reloads nor restarts its poll.
void MeetingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    MeetingsStore* store = &m_parts.store;
    detached(store, store->load(), "load the meetings screen");
    // Follows a session the store already knows. One that first arrives with the load is picked up
    // by syncStore().
    restartPoll();
}

void MeetingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return; // a minimised window: the page is still the one shown
    m_shown = false;
    stopPoll();
}

// The panel exists exactly while the phase is not Idle, so one panel lasts through the other
// phases of a capture.
void MeetingsView::syncCapture()
{
    const bool idle = m_parts.capture.phase().kind == LiveCapturePhase::Kind::Idle;
    if (idle && m_panel) {
        dropWidget(m_panelHost, m_panel);
        m_panel = nullptr;
    } else if (!idle && !m_panel) {
        m_panel = new LiveCapturePanel(
            {m_parts.capture, m_parts.model, m_parts.dialogs, m_parts.clock, m_parts.clipboard, m_parts.clockTick});
        m_panelHost->addWidget(m_panel);
    }
    m_panelHost->parentWidget()->setVisible(m_panel != nullptr);
}

void MeetingsView::syncStore()
{
    // The counts change in the header's words only: Refresh, pressed or focused, stays the widget it is.
    const QString text = subtitle(m_parts.store);
    if (text != m_subtitleText) {
        m_subtitleText = text;
        m_header->setSubtitle(text);
    }

    // With m_active set, m_shownActive holds a value too. For example, session A with a new status
    // is updated in place, A followed by B drops the card and makes another, and A followed by
    // none just drops it.
    const std::optional<ActiveNotetaker>& active = m_parts.store.active();
    if (active != m_shownActive && m_active && active && active->sessionId == m_shownActive->sessionId) {
        // The same session, refreshed: updated in place, so a stop in flight stays in flight.
        m_active->update(*active);
        m_shownActive = active;
    } else if (active != m_shownActive) {
        // A card that disappears and comes back starts afresh, as does another session's.
        if (m_active) {
            dropWidget(m_activeHost, m_active);
            m_active = nullptr;
        }
        if (active) {
            m_active = new ActiveCaptureCard(*active, m_parts.store);
            m_activeHost->addWidget(m_active);
        }
        m_shownActive = active;
    }
    m_activeHost->parentWidget()->setVisible(m_active != nullptr);

    const std::optional<QString>& error = m_parts.store.error();
    m_error->setMessage(error.value_or(QString()));
    m_error->setVisible(error.has_value());

    // A refresh of the same session gives the same key, so the store's own signal during
    // pollOnce() does not cancel that poll. A different or ended session does restart, and for an
    // ended one restartPoll() only stops.
    const QString key = active ? active->sessionId : QString();
    if (m_shown && key != m_pollKey)
        restartPoll();
}

QString MeetingsView::subtitleText() const
{
    return m_subtitleText;
}

// Rebuilds just when the limit is crossed: 820 is still one column, 821 is two, and going from 900
// to 1000 changes nothing but m_width.
void MeetingsView::setMeasuredWidth(qreal width)
{
    m_width = width;
    if ((width > kWideFrom) != m_wide)
        layoutColumns();
}

void MeetingsView::layoutColumns()
{
    m_wide = m_width > kWideFrom;
    Columns* old = m_columns;
    m_columns = new Columns(m_wide, kSideWidth, kColumnSpacing);
    // The cards move across, keeping what the user typed.
    m_columns->addMain(m_upcoming);
    m_columns->addSide(m_newCapture);
    m_columns->addSide(m_calendar);
    m_columns->addSide(m_howItWorks);
    // A new parent hides a widget until it is shown again.
    for (QWidget* card : std::initializer_list<QWidget*>{m_upcoming, m_newCapture, m_calendar, m_howItWorks})
        card->show();
    // The cards must have moved to the new columns before this, because a widget deletes its
    // children with it.
    if (old)
        dropWidget(m_columnsHost, old);
    m_columnsHost->addWidget(m_columns);
    m_columns->show();
}

// The first refresh comes a full interval after this call, not at once.
void MeetingsView::restartPoll()
{
    stopPoll();
    const std::optional<ActiveNotetaker>& active = m_parts.store.active();
    if (!m_shown || !active)
        return;
    m_pollKey = active->sessionId;
    m_pollTimer->start();
}

void MeetingsView::stopPoll()
{
    // Stopping the timer cannot reach a refresh already in flight; the new generation keeps that
    // one from arming the timer again.
    m_polls.next();
    m_pollTimer->stop();
    m_pollKey.clear();
}

QCoro::Task<void> MeetingsView::pollOnce(Generation::Ticket run)
{
    // The page can be destroyed while the refresh is awaited, so self is tested before any member
    // is read.
    QPointer<MeetingsView> self(this);
    MeetingsStore& store = m_parts.store;
    QCoro::Task<void> refreshing = store.refreshActive();
    co_await std::move(refreshing);
    if (!self || !m_polls.isCurrent(run) || !m_shown)
        co_return;
    // A failed refresh changes nothing and is tried again an interval later; an ended session stops the loop.
    if (store.active() && store.active()->sessionId == m_pollKey)
        m_pollTimer->start();
}

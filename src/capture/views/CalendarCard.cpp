/*
 * Draws the calendar side of the meetings screen from the state in MeetingsStore, plus a numbered
 * explanation of how capture works. The card holds no calendar state of its own beyond the status
 * it last drew: a button asks the store to act or opens a web page, and the store's changed signal
 * leads back to sync(), which rebuilds the content. Pages are opened through openInBrowser(),
 * which puts a notice on the card when no browser starts.
 */
#include "capture/views/CalendarCard.h"

#include "capture/MeetingsStore.h"
#include "capture/views/CaptureParts.h"
#include "net/ServiceAddresses.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"
#include "ui/CardStyle.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/StyleButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kStepCircle = 22;

// Asks the store for the sign-in page and opens it. An empty result opens nothing. Both pointers
// are guarded because the store or the card may be destroyed while the reply is on its way.
QCoro::Task<void> connectOutlook(MeetingsStore* store, QPointer<CalendarCard> card)
{
    QPointer<MeetingsStore> alive(store);
    QCoro::Task<std::optional<QUrl>> asking = store->connectOutlook();
    const std::optional<QUrl> url = co_await std::move(asking);
    if (alive && url && card)
        card->openInBrowser(*url, QStringLiteral("the Outlook sign-in"));
}

// The step's number centred on a filled circle.
class CalendarStepNumber : public QWidget {
public:
    CalendarStepNumber(int number, QWidget* parent) : QWidget(parent), m_text(QString::number(number))
    {
        // The size is fixed so that a layout cannot stretch the circle into an ellipse.
        setFixedSize(int(pt(kStepCircle)), int(pt(kStepCircle)));
        // The number is painted rather than held in a label, so assistive tools learn it only from
        // this name.
        setAccessibleName(m_text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the circle would get an outline in the default pen; the pen is set again
        // below for the number.
        painter.setPen(Qt::NoPen);
        // Colours are resolved at each paint, not stored, so a repaint picks up the palette in
        // force.
        painter.setBrush(AP::appSurface.resolve(this));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(AP::appTextSecondary.resolve(this));
        painter.setFont(Fonts::outfit(11.5, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};
} // namespace

// The comparison is exact: "google" gives "Google Calendar", while "Google" or an unknown provider
// falls back to "Calendar".
QString CalendarCard::calendarName(const QString& provider)
{
    if (provider == QLatin1String("google"))
        return QStringLiteral("Google Calendar");
    if (provider == QLatin1String("outlook"))
        return QStringLiteral("Outlook Calendar");
    return QStringLiteral("Calendar");
}

CalendarCard::CalendarCard(MeetingsStore& store, UrlOpener& opener, QUrl webBase, QWidget* parent)
    : Card(CardLook::page(), 16, parent), m_store(store), m_opener(opener), m_webBase(std::move(webBase))
{
    setObjectName(QStringLiteral("CalendarCard"));
    body()->setSpacing(int(pt(10)));
    addContent(new CardTitle(QStringLiteral("Connect calendar"), QStringLiteral("link")));
    auto* host = new QWidget;
    m_host = new QVBoxLayout(host);
    m_host->setContentsMargins(0, 0, 0, 0);
    addContent(host);
    // Placed beside the host, not inside it, so the rebuild in sync() does not remove a notice the
    // user still needs.
    m_browserNotice = new ErrorText(QString());
    m_browserNotice->setObjectName(QStringLiteral("CalendarBrowserNotice"));
    m_browserNotice->hide();
    addContent(m_browserNotice);
    connect(&store, &MeetingsStore::changed, this, &CalendarCard::sync);
    // The signal reports only later changes, so the state the store already has is drawn here
    // once.
    sync();
}

// A successful open also hides the notice left by an earlier failure. `what` is put into the
// middle of the sentence, so it should read as a noun phrase such as "the Outlook sign-in".
void CalendarCard::openInBrowser(const QUrl& url, const QString& what)
{
    if (m_opener.open(url)) {
        m_browserNotice->hide();
        return;
    }
    // Nothing would happen on screen otherwise: say so, with the address to open by hand.
    m_browserNotice->setMessage(QStringLiteral("No web browser could be opened for %1. Open this address in a "
                                               "browser: %2")
                                    .arg(what, url.toString()));
    m_browserNotice->show();
}

QString CalendarCard::browserNotice() const
{
    // isHidden() tells whether the notice itself was hidden, so its text is returned even while
    // the card or its window is not on screen.
    return m_browserNotice->isHidden() ? QString() : m_browserNotice->message();
}

QUrl CalendarCard::googlePage() const
{
    return ServiceAddresses::appendingPathComponent(m_webBase, u"meetings");
}

// Rebuilds the rows and buttons from scratch when the status differs from the one last drawn.
void CalendarCard::sync()
{
    const std::optional<CalendarStatus>& status = m_store.status();
    // The store has one signal for all its state, so many calls concern something else. Returning
    // here keeps the existing buttons, along with their focus, when the status is the same.
    if (m_drawn && *m_drawn == status)
        return;
    m_drawn = status;
    QVBoxLayout* column = renewCardContent(m_host, m_content, 10);
    m_spinner = !status;
    m_hint = false;
    // These lists and pointers refer to widgets of the old content, so they are emptied before the
    // new ones are made; a button that is not offered this time stays null.
    m_names.clear();
    m_disconnects.clear();
    m_outlook = nullptr;
    m_google = nullptr;
    m_host->addWidget(m_content);
    // No status yet: a busy ring is shown alone, and the return keeps the code below from reading
    // an empty optional.
    if (!status) {
        column->addWidget(CaptureParts::busyRing(16, m_content), 0, Qt::AlignLeft);
        return;
    }

    MeetingsStore* store = &m_store;
    for (const CalendarConnection& connection : status->connections) {
        auto* row = new QWidget(m_content);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(int(pt(10)));
        const bool outlook = connection.provider == QLatin1String("outlook");
        layout->addWidget(new IconTile(outlook ? QStringLiteral("envelope") : QStringLiteral("calendar"), 30, AP::appAccent,
                                       AP::appAccentSoft, row),
                          0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(1)));
        const QString name = calendarName(connection.provider);
        m_names.append(name);
        texts->addWidget(CaptureParts::line(name, 13, QFont::DemiBold, AP::appText, row));
        if (connection.email)
            texts->addWidget(CaptureParts::line(*connection.email, 12, QFont::Normal, AP::appTextSecondary, row));
        layout->addLayout(texts, 1);
        auto* disconnect = new StyleButton(QStringLiteral("Disconnect"), StyleButton::Kind::Link, false, row);
        disconnect->setAccessibleName(QStringLiteral("Disconnect ") + name);
        // Copied for the click handler, because `connection` refers into the store's status, which
        // may be replaced before the click.
        const QString provider = connection.provider;
        connect(disconnect, &PlainPress::clicked, this, [store, provider] {
            // The row is not removed here; it goes when the store reports a status without this
            // connection.
            detached(store, store->disconnect(provider), "disconnect a calendar");
        });
        layout->addWidget(disconnect, 0, Qt::AlignVCenter);
        m_disconnects.append(disconnect);
        column->addWidget(row);
    }
    const auto has = [&](const QString& provider) {
        return std::any_of(status->connections.begin(), status->connections.end(),
                           [&](const CalendarConnection& c) { return c.provider == provider; });
    };
    // With Outlook configured and only "google" connected the button appears; once "outlook" is
    // among the connections it does not, and that row offers Disconnect instead.
    if (status->outlookConfigured && !has(QStringLiteral("outlook"))) {
        m_outlook = new StyleButton(QStringLiteral("Connect Outlook Calendar"), StyleButton::Kind::Secondary, false, m_content);
        m_outlook->setSymbol(QStringLiteral("envelope"));
        m_outlook->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Guarded because the request begun by the click may finish after the card has been
        // destroyed.
        QPointer<CalendarCard> card(this);
        connect(m_outlook, &PlainPress::clicked, this, [store, card] {
            detached(store, connectOutlook(store, card), "connect an Outlook calendar");
        });
        column->addWidget(m_outlook);
    }
    if (status->canConnectGoogle()) {
        m_google = new StyleButton(QStringLiteral("Connect Google Calendar on the web"), StyleButton::Kind::Secondary, false,
                                   m_content);
        m_google->setSymbol(QStringLiteral("arrow.up.right.square"));
        m_google->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_google->setWrapsTitle(true); // two lines in a narrow column
        // Google is connected on the website, so this click opens a page directly and needs no
        // request through the store.
        connect(m_google, &PlainPress::clicked, this,
                [this] { openInBrowser(googlePage(), QStringLiteral("Google Calendar on the web")); });
        column->addWidget(m_google);
    }
    // Depends on the connections alone, so the hint appears below whichever connect buttons are
    // offered, or by itself if there are none.
    if (status->connections.isEmpty()) {
        m_hint = true;
        column->addWidget(CaptureParts::wrapped(
            QStringLiteral("Connect a calendar and the notetaker joins your online meetings automatically."), 12,
            QFont::Normal, AP::appTextSecondary, m_content));
    }
}

// The order matters: HowItWorks numbers the steps by their position in this list.
QList<HowItWorks::Step> HowItWorks::builtInSteps()
{
    return {{QStringLiteral("Paste the meeting link"),
             QStringLiteral("Start a capture any time before the meeting begins \u2014 scheduled or already running.")},
            {QStringLiteral("The notetaker joins and transcribes"),
             QStringLiteral("Boardlyn Notetaker enters as a visible participant and captures the conversation live, with "
                            "speaker labels.")},
            {QStringLiteral("Get the transcript, summary and minutes"),
             QStringLiteral("When the meeting ends you get a full transcript, a summary and action items \u2014 ready to "
                            "export.")}};
}

HowItWorks::HowItWorks(const QList<Step>& steps, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HowItWorks"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(pt(4)), 0, int(pt(4)), 0);
    column->setSpacing(int(pt(12)));
    column->addWidget(CaptureParts::sectionLabel(QStringLiteral("How capture works"), this));
    int position = 0;
    for (const Step& step : steps) {
        // Raised before use, so the first step shows 1. An empty list leaves just the heading.
        ++position;
        auto* row = new QHBoxLayout;
        row->setSpacing(int(pt(10)));
        // Aligned to the top so the number stays beside the title when the texts wrap over several
        // lines.
        row->addWidget(new CalendarStepNumber(position, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(int(pt(2)));
        texts->addWidget(CaptureParts::wrapped(step.title, 13, QFont::DemiBold, AP::appText, this));
        texts->addWidget(CaptureParts::wrapped(step.detail, 12, QFont::Normal, AP::appTextSecondary, this));
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
}

/*
 * Shows the AI consent question as a child widget laid over its host, with a dimmed backdrop and a
 * centred card. Whether it shows is held by AiDataConsent: buttons and keys only call that object,
 * and its changed signal brings sync() to show or hide the prompt. While shown, a filter on the
 * host keeps the prompt at the host's size and above children added later.
 */
#include "app/views/ConsentPrompt.h"

#include "net/ServiceAddresses.h"
#include "platform/UrlOpener.h"
#include "profile/AiDataConsent.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"
#include "ui/PmButton.h"
#include "ui/RoundedBlock.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kCardWidth = 440;
constexpr int kCardPadding = 24;
constexpr qreal kCardRadius = 14;
constexpr qreal kBackdropOpacity = 0.45; // ink over the window behind the alert

} // namespace

const QString ConsentPrompt::kTitle = QStringLiteral("\"Boardlyn\" Would Like to Send Your Content to AI Services");
const QString ConsentPrompt::kMessage = QStringLiteral(
    "Boardlyn uses AssemblyAI to transcribe your audio and DeepSeek to write minutes, summaries, and chat answers.\n\n"
    "If you allow it, your recordings, transcripts, meeting titles, and anything you send in Ask AI may be sent to "
    "them. Both providers delete your data after processing and never use it to train their models.\n\n"
    "You can change this anytime in Settings \u2192 Privacy.");

ConsentPrompt::ConsentPrompt(AiDataConsent& consent, UrlOpener& opener, QWidget* host)
    : QWidget(host)
    , m_consent(consent)
{
    setObjectName(QStringLiteral("ConsentPrompt"));
    setWidgetRole(this, QAccessible::AlertMessage);
    setAccessibleName(kTitle);
    // The prompt itself must be able to take focus, since sync() gives it the focus and
    // keyPressEvent depends on it.
    setFocusPolicy(Qt::StrongFocus);
    m_card = new RoundedBlock(
        RoundedBlock::Look{Palette::white, Palette::line, kCardRadius, RoundedBlock::Corners::continuous}, this);
    m_card->setFixedWidth(kCardWidth);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(14);
    auto* title = plainLabel(kTitle, Fonts::figtree(16, QFont::DemiBold), Palette::ink, m_card);
    title->setWordWrap(true);
    auto* message = plainLabel(kMessage, Fonts::figtree(13), Palette::inkSoft, m_card);
    message->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Made in the order they lie, which is their Tab order.
    m_notNow = new PmButton(QStringLiteral("Not Now"), std::nullopt, false, false, false, m_card);
    m_privacy = new PmButton(QStringLiteral("Privacy Policy"), std::nullopt, false, false, false, m_card);
    m_allow = new PmButton(QStringLiteral("Allow"), std::nullopt, true, false, false, m_card);
    buttons->addStretch(1);
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_privacy);
    buttons->addWidget(m_allow);
    column->addSpacing(6);
    column->addLayout(buttons);

    // The handlers do not hide the prompt themselves; it goes when the consent object reports its
    // change.
    connect(m_allow, &PlainPress::clicked, this, [this] { m_consent.accept(); });
    connect(m_privacy, &PlainPress::clicked, this, [this, &opener] {
        opener.open(privacyURL());
        // Reading the policy takes the prompt down without recording an answer through accept() or
        // dismiss().
        m_consent.setPromptShown(false);
    });
    connect(m_notNow, &PlainPress::clicked, this, [this] { m_consent.dismiss(); });
    connect(&consent, &AiDataConsent::changed, this, &ConsentPrompt::sync);
    // The host must not be null: it is used here, and placeCard() measures against it.
    host->installEventFilter(this);
    // A child made before its host is on screen would appear along with it, so the prompt is
    // hidden here when no question is due.
    sync();
}

void ConsentPrompt::sync()
{
    const bool show = m_consent.promptShown();
    // isHidden() gives the prompt's own state, whereas isVisible() would also be false while the
    // host is off screen. Returning on no change keeps an unrelated signal from taking the focus
    // again.
    if (show == !isHidden())
        return;
    setVisible(show);
    if (show) {
        raise();
        placeCard();
        setFocus(Qt::OtherFocusReason);
    }
}

void ConsentPrompt::placeCard()
{
    // The prompt must have the host's size before the card is centred, because the move below uses
    // width() and height().
    setGeometry(parentWidget()->rect());
    // Wrapped labels: the card is as tall as its text needs at its fixed width.
    QLayout* layout = m_card->layout();
    m_card->setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(kCardWidth)
                                                       : layout->totalSizeHint().height());
    // In a host 980 wide, the 440 wide card starts at x = (980 - 440) / 2 = 270.
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

bool ConsentPrompt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // While hidden the card waits: laying out its text would load fonts the first frame does not show.
        if (!isHidden())
            placeCard();
    } else if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !isHidden()) {
        // A new child is stacked above its siblings and would cover the alert. Raising only
        // reorders children, so it does not trigger this branch again.
        raise();
    }
    // The event is only observed; the host still handles its own resize and new children.
    return QWidget::eventFilter(watched, event);
}

void ConsentPrompt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A copy, so the opacity set next leaves the shared ink colour as it is.
    QColor backdrop = Palette::ink;
    backdrop.setAlphaF(kBackdropOpacity);
    painter.fillRect(rect(), backdrop);
}

void ConsentPrompt::keyPressEvent(QKeyEvent* event)
{
    // Escape answers as Not Now does, and Return or Enter as Allow does. Focus starts on the
    // prompt, so Return pressed as soon as it appears accepts.
    if (event->key() == Qt::Key_Escape) {
        m_consent.dismiss();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_consent.accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

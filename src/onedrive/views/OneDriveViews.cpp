/*
 * Shows the state of OneDrive as a button and as a card that opens below it, and ties both to a
 * window and its document. Button and card work out what to show afresh whenever OneDrive or the
 * shared OneDriveHostBinding emits changed. The binding holds whether the card is open, the last
 * connect error, and the connect and retry callbacks, which OneDriveHost fills in before it builds
 * the two widgets. The host reads the document's key and name from its sources in refresh() alone,
 * so that has to be called when the document changes.
 */
#include "onedrive/views/OneDriveViews.h"

#include "onedrive/OneDriveTexts.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/RoundedBlock.h"
#include "ui/SymbolBlock.h"
#include "ui/TextDisc.h"
#include "ui/TitledPress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The button's look.
constexpr qreal kButtonHeight = 36;
constexpr qreal kButtonPadding = 14;
constexpr qreal kButtonIcon = 16;
constexpr qreal kButtonStroke = 1.8;
constexpr qreal kButtonGap = 8;
constexpr qreal kButtonText = 14;
// The card's frame.
constexpr int kOneDriveViewsCardWidth = 360;
constexpr int kOneDriveViewsCardGap = 10;
constexpr qreal kOneDriveViewsCardPadding = 18;
constexpr qreal kOneDriveViewsCardRadius = 18;
constexpr qreal kCardSpacing = 14;
// Trouble colours of the button.

struct ButtonLook {
    DSIconName icon;
    QString title;
    QColor text;
    QColor fill;
    QColor border; // transparent: none
};

// The one source of the title: painting, sizeHint and the accessible name all read it here, so
// width and words agree. The return after the switch serves a value that matches no case.
ButtonLook lookFor(OneDriveButton::State state)
{
    using S = OneDriveButton::State;
    switch (state) {
    case S::loading: return {DSIconName::cloud, QStringLiteral("OneDrive"), Palette::muted, Palette::fillSoft, Qt::transparent};
    case S::notConfigured:
        return {DSIconName::cloud, QStringLiteral("Not configured"), Palette::muted, Palette::fillSoft, Qt::transparent};
    case S::connecting:
        return {DSIconName::cloud, QStringLiteral("Connecting to OneDrive\u2026"), Palette::inkSoft, Palette::fillSoft,
                Qt::transparent};
    case S::notUpdated:
        return {DSIconName::cloudAlert, QStringLiteral("OneDrive not updated"), Palette::onedrive::troubleText,
                Palette::onedrive::troubleFill, Palette::onedrive::troubleBorder};
    case S::connected:
        return {DSIconName::cloudCheck, QStringLiteral("OneDrive"), Palette::teal, Palette::tealSoft,
                Palette::onedrive::connectedBorder};
    case S::notConnected:
        return {DSIconName::cloudAlert, QStringLiteral("OneDrive not connected"), Palette::onedrive::troubleText,
                Palette::onedrive::troubleFill, Palette::onedrive::troubleBorder};
    case S::saveTo:
        return {DSIconName::cloud, QStringLiteral("Save to OneDrive"), Palette::ink, Palette::white, Palette::lineStrong};
    }
    return {DSIconName::cloud, {}, Palette::ink, Palette::white, Palette::lineStrong};
}

// A text button of the card's footer: a plain link, or the bordered stop button.
class CardLink : public PlainPress {
public:
    CardLink(const QString& title, const QColor& color, bool boxed, QWidget* parent)
        : PlainPress(parent), m_title(title), m_color(color), m_boxed(boxed)
    {
        // OneDriveCard::action looks a button up by this name, so it has to equal the title.
        setAccessibleName(title);
        setFixedHeight(qRound(pt(34)));
        pointingHandOnHover(this);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Fonts::figtree(14, QFont::DemiBold));
        // Rounded up so that the text is not cut. With pt(12) as 12, a title 150.3 wide gives 151
        // as a plain link and 175 when boxed, with 12 on each side.
        return QSize(qCeil(metrics.horizontalAdvance(m_title) + (m_boxed ? 2 * pt(12) : 0)), qRound(pt(34)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_boxed) {
            painter.setPen(QPen(Palette::line, 1));
            painter.setBrush(Palette::white);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), pt(10), pt(10));
        }
        painter.setFont(Fonts::figtree(14, QFont::DemiBold));
        painter.setPen(isEnabled() ? m_color : Palette::muted);
        painter.drawText(rect(), (m_boxed ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
    QColor m_color;
    bool m_boxed;
};

} // namespace

// ---- Binding ----

OneDriveHostBinding::OneDriveHostBinding(QObject* parent)
    : QObject(parent),
      m_connect({[this] { Q_EMIT changed(); }, UserError::somethingWentWrong(),
                 [this](const QString& text) {
                     // A failed attempt opens the card by itself, so the text shows without
                     // another press. The fields are set directly, so the setters' changed signal
                     // is not sent from here.
                     m_connectError = text;
                     m_open = true;
                 }})
{
}

QCoro::Task<void> OneDriveHostBinding::runConnect(QCoro::Task<void> attempt)
{
    auto running = m_connect.run(this, std::move(attempt), [] {});
    co_await running;
}

void OneDriveHostBinding::setOpen(bool open)
{
    // Silent when nothing changes, because OneDriveHost::refresh closes the card on each call
    // without a key and the listeners need not redraw for that.
    if (!setIfChanged(m_open, open))
        return;
    Q_EMIT changed();
}

void OneDriveHostBinding::setConnectError(const std::optional<QString>& error)
{
    if (!setIfChanged(m_connectError, error))
        return;
    Q_EMIT changed();
}

OneDriveFacts OneDriveFacts::of(const OneDrive& drive, const QString& fileKey)
{
    OneDriveFacts facts;
    facts.file = drive.fileState(fileKey);
    facts.item = drive.item(fileKey);
    // Trouble needs an account. An upload that failed for a reason other than sign-in gives
    // trouble without signInNeeded, so the card offers a retry. A new upload clears the error as
    // it starts, which ends this kind of trouble before the bytes are through.
    facts.trouble = drive.account() && (drive.needsSignIn() || (facts.file && facts.file->error));
    facts.signInNeeded = drive.needsSignIn() || (facts.file && facts.file->problem == OneDrive::Problem::signIn);
    facts.uploading = facts.file && facts.file->uploading;
    return facts;
}

// ---- Button ----

OneDriveButton::OneDriveButton(OneDrive& drive, OneDriveHostBinding& binding, QWidget* parent)
    : PlainPress(parent), m_drive(drive), m_binding(binding)
{
    setObjectName(QStringLiteral("OneDriveButton"));
    setFixedHeight(qRound(pt(kButtonHeight)));
    pointingHandOnHover(this);
    connect(&m_drive, &OneDrive::changed, this, &OneDriveButton::refresh);
    connect(&m_binding, &OneDriveHostBinding::changed, this, &OneDriveButton::refresh);
    connect(this, &PlainPress::clicked, this, &OneDriveButton::act);
    refresh();
}

void OneDriveButton::setFileKey(const QString& key)
{
    m_fileKey = key;
    refresh();
}

// The order of the tests decides. Until the stored state is restored, a missing account means
// nothing, so loading comes first. A running sign-in hides the rest. An account then outranks both
// a missing configuration and an old connect error: with an account and a leftover error the
// result is connected or notUpdated, not notConnected.
OneDriveButton::State OneDriveButton::stateFor(const OneDrive& drive, const QString& fileKey,
                                               const std::optional<QString>& connectError)
{
    if (!drive.restored())
        return State::loading;
    if (drive.connecting())
        return State::connecting;
    const OneDriveFacts facts = OneDriveFacts::of(drive, fileKey);
    if (drive.account())
        return facts.trouble ? State::notUpdated : State::connected;
    if (!drive.configured())
        return State::notConfigured;
    if (connectError)
        return State::notConnected;
    return State::saveTo;
}

QString OneDriveButton::title() const
{
    return lookFor(m_state).title;
}

void OneDriveButton::refresh()
{
    const State state = stateFor(m_drive, m_fileKey, m_binding.connectError());
    const bool inactive = state == State::loading || state == State::notConfigured;
    // Connecting stays enabled, as a press then cancels the sign-in, which the tooltip announces.
    setEnabled(!inactive);
    setToolTip(state == State::connecting      ? QStringLiteral("Cancel")
               : state == State::notConfigured ? QStringLiteral("OneDrive isn\u2019t set up in this copy of Boardlyn.")
                                               : QString());
    // The title depends on the state alone, so with the same state the width holds and a repaint
    // is enough.
    if (state == m_state)
        return update();
    m_state = state;
    setAccessibleName(title());
    updateGeometry();
    update();
}

void OneDriveButton::act()
{
    // Goes by m_state, the state last shown, and does not work it out afresh, so a press does what
    // the button's title promised.
    switch (m_state) {
    case State::loading:
    case State::notConfigured:
        return;
    case State::connecting:
        m_drive.cancelSignIn();
        return;
    case State::notUpdated:
    case State::connected:
    case State::notConnected:
        m_binding.setOpen(!m_binding.isOpen());
        return;
    case State::saveTo:
        if (m_binding.connectAction)
            m_binding.connectAction();
        return;
    }
}

QSize OneDriveButton::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::figtree(kButtonText, QFont::DemiBold));
    // With pt() leaving sizes unchanged, a title 100 wide gives 100 + 24 + 28 = 152, and 153 with
    // the spare pixel below. titleRect then starts at 38 and has 115 left, enough for the text and
    // the right padding.
    const qreal width = metrics.horizontalAdvance(title()) + pt(kButtonIcon + kButtonGap) + 2 * pt(kButtonPadding);
    return QSize(qCeil(width) + 1, qRound(pt(kButtonHeight)));
}

// Where the title goes: after the padding, the icon and the gap.
QRectF OneDriveButton::titleRect() const
{
    const qreal x = pt(kButtonPadding) + pt(kButtonIcon) + pt(kButtonGap);
    return QRectF(x, 0, width() - x, height());
}

void OneDriveButton::paintContent(QPainter& painter)
{
    const ButtonLook look = lookFor(m_state);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An alpha of 0 stands for no border, so no pen is set. Half the height as the radius makes
    // both ends round.
    painter.setPen(look.border.alpha() ? QPen(look.border, 1) : Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    const qreal icon = pt(kButtonIcon);
    const qreal x = pt(kButtonPadding);
    paintDSIcon(painter, look.icon, QPointF(x, (height() - icon) / 2), icon, kButtonStroke, look.text);
    painter.setFont(Fonts::figtree(kButtonText, QFont::DemiBold));
    painter.setPen(look.text);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, look.title);
    if (showsFocus())
        paintFocusRing(painter, frame, frame.height() / 2);
}

// ---- Card ----

OneDriveCard::OneDriveCard(OneDrive& drive, OneDriveHostBinding& binding, const Clock& clock, QWidget* host)
    : QWidget(host), m_drive(drive), m_binding(binding), m_clock(clock)
{
    // This widget is a layer over the whole host, and m_panel is the card one sees. The layer
    // takes the clicks outside the panel, so the controls below it cannot be pressed while the
    // card is open.
    setObjectName(QStringLiteral("OneDriveCard"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_panel = new RoundedBlock(RoundedBlock::Look{Palette::white, Palette::line, kOneDriveViewsCardRadius}, this);
    m_panel->setObjectName(QStringLiteral("OneDriveCardPanel"));
    m_panel->setAccessibleName(QStringLiteral("OneDrive"));
    m_panel->setFixedWidth(qRound(pt(kOneDriveViewsCardWidth)));
    m_panel->setGraphicsEffect(new KitShadow(Palette::onedrive::shadow, 24, 18, m_panel));
    auto* column = new QVBoxLayout(m_panel);
    const int padding = qRound(pt(kOneDriveViewsCardPadding));
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(qRound(pt(kCardSpacing)));

    // The heading row; its "On" status shows while connected.
    auto* header = new QHBoxLayout;
    header->setSpacing(qRound(pt(8)));
    m_heading = kitWrapped(QString(), Fonts::figtree(16, QFont::DemiBold), Palette::ink, 0, m_panel);
    m_heading->setObjectName(QStringLiteral("OneDriveCardHeading"));
    header->addWidget(m_heading, 1);
    auto* on = new QHBoxLayout;
    on->setSpacing(qRound(pt(6)));
    m_onDot = new RoundedBlock(RoundedBlock::Look{.fill = Palette::teal, .capsule = true}, m_panel);
    m_onDot->setFixedSize(qRound(pt(8)), qRound(pt(8)));
    on->addWidget(m_onDot);
    m_onText = kitLine(QStringLiteral("On"), Fonts::figtree(13, QFont::DemiBold), Palette::teal, m_panel);
    on->addWidget(m_onText);
    header->addLayout(on);
    column->addLayout(header);
    m_message = kitWrapped(QString(), Fonts::figtree(14), Palette::inkSoft, 4, m_panel);
    column->addWidget(m_message);

    // The action row: its buttons kept by title, the rest of the row empty.
    auto* actionRow = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(qRound(pt(10)));
    actionRow->addLayout(buttons);
    actionRow->addStretch(1);
    column->addLayout(actionRow);
    m_actionRows = std::make_unique<KeyedRows<PlainPress>>(buttons);

    m_connected = buildConnected();
    column->addWidget(m_connected);

    // Active only while the card shows.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window scope lets Escape work wherever the focus is in the window, not just inside the card.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_binding.setOpen(false); });
    host->installEventFilter(this);
    connect(&m_drive, &OneDrive::changed, this, &OneDriveCard::showState);
    connect(&m_binding, &OneDriveHostBinding::changed, this, &OneDriveCard::showState);
    setGeometry(host->rect());
    // Hidden explicitly, since a child widget would otherwise appear together with its parent.
    hide();
}

// KeyedRows is a complete type here, which m_actionRows needs in order to delete its object.
OneDriveCard::~OneDriveCard() = default;

void OneDriveCard::setFileKey(const QString& key)
{
    m_fileKey = key;
    showState();
}

void OneDriveCard::setFileName(const QString& name)
{
    m_fileName = name;
    showState();
}

void OneDriveCard::setButtonRect(const QRect& rect)
{
    m_button = rect;
    place();
}

bool OneDriveCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OneDriveCard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_binding.setOpen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void OneDriveCard::mousePressEvent(QMouseEvent* event)
{
    // Anywhere outside the card closes it.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        m_binding.setOpen(false);
}

void OneDriveCard::paintEvent(QPaintEvent*)
{
    // Almost clear, so the layer still catches clicks outside the card.
    QPainter painter(this);
    painter.fillRect(rect(), Palette::almostClear);
}

void OneDriveCard::place()
{
    // Wrapped lines decide the height at the card's fixed width.
    QLayout* layout = m_panel->layout();
    // Brings the layout up to date after texts or visibility have changed; the height asked for
    // below would otherwise be the old one.
    layout->activate();
    const int width = m_panel->width();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    m_panel->resize(width, height);
    // Lines up the right edges. QRect::right() and bottom() name the last pixel inside, hence the
    // + 1. With pt() leaving sizes unchanged, a button at x 500, y 10, sized 150 by 36, puts the
    // 360 wide panel at x 649 + 1 - 360 = 290 and y 45 + 1 + 10 = 56.
    m_panel->move(m_button.right() + 1 - m_panel->width(), m_button.bottom() + 1 + qRound(pt(kOneDriveViewsCardGap)));
}

QString OneDriveCard::heading() const
{
    return isVisible() && m_heading->isVisibleTo(m_panel) ? m_heading->text() : QString();
}

QStringList OneDriveCard::texts() const
{
    QStringList out;
    if (!isVisible())
        return out;
    for (KitText* text : m_panel->findChildren<KitText*>()) {
        if (text->isVisibleTo(m_panel))
            out.append(text->text());
    }
    return out;
}

PlainPress* OneDriveCard::action(const QString& title) const
{
    if (!isVisible())
        return nullptr;
    // Covers the buttons of the action row and the two of the footer. The footer's exist in each
    // state, so the test against m_panel is what leaves them out while the connected part is
    // hidden.
    QList<PlainPress*> shown = m_actionRows->rows();
    shown << m_open << m_stop;
    for (PlainPress* press : std::as_const(shown)) {
        if (press->accessibleName() == title && press->isVisibleTo(m_panel))
            return press;
    }
    return nullptr;
}

void OneDriveCard::showState()
{
    setVisible(m_binding.isOpen());
    if (!m_binding.isOpen())
        return;

    enum class Shown { nothing, notConnected, notUpdated, connected };
    // Stays at nothing when the card is open with neither an account nor a connect error; the
    // panel is then hidden.
    Shown shown = Shown::nothing;
    QList<Action> actions;
    const OneDriveFacts facts = OneDriveFacts::of(m_drive, m_fileKey);
    if (!m_drive.account() && m_binding.connectError()) {
        shown = Shown::notConnected;
        m_heading->setText(QStringLiteral("OneDrive wasn\u2019t connected"));
        m_message->setText(*m_binding.connectError());
        actions = {{QStringLiteral("Try again"), true,
                    [this] {
                        if (m_binding.connectAction)
                            m_binding.connectAction();
                    }},
                   {QStringLiteral("Not now"), false, [this] {
                        // Each of these two calls can emit changed, so showState may run between
                        // them, with the card still open and the error gone. Without the error the
                        // button goes back to "Save to OneDrive".
                        m_binding.setConnectError(std::nullopt);
                        m_binding.setOpen(false);
                    }}};
    } else if (m_drive.account() && facts.trouble) {
        shown = Shown::notUpdated;
        m_heading->setText(QStringLiteral("OneDrive wasn\u2019t updated"));
        // The rest of the text depends on the cause: a needed sign-in comes first, then a document
        // that has no item yet, then one whose copy dates from its last recorded upload.
        QString text = QStringLiteral("Your minutes are saved in Boardlyn. ");
        if (facts.signInNeeded)
            text += QStringLiteral("Sign in to OneDrive again so its copy keeps up.");
        else if (!facts.item)
            text += QStringLiteral("OneDrive couldn\u2019t be reached, so it doesn\u2019t have them yet. We\u2019ll try "
                                   "again on the next save.");
        else
            text += QStringLiteral("OneDrive couldn\u2019t be reached, so its copy is from ") +
                    onedrive_text::momentText(facts.item->updatedAt, m_clock.now(), m_clock.timeZone()) +
                    QStringLiteral(". We\u2019ll try again on the next save.");
        m_message->setText(text);
        // A retry would fail again while a sign-in is needed, so it is left out and "Sign in
        // again" takes the navy look. After another failure both show, with the retry in navy.
        if (!facts.signInNeeded)
            actions.append({QStringLiteral("Try again now"), true, [this] {
                                if (m_binding.retryAction)
                                    m_binding.retryAction();
                                m_binding.setOpen(false);
                            }});
        actions.append({QStringLiteral("Sign in again"), facts.signInNeeded, [this] {
                            if (m_binding.connectAction)
                                m_binding.connectAction();
                        }});
    } else if (m_drive.account()) {
        shown = Shown::connected;
        m_heading->setText(QStringLiteral("Saving to OneDrive"));
        m_message->setText(
            QStringLiteral("Each time these minutes save, the same Word file is updated in your OneDrive."));
        showConnected(facts);
    }
    const bool connected = shown == Shown::connected;
    // When connected, the heading shares its row with the "On" status and stays on one line.
    m_heading->setWrap(!connected);
    m_heading->setVisible(shown != Shown::nothing);
    m_onDot->setVisible(connected);
    m_onText->setVisible(connected);
    m_message->setVisible(shown != Shown::nothing);
    m_connected->setVisible(connected);
    showActions(actions);
    m_panel->setVisible(shown != Shown::nothing);
    raise();
    // Comes last because the texts and the visible parts set above decide the panel's height.
    place();
}

void OneDriveCard::showActions(const QList<Action>& actions)
{
    // Stored before the buttons are shown: a button kept from the previous state has to find the
    // new action under its title.
    m_shownActions = actions;
    // A button runs what the state shown now asks of its title.
    const auto run = [this](const QString& title) {
        for (const Action& action : std::as_const(m_shownActions)) {
            if (action.title == title && action.run) {
                // Copied because the action can replace the list it came from. "Not now" clears
                // the connect error, which emits changed and leads through showState back to
                // showActions, which assigns m_shownActions while the function is still running.
                const std::function<void()> what = action.run;
                what();
                return;
            }
        }
    };
    // A button whose title stays keeps its widget and only has its navy look updated. Its click
    // passes just the title, so run finds the current action and not the one it was made with. The
    // cast in the last function holds because the maker creates nothing but DSButton.
    m_actionRows->show(
        actions, [](const Action& action) { return action.title; },
        [this, run](const Action& action) -> PlainPress* {
            auto* button
                = new DSButton(action.title, std::nullopt, DSButton::Look{action.navy, 14, 40, 12, 15}, m_panel);
            pointingHandOnHover(button);
            connect(button, &PlainPress::clicked, this, [run, title = action.title] { run(title); });
            return button;
        },
        [](PlainPress& button, const Action& action) { static_cast<DSButton&>(button).setNavy(action.navy); });
}

QWidget* OneDriveCard::buildConnected()
{
    auto* part = new QWidget(m_panel);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(kCardSpacing)));

    // The file box.
    auto* box = new RoundedBlock(RoundedBlock::Look{Palette::onedrive::fileBox, std::nullopt, 12}, part);
    box->setObjectName(QStringLiteral("OneDriveFileBox"));
    auto* boxRow = new QHBoxLayout(box);
    const int boxPadding = qRound(pt(12));
    boxRow->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    boxRow->setSpacing(qRound(pt(12)));
    auto* tile = new SymbolBlock(RoundedBlock::Look{Palette::cobaltSoft, std::nullopt, 9},
                                 SymbolBlock::LineIcon{DSIconName::file, 18, 1.8, Palette::cobalt}, 34, box);
    boxRow->addWidget(tile, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(qRound(pt(2)));
    m_itemName = kitWrapped(QString(), Fonts::figtree(14, QFont::DemiBold), Palette::ink, 0, box);
    lines->addWidget(m_itemName);
    lines->addWidget(kitLine(QStringLiteral("OneDrive \u203A Boardlyn"), Fonts::figtree(13), Palette::muted, box));
    m_fileStatus = kitLine(QString(), Fonts::figtree(13, QFont::Medium), Palette::teal, box);
    lines->addWidget(m_fileStatus);
    boxRow->addLayout(lines, 1);
    column->addWidget(box);

    // The account.
    auto* accountRow = new QHBoxLayout;
    accountRow->setSpacing(qRound(pt(10)));
    m_disc = new TextDisc(QString(), {30, Fonts::figtree(12, QFont::DemiBold), Palette::cobalt, Palette::white}, part);
    accountRow->addWidget(m_disc);
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    m_accountName = kitLine(QString(), Fonts::figtree(14, QFont::Medium), Palette::ink, part);
    who->addWidget(m_accountName);
    m_accountKind = kitLine(QString(), Fonts::figtree(12.5), Palette::muted, part);
    who->addWidget(m_accountKind);
    accountRow->addLayout(who, 1);
    column->addLayout(accountRow);

    // The footer, under a rule.
    column->addWidget(kitRule(part, Palette::fill));
    auto* footer = new QHBoxLayout;
    // The column already puts its own spacing between the rule and the footer, so the margin makes
    // up the difference: with pt() leaving sizes unchanged, 12 - 14 = -2, and 14 - 2 leaves a gap
    // of 12.
    footer->setContentsMargins(0, qRound(pt(12)) - column->spacing(), 0, 0);
    m_open = new CardLink(QStringLiteral("Open in OneDrive"), Palette::cobalt, false, part);
    connect(m_open, &PlainPress::clicked, this, [this] {
        // The key is read at the press, so the link follows the document shown then, although this
        // part is built once.
        m_drive.openItem(m_fileKey);
        m_binding.setOpen(false);
    });
    footer->addWidget(m_open);
    footer->addStretch(1);
    m_stop = new CardLink(QStringLiteral("Stop saving to OneDrive"), Palette::danger, true, part);
    connect(m_stop, &PlainPress::clicked, this, [this] {
        m_drive.disconnect();
        m_binding.setOpen(false);
    });
    footer->addWidget(m_stop);
    column->addLayout(footer);
    return part;
}

// Needs an account, which it reads without a test; showState calls it only in the branch where
// there is one.
void OneDriveCard::showConnected(const OneDriveFacts& facts)
{
    // The stored name can differ from the document's own after a rename on a clash. Before the
    // first upload there is no item, so the name the file would be given is shown.
    m_itemName->setText(facts.item ? facts.item->name : OneDrive::fileName(m_fileName));
    if (facts.uploading)
        m_fileStatus->setText(QStringLiteral("Saving\u2026"));
    else if (!facts.item)
        m_fileStatus->setText(QStringLiteral("Goes up on the next save"));
    else
        m_fileStatus->setText(QStringLiteral("Updated ")
                              + onedrive_text::updatedText(facts.item->updatedAt, m_clock.now(), m_clock.timeZone()));
    const OneDrive::Account& account = *m_drive.account();
    m_disc->setText(onedrive_text::initials(account));
    m_accountName->setText(account.email.isEmpty() ? account.name : account.email);
    m_accountKind->setText(account.personal ? QStringLiteral("Personal account \u00B7 Microsoft")
                                            : QStringLiteral("Work account \u00B7 Microsoft"));
    // The item may lack an address, as uploads store an empty one when the reply carries none.
    m_open->setEnabled(facts.item && !facts.item->webUrl.isEmpty());
}

// ---- Host ----

OneDriveHost::OneDriveHost(OneDrive& drive, const Clock& clock, QWidget& window, Sources sources)
    : QObject(&window), m_drive(drive), m_window(window), m_sources(std::move(sources))
{
    // Set before the button and the card are built, since both call these through the binding.
    m_binding.connectAction = [this] { connectAccount(); };
    m_binding.retryAction = [this] { retry(); };
    m_button = new OneDriveButton(drive, m_binding, &window);
    m_card = new OneDriveCard(drive, m_binding, clock, &window);
    m_button->installEventFilter(this);
    window.installEventFilter(this);
    // The card connected itself to the same signal in its constructor, and Qt calls slots in the
    // order of connection. So showState has already shown the card when placeCard moves it.
    connect(&m_binding, &OneDriveHostBinding::changed, this, &OneDriveHost::placeCard);
    connect(&drive, &OneDrive::activateRequested, this, [this] {
        if (QWidget* top = m_window.window()) {
            top->raise();
            top->activateWindow();
        }
    });
    refresh();
}

void OneDriveHost::refresh()
{
    const std::optional<QString> key = m_sources.fileKey ? m_sources.fileKey() : std::nullopt;
    m_button->setVisible(key && !key->isEmpty());
    m_button->setFileKey(key.value_or(QString()));
    m_card->setFileKey(key.value_or(QString()));
    m_card->setFileName(m_sources.fileName ? m_sources.fileName() : QString());
    // Without a document the button is hidden, and an open card would be left with nothing to hang
    // from.
    if (!key || key->isEmpty())
        m_binding.setOpen(false);
}

bool OneDriveHost::eventFilter(QObject* watched, QEvent* event)
{
    // Serves both the window and the button, as a move of either's contents shifts where the card
    // belongs. The event is passed on, not consumed.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)
        placeCard();
    return QObject::eventFilter(watched, event);
}

void OneDriveHost::placeCard()
{
    if (!m_binding.isOpen())
        return;
    m_card->setGeometry(m_window.rect());
    // Mapped to the window, whose coordinates equal the card's own because the layer was just laid
    // over it from the top left corner.
    m_card->setButtonRect(QRect(m_button->mapTo(&m_window, QPoint(0, 0)), m_button->size()));
    m_card->raise();
}

void OneDriveHost::connectAccount()
{
    // The old error goes before the new attempt, so a failure shown later belongs to this one.
    m_binding.setConnectError(std::nullopt);
    m_binding.setOpen(false);
    // Takes its values as parameters, not captures: a coroutine's frame keeps copies of its
    // parameters, while captures live in the lambda object, which is gone when this method returns
    // and the task may still be waiting.
    auto run = [](QPointer<OneDrive> drive, Sources::Saved saved) -> QCoro::Task<void> {
        std::optional<OneDrive::Document> pending;
        if (saved) {
            auto reading = saved();
            pending = co_await reading;
        }
        if (!drive)
            co_return;
        auto signingIn = drive->signIn(std::move(pending));
        co_await signingIn;
    };
    // Runs through the binding, whose callback puts the text of a failed attempt on the card.
    detached(this, m_binding.runConnect(run(QPointer<OneDrive>(&m_drive), m_sources.savedDocument)),
             "OneDrive connect");
}

void OneDriveHost::retry()
{
    if (!m_sources.savedDocument)
        return;
    auto run = [](QPointer<OneDrive> drive, Sources::Saved saved) -> QCoro::Task<void> {
        // Reads the document anew, so the retry sends what the source gives now and not the bytes
        // that failed.
        auto reading = saved();
        const std::optional<OneDrive::Document> document = co_await reading;
        // The drive may have gone during the read, and the source may have no document. save only
        // starts the upload; its outcome shows through the file's state, not as a connect error.
        if (drive && document)
            drive->save(document->key, document->name, document->bytes);
    };
    detached(this, run(QPointer<OneDrive>(&m_drive), m_sources.savedDocument), "OneDrive retry");
}

/*
 * Lays out the dock's widgets and copies the assistant model's state into them. Composer, chips
 * and header buttons call the model; its change signals come back through refresh(), which sets
 * the widgets again from what the model then holds. What depends on the meeting or the section,
 * such as the scope line, the chips and the placeholder, goes through refreshSuggestions()
 * instead. File picking and link confirmation are coroutines that may resume after the dock is
 * gone, so they check a QPointer before touching members again.
 */
#include "assistant/views/AskDock.h"

#include "assistant/AssistantModel.h"
#include "assistant/CardLinks.h"
#include "assistant/views/AskComposer.h"
#include "assistant/views/AskHistory.h"
#include "assistant/views/ConversationView.h"
#include "platform/Detached.h"
#include "platform/FilePanels.h"
#include "platform/LogCategories.h"
#include "platform/SetIfChanged.h"
#include "platform/UrlOpener.h"
#include "ui/ConfirmDialog.h"
#include "ui/DSBrandMark.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr qreal kDockHeaderHeight = 73;
constexpr qreal kDockHeaderSide = 20;
constexpr qreal kDockHeaderGap = 10;
constexpr qreal kDockMarkSize = 24;
constexpr qreal kDockFooterPadding = 20;
constexpr qreal kDockChipGap = 8;
constexpr qreal kDockListTitleGap = 10;

// A white strip of fixed height; the dock's constructor fills it with the mark, the title and the
// buttons. The line along its bottom lies inside its own height, so the body below needs no
// border.
class AskDockHeader : public QWidget {
public:
    explicit AskDockHeader(QWidget* parent) : QWidget(parent) { setFixedHeight(int(pt(kDockHeaderHeight))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::white);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::fill);
    }
};
} // namespace

// The references in `deps` are kept, so the model, context, panels, opener, dialogs and clock must
// outlive the dock. The widgets come first and the two refresh calls last, because these use
// pointers that have no value until their widget is built.
AskDock::AskDock(Deps deps, std::function<void()> onClose, QWidget* parent) : QWidget(parent), m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("AskDock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new AskDockHeader(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(int(pt(kDockHeaderSide)), 0, int(pt(kDockHeaderSide)), 0);
    row->setSpacing(int(pt(kDockHeaderGap)));
    auto* mark = new DSBrandMark(kDockMarkSize, Palette::ink, header);
    row->addWidget(mark);
    row->addWidget(plainLabel(QStringLiteral("Ask Boardlyn"), Fonts::figtree(16, QFont::DemiBold), Palette::ink, header));
    row->addStretch(1);
    // The past-questions switch: a clock to open the list, a cross to close it again.
    m_historyButton = new RoundIconButton(DSIconName::history, QStringLiteral("Past questions"), header);
    m_historyCloseButton = new RoundIconButton(DSIconName::close, QStringLiteral("Close past questions"), header);
    // Both buttons run the same toggle. refresh() shows one and hides the other, so together they
    // act as a single switch in one place.
    for (RoundIconButton* button : {m_historyButton, m_historyCloseButton}) {
        connect(button, &PlainPress::clicked, this, &AskDock::toggleHistory);
        row->addWidget(button);
    }
    // Without a callback m_closeButton stays null, so callers of closeButton() must allow for
    // that.
    if (onClose) {
        m_closeButton = new RoundIconButton(DSIconName::close, QStringLiteral("Close Ask"), header);
        connect(m_closeButton, &PlainPress::clicked, this, onClose);
        row->addWidget(m_closeButton);
    }
    column->addWidget(header);

    m_body = new QStackedWidget(this);
    // The conversation view stores this callback and hands it on to its messages. Through the
    // QPointer a call that comes after the dock is destroyed does nothing.
    QPointer<AskDock> self(this);
    m_conversation = new ConversationView([self](const std::optional<QString>& href) {
        if (self)
            self->openLink(href);
    }, m_body);
    m_history = new AskHistory(m_deps.chat, m_deps.clock, m_body);
    m_body->addWidget(m_conversation);
    m_body->addWidget(m_history);
    column->addWidget(m_body, 1);

    m_footer = new QWidget(this);
    fillBackground(m_footer, Palette::white);
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(int(pt(kDockFooterPadding)), 0, int(pt(kDockFooterPadding)), int(pt(kDockFooterPadding)));
    footer->setSpacing(int(pt(kDockListTitleGap)));
    footer->addWidget(plainLabel(QStringLiteral("You could also ask"), Fonts::figtree(13, QFont::DemiBold),
                                 Palette::muted, m_footer));
    auto* chips = new QVBoxLayout;
    chips->setSpacing(int(pt(kDockChipGap)));
    footer->addLayout(chips);
    m_footerChips = std::make_unique<KeyedRows<QWidget>>(chips);
    column->addWidget(m_footer);

    AssistantModel* chat = &m_deps.chat;
    // Sending and clearing go straight to the model. Attaching checks m_picking first, so a second
    // press while the file panel is open starts no second panel.
    m_composer = new AskComposer(AskComposer::Actions{[chat] { chat->send(); }, [this] {
                                                          if (!m_picking)
                                                              detached(this, pickFile(), "ask file pick");
                                                      },
                                                      [chat] { chat->clearAttachment(); }},
                                 this);
    connect(m_composer, &AskComposer::textEdited, chat, &AssistantModel::setInput);
    column->addWidget(m_composer);

    connect(chat, &AssistantModel::messagesChanged, this, &AskDock::refresh);
    connect(chat, &AssistantModel::changed, this, &AskDock::refresh);
    connect(&m_deps.context, &DeskAskContext::meetingChanged, this, [this] {
        refreshSuggestions();
        refresh();
    });
    refreshSuggestions();
    refresh();
}

// Defined here because the header only declares KeyedRows, and deleting m_footerChips needs the
// full type.
AskDock::~AskDock() = default;

void AskDock::setSection(AskSection section)
{
    if (setIfChanged(m_section, section))
        refreshSuggestions();
}

// One scope feeds two sets of chips: those of the empty conversation and those of the footer. Both
// are filled here whichever is on show; refresh() and the conversation view decide on visibility.
void AskDock::refreshSuggestions()
{
    const AskScope scope = askScope(m_deps.context.meeting(), m_section);
    m_conversation->setScope(scope.title);
    AssistantModel* chat = &m_deps.chat;
    const auto send = [chat](const QString& question) { chat->send(question); };
    m_conversation->setSuggestions(scope.suggestions, send);
    // The question is both the key and the whole content of a chip, so a chip that is kept has
    // nothing to update and the last function is empty.
    m_footerChips->show(
        scope.suggestions, [](const QString& question) { return question; },
        [this, send](const QString& question) -> QWidget* {
            PlainPress* chip = makeSuggestionChip(question, m_footer);
            // The lambda holds its own copies of `send` and the question, as the reference passed
            // in need not last until the press. With the chip as context, the connection ends with
            // the chip.
            connect(chip, &PlainPress::clicked, chip, [send, question] { send(question); });
            return chip;
        },
        [](QWidget&, const QString&) {});
    m_composer->setPlaceholder(m_deps.context.meeting() ? QStringLiteral("Ask about this meeting...")
                                                         : QStringLiteral("Ask about your meetings..."));
}

void AskDock::refresh()
{
    const AssistantModel& chat = m_deps.chat;
    m_conversation->setMessages(chat.messages());
    m_conversation->setThinking(chat.sending());
    m_conversation->setError(chat.error());
    // The two pages have different pointer types, so one is cast to QWidget* to give the
    // conditional a common type.
    m_body->setCurrentWidget(chat.showingHistory() ? static_cast<QWidget*>(m_history) : m_conversation);
    m_historyButton->setVisible(!chat.showingHistory());
    m_historyCloseButton->setVisible(chat.showingHistory());
    // Follow-ups need an answerable conversation on screen: with two messages, the list closed and
    // nothing in flight the footer shows, and it goes while the next question is being sent. With
    // no messages the conversation's own suggestions take its place.
    const bool footer = !chat.showingHistory() && !chat.messages().isEmpty() && !chat.sending();
    // A suggestion pressed from the keyboard goes with the footer: the keyboard goes on where the next question is
    // typed, rather than on whatever follows in the window.
    if (!footer && m_footer->isAncestorOf(QApplication::focusWidget()))
        m_composer->field()->setFocus(Qt::OtherFocusReason);
    // Must come after the focus check: hiding the footer first would already have moved the focus
    // away from its chip, and the check would miss it.
    m_footer->setVisible(footer);
    m_composer->setText(chat.input());
    m_composer->setAttachment(chat.attachment() ? std::optional<QString>(chat.attachment()->fileName)
                                                : std::nullopt);
    m_composer->setAttachEnabled(chat.canAttach());
}

// The flag is read again after it is set, so the sessions are loaded when the list opens and not
// when it closes.
void AskDock::toggleHistory()
{
    AssistantModel& chat = m_deps.chat;
    chat.setShowingHistory(!chat.showingHistory());
    if (chat.showingHistory())
        chat.loadSessions();
}

QCoro::Task<void> AskDock::pickFile()
{
    QPointer<AskDock> self(this);
    // Set before the first co_await. The coroutine runs up to there within the press itself, so
    // the next press already finds the flag set.
    m_picking = true;
    QStringList paths;
    try {
        // Title and filters are locals of the coroutine and stay in its frame while the panel is
        // open, even if the panel takes them by reference.
        const QString title = QStringLiteral("Attach a File");
        const QStringList filters{QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("Text files (*.txt)"),
                                  QStringLiteral("All files (*)")};
        QCoro::Task<QStringList> choosing = m_deps.panels.chooseOpenPaths(title, filters, false);
        paths = co_await choosing;
    } catch (const std::exception& error) {
        qCWarning(lcUi) << "file panel failed:" << error.what();
    }
    // The dock may have been destroyed while the panel was open. A failed panel also comes through
    // here with `paths` still empty, so the flag is cleared and the next press can try again.
    if (!self)
        co_return;
    m_picking = false;
    if (!paths.isEmpty())
        m_deps.chat.attach(paths.constFirst());
}

// cardLink() sorts the link by kind. Every kind but Browser returns inside the switch, so the code
// after it deals with web addresses alone.
void AskDock::openLink(const std::optional<QString>& href)
{
    const CardLink link = cardLink(href, m_deps.webApp);
    switch (link.kind) {
    case CardLink::Kind::None:
        return;
    case CardLink::Kind::Refused:
        qCInfo(lcUi) << "assistant card link refused";
        return;
    case CardLink::Kind::Meeting:
        if (m_deps.openMeeting)
            m_deps.openMeeting(link.meetingId, link.tab);
        return;
    case CardLink::Kind::Browser:
        break;
    }
    if (!link.confirm) {
        m_deps.opener.open(link.url);
        return;
    }
    // A host outside the web app: the user sees where the answer leads before it opens.
    detached(this, confirmAndOpen(link.url), "assistant link confirmation");
}

// The address is taken by value: the coroutine needs its own copy while the dialog is open, since
// the `link` in openLink() is gone by then.
QCoro::Task<void> AskDock::confirmAndOpen(QUrl url)
{
    QPointer<AskDock> self(this);
    // One arg() call fills both places in a single pass, so a percent sequence in the address,
    // such as %20, is not taken for a place marker.
    const QString message = QStringLiteral("This answer links to %1, outside Boardlyn:\n%2")
                                .arg(url.host(), url.toDisplayString());
    QCoro::Task<bool> asking = confirmDialog(m_deps.dialogs, message, QStringLiteral("Open in Browser"));
    const bool open = co_await asking;
    if (!self || !open)
        co_return;
    m_deps.opener.open(url);
}

// isHidden() reads the flag that refresh() set on the button itself. isVisible() would be false
// for both buttons while the window is not shown.
RoundIconButton* AskDock::historyButton() const
{
    return m_historyButton->isHidden() ? m_historyCloseButton : m_historyButton;
}

QString AskDock::scopeLine() const
{
    return m_conversation->scopeLine();
}

// At most one set is returned. The conversation's chips are not hidden themselves when the past
// questions cover them, hence the extra showsHistory() check.
QList<PlainPress*> AskDock::suggestionChips() const
{
    if (!m_footer->isHidden()) {
        QList<PlainPress*> out;
        // The cast relies on refreshSuggestions() putting nothing but PlainPress chips into these
        // rows.
        for (QWidget* chip : m_footerChips->rows())
            out.append(static_cast<PlainPress*>(chip));
        return out;
    }
    return m_conversation->showsSuggestions() && !showsHistory() ? m_conversation->chips() : QList<PlainPress*>{};
}

QStringList AskDock::suggestionsShown() const
{
    QStringList out;
    for (PlainPress* chip : suggestionChips())
        out.append(chip->accessibleName());
    return out;
}

// Follows the same conditions as suggestionChips(). The words repeat the labels built in the
// constructor and in the conversation view, so they have to change together.
QString AskDock::suggestionsTitle() const
{
    if (!m_footer->isHidden())
        return QStringLiteral("You could also ask");
    return m_conversation->showsSuggestions() && !showsHistory() ? QStringLiteral("Try asking") : QString();
}

// Asks the page on show rather than the model, so it tells what refresh() has applied.
bool AskDock::showsHistory() const
{
    return m_body->currentWidget() == m_history;
}

bool AskDock::showsThinking() const
{
    return m_conversation->showsThinking();
}

QString AskDock::errorShown() const
{
    return m_conversation->errorShown();
}

int AskDock::messagesShown() const
{
    return m_conversation->builtCount();
}

void AskDock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::white);
}

/*
 * Shows a conversation as a scrolling column, with views for its newest part and earlier ones
 * added when the user reaches the top. setMessages() compares the new list with the old and either
 * keeps m_first or chooses it anew; showBuilt() then turns the messages from m_first on into keyed
 * rows. Two flags steer the scrolling: m_followEnd holds the view at the bottom while heights
 * change, and m_scrolling marks moves made by the code, so that the valueChanged handler does not
 * take them for the user's.
 */
#include "assistant/views/ConversationView.h"

#include "assistant/views/AskMessageView.h"
#include "ui/ColumnScroll.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr qreal kConversationPadding = 20;
constexpr qreal kConversationGap = 14;
constexpr qreal kConversationPillRadius = 16;
constexpr qreal kConversationPillPadX = 12;
constexpr qreal kConversationPillPadY = 7;
constexpr qreal kConversationChipHeight = 34;
constexpr qreal kConversationChipPadX = 14;
constexpr qreal kConversationChipGap = 8;
constexpr qreal kConversationListTitleGap = 10;
constexpr qreal kConversationSuggestionsAbove = 4;

class AskConversationPill : public QLabel {
public:
    explicit AskConversationPill(QWidget* parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(Fonts::figtree(13, QFont::DemiBold));
        setTextColor(this, Palette::cobalt);
        setWordWrap(true);
        setContentsMargins(int(pt(kConversationPillPadX)), int(pt(kConversationPillPadY)), int(pt(kConversationPillPadX)), int(pt(kConversationPillPadY)));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Capped at half the height so the corners meet in a round end: at a scale of 1 a pill 28
        // high gets 14, one 60 high keeps 16.
        const qreal radius = std::min(pt(kConversationPillRadius), height() / 2.0);
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, Palette::cobaltSoft);
        // QLabel opens its own painter on this widget, and a widget takes one active painter at a
        // time. The text then lands on top of the fill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

class AskConversationChip : public PlainPress {
public:
    AskConversationChip(const QString& text, QWidget* parent) : PlainPress(parent), m_text(text)
    {
        setAccessibleName(text);
        const QFontMetricsF metrics(Fonts::figtree(13, QFont::Medium));
        setFixedHeight(int(pt(kConversationChipHeight)));
        // Room for the text and both paddings, rounded up, plus two pixels: at a scale of 1 a text
        // 100.3 wide gives 128.3, then 129, then 131. The font measured here must be the one
        // paintContent() draws with.
        setMinimumWidth(int(std::ceil(metrics.horizontalAdvance(text) + 2 * pt(kConversationChipPadX))) + 2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The chip paints its text and has no layout to derive a size from, and the fixed policy makes
    // this hint its actual size.
    QSize sizeHint() const override { return QSize(minimumWidth(), height()); }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel, so the one-pixel outline falls on whole pixels and is not cut
        // at the edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.fillPath(path, Palette::white);
        painter.setPen(QPen(Palette::lineStrong, 1));
        painter.drawPath(path);
        painter.setFont(Fonts::figtree(13, QFont::Medium));
        painter.setPen(Palette::ink);
        painter.drawText(r, Qt::AlignCenter, m_text);
        paintFocusRing(painter, r, r.height() / 2);
    }

private:
    QString m_text;
};
} // namespace

// The dock's footer and setSuggestions() both get their chips here and so look alike. The parent
// owns the chip.
PlainPress* makeSuggestionChip(const QString& question, QWidget* parent)
{
    return new AskConversationChip(question, parent);
}

ConversationView::ConversationView(std::function<void(const std::optional<QString>&)> openLink, QWidget* parent)
    : QScrollArea(parent), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("AskConversation"));
    auto* body = columnScrollBody(this, Palette::white);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(int(pt(kConversationPadding)), int(pt(kConversationPadding)), int(pt(kConversationPadding)), int(pt(kConversationPadding)));
    column->setSpacing(int(pt(kConversationGap)));
    m_pill = new AskConversationPill(body);
    // In a row with a stretch, not aligned in the column: an aligned wrapping label keeps the height of its first
    // text, and a longer scope line (a meeting's title) would be cut to half its lines.
    auto* pillRow = new QHBoxLayout;
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->addWidget(m_pill);
    pillRow->addStretch(1);
    column->addLayout(pillRow);
    m_list = new QVBoxLayout;
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(int(pt(kConversationGap)));
    column->addLayout(m_list);
    m_rows = std::make_unique<KeyedRows<QWidget>>(m_list);
    m_thinking = new AskSteps(QStringLiteral("Thinking\u2026"), body);
    m_thinking->hide();
    column->addWidget(m_thinking);
    m_error = plainLabel(QString(), Fonts::figtree(13), Palette::danger, body);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    m_suggestions = new QWidget(body);
    auto* suggestions = new QVBoxLayout(m_suggestions);
    suggestions->setContentsMargins(0, int(pt(kConversationSuggestionsAbove)), 0, 0);
    suggestions->setSpacing(int(pt(kConversationListTitleGap)));
    suggestions->addWidget(plainLabel(QStringLiteral("Try asking"), Fonts::figtree(13, QFont::DemiBold), Palette::muted,
                                      m_suggestions));
    m_chips = new QVBoxLayout;
    m_chips->setSpacing(int(pt(kConversationChipGap)));
    suggestions->addLayout(m_chips);
    m_chipRows = std::make_unique<KeyedRows<QWidget>>(m_chips);
    column->addWidget(m_suggestions);
    // Takes up the spare height, so a short conversation stays at the top.
    column->addStretch(1);
    setWidget(body);

    QScrollBar* bar = verticalScrollBar();
    // New or rewrapped content gets its height from a later layout, so the end is followed when
    // the range changes and not just when messages are added.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (m_followEnd) {
            const QScopedValueRollback<bool> ours(m_scrolling, true);
            verticalScrollBar()->setValue(max);
        }
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_scrolling)
            return;
        // Leaving the end stops the following and coming back resumes it: with a maximum of 500, a
        // value of 480 turns it off and 500 turns it on.
        m_followEnd = value >= verticalScrollBar()->maximum();
        if (value <= verticalScrollBar()->minimum() && m_first > 0)
            buildEarlier();
    });
}

void ConversationView::setScope(const QString& line)
{
    m_pill->setText(line);
}

QString ConversationView::scopeLine() const
{
    return m_pill->text();
}

void ConversationView::setMessages(const QList<ChatMessage>& messages)
{
    // True when the old list is the start of the new one. The size is compared first, because
    // std::equal reads as many entries of the new list as the old one has.
    const bool extends = messages.size() >= m_messages.size()
        && std::equal(m_messages.cbegin(), m_messages.cend(), messages.cbegin());
    // The dock passes the list on every model signal, mostly for other reasons; returning here
    // leaves the user's scroll position alone.
    if (extends && messages.size() == m_messages.size())
        return;
    // The old count has to be read before the list is replaced.
    const int from = int(m_messages.size());
    m_messages = messages;
    m_suggestions->setVisible(m_messages.isEmpty());
    // Three messages growing to five with the same first three are appended to, and m_first stays.
    // A different list, or one that fills an empty view, gets a new starting point.
    if (extends && from > 0)
        appendFrom(from);
    else
        rebuildAll();
    followEnd();
}

namespace {
// A message's name among the shown ones: what it says and when, and how many identical ones came before it. A
// message that stays keeps its view, and with it the focus on its card rows.
QList<std::pair<QString, ChatMessage>> keyedMessages(const QList<ChatMessage>& messages, int first)
{
    QList<std::pair<QString, ChatMessage>> keyed;
    QHash<QString, int> seen;
    for (int i = first; i < messages.size(); ++i) {
        const ChatMessage& message = messages.at(i);
        QStringList steps = message.steps.value_or(QList<QString>());
        // The key joins role, timestamp and a hash of the remaining parts. Cards enter by their
        // number, with -1 to tell a missing list from an empty one.
        QString key = message.role + QLatin1Char('\n') + message.timestamp + QLatin1Char('\n')
            + QString::number(qHashMulti(0, message.content, steps.join(QLatin1Char('\n')),
                                         message.context.value_or(QString()),
                                         message.cards ? message.cards->size() : -1));
        // The counter gives its value before the increase, so two identical messages end in #0 and
        // #1 and their keys differ.
        const int repeat = seen[key]++;
        keyed.append({key + QLatin1Char('#') + QString::number(repeat), message});
    }
    return keyed;
}
} // namespace

// The messages from m_first on, a kept message keeping its view.
void ConversationView::showBuilt()
{
    // A kept view already shows the text its key was made from, so the update function is empty.
    m_rows->show(
        keyedMessages(m_messages, m_first), [](const std::pair<QString, ChatMessage>& item) { return item.first; },
        [this](const std::pair<QString, ChatMessage>& item) -> QWidget* {
            return new AskMessageView(item.second, m_openLink, widget());
        },
        [](QWidget&, const std::pair<QString, ChatMessage>&) {});
}

void ConversationView::rebuildAll()
{
    // The newest message, and those before it up to a screenful or so of text.
    int first = int(m_messages.size());
    qsizetype chars = 0;
    // The limit is tested before a message is added, so the one that crosses it is still built.
    // Were the limit 1000, newest messages of 900, 300 and 400 characters would give two views:
    // 900 lets the next one in, 1200 stops. An empty list skips the loop and clears the rows.
    while (first > 0 && (first == m_messages.size() || chars < kBuildChars)) {
        --first;
        chars += m_messages.at(first).content.size();
    }
    m_first = first;
    showBuilt();
}

// m_first does not move, so views already built keep their keys and the new messages follow them.
void ConversationView::appendFrom(int)
{
    showBuilt();
}

void ConversationView::buildEarlier()
{
    if (m_first <= 0)
        return;
    int first = m_first;
    qsizetype chars = 0;
    while (first > 0 && chars < kBuildChars) {
        --first;
        chars += m_messages.at(first).content.size();
    }
    // Measured before the rows change, as the shift below is the difference between the two
    // heights.
    const int before = widget()->sizeHint().height();
    m_first = first;
    showBuilt();
    // The message the user was reading stays where it was.
    widget()->adjustSize();
    const int added = widget()->sizeHint().height() - before;
    const QScopedValueRollback<bool> ours(m_scrolling, true);
    // If the content grows from 1200 to 2000 with the bar at 0, the value becomes 800 and the same
    // message is at the top edge. adjustSize() has to run first, since setValue() stops at the
    // maximum the bar has at that moment.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + std::max(0, added));
}

// Goes to the present end at once; the flag lets the rangeChanged handler carry on when the layout
// grows later.
void ConversationView::followEnd()
{
    m_followEnd = true;
    const QScopedValueRollback<bool> ours(m_scrolling, true);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// This and setError() look at m_messages, so the dock calls setMessages() before them. While a
// question is in flight each call also brings the view back to the end.
void ConversationView::setThinking(bool thinking)
{
    m_thinking->setVisible(thinking && !m_messages.isEmpty());
    if (thinking)
        followEnd();
}

void ConversationView::setError(const std::optional<QString>& text)
{
    m_error->setText(text.value_or(QString()));
    // The error belongs to the conversation: with no messages it is not drawn.
    m_error->setVisible(text.has_value() && !m_messages.isEmpty());
}

void ConversationView::setSuggestions(const QStringList& questions, const std::function<void(const QString&)>& send)
{
    // The chips read m_send when pressed, so one kept from an earlier call uses the newest
    // callback.
    m_send = send;
    m_chipRows->show(
        questions, [](const QString& question) { return question; },
        [this](const QString& question) -> QWidget* {
            PlainPress* chip = makeSuggestionChip(question, m_suggestions);
            connect(chip, &PlainPress::clicked, this, [this, question] {
                if (m_send)
                    m_send(question);
            });
            return chip;
        },
        [](QWidget&, const QString&) {});
}

ConversationView::~ConversationView() = default;

// Counts the views built, which can be fewer than the messages held.
int ConversationView::builtCount() const
{
    return int(m_rows->rows().size());
}

bool ConversationView::showsThinking() const
{
    return !m_thinking->isHidden();
}

QString ConversationView::errorShown() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

QList<PlainPress*> ConversationView::chips() const
{
    QList<PlainPress*> out;
    for (QWidget* chip : m_chipRows->rows())
        out.append(static_cast<PlainPress*>(chip));
    return out;
}

// Reads the widget's own flag, which stays as it is while another page covers this view; the dock
// checks for that separately.
bool ConversationView::showsSuggestions() const
{
    return !m_suggestions->isHidden();
}

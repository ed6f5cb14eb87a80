/*
 * Draws one chat message, built whole in the constructor from its record; there is no way to
 * update it later. The role decides the form: a "user" message becomes a bubble and the
 * constructor returns early, any other role becomes a column of steps, Markdown text and card
 * boxes. A pressed card row hands its href to the callback given by the owner, which decides what
 * to do with it.
 */
#include "assistant/views/AskMessageView.h"

#include "assistant/views/MarkdownView.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/SystemSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kMessageBubbleLead = 59;       // free space left of a question
constexpr qreal kMessageBubbleRadius = 18;
constexpr qreal kMessageBubbleTail = 4;        // the bottom-right corner
constexpr qreal kMessageBubblePadX = 16;
constexpr qreal kMessageBubblePadY = 12;
constexpr qreal kMessageAnswerGap = 14;        // between an answer's parts
constexpr qreal kMessageCardGap = 10;
constexpr qreal kMessageStepsGap = 6;
constexpr qreal kMessageRowLines = 1; // label to sub
constexpr qreal kMessageRowRoom = 4; // inside a card row, above and below its texts

// The question's bubble: ink, rounded but for its bottom-right corner.
class AskMessageBubble : public QWidget {
public:
    explicit AskMessageBubble(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // As a QRectF, right() and bottom() are the full width and height; those of a QRect would
        // be one pixel less.
        const QRectF r = rect();
        const qreal big = pt(kMessageBubbleRadius);
        const qreal small = pt(kMessageBubbleTail);
        // The outline runs clockwise from the end of the top-left corner, each corner a curve
        // pulled towards the corner point. At a scale of 1 a bubble of 100 by 50 goes from (18, 0)
        // to (82, 0), bends to (100, 18), runs down to (100, 46) and makes the tight bend to (96,
        // 50).
        QPainterPath path;
        path.moveTo(r.left() + big, r.top());
        path.lineTo(r.right() - big, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + big);
        path.lineTo(r.right(), r.bottom() - small);
        path.quadTo(r.right(), r.bottom(), r.right() - small, r.bottom());
        path.lineTo(r.left() + big, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - big);
        path.lineTo(r.left(), r.top() + big);
        path.quadTo(r.left(), r.top(), r.left() + big, r.top());
        painter.fillPath(path, Palette::ink);
    }
};
} // namespace

AskSteps::AskSteps(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(kMessageStepsGap)));
    auto* sparkle = new DSIcon(DSIconName::sparkle, 12, 1.75, this);
    sparkle->setColor(Palette::cobalt);
    row->addWidget(sparkle, 0, Qt::AlignVCenter);
    m_text = plainLabel(text, Fonts::figtree(11.5), Palette::placeholder, this);
    m_text->setWordWrap(true);
    // The text takes the remaining width, so long steps wrap beside the sparkle and not under it.
    row->addWidget(m_text, 1);
}

QString AskSteps::text() const
{
    return m_text->text();
}

AskCardRow::AskCardRow(const QString& label, const std::optional<QString>& sub, const std::optional<QString>& href,
                       QWidget* parent)
    : PlainPress(parent), m_href(href)
{
    // Assistive tools get both texts as one name: "Budget" with "3 May" reads "Budget, 3 May".
    setAccessibleName(sub ? label + QStringLiteral(", ") + *sub : label);
    auto* row = new QHBoxLayout(this);
    // Room inside the frame, so the focus ring stands clear of the texts and the chevron.
    const int room = qRound(pt(kFocusRingRoom));
    // The card's spacing in AskMessageView takes this room into account, so the two have to change
    // together.
    const int roomAbove = qRound(pt(kMessageRowRoom));
    row->setContentsMargins(room, roomAbove, room, roomAbove);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(pt(kMessageRowLines)));
    auto* title = plainLabel(label, Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, this);
    title->setWordWrap(true);
    texts->addWidget(title);
    // Without a sub no label is made, so the row has neither an empty line nor the spacing before
    // it.
    if (sub) {
        auto* line = plainLabel(*sub, Fonts::figtree(12, QFont::Medium), Palette::muted, this);
        line->setWordWrap(true);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    auto* chevron = new DSIcon(DSIconName::chevronRight, 16, 1.75, this);
    chevron->setColor(Palette::cobalt);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

AskMessageView::AskMessageView(const ChatMessage& message,
                               std::function<void(const std::optional<QString>&)> openLink, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(message.role == QLatin1String("user") ? QStringLiteral("question") : QStringLiteral("answer"));
    if (message.role == QLatin1String("user")) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The fixed space stays free however long the question is, and the stretch pushes a short
        // one to the right edge.
        row->addSpacing(int(pt(kMessageBubbleLead)));
        row->addStretch(1);
        auto* bubble = new AskMessageBubble(this);
        auto* inside = new QVBoxLayout(bubble);
        inside->setContentsMargins(int(pt(kMessageBubblePadX)), int(pt(kMessageBubblePadY)), int(pt(kMessageBubblePadX)),
                                   int(pt(kMessageBubblePadY)));
        auto* text = plainLabel(questionText(message.content), Fonts::figtree(15), Palette::white, bubble);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        inside->addWidget(text);
        row->addWidget(bubble, 0, Qt::AlignRight);
        // A question ends here: steps or cards in its record are not drawn.
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kMessageAnswerGap)));
    // Steps go on one line with a spaced middle dot between them. A missing list and an empty one
    // both leave the line out, and with it the gap it would take.
    if (message.steps && !message.steps->isEmpty())
        column->addWidget(new AskSteps(message.steps->join(QStringLiteral(" \u00b7 ")), this));
    column->addWidget(new MarkdownView(message.content, {16, 25.6, Palette::ink}, this));
    // Holds a copy of the callback, since the rows are pressed long after the constructor's
    // parameter is gone. With an empty callback a press does nothing.
    const auto follow = [openLink](const std::optional<QString>& href) {
        if (openLink)
            openLink(href);
    };
    // value_or() returns a list that lives until the loop ends. References into a card are good
    // for its own pass, which is why the press handler below copies the href.
    for (const AssistantCard& card : message.cards.value_or(QList<AssistantCard>{})) {
        auto* cardBox = new QWidget(this);
        cardBox->setObjectName(QStringLiteral("card"));
        auto* cardColumn = new QVBoxLayout(cardBox);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        // The rows' own room above and below counts in the gap between their texts.
        cardColumn->setSpacing(int(pt(kMessageCardGap - 2 * kMessageRowRoom)));
        // Before scaling and rounding, rows lie 10 - 2 * 4 = 2 apart, and their own 4 below and 4
        // above bring the texts to 10. A title has no room below it, so the added 4 stands in for
        // it: 2 + 4 + 4 is 10 again.
        if (card.title) {
            cardColumn->addWidget(plainLabel(*card.title, Fonts::figtree(13, QFont::DemiBold), Palette::muted, cardBox));
            cardColumn->addSpacing(int(pt(kMessageRowRoom)));
        }
        const auto addRow = [&](const QString& label, const std::optional<QString>& sub,
                                const std::optional<QString>& href) {
            auto* row = new AskCardRow(label, sub, href, cardBox);
            // A missing href is passed on as well; it is for the receiver to ignore it.
            QObject::connect(row, &PlainPress::clicked, row, [follow, href] { follow(href); });
            cardColumn->addWidget(row);
        };
        // A card may carry a row of its own, a list of items or both; its own row comes first.
        if (card.label)
            addRow(*card.label, card.sub, card.href);
        for (const AssistantCardItem& item : card.items.value_or(QList<AssistantCardItem>{}))
            addRow(item.label, item.sub, item.href);
        column->addWidget(cardBox);
    }
}

// The rows hang under their card boxes and no list of them is kept, so the widget tree is searched
// at all depths. A question gives an empty list.
QList<AskCardRow*> AskMessageView::cardRows() const
{
    return findChildren<AskCardRow*>();
}

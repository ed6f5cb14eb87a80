/*
 * Builds the company screens' cards and their headings out of nested Qt layouts, with custom
 * painting for the count badge, the bar card and the tile of the empty state. Constructors do
 * nearly all the work: they place the parts once, and later calls only change a text or a count.
 * Widgets handed in by the caller are put into these layouts, which makes them children of the
 * card. Where a heading has controls beside it, a LeadTrailLayout decides whether the two share a
 * line.
 */
#include "ui/PmCard.h"

#include "ui/CardBackground.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/Palette.h"
#include "ui/SystemSymbol.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qreal kPmCardTitleSize = 14.5;          // card and bar titles
constexpr qreal kTitleTracking = -0.145;
constexpr qreal kTitleLineSpacing = 5.075;  // line height 1.35 × size
constexpr qreal kPmCardNoteSize = 11.5;
constexpr qreal kHeadSpacing = 8;
constexpr qreal kHeadBottom = 12;
constexpr qreal kBarSide = 16;
constexpr qreal kBarTopBottom = 13;
constexpr qreal kHeadLeastText = 240; // a section's sentence beside its buttons
constexpr qreal kBadgeMin = 20;
constexpr qreal kBadgePadding = 6;          // from two digits up
constexpr QColor kPmCardBadgeFill{0xF0, 0xF2, 0xF6};   // pale grey behind a count
constexpr QColor kEmptyTile{0xEA, 0xF1, 0xFB};   // pale blue behind an empty state's symbol
constexpr qreal kEmptyTileSide = 48;
constexpr qreal kEmptyTileRadius = 14;
constexpr qreal kEmptySymbolSize = 18;
constexpr qreal kEmptyTextMax = 460;

// Shared by PmCardHead and BarCard so that their titles match. The tracking is an absolute
// distance, not a percentage, so it goes through pt() like the other lengths.
KitText* cardTitle(const QString& title, QWidget* parent)
{
    QFont font = Fonts::figtree(kPmCardTitleSize, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, pt(kTitleTracking));
    KitText* text = kitLine(title, font, Palette::ink, parent);
    text->setLineSpacing(pt(kTitleLineSpacing));
    return text;
}

KitText* note(const QString& text, QWidget* parent)
{
    return kitLine(text, Fonts::figtree(kPmCardNoteSize), Palette::placeholder, parent);
}

// A fixed square that paints its symbol over a rounded fill. It has no setter, so the symbol stays
// as constructed.
class EmptyTile : public QWidget {
public:
    EmptyTile(const QString& symbol, QWidget* parent)
        : QWidget(parent), m_symbol(symbol)
    {
        setFixedSize(int(pt(kEmptyTileSide)), int(pt(kEmptyTileSide)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(rect(), pt(kEmptyTileRadius)), kEmptyTile);
        SystemSymbol::paint(painter, m_symbol, rect(), pt(kEmptySymbolSize), QFont::Medium, Palette::cobalt);
    }

private:
    QString m_symbol;
};
} // namespace

PmCardHead::PmCardHead(const QString& title, const std::optional<QString>& noteText, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, int(pt(kHeadBottom)));
    row->setSpacing(int(pt(kHeadSpacing)));
    row->addWidget(cardTitle(title, this), 0, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the trailing view next to the title and
    // pushes the note to the far end. It is added without a note too, so the title stays at the
    // left.
    row->addStretch(1);
    if (noteText)
        row->addWidget(note(*noteText, this), 0, Qt::AlignVCenter);
}

CountBadge::CountBadge(qint64 count, QWidget* parent)
    : QWidget(parent), m_count(count), m_text(QString::number(count))
{
    // The font comes first because sizeHint() on the next line measures m_text with it.
    setFont(Fonts::figtree(11.5, QFont::DemiBold));
    setFixedSize(sizeHint());
    setAccessibleName(m_text);
}

void CountBadge::setCount(qint64 count)
{
    if (count == m_count)
        return;
    m_count = count;
    m_text = QString::number(count);
    // The size is fixed, so it must be set again for each new text: going from 9 to 10 adds a
    // digit and the side padding.
    setFixedSize(sizeHint());
    setAccessibleName(m_text);
    update();
}

QSize CountBadge::sizeHint() const
{
    const qreal text = QFontMetricsF(font()).horizontalAdvance(m_text);
    const qreal padding = m_count >= 10 ? pt(kBadgePadding) : 0;
    // The minimum gives one digit its circle. With pt() taken as one to one, a 7 wide "8" stays at
    // 20, while a 14 wide "12" becomes 14 + 12 = 26.
    const qreal w = std::max(pt(kBadgeMin), text + 2 * padding);
    return QSize(int(std::ceil(w)), int(pt(kBadgeMin)));
}

void CountBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius gives a circle when the badge is square and round ends when it is
    // wider.
    const qreal r = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPmCardBadgeFill);
    painter.drawRoundedRect(QRectF(rect()), r, r);
    painter.setPen(Palette::muted);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

BarCard::BarCard(const QString& title, std::optional<qint64> count, const std::optional<QString>& noteText,
                 QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QWidget(this);
    // The margins sit on the widget, not on a layout, so they hold for whichever of the two
    // layouts below is installed in the bar.
    m_bar->setContentsMargins(int(pt(kBarSide)), int(pt(kBarTopBottom)), int(pt(kBarSide)), int(pt(kBarTopBottom)));
    auto* lead = new QWidget(m_bar);
    auto* row = new QHBoxLayout(lead);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(kHeadSpacing)));
    KitText* heading = cardTitle(title, lead);
    heading->setWrap(true);
    row->addWidget(heading, 1, Qt::AlignVCenter);
    if (count) {
        // m_badge stays null without a count, and setCount() relies on that.
        m_badge = new CountBadge(*count, lead);
        row->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    auto* trail = new QWidget(m_bar);
    auto* end = new QHBoxLayout(trail);
    end->setContentsMargins(0, 0, 0, 0);
    end->setSpacing(int(pt(kHeadSpacing)));
    if (noteText)
        end->addWidget(note(*noteText, trail), 0, Qt::AlignVCenter);
    if (trailing)
        end->addWidget(trailing, 0, Qt::AlignVCenter);
    if (noteText || trailing) {
        // The note and the trailing control go under the title when the bar cannot hold the title whole beside them.
        new LeadTrailLayout(lead, trail, lead->sizeHint().width(), pt(6), true, m_bar);
    } else {
        // Nothing was put into the trail in this branch, so no widget of the caller goes with it.
        // Left alive, it would be a stray child of the bar outside any layout.
        delete trail;
        auto* alone = new QHBoxLayout(m_bar);
        alone->setContentsMargins(0, 0, 0, 0);
        alone->addWidget(lead);
    }
    column->addWidget(m_bar);
    // Made without a parent; addLayout() below hands it to the column, so content always follows
    // the bar.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);
}

void BarCard::addContent(QWidget* widget)
{
    m_body->addWidget(widget);
}

void BarCard::setCount(qint64 count)
{
    // The cast holds because the constructor stores nothing but a CountBadge here.
    if (auto* badge = static_cast<CountBadge*>(m_badge))
        badge->setCount(count);
}

void BarCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath card = continuousRoundedRect(rect(), pt(kRadius));
    painter.fillPath(card, Palette::white);
    painter.save();
    // The clip keeps the ends of the bar's line inside the card's rounded shape.
    painter.setClipPath(card);
    // QRect::bottom() is one less than the true edge: a bar 46 high at the top has bottom 45, so
    // adding 1 and taking off the hairline puts the line on its last strip.
    painter.fillRect(QRectF(0, m_bar->geometry().bottom() + 1 - kHairline, width(), kHairline), Palette::line);
    painter.restore();
    // Only the border is wanted here, hence the transparent fill; drawn last, it covers the ends
    // of the line.
    dsCardBackground(painter, rect(), {Qt::transparent, Palette::line, pt(kRadius)});
}

SectionHeadRow::SectionHeadRow(const QString& text, const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent)
{
    m_text = kitWrapped(text, Fonts::figtree(13), Palette::muted, 3, this);
    auto* trail = new QWidget(this);
    // Under the sentence, a button that does not fit goes onto the next line.
    auto* buttons = new FlowLayout(trail, pt(8));
    for (QWidget* action : actions)
        buttons->addWidget(action);
    if (actions.isEmpty()) {
        // Takes the unused FlowLayout with it, so buttons must not be touched after this. Each
        // branch then installs exactly one layout on the row.
        delete trail;
        auto* alone = new QHBoxLayout(this);
        alone->setContentsMargins(0, 0, 0, 0);
        alone->addWidget(m_text);
    } else {
        // In a narrow column the buttons go under the sentence.
        new LeadTrailLayout(m_text, trail, pt(kHeadLeastText), pt(12), true, this);
    }
}

QString SectionHeadRow::text() const
{
    return m_text->text();
}

void SectionHeadRow::setText(const QString& text)
{
    m_text->setText(text);
}

PmEmpty::PmEmpty(const QString& symbol, const QString& title, const QString& text, const QList<QWidget*>& actions,
                 QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(CardLook::company(), 18, this);
    outer->addWidget(card);

    auto* inner = new QWidget(card);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(int(pt(12)), int(pt(28)), int(pt(12)), int(pt(28)));
    column->setSpacing(0);
    column->addWidget(new EmptyTile(symbol, inner), 0, Qt::AlignHCenter);
    column->addSpacing(int(pt(14)));
    // Both lines wrap, centred, in a narrow card.
    KitText* heading = kitWrapped(title, Fonts::figtree(16, QFont::DemiBold), Palette::ink, 0, inner);
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    column->addSpacing(int(pt(6)));
    m_sentence = kitWrapped(text, Fonts::figtree(13.5), Palette::muted, 3, inner);
    m_sentence->setAlignment(Qt::AlignHCenter);
    // The sentence has the only non-zero stretch, so it grows first, up to this maximum, and the
    // side stretches share the rest. In a row 600 wide, with pt() taken as one to one, it gets 460
    // with 70 on each side.
    m_sentence->setMaximumWidth(int(pt(kEmptyTextMax)));
    auto* sentenceRow = new QHBoxLayout;
    sentenceRow->addStretch(0);
    sentenceRow->addWidget(m_sentence, 1);
    sentenceRow->addStretch(0);
    column->addLayout(sentenceRow);
    column->addSpacing(int(pt(18)));
    // Side by side while they fit, else each under the one before, centred under the sentence.
    auto* buttons = new QWidget(inner);
    auto* flow = new FlowLayout(buttons, pt(8));
    flow->setCentred(true);
    for (QWidget* action : actions)
        flow->addWidget(action);
    // Added even with no actions, so the 18 of space above it stays.
    column->addWidget(buttons);
    card->addContent(inner);
}

void PmEmpty::setText(const QString& text)
{
    m_sentence->setText(text);
}

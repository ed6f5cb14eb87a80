/*
 * Paints and assembles the small widgets that the board pack editor's cards are made of, and tests
 * whether a link is a web address. The presses leave clicking to PlainPress and add their own
 * painting, size and accessible name. buildPackListCard() puts one such press into a list frame
 * and hands back pointers to the parts, which the caller goes on to fill. Measuring and painting
 * share the same constants and font helpers, so a change to one of those reaches both.
 */
#include "board/packs/views/BoardPackParts.h"

#include "board/packs/BoardPackTexts.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kPackHeadPadding = 11;  // head button: left and right
constexpr qreal kPackHeadHeight = 32;
constexpr qreal kPackHeadGap = 5;       // icon to title
constexpr qreal kPackHeadIcon = 14;
constexpr qreal kPackChipSide = 9;
constexpr qreal kPackTileRadius = 8;

// Text papers leave the switch and share the last return, which also gives a colour to a value
// that matches no case.
QColor paperKindColour(boardpack::PaperKind kind)
{
    switch (kind) {
    case boardpack::PaperKind::pdf:
        return Palette::danger;
    case boardpack::PaperKind::document:
        return Palette::cobalt;
    case boardpack::PaperKind::sheet:
        return Palette::status::good;
    case boardpack::PaperKind::slides:
        return Palette::board::paperSlides;
    case boardpack::PaperKind::image:
        return Palette::violet;
    case boardpack::PaperKind::text:
        break;
    }
    return Palette::board::paperText;
}

// Used by both sizeHint() and paintContent(): with two different fonts the title would no longer
// fit the width measured for it.
QFont packHeadFont()
{
    return Fonts::figtree(12.5, QFont::Medium);
}
QFont packTileFont()
{
    QFont font = Fonts::figtree(10, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return font;
}
} // namespace

CardHeadButton::CardHeadButton(DSIconName icon, const QString& title, QWidget* parent)
    : PlainPress(parent), m_icon(icon), m_title(title)
{
    setAccessibleName(title);
    pointingHandOnHover(this);
}

QSize CardHeadButton::sizeHint() const
{
    // The fixed parts take 2 * 11 + 14 + 5 = 41. A title measuring 50.3 makes 91.3, rounded up to
    // 92 so that its last letter is not cut.
    const qreal text = QFontMetricsF(packHeadFont()).horizontalAdvance(m_title);
    return QSize(int(std::ceil(2 * kPackHeadPadding + kPackHeadIcon + kPackHeadGap + text)), int(kPackHeadHeight));
}

QRectF CardHeadButton::titleRect() const
{
    // The title starts at 11 + 14 + 5 = 30 and stops 11 before the right edge: a button 100 wide
    // leaves it 59. Below 41 the width is held at 0 instead of turning negative.
    const qreal left = kPackHeadPadding + kPackHeadIcon + kPackHeadGap;
    return QRectF(left, 0, std::max<qreal>(0, width() - left - kPackHeadPadding), height());
}

void CardHeadButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF icon(kPackHeadPadding, (height() - kPackHeadIcon) / 2, kPackHeadIcon, kPackHeadIcon);
    QPen pen(Palette::muted, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // This pen strokes the icon and then also colours the title, as drawText() takes its colour
    // from the pen.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(dsIconShape(m_icon, icon));
    painter.setFont(packHeadFont());
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, m_title);
}

TextChip::Look packChip(QColor ink, QColor fill)
{
    return {ink, fill, kPackChipSide};
}

KindTile::KindTile(const QString& mime, QWidget* parent) : QWidget(parent)
{
    // The tag and the colour come from one lookup, made once here; a tile for another file type
    // has to be a new tile.
    const boardpack::KindTag kind = boardpack::fileKindTag(mime);
    m_tag = kind.tag;
    m_fill = paperKindColour(kind.kind);
    setAccessibleName(m_tag);
    setFixedSize(sizeHint());
}

void KindTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), kPackTileRadius, kPackTileRadius);
    // The tile is filled without a pen to have no outline; the text needs one again.
    painter.setPen(Palette::white);
    painter.setFont(packTileFont());
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_tag);
}

PackListCard buildPackListCard(QWidget* card, const PackListCardTexts& texts)
{
    // The layout is installed on the card itself, so the card must not have a layout yet. The
    // widgets made below belong to their Qt parents, and the returned struct holds plain pointers
    // that are valid as long as the card's content is.
    auto* host = new QVBoxLayout(card);
    host->setContentsMargins(0, 0, 0, 0);
    PackListCard frame{};
    frame.content = new QWidget(card);
    host->addWidget(frame.content);
    auto* column = new QVBoxLayout(frame.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(texts.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, frame.content), 1);
    frame.add = new CardHeadButton(DSIconName::plus, texts.addLabel, frame.content);
    frame.add->setObjectName(texts.addName);
    head->addWidget(frame.add);
    column->addLayout(head);
    column->addSpacing(12);
    // Nothing is hidden here: showing the intro or the error parts according to the list's state
    // is up to the caller.
    frame.intro = kitWrapped(texts.intro, Fonts::figtree(13), Palette::muted, 3, frame.content);
    column->addWidget(frame.intro);
    frame.rows = new QVBoxLayout;
    frame.rows->setContentsMargins(0, 0, 0, 0);
    frame.rows->setSpacing(texts.rowSpacing);
    column->addLayout(frame.rows);
    // The gap is a widget and not layout spacing, so that it can be hidden together with the error
    // line.
    frame.errorGap = new QWidget(frame.content);
    frame.errorGap->setFixedHeight(8);
    column->addWidget(frame.errorGap);
    frame.errorLine = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, frame.content);
    frame.errorLine->setObjectName(texts.errorName);
    column->addWidget(frame.errorLine);
    return frame;
}

bool isWebLink(const QUrl& url)
{
    // A relative link has an empty scheme and fails, as does a mailto link; an http link that
    // names no host fails on the last test.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

#include "ui/SystemSymbol.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
constexpr qreal kPackArrowPoints = 12;
constexpr qreal kPackArrowDisabledOpacity = 0.3;
} // namespace

ArrowButton::ArrowButton(bool up, QWidget* parent) : PlainPress(parent), m_up(up)
{
    setAccessibleName(up ? QStringLiteral("Move up") : QStringLiteral("Move down"));
    setFixedSize(sizeHint());
    pointingHandOnHover(this);
}

void ArrowButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kPackArrowDisabledOpacity);
    QPen pen(Palette::muted, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The chevron's box is 12 * 1.2 = 14.4 a side, which leaves (30 - 14.4) / 2 = 7.8 around it in
    // the 30-point square.
    const qreal side = kPackArrowPoints * 1.2;
    if (m_up) {
        // The down chevron turned over.
        painter.translate(0, height());
        // With the origin moved to the bottom edge, negating y maps it to height - y: 10 lands on
        // 20 in a button 30 high. Without the move the chevron would be drawn above the widget.
        painter.scale(1, -1);
    }
    painter.drawPath(dsIconShape(DSIconName::chevronDown, QRectF((width() - side) / 2, (height() - side) / 2, side, side)));
}

void ArrowButton::changeEvent(QEvent* event)
{
    // paintContent() picks its opacity from isEnabled(), so a change of that state asks for a new
    // painting once the base class has handled the event.
    PlainPress::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

TextPress::TextPress(const QString& text, const QFont& font, const QColor& color, QWidget* parent) : PlainPress(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_text = kitWrapped(text, font, color, 0, this);
    // The label covers the whole press; letting the mouse through makes clicks on the words reach
    // the press.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pointingHandOnHover(this);
}

QString TextPress::text() const { return m_text->text(); }
void TextPress::setText(const QString& text)
{
    // The accessible name follows the words, and updateGeometry() makes the parent layout ask for
    // the size again, since new text may wrap onto a different number of lines.
    m_text->setText(text);
    setAccessibleName(text);
    updateGeometry();
}
// The sizes are the label's own. That holds because the layout's margins are 0; margins added
// there would have to be added here and in both hints.
int TextPress::heightForWidth(int width) const { return m_text->heightForWidth(width); }
QSize TextPress::sizeHint() const { return m_text->sizeHint(); }
QSize TextPress::minimumSizeHint() const { return m_text->minimumSizeHint(); }

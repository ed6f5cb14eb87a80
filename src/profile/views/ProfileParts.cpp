/*
 * Builds the parts of the profile screens: a settings row that paints itself, a titled sub-page
 * frame, and small factories for panels, buttons, links and switch rows. The row's setters store a
 * value, recheck the tooltip where it can change and ask for a repaint; paintContent then draws
 * from the stored state. The tooltip check and the painting work out the same layout separately,
 * so a change to one must be made in the other.
 */
#include "profile/views/ProfileParts.h"

#include "ui/BackLink.h"
#include "ui/Card.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/GridGlyph.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kProfileRowPadX = 16;
constexpr qreal kProfileRowGap = 14;
constexpr qreal kProfileTile = 32;
constexpr qreal kProfileTileRadius = 9;
constexpr qreal kProfileTileGlyph = 17;
constexpr qreal kProfileChevron = 16;
constexpr qreal kProfilePanelWidth = 560;
constexpr qreal kProfileRedHeight = 48;
constexpr qreal kProfileRedSize = 16;
constexpr qreal kProfileDimmed = 0.6; // a text button while disabled

} // namespace

// The strings are SVG path data that paintContent strokes inside the tile; one picture may need
// several paths. With no default case a compiler can warn about an Icon that lacks a picture, and
// a value outside the enum ends in an empty list.
QStringList ProfileRow::paths(Icon icon)
{
    switch (icon) {
    case Icon::Building:
        return {"M4 21h16M6 21V5a1 1 0 0 1 1-1h7a1 1 0 0 1 1 1v16M15 9h3a1 1 0 0 1 1 1v11"};
    case Icon::File:
        return {"M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z", "M14 3v5h5"};
    case Icon::Calendar:
        return {"M6 5h12a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2z", "M4 10h16M9 3v4M15 3v4"};
    // A circle is written as two half arcs, since an SVG arc that ends where it starts draws
    // nothing: from x 5.5 it goes 7 right, then 7 back.
    case Icon::Team:
        return {"M5.5 8a3.5 3.5 0 1 0 7 0a3.5 3.5 0 1 0 -7 0", "M2.5 20a6.5 6.5 0 0 1 13 0M17 8v6M14 11h6"};
    case Icon::Bell:
        return {"M6 16V11a6 6 0 0 1 12 0v5l2 2H4zM10 21h4"};
    case Icon::Lock:
        return {"M7 11h10a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2z", "M8 11V7a4 4 0 0 1 8 0v4"};
    case Icon::Gear:
        return {"M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0",
                "M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1"};
    case Icon::Help:
        return {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0", "M9.5 9a2.5 2.5 0 0 1 5 0c0 1.7-2.5 2-2.5 4M12 17h.01"};
    case Icon::Org:
        return {"M9 8a3 3 0 1 0 6 0a3 3 0 1 0 -6 0", "M5 20a7 7 0 0 1 14 0", "M3 11h3M18 11h3"};
    }
    return {};
}

ProfileRow::ProfileRow(Icon icon, QColor tone, const QString& label, QWidget* parent)
    : PlainPress(parent)
    , m_icon(icon)
    , m_tone(tone)
    , m_label(label)
{
    setAccessibleName(label);
    setFixedHeight(int(pt(kHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &PlainPress::hoveredChanged, this, [this] { update(); });
}

// The teal flag is stored anew on each call, so a call that leaves it out turns the line back to
// muted. Passing no sub line also empties the accessible description.
void ProfileRow::setSub(const std::optional<QString>& sub, bool teal)
{
    m_sub = sub;
    m_subTeal = teal;
    setAccessibleDescription(sub.value_or(QString()));
    updateToolTip();
    update();
}

void ProfileRow::setValue(const std::optional<QString>& value)
{
    m_value = value;
    updateToolTip();
    update();
}

QSize ProfileRow::sizeHint() const
{
    return QSize(int(pt(320)), int(pt(kHeight)));
}

// The text stops 8 before the value or, without one, the chevron: the gap of 14 already taken off
// is given back and 8 taken instead. If pt() changes nothing, a row 320 wide has right = 274 and
// left = 62, which gives 274 - 8 + 14 - 62 = 218: text runs from 62 to 280 and the chevron starts
// at 288. A value 60 wide leaves 218 - 74 = 144. The floor of 0 keeps a narrow row from giving a
// negative width.
qreal ProfileRow::textRoom() const
{
    const qreal left = pt(kProfileRowPadX) + pt(kProfileTile) + pt(kProfileRowGap);
    qreal right = width() - pt(kProfileRowPadX) - pt(kProfileChevron) - pt(kProfileRowGap);
    if (m_value)
        right -= QFontMetricsF(Fonts::figtree(14, QFont::DemiBold)).horizontalAdvance(*m_value) + pt(kProfileRowGap);
    return qMax<qreal>(0, right - pt(8) + pt(kProfileRowGap) - left);
}

// Label and sub line are centred as one block. With text heights of 19 and 16 in a row of 56,
// subHeight is 17 with its gap of 1, top is (56 - 19 - 17) / 2 = 10 and the sub line starts at 30.
ProfileRow::Laid ProfileRow::laidOut() const
{
    Laid laid;
    const qreal right = width() - pt(kProfileRowPadX) - pt(kProfileChevron) - pt(kProfileRowGap);
    if (m_value) {
        const qreal w = QFontMetricsF(Fonts::figtree(14, QFont::DemiBold)).horizontalAdvance(*m_value);
        laid.value = QRectF(right - w, 0, w + 1, height());
    }
    const qreal left = pt(kProfileRowPadX) + pt(kProfileTile) + pt(kProfileRowGap);
    const qreal textWidth = textRoom();
    const qreal labelHeight = QFontMetricsF(Fonts::figtree(16)).height();
    const qreal subHeight = m_sub ? pt(1) + QFontMetricsF(Fonts::figtree(13, QFont::DemiBold)).height() : 0;
    const qreal top = (height() - labelHeight - subHeight) / 2;
    laid.label = QRectF(left, top, textWidth, labelHeight);
    if (m_sub)
        laid.sub = QRectF(left, top + labelHeight + pt(1), textWidth, subHeight - pt(1));
    return laid;
}

// Gives both lines even when just one is cut, and clears the tip once both fit. The result depends
// on the current width, so a resize has to run it too.
void ProfileRow::updateToolTip()
{
    const Laid laid = laidOut();
    const bool cut = QFontMetricsF(Fonts::figtree(16)).horizontalAdvance(m_label) > laid.label.width()
        || (m_sub && QFontMetricsF(Fonts::figtree(13, QFont::DemiBold)).horizontalAdvance(*m_sub) > laid.sub.width());
    const QString tip = cut ? plainToolTip(m_sub ? m_label + u'\n' + *m_sub : m_label) : QString();
    if (tip != toolTip())
        setToolTip(tip);
}

void ProfileRow::resizeEvent(QResizeEvent* event)
{
    PlainPress::resizeEvent(event);
    updateToolTip();
}

// Paints back to front: background, top rule, tile, glyph, chevron, value and text. The focus ring
// comes last, or the fill would cover it.
void ProfileRow::paintContent(QPainter& painter)
{
    const QRectF frame = rect();
    painter.fillRect(frame, isHovered() ? Palette::canvas : Palette::white);
    painter.fillRect(QRectF(0, 0, width(), pt(1)), Palette::fill);
    const QRectF tile(pt(kProfileRowPadX), (height() - pt(kProfileTile)) / 2, pt(kProfileTile), pt(kProfileTile));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(tile, pt(kProfileTileRadius)), m_tone);
    painter.restore();
    const qreal inset = (pt(kProfileTile) - pt(kProfileTileGlyph)) / 2;
    strokeGridPaths(painter, tile.adjusted(inset, inset, -inset, -inset), paths(m_icon), Palette::white);

    const qreal chevronLeft = width() - pt(kProfileRowPadX) - pt(kProfileChevron);
    paintDSIcon(painter, DSIconName::chevronRight, QPointF(chevronLeft, (height() - pt(kProfileChevron)) / 2),
                pt(kProfileChevron), 2, Palette::muted);
    qreal right = chevronLeft - pt(kProfileRowGap);
    if (m_value) {
        const QFont valueFont = Fonts::figtree(14, QFont::DemiBold);
        const qreal w = QFontMetricsF(valueFont).horizontalAdvance(*m_value);
        painter.setFont(valueFont);
        painter.setPen(Palette::muted);
        // The extra pixel of width leaves room for rounding in the measured text.
        painter.drawText(QRectF(right - w, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, *m_value);
        right -= w + pt(kProfileRowGap);
    }
    const qreal left = tile.right() + pt(kProfileRowGap);
    const qreal textWidth = textRoom();
    const QFont labelFont = Fonts::figtree(16);
    const QFont subFont = Fonts::figtree(13, QFont::DemiBold);
    const qreal labelHeight = QFontMetricsF(labelFont).height();
    const qreal subHeight = m_sub ? pt(1) + QFontMetricsF(subFont).height() : 0;
    const qreal top = (height() - labelHeight - subHeight) / 2;
    painter.setFont(labelFont);
    painter.setPen(Palette::ink);
    painter.drawText(QRectF(left, top, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, textWidth));
    if (m_sub) {
        painter.setFont(subFont);
        painter.setPen(m_subTeal ? Palette::teal : Palette::muted);
        painter.drawText(QRectF(left, top + labelHeight + pt(1), textWidth, subHeight - pt(1)),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(subFont).elidedText(*m_sub, Qt::ElideRight, textWidth));
    }
    paintFocusRing(painter, frame.adjusted(2, 2, -2, -2), pt(8));
}

// Takes over the content widget, which is reparented here and deleted with the page, so it must
// not be null. The page does not navigate itself; it passes the link's click on as back().
ProfileSubPage::ProfileSubPage(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_back(new BackLink(QStringLiteral("Profile"), BackLink::page(true), this))
    , m_title(title)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_back, 0, Qt::AlignLeft);
    column->addSpacing(int(pt(8)));
    QFont titleFont = Fonts::figtree(32, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(-0.32));
    column->addWidget(kitWrapped(title, titleFont, Palette::ink, 0, this));
    column->addSpacing(int(pt(24)));
    content->setParent(this);
    column->addWidget(content);
    column->addStretch(1);
    connect(m_back, &PlainPress::clicked, this, &ProfileSubPage::back);
}

// Sets up the layout the card already has; callers add their own widgets to card->body(). A
// heading that is present but empty still takes the first branch and adds its line.
Card* profilePanel(const std::optional<QString>& heading, QWidget* parent)
{
    auto* card = new Card(CardLook::company(), 0, parent);
    QVBoxLayout* column = card->body();
    if (heading) {
        column->setContentsMargins(int(pt(23)), int(pt(21)), int(pt(23)), int(pt(7)));
        column->setSpacing(0);
        QFont font = Fonts::figtree(12, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, pt(0.6));
        column->addWidget(kitLine(heading->toUpper(), font, Palette::muted, card));
        column->addSpacing(int(pt(2)));
    } else {
        column->setContentsMargins(int(pt(21)), int(pt(21)), int(pt(21)), int(pt(21)));
        column->setSpacing(int(pt(14)));
        card->setMaximumWidth(int(pt(kProfilePanelWidth)));
    }
    return card;
}

LineButton* redButton(const QString& title, QWidget* parent)
{
    return new LineButton(title, {.navy = true, .height = kProfileRedHeight, .size = kProfileRedSize, .danger = true},
                          parent);
}

TextLink* profileTextLink(const QString& title, QColor color, QWidget* parent)
{
    return profileTextLink(title, color, Fonts::figtree(15, QFont::DemiBold), parent);
}

TextLink* profileTextLink(const QString& title, QColor color, const QFont& font, QWidget* parent)
{
    QColor dimmed = color;
    // setAlphaF replaces the alpha and does not multiply it, so a colour that is already
    // translucent also ends at 0.6.
    dimmed.setAlphaF(kProfileDimmed);
    return new TextLink(title, {font, color, 2, dimmed, false, QAccessible::Button}, parent);
}

// The row becomes the switch's parent and so deletes it. The words are separate widgets, so the
// switch needs the title as its own accessible name.
QWidget* profileSwitchRow(const QString& title, const QString& line, DSSwitch* toggle, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(pt(12)));
    auto* words = new QVBoxLayout;
    words->setSpacing(int(pt(2)));
    words->addWidget(kitWrapped(title, Fonts::figtree(15, QFont::Bold), Palette::ink, 0, row));
    words->addWidget(kitWrapped(line, Fonts::figtree(13), Palette::muted, 0, row));
    layout->addLayout(words, 1);
    toggle->setParent(row);
    toggle->setTint(Palette::switchOn);
    toggle->setAccessibleName(title);
    // Top alignment keeps the switch level with the title when the line below wraps.
    layout->addWidget(toggle, 0, Qt::AlignTop);
    return row;
}

/*
 * Builds the pressable controls, chips, rows and ruled card that a minutes dialog is put together
 * from. The pressable ones derive from PlainPress and draw themselves in paintContent, reading
 * colours and sizes fixed at construction plus a little changeable state. Setters for painted
 * state compare before they store, so an unchanged value costs no repaint. The chips and rows that
 * contain buttons don't act on a click but pass it on through their own removeClicked or
 * upClicked, leaving the owner to change its data and then call setRow, or clear and addRow, to
 * show the result.
 */
#include "minutes/generation/views/GetMinutesParts.h"

#include "platform/SetIfChanged.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kIconGap = 6; // icon to title in a pill
constexpr qreal kDisabledOpacity = 0.5;
} // namespace

// The position badge of a source row.
class PositionBadge : public QWidget {
public:
    PositionBadge() { setFixedSize(24, 24); }
    void setPosition(int position)
    {
        // Repaints only when the number's text differs, so refreshing rows that kept their place
        // costs nothing.
        if (setIfChanged(m_text, QString::number(position)))
            update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::cobaltSoft);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Palette::cobalt);
        painter.setFont(Fonts::figtree(12, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

TextChip::Look sourceTag(QColor ink, QColor fill)
{
    return {.ink = ink, .fill = fill, .side = 10, .height = 24, .capsule = true};
}

PillButton::PillButton(const QString& title, PillStyle style, QWidget* parent)
    : PlainPress(parent)
    , m_title(title)
    , m_style(std::move(style))
{
    setAccessibleName(title);
    // Read from m_style, since the style parameter has already been moved from. A set width makes
    // the pill rigid; without one the layout may stretch or squeeze it around sizeHint. The height
    // is fixed either way.
    setSizePolicy(m_style.width ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PillButton::setTitle(const QString& title)
{
    if (!setIfChanged(m_title, title))
        return;
    setAccessibleName(title);
    // The hint depends on the title, so the layout has to ask for it again; update() alone would
    // draw the new text in the old width.
    updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    const qreal text = QFontMetricsF(m_style.font).horizontalAdvance(m_title);
    // The gap counts only between an icon and a title, so an icon-only pill stays centred. With a
    // 16 px icon, a 60 px title and padding 14 the width is 60 + 22 + 28 = 110. paintContent
    // repeats this sum, and the two must stay in step.
    const qreal icon = m_style.icon ? m_style.iconSize + (m_title.isEmpty() ? 0 : kIconGap) : 0;
    const qreal width = m_style.width.value_or(text + icon + 2 * m_style.padding);
    return QSizeF(width, m_style.height).toSize();
}

void PillButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    PlainPress::changeEvent(event);
}

void PillButton::paintContent(QPainter& painter)
{
    // Multiplies the opacity already set on the painter, so fill, border, icon, text and focus
    // ring all fade together.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * kDisabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 px border, centred on its path, lies wholly inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_style.border.alpha() ? QPen(m_style.border, 1) : Qt::NoPen);
    painter.setBrush(m_style.fill);
    painter.drawRoundedRect(box, m_style.radius, m_style.radius);

    painter.setFont(m_style.font);
    const qreal textWidth = QFontMetricsF(m_style.font).horizontalAdvance(m_title);
    const qreal icon = m_style.icon ? m_style.iconSize + (m_title.isEmpty() ? 0 : kIconGap) : 0;
    // Icon, gap and title are centred as one block: in a pill 120 wide with a 60 px title and 22
    // for icon and gap, the icon starts at 19 and the title at 41.
    qreal x = (width() - textWidth - icon) / 2;
    if (m_style.icon) {
        paintDSIcon(painter, *m_style.icon, QPointF(x, (height() - m_style.iconSize) / 2), m_style.iconSize, 2,
                    m_style.text);
        x += icon;
    }
    painter.setPen(m_style.text);
    // The extra pixel gives the fractional text width some slack, so rounding doesn't cut the last
    // letter.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    if (showsFocus())
        paintFocusRing(painter, box, m_style.radius);
}

FormatChip::FormatChip(const QString& title, const QString& line, QWidget* parent) : PlainPress(parent)
{
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    column->addWidget(kitLine(title, Fonts::figtree(16, QFont::Medium), Palette::ink));
    column->addWidget(kitLine(line, Fonts::figtree(12), Palette::muted));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FormatChip::setSelected(bool selected)
{
    if (!setIfChanged(m_selected, selected))
        return;
    update();
}

void FormatChip::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = m_selected ? 1.5 : 1;
    // The inset is half the pen, 0.75 when selected and 0.5 otherwise, so the thicker outline
    // grows inwards and the chip keeps its size. That is why setSelected needs only a repaint.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(m_selected ? Palette::cobalt : Palette::line, pen));
    painter.setBrush(m_selected ? Palette::cobaltSoft : Palette::white);
    painter.drawRoundedRect(box, 12, 12);
    if (showsFocus())
        paintFocusRing(painter, box, 12);
}

SquareIconButton::SquareIconButton(DSIconName icon, qreal iconSize, QColor color, qreal side, const QString& help,
                                   QWidget* parent)
    : PlainPress(parent)
    , m_icon(icon)
    , m_iconSize(iconSize)
    , m_color(color)
    , m_side(side)
{
    setToolTip(help);
    setAccessibleName(help);
    // The button never stretches, which lets paintContent centre the icon from m_side alone: 18 in
    // 36 starts at 9.
    setFixedSize(sizeHint());
}

QSize SquareIconButton::sizeHint() const
{
    return QSizeF(m_side, m_side).toSize();
}

void SquareIconButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal at = (m_side - m_iconSize) / 2;
    paintDSIcon(painter, m_icon, QPointF(at, at), m_iconSize, 2, m_color);
    if (showsFocus())
        paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

InstructionChip::InstructionChip(const QString& line, QWidget* parent)
    : RoundedBlock(Look{.fill = Palette::ink, .capsule = true}, parent)
    , m_line(line)
    , m_text(kitLine(line, Fonts::figtree(13, QFont::Medium), Palette::white))
    , m_remove(new SquareIconButton(DSIconName::close, 14, Palette::disabled, 24, QStringLiteral("Remove instruction")))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 4, 6, 4);
    row->setSpacing(4);
    row->addWidget(m_text, 1);
    row->addWidget(m_remove);
    setFixedHeight(32);
    setToolTip(plainToolTip(line)); // the whole line, where the chip cuts it short
    connect(m_remove, &PlainPress::clicked, this, &InstructionChip::removeClicked);
}

QSize InstructionChip::sizeHint() const
{
    // Adds up the constructor's row: left margin, text, spacing, button, right margin. A 100 px
    // text gives 148. Change these numbers together with the margins, spacing and button size
    // there.
    return QSize(14 + m_text->sizeHint().width() + 4 + 24 + 6, 32);
}

SourceRowView::SourceRowView(bool thisMeeting, bool removable, QWidget* parent)
    : QWidget(parent)
    , m_badge(new PositionBadge)
    , m_name(kitLine(QString(), Fonts::figtree(15, QFont::Medium), Palette::ink))
    , m_detail(kitLine(QString(), Fonts::figtree(13), Palette::muted))
    , m_up(new SquareIconButton(DSIconName::moveUp, 18, Palette::muted, 36, QStringLiteral("Move up")))
{
    setMinimumHeight(56);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(14, 8, 8, 8);
    line->setSpacing(12);
    line->addWidget(m_badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    if (thisMeeting) {
        auto* label = new TextChip(QStringLiteral("This meeting"), sourceTag(Palette::inkSoft, Palette::fillSoft));
        // Lets mouse events over the tag reach the row beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label);
    }
    // Both buttons are of the same class, so the object names are what tells them apart in a child
    // search.
    m_up->setObjectName(QStringLiteral("moveUp"));
    connect(m_up, &PlainPress::clicked, this, &SourceRowView::upClicked);
    line->addWidget(m_up);
    if (removable) {
        m_remove = new SquareIconButton(DSIconName::close, 16, Palette::muted, 36, QStringLiteral("Remove"));
        m_remove->setObjectName(QStringLiteral("remove"));
        connect(m_remove, &PlainPress::clicked, this, &SourceRowView::removeClicked);
        line->addWidget(m_remove);
    }
}

// Positions count from 1. An empty detail hides its label, so the name doesn't share the height
// with a blank line.
void SourceRowView::setRow(int position, const QString& name, const QString& detail)
{
    m_badge->setPosition(position);
    m_name->setText(name);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    // At the top it has no Move up: the focus its last press left there stays in the row.
    if (position == 1 && m_up->hasFocus() && m_remove)
        m_remove->setFocus(Qt::TabFocusReason);
    m_up->setVisible(position > 1);
}

RuledCard::RuledCard(qreal radius, QColor rule, QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, radius, parent)
    , m_rule(rule)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1); // the rule between rows
}

void RuledCard::addRow(QWidget* row)
{
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
}

// Takes the items out until the layout is empty, so rowCount is 0 on return. The widgets are
// hidden at once but deleted only from the event loop, because the call may come from a click on a
// button inside one of these rows. Pointers to the old rows must not be kept after this.
void RuledCard::clear()
{
    while (QLayoutItem* item = layout()->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, which is separate from its widget and has to be freed
        // here.
        delete item;
    }
}

int RuledCard::rowCount() const
{
    return layout()->count();
}

void RuledCard::paintEvent(QPaintEvent* event)
{
    RoundedBlock::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_rule);
    // Starts at the second row, so a card with one row or none has no rule.
    for (int i = 1; i < layout()->count(); ++i) {
        // The row below the gap. If the first row covers y 0 to 55, the spacing leaves y 56 free
        // and the next row's top is 57, so the rule is drawn at 56. It stops 1 px short of each
        // side to leave the card's outline whole.
        const QRect above = layout()->itemAt(i)->geometry();
        painter.drawRect(QRect(1, above.top() - 1, width() - 2, 1));
    }
}

/*
 * Draws a combo box by hand and keeps two kinds of change apart. A user's choice arrives as
 * activated and leaves as picked with the entry's value, while setEntries and setValue work with
 * signals blocked. Painting and the tooltip both take their width from textRoom, so the tooltip
 * appears just when the drawn text is cut.
 */
#include "ui/FormMenu.h"

#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QPainter>
#include <algorithm>

FormMenu::FormMenu(QWidget* parent) : QComboBox(parent)
{
    setFixedHeight(int(pt(kHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(Fonts::figtree(14));
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT picked(itemData(index).toString()); });
    connect(this, &QComboBox::currentIndexChanged, this, &FormMenu::updateToolTip);
}

FormMenu::FormMenu(const QList<QPair<QString, QString>>& options, const QString& value, QWidget* parent)
    : FormMenu(parent)
{
    // The first entry added to an empty combo box becomes current by itself; setValue below
    // replaces that with the wanted value or with none.
    for (const auto& [id, label] : options)
        addItem(label, id);
    setValue(value);
}

void FormMenu::setEntries(const QList<Entry>& entries)
{
    // Read before clear(), which loses the current entry; setValue then looks it up among the new
    // ones.
    const QString current = value();
    const QSignalBlocker block(this);
    clear();
    for (const Entry& entry : entries)
        addItem(entry.label, entry.value);
    setValue(current);
}

void FormMenu::setValue(const QString& value)
{
    const QSignalBlocker block(this);
    setCurrentIndex(findData(value));
    // The blocked currentIndexChanged cannot refresh the tooltip, so it is done by hand.
    updateToolTip();
    update();
}

QString FormMenu::value() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void FormMenu::choose(const QString& value)
{
    const int index = findData(value);
    if (index < 0)
        return;
    setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which is what picked hangs on.
    Q_EMIT activated(index);
}

namespace {
constexpr qreal kMenuLeft = 6 + 8; // the frame's padding and the text's inset
constexpr qreal kMenuChevron = 14;
constexpr qreal kMenuChevronGap = 8;
} // namespace

QRectF FormMenu::textRoom() const
{
    const qreal left = pt(kMenuLeft);
    // With pt() taken as one to one, a width of 200 gives left 14, right 172 and a room of 150.
    const qreal right = width() - left - pt(kMenuChevron);
    return QRectF(left, 0, std::max<qreal>(0, right - left - pt(kMenuChevronGap)), height());
}

void FormMenu::updateToolTip()
{
    const QString text = currentText();
    const bool cut = QFontMetricsF(font()).horizontalAdvance(text) > textRoom().width();
    setToolTip(cut ? plainToolTip(text) : QString());
}

void FormMenu::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void FormMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    dsCardBackground(painter, frame, {Palette::white, hasFocus() ? Palette::cobalt : Palette::line, pt(10)});
    const qreal chevron = pt(kMenuChevron);
    const qreal right = frame.width() - pt(kMenuLeft) - chevron;
    const QRectF room = textRoom();
    painter.setPen(Palette::ink);
    painter.setFont(font());
    const QFontMetricsF metrics(font());
    // drawText takes the baseline: in a height of 42, a font 18 high with ascent 14 starts at 12
    // and sits on 26.
    painter.drawText(QPointF(room.left(), (frame.height() - metrics.height()) / 2 + metrics.ascent()),
                     metrics.elidedText(currentText(), Qt::ElideRight, room.width()));
    paintDSIcon(painter, DSIconName::chevronDown, QPointF(right, (frame.height() - chevron) / 2), chevron, 2,
                Palette::muted);
}

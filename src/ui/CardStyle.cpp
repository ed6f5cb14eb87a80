/*
 * Builds the pieces of a page: header, symbol tile, card title, empty state, error line, scrolling
 * page and one or two columns. Text goes through adaptiveText(), which gives a label its light and
 * dark colours; symbols and backgrounds are painted by the widgets themselves, which resolve their
 * colours at each paint. Sizes are kept in design points and pass through pt() where they are
 * used. Page and Columns keep a stretch at the end of their layouts, and their add methods insert
 * before it.
 */
#include "ui/CardStyle.h"

#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/SystemSymbol.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace AP = AdaptivePalette;

namespace {
constexpr qreal kCardStyleErrorSize = 12.5;
constexpr qreal kErrorGap = 5;         // symbol to message

KitText* adaptiveText(const QString& text, const QFont& font, const AdaptiveColor& color, bool wrap, QWidget* parent)
{
    // The light colour is only the label's starting value; setAdaptiveColor() then hands it the
    // pair.
    KitText* label = wrap ? kitWrapped(text, font, color.light, 0, parent) : kitLine(text, font, color.light, parent);
    label->setAdaptiveColor(color);
    return label;
}

} // namespace

PageHeader::PageHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(12)));
    auto* column = new QVBoxLayout;
    // Kept so that setSubtitle() can still add the line to a header built without one.
    m_column = column;
    column->setSpacing(int(pt(4)));
    KitText* heading = adaptiveText(title, Fonts::outfit(28, QFont::Bold), AP::appText, true, this);
    column->addWidget(heading);
    setSubtitle(subtitle);
    row->addLayout(column, 1);
    if (!trailing)
        return;
    // The row lines up on the first text baseline: whichever side's baseline sits higher is moved down to the
    // other's. Kit buttons centre their one line of text in their frame.
    const QFontMetricsF trailingMetrics(trailing->font());
    const qreal trailingBaseline =
        (trailing->sizeHint().height() - trailingMetrics.height()) / 2 + trailingMetrics.ascent();
    // Positive when the title's baseline is the lower one. A trailing view 36 high with a font of
    // height 18 and ascent 14 has its baseline at 9 + 14 = 23: a title ascent of 28 moves the view
    // down by 5, one of 20 moves the title column down by 3.
    const int shift = qRound(QFontMetricsF(heading->font()).ascent() - trailingBaseline);
    column->setContentsMargins(0, std::max(0, -shift), 0, 0);
    auto* side = new QVBoxLayout;
    side->setContentsMargins(0, std::max(0, shift), 0, 0);
    side->addWidget(trailing);
    // Takes up the spare height below the view, so a title that wraps or a subtitle doesn't pull
    // it off the baseline.
    side->addStretch(1);
    row->addLayout(side);
}

bool PageHeader::hasSubtitle() const
{
    // isVisible() would say no for as long as the header itself is not on screen.
    return m_subtitle && !m_subtitle->isHidden();
}

void PageHeader::setSubtitle(const std::optional<QString>& subtitle)
{
    const bool shown = subtitle && !subtitle->isEmpty();
    // The label is made at the first text worth showing. From then on it is hidden and reused, and
    // while hidden the layout gives it no room.
    if (!m_subtitle) {
        if (!shown)
            return;
        m_subtitle = adaptiveText(*subtitle, Fonts::outfit(13), AP::appTextSecondary, true, this);
        m_column->addWidget(m_subtitle);
        return;
    }
    m_subtitle->setText(subtitle.value_or(QString()));
    m_subtitle->setVisible(shown);
}

IconTile::IconTile(const QString& systemName, qreal size, const AdaptiveColor& tint, const AdaptiveColor& background,
                   QWidget* parent)
    : QWidget(parent), m_name(systemName), m_size(size), m_tint(tint), m_background(background)
{
    setFixedSize(int(std::round(pt(size))), int(std::round(pt(size))));
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, pt(m_size), pt(m_size));
    painter.fillPath(continuousRoundedRect(tile, pt(cornerRadius())), m_background.resolve(this));
    // For the 26 point tile of a card title this is a symbol of 10.92 points, on corners of 7.28.
    SystemSymbol::paint(painter, m_name, tile, pt(symbolSize()), QFont::Medium, m_tint.resolve(this));
}

CardTitle::CardTitle(const QString& title, const std::optional<QString>& systemImage, QWidget* trailing,
                     QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(8)));
    if (systemImage) {
        m_tile = new IconTile(*systemImage, 26, AP::appAccent, AP::appAccentSoft, this);
        row->addWidget(m_tile, 0, Qt::AlignVCenter);
    }
    row->addWidget(adaptiveText(title, Fonts::outfit(14.5, QFont::DemiBold), AP::appText, false, this), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

namespace {
// A bare symbol without a tile, in a square frame 1.2 times its size so that it has some room
// around it.
class SymbolGlyph : public QWidget {
public:
    SymbolGlyph(const QString& name, qreal points, QFont::Weight weight, const AdaptiveColor& color, QWidget* parent)
        : QWidget(parent), m_name(name), m_points(points), m_weight(weight), m_color(color)
    {
        const int side = int(std::ceil(pt(points) * 1.2));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SystemSymbol::paint(painter, m_name, rect(), pt(m_points), m_weight, m_color.resolve(this));
    }

private:
    QString m_name;
    qreal m_points;
    QFont::Weight m_weight;
    AdaptiveColor m_color;
};
} // namespace

EmptyMessage::EmptyMessage(const QString& systemImage, const QString& title, const std::optional<QString>& detail,
                           QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(pt(28)), 0, int(pt(28)));
    column->setSpacing(int(pt(8)));
    column->addWidget(new SymbolGlyph(systemImage, 26, QFont::Light, AP::appTextTertiary, this), 0, Qt::AlignHCenter);
    column->addWidget(adaptiveText(title, Fonts::outfit(14, QFont::DemiBold), AP::appText, false, this), 0,
                      Qt::AlignHCenter);
    if (detail) {
        m_detail = adaptiveText(*detail, Fonts::outfit(12.5), AP::appTextSecondary, true, this);
        // A wrapped label takes the column's full width, so its text has to be centred inside it;
        // the one-line title above is centred as a widget.
        m_detail->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_detail);
    }
}

ErrorText::ErrorText(const QString& message, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QVBoxLayout(this);
    const int symbol = int(std::ceil(pt(kCardStyleErrorSize) * 1.2));
    // The symbol is painted rather than laid out, so the margin keeps its place free. Where pt()
    // leaves sizes unchanged, 12.5 gives a symbol side of 15 and the text starts at 20.
    row->setContentsMargins(symbol + int(pt(kErrorGap)), 0, 0, 0);
    m_text = adaptiveText(message, Fonts::outfit(kCardStyleErrorSize), AP::appDanger, true, this);
    row->addWidget(m_text);
    setAccessibleName(message);
}

void ErrorText::setMessage(const QString& message)
{
    m_text->setText(message);
    // The name is a copy of the text and has to be set with it, or a screen reader would go on
    // reading the old message.
    setAccessibleName(message);
}

QString ErrorText::message() const
{
    return m_text->text();
}

void ErrorText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The same sum as in the constructor; if the two part, the symbol runs into the text or leaves
    // a wider gap.
    const qreal side = std::ceil(pt(kCardStyleErrorSize) * 1.2);
    const qreal line = QFontMetricsF(m_text->font()).height();
    // Centred on the height of one line, so it stays beside the first line when the message wraps.
    SystemSymbol::paint(painter, QStringLiteral("exclamationmark.circle"), QRectF(0, (line - side) / 2, side, side),
                        pt(kCardStyleErrorSize), QFont::Normal, AP::appDanger.resolve(this));
}

Page::Page(qreal maxWidth, QWidget* parent)
    : QScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus); // the keyboard scrolls the page from the controls inside; no empty Tab stop
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* host = new QWidget;
    host->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(host);
    centring->setContentsMargins(0, 0, 0, 0);
    m_sheet = new QWidget(host);
    // The limit includes the side padding: 1180 leaves 1180 - 2 * 32 = 1116 points for content.
    m_sheet->setMaximumWidth(int(pt(maxWidth)));
    m_column = new QVBoxLayout(m_sheet);
    m_column->setContentsMargins(int(pt(32)), int(pt(8)), int(pt(32)), int(pt(80)));
    m_column->setSpacing(int(pt(20)));
    m_column->addStretch(1); // content sits at the top; a layout alignment would lose height-for-width
    // Added without an alignment, the sheet fills the row up to its maximum width; beyond that the
    // layout centres it.
    centring->addWidget(m_sheet);
    setWidget(host);
    host->setAutoFillBackground(false); // setWidget turns it on; the page background shows through
    viewport()->setAutoFillBackground(false);
}

void Page::addContent(QWidget* widget)
{
    // The last item is the stretch. With two widgets in place the count is 3, and the new one goes
    // in at index 2, below both.
    m_column->insertWidget(m_column->count() - 1, widget);
}

bool Page::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Painted before the page's child widgets, which draw over it. The painter ends with this
        // block, before the base class handles the event, as a widget takes only one active
        // painter at a time.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), AP::appBackground.resolve(this));
    }
    return QScrollArea::viewportEvent(event);
}

Columns::Columns(bool wide, qreal sideWidth, qreal spacing, QWidget* parent)
    : QWidget(parent), m_wide(wide)
{
    m_main = new QVBoxLayout;
    m_main->setSpacing(int(pt(16)));
    m_side = new QVBoxLayout;
    m_side->setSpacing(int(pt(16)));
    if (wide) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(pt(spacing)));
        row->addLayout(m_main, 1);
        // A layout can't be given a fixed width, so the side column gets a widget to carry it.
        auto* sideHost = new QWidget(this);
        sideHost->setFixedWidth(int(pt(sideWidth)));
        sideHost->setLayout(m_side);
        // As the top layout of its own widget it would otherwise take the style's default margins
        // and start lower than the main column.
        m_side->setContentsMargins(0, 0, 0, 0);
        row->addWidget(sideHost);
        m_main->addStretch(1);
        m_side->addStretch(1);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(int(pt(16)));
        column->addLayout(m_main);
        column->addLayout(m_side);
        // Only the side column ends in a stretch here; one after the main column too would take
        // part of the spare height and open a gap between them.
        m_side->addStretch(1);
    }
}

void Columns::addMain(QWidget* widget)
{
    // When wide, the main column ends in a stretch to stay above; when narrow it has none, so the
    // widget is simply appended.
    m_main->insertWidget(m_wide ? m_main->count() - 1 : m_main->count(), widget);
}

void Columns::addSide(QWidget* widget)
{
    // Both arrangements end the side column with a stretch, so no case is needed.
    m_side->insertWidget(m_side->count() - 1, widget);
}

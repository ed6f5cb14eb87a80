/*
 * Lays out the sign-in screens as a dark showcase that takes the spare width beside a white form
 * pane of fixed width. A resize of AuthSplit picks the wide or narrow arrangement, and
 * applyWidth() passes it to the pane, the content and the showcase together. The showcase then
 * derives its padding, headline size and column width from its own copy of that flag. Its column
 * is also refitted on each resize, since its width changes between the switches too.
 */
#include "auth/views/AuthSplit.h"

#include "auth/views/AuthWidgets.h"
#include "ui/ColumnScroll.h"
#include "ui/DSBrandMark.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

constexpr qreal kPaneWide = 520;
constexpr qreal kPaneNarrow = 480;
constexpr qreal kPaneInset = 48;        // left and right of the screen inside the pane
constexpr qreal kShowcaseColumn = 440;  // widest the showcase's column gets
constexpr qreal kBadge = 22;

QColor whiteAt(qreal alpha)
{
    QColor colour = Palette::white;
    colour.setAlphaF(alpha);
    return colour;
}

// A teal disc with a white check mark before each feature line.
class FeatureBadge : public QWidget {
public:
    explicit FeatureBadge(QWidget* parent) : QWidget(parent) { setFixedSize(qRound(pt(kBadge)), qRound(pt(kBadge))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::teal);
        painter.drawEllipse(QRectF(rect()));
        QFont font;
        // Sized in pixels from the same point scale as the disc, so the mark keeps its proportion
        // of 12 to 22.
        font.setPixelSize(qRound(pt(12)));
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Palette::white);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QString(QChar(0x2713)));
    }
};

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& AuthShowcase::features()
{
    static const QStringList list{
        QStringLiteral("AI transcription with speaker identification"),
        QStringLiteral("One-tap formal minutes generation"),
        QStringLiteral("Chat with your transcripts"),
        QStringLiteral("Export to PDF and DOCX"),
    };
    return list;
}

AuthShowcase::AuthShowcase(QWidget* parent) : QWidget(parent)
{
    m_outer = new QVBoxLayout(this);
    // This stretch and the one added last share the spare height, which centres the column
    // vertically.
    m_outer->addStretch(1);
    auto* column = new QWidget(this);
    m_column = column;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* brand = new QHBoxLayout;
    brand->setSpacing(qRound(pt(12)));
    brand->addWidget(new DSBrandMark(40, Palette::ink, column));
    auto* name = kitLine(QStringLiteral("Boardlyn"), Fonts::figtree(20, QFont::DemiBold), Palette::white, column);
    name->setLineSpacing(7);
    brand->addWidget(name);
    brand->addStretch(1);
    layout->addLayout(brand);
    addGap(layout, 56);

    m_headline = authWrapped(QStringLiteral("AI-powered meeting\nminutes,\nlive on Linux."), Fonts::figtree(36, QFont::Bold),
                            Palette::white, 0, column);
    layout->addWidget(m_headline);
    addGap(layout, 16);
    layout->addWidget(authWrapped(QStringLiteral("Transcribe, summarize, and chat with your meetings \u2014 all on your computer."),
                                 Fonts::figtree(16), whiteAt(0.65), 6.4, column));
    addGap(layout, 40);

    for (const QString& feature : features()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(qRound(pt(12)));
        row->addWidget(new FeatureBadge(column));
        auto* text = authWrapped(feature, Fonts::figtree(15), whiteAt(0.85), 5.25, column);
        text->setAccessibleName(feature);
        row->addWidget(text, 1);
        layout->addLayout(row);
        // Compares texts, not positions: a line equal to the last one would lose the gap after it,
        // so the features must differ.
        if (feature != features().constLast())
            addGap(layout, 16);
    }
    auto* columnRow = new QHBoxLayout;
    columnRow->addWidget(column);
    columnRow->addStretch(1);
    m_outer->addLayout(columnRow);
    m_outer->addStretch(1);
    // Comes last because it uses m_outer, m_column and m_headline. It also replaces the headline's
    // starting font with the tightened one.
    setWide(false);
}

void AuthShowcase::setWide(bool wide)
{
    // Set first, because padding(), headlineSize() and fitColumn() all depend on it.
    m_wide = wide;
    const int pad = qRound(pt(padding()));
    m_outer->setContentsMargins(pad, pad, pad, pad);
    QFont font = Fonts::figtree(headlineSize(), QFont::Bold);
    // Tightens by 2% of the type size: -0.84 points at 42 and -0.72 at 36.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.02 * pt(headlineSize()));
    m_headline->setTextFont(font);
    fitColumn();
}

void AuthShowcase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumn();
}

// The column is at most 440 wide; its wrapping texts need a definite width to know their height.
void AuthShowcase::fitColumn()
{
    // With one pixel per point, a wide showcase of 680 leaves 680 - 160 = 520 and the column stops
    // at 440; a narrow one of 520 leaves 520 - 128 = 392 and the column takes it all. A showcase
    // narrower than its padding would give a negative width, hence the floor of 0.
    const int available = width() - 2 * qRound(pt(padding()));
    m_column->setFixedWidth(std::max(0, std::min(qRound(pt(kShowcaseColumn)), available)));
}

qreal AuthShowcase::padding() const
{
    return m_wide ? 80 : 64;
}

qreal AuthShowcase::headlineSize() const
{
    return m_wide ? 42 : 36;
}

void AuthShowcase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::ink);
}

AuthSplit::AuthSplit(QWidget* content, bool centered, qreal topPad, qreal bottomPad, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    fillBackground(this, Palette::white);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_showcase = new AuthShowcase(this);
    row->addWidget(m_showcase, 1);

    m_pane = new QWidget(this);
    fillBackground(m_pane, Palette::white);
    auto* paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_pane);
    auto* holder = columnScrollBody(m_scroll, Palette::white);
    auto* column = new QVBoxLayout(holder);
    const int inset = qRound(pt(kPaneInset));
    // topPad and bottomPad count only in the centred arrangement; the other one ignores them.
    column->setContentsMargins(inset, centered ? qRound(pt(topPad)) : 0, inset, centered ? qRound(pt(bottomPad)) : 0);
    column->setSpacing(0);
    // The stretch below the content is there in both arrangements. Adding one above centres the
    // content; without it the content stays at the top.
    if (centered)
        column->addStretch(1);
    // The holder becomes the parent, so the content is destroyed with this widget and the caller
    // must not keep ownership.
    content->setParent(holder);
    column->addWidget(content);
    column->addStretch(1);
    // The holder has its layout by now: QScrollArea needs that done before setWidget(), or the
    // contents may not show.
    m_scroll->setWidget(holder);
    paneLayout->addWidget(m_scroll);
    row->addWidget(m_pane, 0);
    // resizeEvent() acts only when the arrangement changes, so a window that starts narrow would
    // otherwise never get its fixed widths.
    applyWidth();
}

void AuthSplit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= pt(kWideFrom);
    // Fixed widths and fonts are set again only when the window crosses the limit, not on every
    // step of a drag.
    if (wide != m_wide) {
        m_wide = wide;
        applyWidth();
    }
}

void AuthSplit::applyWidth()
{
    const qreal pane = m_wide ? kPaneWide : kPaneNarrow;
    m_pane->setFixedWidth(qRound(pt(pane)));
    // The insets on both sides come off the pane: 520 - 96 = 424 when wide, 480 - 96 = 384 when
    // narrow.
    m_content->setFixedWidth(qRound(pt(pane - 2 * kPaneInset)));
    m_showcase->setWide(m_wide);
}

/*
 * Builds the parts of the board's lists: a pressable row for a meeting's pack, one for the
 * reference library, a wrapper that can put a rule above a row, and a titled card with a column
 * for rows. A pack row turns its pack into texts, joins them into one key and makes its content
 * again when that key differs from the last one; the row widget itself stays. The other parts are
 * built once, and later calls change a single text or show and hide the rule.
 */
#include "board/views/BoardPackListRow.h"

#include "board/BoardListTexts.h"
#include "book/views/BoardCardParts.h"
#include "platform/DisplayDates.h"
#include "ui/DSIcon.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/LeadTrailLayout.h"
#include "ui/PaintedTexts.h"
#include "ui/Palette.h"
#include "ui/SymbolBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kPackRowSide = 16;     // row inset left and right
constexpr qreal kPackRowTop = 14;      // row inset above and below
constexpr qreal kPackRowSpacing = 14;  // tile, lines, chip and chevron
constexpr qreal kPackLineGap = 3;      // between the three lines
constexpr qreal kPackLeastLines = 200; // the lines' least width beside the status chip
constexpr qreal kTileWidth = 46;
constexpr qreal kTileHeight = 50;
constexpr qreal kTileRadius = 11;
constexpr qreal kLibraryInset = 18;
constexpr qreal kLibraryTile = 42;
constexpr qreal kLibraryTileRadius = 12;
constexpr qreal kHeadSide = 16;    // list card heading inset
constexpr qreal kHeadTop = 12;
constexpr qreal kHeadBottom = 4;

// The date tile: day over month, or a calendar icon when the meeting has no readable date; ink for the next meeting.
class DateTile : public RoundedBlock {
public:
    // Keeps the date and the zone, because the texts are formatted anew at each paint. `next`
    // turns the fill and the border to ink, and paintEvent then draws in white.
    DateTile(const std::optional<QDateTime>& at, bool next, const QTimeZone& zone, QWidget* parent)
        : RoundedBlock(next ? Palette::ink : Palette::white, next ? Palette::ink : Palette::line, kTileRadius, parent)
        , m_at(at)
        , m_next(next)
        , m_zone(zone)
    {
        setObjectName(QStringLiteral("PackDay"));
        setFixedSize(int(pt(kTileWidth)), int(pt(kTileHeight)));
        // The day and month are painted, not held in child widgets, so the accessible name is what
        // tells a screen reader the date.
        setAccessibleName(at ? formatDisplayDate(*at, QStringLiteral("d MMM"), zone) : QStringLiteral("No date"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The block's fill and border go first, as the text or the icon is drawn on top of them.
        RoundedBlock::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_at) {
            const qreal size = pt(16);
            // Centres the icon: at one pixel per point a tile of 46 by 50 with an icon of 16 puts
            // it at 15 from the left and 17 from the top.
            paintDSIcon(painter, DSIconName::calendar, QPointF((width() - size) / 2, (height() - size) / 2), size, 2,
                        m_next ? Palette::white : Palette::muted);
            return;
        }
        // The date is known to be there at this point, so lines() gives two entries, the day at 0
        // and the month at 1.
        const QList<PaintedText> laid = lines();
        painter.setFont(laid.at(0).font);
        painter.setPen(m_next ? Palette::white : Palette::ink);
        painter.drawText(laid.at(0).rect, Qt::AlignCenter, laid.at(0).text);
        QColor month = m_next ? Palette::white : Palette::muted;
        // The month is to be quieter than the day. On white the muted colour does that; on ink it
        // is white at three quarters strength.
        if (m_next)
            month.setAlphaF(0.75);
        painter.setFont(laid.at(1).font);
        painter.setPen(month);
        painter.drawText(laid.at(1).rect, Qt::AlignCenter, laid.at(1).text);
    }

private:
    // The day and the month where the tile draws them; none without a date.
    QList<PaintedText> lines() const
    {
        if (!m_at)
            return {};
        // Both texts are laid out inside the tile's whole area. The month is set in capitals, so
        // "Mar" is drawn as "MAR".
        return stackedTexts(
            {{formatDisplayDate(*m_at, QStringLiteral("d"), m_zone), Fonts::figtree(18, QFont::Bold)},
             {formatDisplayDate(*m_at, QStringLiteral("MMM"), m_zone).toUpper(), Fonts::figtree(11, QFont::DemiBold)}},
            rect());
    }

    std::optional<QDateTime> m_at;
    bool m_next;
    QTimeZone m_zone;
};

// The library's tile: a document symbol on the pale tile colour.
SymbolBlock* libraryTile(QWidget* parent)
{
    return new SymbolBlock(RoundedBlock::Look{Palette::surface::tile, std::nullopt, kLibraryTileRadius},
                           SymbolBlock::Symbol{QStringLiteral("doc.text"), 16, QFont::Medium, Palette::ink},
                           kLibraryTile, parent);
}

// The "Next" tag after a marked row's title.
QWidget* nextTag(QWidget* parent)
{
    // The blanks around the word are its padding: the background fills the label's own area, which
    // would otherwise end close to the letters.
    auto* tag = new QLabel(QStringLiteral(" Next "), parent);
    tag->setObjectName(QStringLiteral("NextTag"));
    tag->setTextFormat(Qt::PlainText);
    tag->setFont(Fonts::figtree(11, QFont::DemiBold));
    // Without this a child label doesn't paint its Window colour, and the tag would have no
    // background.
    tag->setAutoFillBackground(true);
    QPalette colors = tag->palette();
    colors.setColor(QPalette::Window, Palette::surface::tile);
    colors.setColor(QPalette::WindowText, Palette::ink);
    tag->setPalette(colors);
    return tag;
}
} // namespace

// The frame must exist before setPack runs, because setPack adds the content through layout(). It
// holds the one content widget, and its zero margins leave the insets to that widget.
BoardPackListRow::BoardPackListRow(const BoardPackRow& pack, qsizetype boardSize, bool next, const QTimeZone& zone,
                                   QWidget* parent)
    : PlainPress(parent)
{
    setObjectName(QStringLiteral("BoardPackRow"));
    pointingHandOnHover(this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    setPack(pack, boardSize, next, zone);
}

// Can be called again at any time with newer data. It works out the texts first, returns early
// when nothing shown has changed, and otherwise replaces the whole content widget.
void BoardPackListRow::setPack(const BoardPackRow& pack, qsizetype boardSize, bool next, const QTimeZone& zone)
{
    // The id and the accessible name are set before the early return. The id isn't part of the key
    // below, so a pack with the same texts but another id is still taken over.
    m_id = pack.id;
    setAccessibleName(pack.title);
    const QString dateLine = packDateLine(pack, zone);
    const QString statusLine = packStatusLine(pack, boardSize);
    // The key must cover whatever the content is drawn from, or the row would keep an outdated
    // look. The board's size counts through the status line; the raw meeting time and the zone are
    // in it because the tile formats its date from them.
    const QString shown = QStringList{pack.title,
                                      dateLine,
                                      statusLine,
                                      pack.status,
                                      next ? QStringLiteral("next") : QString(),
                                      pack.meetingAt.value_or(QString()),
                                      QString::fromUtf8(zone.id())}
                              .join(QLatin1Char('\n'));
    // The first call has no content yet and goes on to build it whatever the key says.
    if (m_content && shown == m_shown)
        return;
    m_shown = shown;
    // The row holds no control of its own: its content is made again, the row and its focus stay.
    dropLater(m_content);
    m_content = new QWidget(this);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(int(pt(kPackRowSide)), int(pt(kPackRowTop)), int(pt(kPackRowSide)), int(pt(kPackRowTop)));
    row->setSpacing(int(pt(kPackRowSpacing)));
    // A meeting time that can't be read gives no date, and the tile then shows its calendar icon.
    row->addWidget(new DateTile(readInstantOrDay(pack.meetingAt, zone), next, zone, m_content), 0, Qt::AlignVCenter);

    auto* texts = new QWidget(m_content);
    auto* lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(int(pt(kPackLineGap)));
    // Every line wraps rather than lose its end.
    KitText* title = kitWrapped(pack.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, 0, texts);
    title->setObjectName(QStringLiteral("PackTitle"));
    if (next) {
        // The tag just after the title while the line holds both, else under it.
        auto* titleRow = new QWidget(texts);
        auto* flow = new FlowLayout(titleRow, pt(8));
        // A layout places the children of its own widget, so the title, made under `texts`, moves
        // to the widget that carries the flow.
        title->setParent(titleRow);
        flow->addWidget(title);
        flow->addWidget(nextTag(titleRow));
        lines->addWidget(titleRow);
    } else {
        lines->addWidget(title);
    }
    KitText* date = kitWrapped(dateLine, Fonts::figtree(13), Palette::muted, 0, texts);
    date->setObjectName(QStringLiteral("PackDate"));
    lines->addWidget(date);
    KitText* status = kitWrapped(statusLine, Fonts::figtree(12.5), Palette::muted, 0, texts);
    status->setObjectName(QStringLiteral("PackStatus"));
    lines->addWidget(status);

    // The chip beside the lines while they keep their least width, else under them.
    const bool published = pack.status == QLatin1String("published");
    auto* words = new QWidget(m_content);
    // The comparison is exact: any status other than "published" is shown as "Draft".
    TextChip* chip = statusChip(published ? QStringLiteral("Published") : QStringLiteral("Draft"), published, words);
    // The lines were made under the content widget and move here, so that they and the chip share
    // the parent whose layout places them.
    texts->setParent(words);
    // The least width for both side by side is the lines' 200, the gap of 14 and the chip: with a
    // chip of 70 that makes 284 points.
    new LeadTrailLayout(texts, chip, pt(kPackLeastLines), pt(kPackRowSpacing), true, words);
    // Takes the width that the tile and the chevron leave, which keeps the chevron at the right
    // edge.
    row->addWidget(words, 1);
    row->addWidget(boardRowChevron(m_content), 0, Qt::AlignVCenter);
    layout()->addWidget(m_content);
    // setPack also runs while the row is on screen, and a child made then starts hidden.
    m_content->show();
}

// Built once, unlike the pack row: the document count appears in a single text, which is kept in a
// member so that setDocuments can replace it.
BoardLibraryRow::BoardLibraryRow(qint64 documents, QWidget* parent)
    : PlainPress(parent)
{
    setObjectName(QStringLiteral("BoardLibraryRow"));
    setAccessibleName(QStringLiteral("Reference library"));
    pointingHandOnHover(this);
    auto* row = new QHBoxLayout(this);
    const int inset = int(pt(kLibraryInset));
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(int(pt(kPackRowSpacing)));
    SymbolBlock* tile = libraryTile(this);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(int(pt(kPackLineGap)));
    lines->addWidget(kitLine(QStringLiteral("Reference library"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    m_line = kitWrapped(libraryLine(documents), Fonts::figtree(13), Palette::muted, 0, this);
    m_line->setObjectName(QStringLiteral("LibraryLine"));
    lines->addWidget(m_line);
    // The stretch gives the two lines the spare width and pushes the chevron to the right edge.
    row->addLayout(lines, 1);
    row->addWidget(boardRowChevron(this), 0, Qt::AlignVCenter);
}

// The accessible name stays "Reference library" and doesn't carry the count.
void BoardLibraryRow::setDocuments(qint64 documents)
{
    m_line->setText(libraryLine(documents));
}

// Paints the white card with its border first and then hands over to the base class for the row's
// content.
void BoardLibraryRow::paintEvent(QPaintEvent* event)
{
    {
        // The card stays whole while the press fades the row's content.
        QPainter painter(this);
        RoundedBlock::paint(painter, QRectF(rect()),
                            {.fill = Palette::white, .border = Palette::line, .radius = BoardLook::kCardRadius});
    }
    // Called once the block above has ended its painter, since Qt allows one active painter on a
    // widget at a time.
    PlainPress::paintEvent(event);
}

// Takes `row` over as its child, so the row is deleted along with this wrapper. The rule sits
// above the row and starts hidden; setRuled shows it.
RuledRow::RuledRow(QWidget* row, QWidget* parent) : QWidget(parent), m_row(row)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rule = new QWidget(this);
    // Not scaled through pt() as the other sizes are, so the rule stays one pixel high.
    m_rule->setFixedHeight(1);
    m_rule->setAutoFillBackground(true);
    QPalette colors = m_rule->palette();
    colors.setColor(QPalette::Window, Palette::line);
    m_rule->setPalette(colors);
    // Hidden explicitly, so showing the wrapper doesn't bring the rule up with it.
    m_rule->hide();
    column->addWidget(m_rule);
    row->setParent(this);
    column->addWidget(row);
}

// A hidden rule takes no room in the column, so switching it changes the wrapper's height by one
// pixel.
void RuledRow::setRuled(bool ruled)
{
    m_rule->setVisible(ruled);
}

// Makes the heading and leaves the rows' column empty. The column has no margins, so rows and
// their rules can run the card's full width.
BoardListCard::BoardListCard(const QString& title, QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, BoardLook::kCardRadius, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont headFont = Fonts::figtree(12, QFont::DemiBold);
    // Absolute spacing adds a fixed 0.6 pixel between letters, where the percentage kind would
    // scale with each letter's width.
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    KitText* head = kitLine(title.toUpper(), headFont, Palette::placeholder, this);
    head->setObjectName(QStringLiteral("BoardListTitle"));
    // The inset is the layout's: a text line draws from its own edge.
    auto* headInset = new QVBoxLayout;
    // The bottom inset can be as small as 4 because a pack row brings its own 14 above its
    // content, which makes 18 points together.
    headInset->setContentsMargins(int(pt(kHeadSide)), int(pt(kHeadTop)), int(pt(kHeadSide)), int(pt(kHeadBottom)));
    headInset->addWidget(head);
    column->addLayout(headInset);
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
}

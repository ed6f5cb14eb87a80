/*
 * Draws three read-only views of a board pack: who has opened it, who is attending along with
 * declared interests, and a strip of setup steps or figures. Each view is built once, in its
 * constructor, from the pack it is handed, so a changed pack needs a new view. The wording comes
 * largely from the boardpack helpers. Each constructor also records in a string list what it puts
 * on screen, and the two have to be changed together. The strip places its blocks with a private
 * grid layout that measures and places through one routine.
 */
#include "board/packs/views/PackCards.h"

#include "board/BoardForms.h"
#include "board/packs/BoardPackTexts.h"
#include "board/packs/views/BoardPackParts.h"
#include "ui/Fonts.h"
#include "ui/ItemListLayout.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/RoundedBlock.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kStripLeastTile = 120; // a tile of the published strip
constexpr qreal kStripLeastStep = 170; // a step of the draft's checklist

struct RsvpLook {
    QColor text;
    QColor fill;
};

// A missing status compares unequal to each of the three words, so someone who hasn't replied
// falls through to the muted pair, as does a status not listed here.
RsvpLook rsvpLook(const std::optional<QString>& status)
{
    if (status == QLatin1String("in_person"))
        return {Palette::status::good, Palette::status::goodFill};
    if (status == QLatin1String("online"))
        return {Palette::status::info, Palette::status::infoFill};
    if (status == QLatin1String("apologies"))
        return {Palette::status::dueDeep, Palette::status::dueFill};
    return {Palette::muted, Palette::fillSoft};
}

// The strip's steps or tiles, of one width, as many to a line as keep each `least` wide; the lines `gap` apart and
// each as high as its tallest cell.
class StripGrid : public ItemListLayout {
public:
    StripGrid(qreal least, qreal gap, QWidget* parent) : ItemListLayout(parent), m_least(least), m_gap(gap) {}

    // A dry run: with place false, arrange() does the same sums but moves no cell, so the height
    // asked for and the height filled agree for equal widths.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // The width that puts all cells on one line: five tiles with hints under 120 and a gap of 10
    // ask for 5 * 130 - 10 = 640. The max keeps a strip with nothing to show at 0 rather than -10.
    QSize sizeHint() const override
    {
        int wide = 0;
        for (QLayoutItem* item : shown())
            wide += std::max(item->sizeHint().width(), int(m_least)) + int(m_gap);
        wide = std::max(0, wide - int(m_gap));
        return {wide, heightForWidth(wide)};
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // Leaves out items that report themselves empty, such as hidden widgets, so that they take
    // neither a column nor a gap.
    QList<QLayoutItem*> shown() const
    {
        QList<QLayoutItem*> list;
        for (QLayoutItem* item : items())
            if (!item->isEmpty())
                list.append(item);
        return list;
    }
    // Returns the height the cells take at rect's width and, when place is true, moves them there.
    // The height of rect is not used.
    int arrange(const QRect& rect, bool place) const
    {
        const QList<QLayoutItem*> cells = shown();
        // Returning here also keeps n at 1 or more, which the clamp and the divisions below need.
        if (cells.isEmpty())
            return 0;
        const int n = int(cells.size());
        // One gap is added to the width because a line has one gap fewer than it has cells: at 600
        // wide, with 120 and 10, 610 / 130 gives 4 columns. The clamp keeps one column on a strip
        // narrower than a single cell.
        const int columns = std::clamp(int((rect.width() + m_gap) / (m_least + m_gap)), 1, n);
        // Lines of even counts: five tiles go three and two, not four and one.
        const int lines = (n + columns - 1) / columns;
        // Both divisions round up. Five cells in 4 columns need 2 lines, so 3 go to a line.
        const int perLine = (n + lines - 1) / lines;
        // The cells share the width the gaps leave: (600 - 20) / 3 = 193.3. A last line with fewer
        // cells keeps this width and leaves its end empty.
        const qreal cell = (rect.width() - m_gap * (perLine - 1)) / perLine;
        int y = rect.y();
        for (int first = 0; first < n; first += perLine) {
            const int last = std::min(n, first + perLine);
            int high = 0;
            // This pass finds the line's height and the next places the cells with it, so blocks
            // in one line end level. Wrapping text is asked for its height at the cell's width, as
            // its size hint may assume another.
            for (int i = first; i < last; ++i) {
                QLayoutItem* item = cells.at(i);
                high = std::max(
                    high, item->hasHeightForWidth() ? item->heightForWidth(int(cell)) : item->sizeHint().height());
            }
            // Each x is worked out from the unrounded cell width, so the fractions cut off by
            // int() don't add up along the line.
            for (int i = first; place && i < last; ++i)
                cells.at(i)->setGeometry(QRect(int(rect.x() + (i - first) * (cell + m_gap)), y, int(cell), high));
            y += high + int(m_gap);
        }
        // The loop leaves y one gap past the last line, so that gap comes off again.
        return y - int(m_gap) - rect.y();
    }

    qreal m_least;
    qreal m_gap;
};

// A step's circle: its number, or a tick once done.
class PackStepMark : public QWidget {
public:
    PackStepMark(int number, bool done, QWidget* parent) : QWidget(parent), m_number(number), m_done(done)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_done ? Palette::status::goodFill : Palette::fillSoft);
        painter.drawEllipse(QRectF(rect()));
        if (m_done) {
            QPen pen(Palette::status::good, 2.4);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            // The 13-pixel square is centred in the 24-pixel disc: 5.5 + 13 + 5.5.
            painter.drawPath(dsIconShape(DSIconName::check, QRectF(5.5, 5.5, 13, 13)));
            return;
        }
        painter.setPen(Palette::ink);
        painter.setFont(Fonts::figtree(12, QFont::Bold));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    bool m_done;
};

// A rounded white block with a border, dashed when the step is still to do.
class StepBlock : public QWidget {
public:
    StepBlock(bool dashed, QColor fill, QColor border, QWidget* parent)
        : QWidget(parent), m_dashed(dashed), m_fill(fill), m_border(border)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Dash patterns are counted in pen widths; with a pen of 1 the dashes are 4 long and the
        // gaps 3.
        QPen pen(m_border, 1);
        if (m_dashed)
            pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.setBrush(m_fill);
        // Drawn half a pixel inside the widget: a pen 1 wide straddles the path, so on the very
        // edge its outer half would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    }

private:
    bool m_dashed;
    QColor m_fill;
    QColor m_border;
};
} // namespace

ReadReceiptsCard::ReadReceiptsCard(const BoardPackDetail& pack, const QTimeZone& zone, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("readReceipts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // A pack without a readers list is treated like one with an empty list: the count shows 0 and
    // the hint takes the place of the rows.
    const QList<BoardReader> readers = pack.readers.value_or(QList<BoardReader>{});
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Read by"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    head->addWidget(new TextChip(QString::number(readers.size()), packChip(), this));
    head->addStretch(1);
    column->addLayout(head);
    m_lines << QStringLiteral("Read by ") + QString::number(readers.size());
    column->addSpacing(2);
    if (readers.isEmpty()) {
        m_lines << QStringLiteral("Nobody has opened the pack yet.");
        column->addWidget(kitWrapped(m_lines.last(), Fonts::figtree(13), Palette::muted, 0, this));
    }
    for (const BoardReader& reader : readers) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new TextDisc(board::memberInitials(reader.name),
                                    {30, Fonts::figtree(11, QFont::Bold), Palette::surface::tile, Palette::cobalt},
                                    this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(plainLabel(reader.name, Fonts::figtree(13.5), Palette::ink, this));
        const QString line = boardpack::readerLine(pack, reader, zone);
        texts->addWidget(kitLine(line, Fonts::figtree(13), Palette::muted, this));
        row->addLayout(texts, 1);
        column->addLayout(row);
        m_lines << reader.name + QStringLiteral(": ") + line;
    }
    const QList<QString> missing = boardpack::notOpenedYet(pack);
    if (!missing.isEmpty()) {
        // Set to rich text before the text goes in, for the bold lead-in. The names are escaped
        // because a name holding < or & would otherwise be read as markup; m_lines gets them
        // plain.
        QLabel* line = plainLabel(QString(), Fonts::figtree(13), Palette::muted, this);
        line->setTextFormat(Qt::RichText);
        line->setText(QStringLiteral("<b>Not opened yet: </b>") + QStringList(missing).join(QStringLiteral(", ")).toHtmlEscaped());
        line->setWordWrap(true);
        column->addWidget(line);
        m_lines << QStringLiteral("Not opened yet: ") + QStringList(missing).join(QStringLiteral(", "));
    }
}

AttendanceCard::AttendanceCard(const BoardPackDetail& pack, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("attendance"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QList<BoardRsvp> rsvps = pack.rsvps.value_or(QList<BoardRsvp>{});
    const QList<QString> missing = boardpack::noReplyNames(pack);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(kitLine(QStringLiteral("Attendance"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this));
    // Says in words what the label and the chip show together, such as "Attendance (3 attending)".
    // Without any reply there is no chip and the word stands alone.
    QString heading = QStringLiteral("Attendance");
    if (!rsvps.isEmpty()) {
        const QString pill = QString::number(boardpack::attendingCount(pack)) + QStringLiteral(" attending");
        head->addWidget(new TextChip(pill, packChip(Palette::muted, Palette::surface::pill), this));
        heading += QStringLiteral(" (") + pill + QLatin1Char(')');
    }
    head->addStretch(1);
    column->addLayout(head);
    column->addSpacing(12);
    m_lines << heading;

    if (rsvps.isEmpty() && missing.isEmpty()) {
        m_lines << QStringLiteral("Directors say whether they'll attend from the portal.");
        column->addWidget(kitWrapped(m_lines.last(), Fonts::figtree(13), Palette::muted, 3, this));
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    // The rows layout joins the card further down, so the widgets are given this card as parent
    // here and don't wait for the layout to get an owner.
    const auto addRow = [&](const QString& name, const std::optional<QString>& status) {
        auto* row = new QHBoxLayout;
        row->addWidget(kitLine(name, Fonts::figtree(13.5), Palette::ink, this), 1);
        const RsvpLook look = rsvpLook(status);
        const QString label = boardpack::rsvpLabel(status);
        row->addWidget(new TextChip(label, packChip(look.text, look.fill), this));
        rows->addLayout(row);
        m_lines << name + QStringLiteral(": ") + label;
    };
    // Replies come first, then the names still to answer, which have no status and so get the
    // muted chip from rsvpLook().
    for (const BoardRsvp& rsvp : rsvps)
        addRow(rsvp.name, rsvp.status);
    for (const QString& name : missing)
        addRow(name, std::nullopt);
    column->addLayout(rows);

    const QList<BoardDeclaration> declarations = pack.declarations.value_or(QList<BoardDeclaration>{});
    if (declarations.isEmpty())
        return;
    column->addSpacing(14);
    QFont headFont = Fonts::figtree(12, QFont::DemiBold);
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.48);
    m_lines << QStringLiteral("DECLARATIONS OF INTEREST");
    column->addWidget(kitLine(m_lines.last(), headFont, Palette::placeholder, this));
    column->addSpacing(8);
    auto* list = new QVBoxLayout;
    list->setSpacing(8);
    for (const BoardDeclaration& declaration : declarations) {
        const QString marker = boardpack::declarationItemMarker(pack, declaration);
        QLabel* line = plainLabel(QString(), Fonts::figtree(13.5), Palette::ink, this);
        line->setTextFormat(Qt::RichText);
        line->setWordWrap(true);
        // The bold tags stay outside the escaping, so the name is bold while whatever was typed
        // into the name or the interest shows as typed.
        line->setText(QStringLiteral("<b>") + declaration.name.toHtmlEscaped() + QStringLiteral("</b>")
                      + (marker + QStringLiteral(": ") + declaration.interest).toHtmlEscaped());
        list->addWidget(line);
        m_lines << declaration.name + marker + QStringLiteral(": ") + declaration.interest;
    }
    column->addLayout(list);
}

// portalEnabled matters to a draft's checklist alone; the tiles of a published pack are made
// without it.
PackStatusStrip::PackStatusStrip(const BoardPackDetail& pack, std::optional<bool> portalEnabled, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusStrip"));
    auto* row = new StripGrid(boardpack::isPublished(pack) ? kStripLeastTile : kStripLeastStep, 10, this);
    if (!boardpack::isPublished(pack)) {
        const QList<boardpack::Step> steps = boardpack::checklistSteps(pack, portalEnabled);
        for (int i = 0; i < steps.size(); ++i) {
            const boardpack::Step& step = steps.at(i);
            auto* block = new StepBlock(!step.done, Palette::white, Palette::line, this);
            auto* line = new QHBoxLayout(block);
            line->setContentsMargins(14, 12, 14, 12);
            line->setSpacing(10);
            // Numbers start at 1. The circle is held to the top so that it stays by the first line
            // when the text wraps.
            line->addWidget(new PackStepMark(i + 1, step.done, block), 0, Qt::AlignTop);
            line->addWidget(kitWrapped(step.text, Fonts::figtree(13.5, step.done ? QFont::Medium : QFont::DemiBold),
                                       step.done ? Palette::muted : Palette::ink, 0, block),
                            1);
            row->addWidget(block);
            m_texts << (step.done ? QStringLiteral("done: ") : QStringLiteral("to do: ")) + step.text;
        }
        return;
    }
    QFont value = Fonts::figtreeTabular(21, QFont::Bold);
    value.setLetterSpacing(QFont::AbsoluteSpacing, -0.21);
    for (const boardpack::Tile& tile : boardpack::statusTiles(pack)) {
        // A flagged tile differs on screen by its fill and border alone, so its entry in m_texts
        // ends in "(flagged)" to carry the same fact in words.
        auto* block = new StepBlock(false, tile.flagged ? Palette::status::dueWash : Palette::white,
                                    tile.flagged ? Palette::board::flaggedBorder : Palette::line, this);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(2);
        column->addWidget(kitWrapped(tile.label, Fonts::figtree(12, QFont::DemiBold), Palette::placeholder, 0, block));
        column->addWidget(kitWrapped(tile.value, value, Palette::ink, 0, block));
        column->addWidget(kitWrapped(tile.caption, Fonts::figtree(12), Palette::muted, 0, block));
        // Blocks in a line share the height of the tallest, so the spare room goes below the
        // caption instead of between the texts.
        column->addStretch(1);
        row->addWidget(block);
        m_texts << tile.label + QLatin1Char(' ') + tile.value + QLatin1Char(' ') + tile.caption
                       + (tile.flagged ? QStringLiteral(" (flagged)") : QString());
    }
}

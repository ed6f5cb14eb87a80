/*
 * Sizes and draws the rows of the company list: block titles, company cards, the no-match line and
 * the banner. A company's height and its painting both start from shapeOf, which lays the row out
 * for one width from the text widths that measuresOf keeps by company id. The painting then
 * repeats the same width and place calculations through textSpan, textPlaces and layAttention, so
 * a change to one of them has to hold for both. The kept widths follow signals: a new jurisdiction
 * list drops them all, while a change to companies drops just the address lookup of those touched.
 */
#include "companies/views/CompanyListRow.h"

#include "book/PelmarJurisdictions.h"
#include "companies/CompaniesListModel.h"
#include "companies/CompanyText.h"
#include "companies/views/StandingChip.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PlainPress.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <array>
#include <memory>

namespace {
constexpr qreal kRadius = 14;
constexpr qreal kAttentionLineGap = 3.6; // between the two lines of the attention text
constexpr qreal kCompanyListRowDot = 7;                // the attention line's dot, and the space after it

// Tones beyond the table start over from its first colour: tone 7 gives 7 % 6 = 1, orange. The
// unsigned cast keeps the index in range for a negative tone too.
QColor avatarColour(int tone)
{
    static constexpr std::array<QColor, 6> colours{Palette::teal,   Palette::orange, Palette::violet,
                                                   Palette::cobalt, Palette::ink,    Palette::companies::avatarRose};
    return colours.at(std::size_t(tone) % colours.size());
}

// One run of the attention line: the text, the cost, the count of further items.
struct Run {
    QString text;
    QFont font;
    QColor color;
};

// The text run is there whatever the line holds, so layAttention can take its font from the first
// run. Text "Return late", cost "5,000" and more 2 read "Return late · 5,000 · 2 more"; without a
// cost, or with a count below 1, that part goes together with its dot.
QList<Run> attentionRuns(const companies::RowLine& line)
{
    const QFont regular = Fonts::figtree(14);
    QList<Run> runs{{line.text, regular, Palette::inkSoft}};
    if (line.cost) {
        runs.append({QStringLiteral(" \u00b7 "), regular, Palette::inkSoft});
        runs.append({*line.cost, Fonts::figtree(14, QFont::DemiBold), Palette::status::bad});
    }
    if (line.more >= 1)
        runs.append({QStringLiteral(" \u00b7 ") + QString::number(line.more) + QStringLiteral(" more"), regular, Palette::muted});
    return runs;
}

// Where the text column of a company row starts and how wide it is, inside the content column `col`: up to the
// pill beside it, or up to the chevron when the pill goes under the name.
QPair<qreal, qreal> textSpan(const QRectF& col, const QString& status, bool pillBeside)
{
    // These insets repeat the ones paintCompany draws with: 16 of padding, a 40 wide avatar, a gap
    // of 14, and the 16 wide chevron at the right. Taking pt(n) as n, a column from 0 to 600 puts
    // the text at 70 and the chevron at 568. With an 80 wide pill beside, the text ends at 568 -
    // 14 - 80 - 14 = 460 and is 390 wide; with the pill under the name it ends at 554 and is 484
    // wide.
    const qreal inner = col.left() + pt(16);
    const qreal textLeft = inner + pt(40) + pt(14);
    const qreal chevronX = col.right() - pt(16) - pt(16);
    const qreal end
        = pillBeside ? chevronX - pt(14) - standingChipSize(status, false).width() - pt(14) : chevronX - pt(14);
    // A column too narrow for avatar, pill and chevron gives the text no width, not a negative
    // one.
    return {textLeft, std::max<qreal>(end - textLeft, 0)};
}

// A single run lets a deadline go through the same layout as the attention text. Its size 14 font
// gives the line step that extraLineHeight counts on.
QList<Run> deadlineRuns(const companies::RowLine& line)
{
    return {{line.text, Fonts::figtree(14), Palette::muted}};
}

// The attention text laid out `width` wide, wrapped at word boundaries onto as many lines as it needs, so its cost
// and count are read in full however narrow the list.
struct LaidAttention {
    // A QTextLayout cannot be copied; held by pointer, it can be handed back to the caller with
    // its line count.
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
};
// Needs at least one run, as the first run's font sets the base font and the line step.
LaidAttention layAttention(const QList<Run>& runs, qreal width)
{
    QString all;
    QList<QTextLayout::FormatRange> formats;
    for (const Run& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(all.size());
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        range.format.setForeground(run.color);
        formats.append(range);
        all += run.text;
    }
    // Broken where the kit breaks any text: never inside a date. The runs' places move with what the kit adds.
    const QString kept = keptTogether(all);
    for (QTextLayout::FormatRange& range : formats) {
        const qsizetype start = keptPlace(all, kept, range.start);
        // Both ends are mapped and the length is their difference, so whatever was added inside a
        // run takes that run's font and colour. The length has to be worked out before the start
        // is overwritten, because it still needs the old start.
        range.length = int(keptPlace(all, kept, range.start + range.length) - start);
        range.start = int(start);
    }
    LaidAttention laid{std::make_unique<QTextLayout>(kept, runs.first().font), 0};
    laid.layout->setFormats(formats);
    QTextOption option;
    // A single word wider than the line is broken inside, so it does not run out over the pill or
    // the chevron.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    // This step has to equal extraLineHeight, which layShape adds to the row for each further
    // line. Both come from the size 14 font and the same gap.
    const qreal step = QFontMetricsF(runs.first().font).height() + pt(kAttentionLineGap);
    laid.layout->beginLayout();
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, laid.lines * step));
        ++laid.lines;
    }
    laid.layout->endLayout();
    return laid;
}

} // namespace

CompanyListRow::CompanyListRow(CompanyRowsModel& rows, PelmarJurisdictions& jurisdictions, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_rows(rows)
    , m_jurisdictions(jurisdictions)
    , m_regular(Fonts::figtree(14))
    , m_bold(Fonts::figtree(14, QFont::DemiBold))
    , m_name(Fonts::figtree(15, QFont::DemiBold))
    , m_numberMetrics(Fonts::figtree(13))
{
    // The registries' number prefixes come with the jurisdictions, which may arrive after the rows.
    connect(&jurisdictions, &PelmarJurisdictions::listChanged, this, [this] {
        // The measures go along with the prefixes because each holds its number with the prefix
        // already in it, and reads does not compare prefixes. A row measured early with the
        // fallback prefix would otherwise keep it.
        m_numberPrefixes.clear();
        m_indexed.clear();
        m_measures.clear();
    });
    // A merge keeps every untouched company at its address; one updated, added or gone finds its measures again by
    // its id (a new one may take a gone one's address).
    connect(&rows.list(), &CompaniesListModel::indexed, this, [this](const QSet<const PelmarCompany*>& touched) {
        for (const PelmarCompany* company : touched)
            m_indexed.remove(company);
        // A bound on what is kept: measures of companies gone from the book go with the next large change.
        if (m_measures.size() > 2 * m_rows.list().companyCount() + 1000) {
            // With 500 companies in the list this happens above 2 * 500 + 1000 = 2000 kept
            // entries. Both tables are emptied together, since the address lookup shares ownership
            // of the measures and would keep them alive.
            m_measures.clear();
            m_indexed.clear();
        }
    });
}

// The key is the text alone, so each table of known widths must be used with one font's metrics
// only.
qreal CompanyListRow::measured(const QFontMetricsF& metrics, QHash<QString, qreal>& known, const QString& text) const
{
    // A bound on what is kept: a book of ever new texts starts the count afresh.
    if (known.size() > 20000)
        known.clear();
    // The lookup comes after the possible clearing, which would leave an earlier iterator pointing
    // at nothing. The width is returned by value for the same reason.
    auto hit = known.constFind(text);
    if (hit == known.constEnd())
        hit = known.insert(text, metrics.horizontalAdvance(text));
    return *hit;
}

// The banner's words broken to the column beside its icon: a narrow list takes them on more lines.
QStringList CompanyListRow::bannerLines(const QModelIndex& index, int rowWidth)
{
    // The 16 and 8 are the icon and the gap after it, as paint lays them. Both sizeHint and paint
    // break the words here, so the height matches the lines drawn when the width is the same.
    const qreal room = column(QRectF(0, 0, rowWidth, 0)).width() - pt(16 + 8);
    const QStringList lines
        = wordWrappedLines(index.data(Qt::DisplayRole).toString(), Fonts::figtree(14, QFont::Medium), room);
    // An empty text still counts as one line, so the banner keeps the height of one.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

// The column starts at the left inset and stops growing at kMaxColumn, leaving the rest of a wide
// row empty at the right. A row narrower than its two insets gives a column of zero width.
QRectF CompanyListRow::column(const QRectF& rowRect)
{
    const qreal width = std::min(pt(kMaxColumn), rowRect.width() - 2 * pt(kInset));
    return QRectF(rowRect.left() + pt(kInset), rowRect.top(), std::max<qreal>(width, 0), rowRect.height());
}

// Depends on the row's width alone, not on the name or status, so rows of the same width all place
// their pill the same way.
bool CompanyListRow::pillBeside(qreal rowWidth)
{
    return column(QRectF(0, 0, rowWidth, 0)).width() >= pt(kPillBesideColumn);
}

// The height is taken from the "clear" chip whatever the company's status, so the room kept relies
// on chips of equal height. The 6 is the gap down to the second line.
qreal CompanyListRow::pillUnderHeight(qreal rowWidth)
{
    return pillBeside(rowWidth) ? 0 : standingChipSize(QStringLiteral("clear"), false).height() + pt(6);
}

// Spells the words of attentionRuns as one plain string; a change to the separators or the count
// there belongs here too. A deadline gives its text alone.
QString CompanyListRow::secondLineText(const PelmarCompany& company, const QList<PelmarAttentionItem>& items)
{
    const companies::RowLine line = companies::rowLine(company, items);
    QString text = line.text;
    if (line.kind == companies::RowLine::Kind::Attention) {
        if (line.cost)
            text += QStringLiteral(" · ") + *line.cost;
        if (line.more >= 1)
            text += QStringLiteral(" · ") + QString::number(line.more) + QStringLiteral(" more");
    }
    return text;
}

QStringList CompanyListRow::attentionLines(int row, int rowWidth) const
{
    const PelmarCompany* company = m_rows.company(row);
    if (!company)
        return {};
    const companies::RowLine line = companies::rowLine(*company, m_rows.list().itemsFor(company->id));
    if (line.kind != companies::RowLine::Kind::Attention)
        return {};
    const QString all = secondLineText(*company, m_rows.list().itemsFor(company->id));
    // The same runs at the same width as paintCompany uses, so the text breaks where it does on
    // screen.
    const LaidAttention laid = layAttention(attentionRuns(line), runsWidth(*company, true, rowWidth));
    QStringList lines;
    for (int i = 0; i < laid.lines; ++i) {
        const QTextLine shown = laid.layout->lineAt(i);
        lines.append(all.mid(shown.textStart(), shown.textLength()));
    }
    return lines;
}

// An attention line gives up twice the dot's size, once for the dot and once for the space after
// it: 300 of text width leaves 300 - 14 = 286. A deadline has no dot and keeps the full span.
qreal CompanyListRow::runsWidth(const PelmarCompany& company, bool attention, int rowWidth)
{
    const qreal span
        = textSpan(column(QRectF(0, 0, rowWidth, 0)), company.standing.status, pillBeside(rowWidth)).second;
    return std::max<qreal>(span - (attention ? 2 * pt(kCompanyListRowDot) : 0), 0);
}

qreal CompanyListRow::extraLineHeight()
{
    return QFontMetricsF(Fonts::figtree(14)).height() + pt(kAttentionLineGap);
}

qreal CompanyListRow::nameLineHeight()
{
    return QFontMetricsF(Fonts::figtree(15, QFont::DemiBold)).height();
}

// A missing country is kept under the empty code. An answer is remembered even when the
// jurisdiction is not known yet and "RC" is used, which is why the constructor empties this table
// when the list changes.
QString CompanyListRow::numberPrefix(const std::optional<QString>& country) const
{
    const QString code = country.value_or(QString());
    auto known = m_numberPrefixes.constFind(code);
    if (known == m_numberPrefixes.constEnd()) {
        const std::optional<PelmarJurisdiction> j = m_jurisdictions.jurisdiction(country);
        known = m_numberPrefixes.insert(code, j ? j->number.shortName : QStringLiteral("RC"));
    }
    return *known;
}

// Tells whether kept measures still fit the company, by comparing the values they were made from.
// Anything new that is measured must be compared here as well, or a row goes on showing its old
// layout.
bool CompanyListRow::Measures::reads(const PelmarCompany& company, const std::optional<companies::RowLine>& line) const
{
    if (company.name != name || company.rcNumber != rcNumber || company.country != country
        || company.standing.status != status || line.has_value() != attention)
        return false;
    if (line)
        return line->text == lineText && line->cost == cost && line->more == more;
    // Reached only without an attention line, since a deadline is not measured while attention
    // takes its place. Two missing deadlines count as equal.
    const std::optional<PelmarDeadline>& next = company.nextDeadline;
    return next.has_value() == deadline && (!next || (next->title == deadlineTitle && next->dueDate == deadlineDue));
}

CompanyListRow::Measures& CompanyListRow::measuresOf(const PelmarCompany& company) const
{
    // A company found by its address is returned with no comparison at all. That holds only
    // because the list's indexed signal takes touched companies out of this lookup.
    const auto indexed = m_indexed.constFind(&company);
    if (indexed != m_indexed.constEnd())
        return **indexed;
    const QList<PelmarAttentionItem> items = m_rows.list().itemsFor(company.id);
    // A next deadline is compared as the service wrote it: its day is formatted only to be measured.
    const std::optional<companies::RowLine> attention = companies::attentionLine(company, items);
    // A reference into the table, with an empty entry made for an id not seen before. Nothing up
    // to its last use below may add to or clear m_measures, or the reference is lost.
    std::shared_ptr<Measures>& kept = m_measures[company.id];
    if (!kept || !kept->reads(company, attention)) {
        // Starting from a fresh object also drops the shapes laid out for the old texts.
        auto measures = std::make_shared<Measures>();
        measures->name = company.name;
        measures->rcNumber = company.rcNumber;
        measures->country = company.country;
        measures->status = company.standing.status;
        measures->attention = attention.has_value();
        if (attention) {
            measures->lineText = attention->text;
            measures->cost = attention->cost;
            measures->more = attention->more;
        } else if (company.nextDeadline) {
            measures->deadline = true;
            measures->deadlineTitle = company.nextDeadline->title;
            measures->deadlineDue = company.nextDeadline->dueDate;
        }
        measures->nameWidth = measured(m_name, m_nameWidths, company.name);
        // A missing or empty number leaves the text empty, which layShape takes as nothing to
        // place. Prefix "RC" and number "12345" give "RC 12345".
        if (company.rcNumber && !company.rcNumber->isEmpty()) {
            measures->number = numberPrefix(company.country) + QLatin1Char(' ') + *company.rcNumber;
            measures->numberWidth = m_numberMetrics.horizontalAdvance(measures->number);
        }
        // The same runs as attentionRuns draws, measured with fonts made once.
        const companies::RowLine line = attention ? *attention : companies::rowLine(company, items);
        qreal width = measured(m_regular, m_regularWidths, line.text);
        if (attention) {
            if (line.cost)
                width += measured(m_regular, m_regularWidths, QStringLiteral(" \u00b7 "))
                    + measured(m_bold, m_boldWidths, *line.cost);
            if (line.more >= 1)
                width += measured(m_regular, m_regularWidths,
                                  QStringLiteral(" \u00b7 ") + QString::number(line.more) + QStringLiteral(" more"));
        }
        // The width the whole second line would take unbroken. By comparing it with the room,
        // layShape spares the text layout for lines that fit.
        measures->secondWidth = width;
        kept = std::move(measures);
    }
    m_indexed.insert(&company, kept);
    return *kept;
}

// Keeps the layouts of two widths per company, so a list going back and forth between 800 and 785
// lays each out once; a third width replaces the older of the two. The returned reference points
// into these slots, so use it at once and do not hold it across calls for other widths or a change
// of the list.
const CompanyListRow::Shape& CompanyListRow::shapeOf(const PelmarCompany& company, int rowWidth) const
{
    Measures& measures = measuresOf(company);
    for (const Shape& shape : measures.shapes) {
        if (shape.width == rowWidth)
            return shape;
    }
    Shape& shape = measures.shapes.at(std::size_t(measures.next));
    // Flips between 0 and 1, so the next new width takes the other slot.
    measures.next = 1 - measures.next;
    shape = layShape(company, measures, rowWidth);
    return shape;
}

CompanyListRow::Shape CompanyListRow::layShape(const PelmarCompany& company, const Measures& measures,
                                               int rowWidth) const
{
    Shape shape;
    shape.width = rowWidth;
    const bool beside = pillBeside(rowWidth);
    const qreal width = textSpan(column(QRectF(0, 0, rowWidth, 0)), company.standing.status, beside).second;

    // Most names fit on one line: only one that does not is broken between its words.
    if (measures.nameWidth <= width) {
        shape.name = QStringList{company.name};
        // The number is shown only if it fits whole after the name. Taking pt(8) as 8, a 200 wide
        // name and an 80 wide number need 200 + 8 + 80 + 1 = 289 and fit in 300; a 95 wide number
        // needs 304 and is left out. A name that wraps shows no number.
        if (!measures.number.isEmpty() && measures.nameWidth + pt(8) + measures.numberWidth + 1 <= width)
            shape.number = measures.number;
    } else {
        shape.name
            = wrappedLinesAtMost(company.name, Fonts::figtree(15, QFont::DemiBold), width, kNameLines, &shape.nameCut);
    }

    // The second line wraps onto as many lines as it needs, so its cost and count are read in full.
    const qreal room = runsWidth(company, measures.attention, rowWidth);
    if (measures.secondWidth > room) {
        const QList<PelmarAttentionItem> items = m_rows.list().itemsFor(company.id);
        const companies::RowLine line = companies::rowLine(company, items);
        const QList<Run> runs = measures.attention ? attentionRuns(line) : deadlineRuns(line);
        // At least one line is counted, so the height below never falls under that of a single
        // line.
        shape.lines = std::max(1, layAttention(runs, room).lines);
    }

    // The base height holds one name line and one second line with the pill beside them. Two name
    // lines, three second lines and the pill underneath add one name line, two extra lines and the
    // pill's height with its gap.
    shape.height = int(pt(kCompanyHeight) + (shape.name.size() - 1) * nameLineHeight()
                       + (shape.lines - 1) * extraLineHeight() + pillUnderHeight(rowWidth));
    return shape;
}

int CompanyListRow::lineCount(int row, int rowWidth) const
{
    const PelmarCompany* company = m_rows.company(row);
    return company ? shapeOf(*company, rowWidth).lines : 1;
}

QSize CompanyListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows wrap to the list's width: the view lays them out again when it is resized.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    // The viewport's width is used once it has one, then the width the option carries, and 800
    // when neither is known, so wrapping has some width to work with.
    const int width = view && view->viewport()->width() > 0 ? view->viewport()->width()
                      : option.rect.width() > 0                ? option.rect.width()
                                                               : 800;
    switch (m_rows.kind(index.row())) {
    case CompanyRowsModel::Kind::BlockTitle:
        // The first row has no gap above its title. The 18 of text and 8 below it are what paint
        // measures up from the row's bottom.
        return QSize(width, int(pt(index.row() == 0 ? 0 : kTitleGap) + pt(18) + pt(8)));
    case CompanyRowsModel::Kind::Company: {
        const PelmarCompany* company = m_rows.company(index.row());
        return QSize(width, company ? shapeOf(*company, width).height : int(pt(kCompanyHeight)));
    }
    case CompanyRowsModel::Kind::NoMatch:
        return QSize(width, int(pt(24 + 20 + 24)));
    case CompanyRowsModel::Kind::Banner:
        // 24 above the words and 96 below, with 22 for each line: two lines make 120 + 44 = 164.
        // In paint the first line starts at the same 24.
        return QSize(width, int(pt(24 + 96) + bannerLines(index, width).size() * pt(22)));
    }
    return {};
}

void CompanyListRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QPainter& p = *painter;
    // The save is paired with the restore at the end, which also undoes the banner's opacity. A
    // case must therefore leave by break and not by return.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF col = column(option.rect);
    const int row = index.row();
    switch (m_rows.kind(row)) {
    case CompanyRowsModel::Kind::BlockTitle: {
        QFont font = Fonts::figtree(13, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.26);
        p.setFont(font);
        p.setPen(Palette::muted);
        // Placed from the bottom of the row, so the title gap stays empty above the text.
        const QRectF text(col.left(), col.bottom() - pt(8) - pt(18), col.width(), pt(18));
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        break;
    }
    case CompanyRowsModel::Kind::Company:
        paintCompany(p, option, row);
        break;
    case CompanyRowsModel::Kind::NoMatch: {
        const QFont font = Fonts::figtree(15);
        QFont bold = Fonts::figtree(15, QFont::DemiBold);
        const QString first = QStringLiteral("No companies match.");
        const QString link = QStringLiteral("Show all");
        const qreal w1 = QFontMetricsF(font).horizontalAdvance(first);
        const qreal w2 = QFontMetricsF(bold).horizontalAdvance(link);
        // The sentence and the link are centred as one piece: widths of 130 and 60 with a gap of 4
        // make 194, so the line starts 97 left of the centre.
        const qreal x = col.center().x() - (w1 + pt(4) + w2) / 2;
        const QRectF line(x, col.top() + pt(24), w1 + pt(4) + w2, pt(20));
        p.setFont(font);
        p.setPen(Palette::muted);
        p.drawText(QRectF(line.left(), line.top(), w1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, first);
        p.setFont(bold);
        p.setPen(Palette::cobalt);
        p.drawText(QRectF(line.left() + w1 + pt(4), line.top(), w2 + 2, line.height()), Qt::AlignLeft | Qt::AlignVCenter, link);
        break;
    }
    case CompanyRowsModel::Kind::Banner: {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = Fonts::figtree(14, QFont::Medium);
        const bool hover = option.state & QStyle::State_MouseOver;
        p.setOpacity(hover ? 0.85 : 1.0);
        paintDSIcon(p, DSIconName::file, QPointF(col.left(), col.top() + pt(24) + pt(3)), pt(16), 1.75, Palette::inkSoft);
        p.setFont(font);
        p.setPen(Palette::inkSoft);
        const QStringList lines = bannerLines(index, int(option.rect.width()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            p.drawText(
                QRectF(col.left() + pt(16) + pt(8), col.top() + pt(24) + i * pt(22), col.width() - pt(16 + 8), pt(22)),
                Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
        break;
    }
    }
    // The row the keyboard is on, while the list has the focus.
    if ((option.state & QStyle::State_HasFocus) && m_rows.kind(row) != CompanyRowsModel::Kind::BlockTitle)
        paintKitFocusRing(p, col, pt(8));
    p.restore();
}

namespace {
// Where a row's texts go: the name's lines, then the pill when it is under the name, then the second line, the
// whole centred in the row.
struct TextPlaces {
    qreal nameTop;
    qreal pillTop;
    qreal secondTop;
    qreal secondHeight;
};
TextPlaces textPlaces(qreal centreY, int nameLines, int lines, qreal pillUnder)
{
    const qreal nameHeight = CompanyListRow::nameLineHeight() * nameLines;
    const qreal secondHeight
        = QFontMetricsF(Fonts::figtree(14)).height() + (lines - 1) * CompanyListRow::extraLineHeight();
    const qreal top = centreY - (nameHeight + pt(3) + pillUnder + secondHeight) / 2;
    return {top, top + nameHeight + pt(3), top + nameHeight + pt(3) + pillUnder, secondHeight};
}
} // namespace

QList<PaintedText> CompanyListRow::paintedTexts(const QModelIndex& index, const QRect& itemRect) const
{
    const int row = index.row();
    const PelmarCompany* company = m_rows.company(row);
    if (m_rows.kind(row) != CompanyRowsModel::Kind::Company || !company)
        return {};
    const QRectF col = column(itemRect);
    const bool beside = pillBeside(itemRect.width());
    const auto [left, width] = textSpan(col, company->standing.status, beside);
    const Shape& shape = shapeOf(*company, itemRect.width());
    // Taking 14 off both top and bottom leaves the centre where it was, the same one paintCompany
    // uses, so these rectangles lie over the drawn text.
    const TextPlaces at = textPlaces(col.adjusted(0, pt(14), 0, -pt(14)).center().y(), int(shape.name.size()),
                                     shape.lines, pillUnderHeight(itemRect.width()));
    const QString tip = index.data(Qt::ToolTipRole).toString();
    const QRect nameRoom = QRectF(left, at.nameTop, width, shape.name.size() * nameLineHeight()).toAlignedRect();
    QList<PaintedText> texts{{nameRoom, company->name, Fonts::figtree(15, QFont::DemiBold), shape.name.size() > 1,
                              shape.nameCut && tip.contains(company->name)}};
    const companies::RowLine line = companies::rowLine(*company, m_rows.list().itemsFor(company->id));
    // Only a deadline is reported here; the attention text can be read through attentionLines.
    if (line.kind == companies::RowLine::Kind::Deadline)
        texts.append({QRectF(left, at.secondTop, width, at.secondHeight).toAlignedRect(), line.text, Fonts::figtree(14),
                      shape.lines > 1, false});
    return texts;
}

bool CompanyListRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    return showPlainRowToolTip(event, view, option.rect, index.data(Qt::ToolTipRole).toString());
}

CompanyListRow::NameLine CompanyListRow::nameLine(int row, qreal rowWidth) const
{
    const PelmarCompany* company = m_rows.company(row);
    if (!company)
        return {};
    const Shape& shape = shapeOf(*company, int(rowWidth));
    // Wrapped lines are joined by a space, and a name that was cut comes back cut. The number is
    // empty when it did not fit beside the name.
    return {shape.name.join(QLatin1Char(' ')), shape.number};
}

QStringList CompanyListRow::nameLines(int row, int rowWidth) const
{
    const PelmarCompany* company = m_rows.company(row);
    return company ? shapeOf(*company, rowWidth).name : QStringList{};
}

void CompanyListRow::paintCompany(QPainter& p, const QStyleOptionViewItem& option, int row) const
{
    const PelmarCompany* company = m_rows.company(row);
    if (!company)
        return;
    const QModelIndex index = m_rows.index(row);
    const bool first = index.data(CompanyRowsModel::FirstInBlockRole).toBool();
    const bool last = index.data(CompanyRowsModel::LastInBlockRole).toBool();
    const QRectF col = column(option.rect);
    const bool hover = option.state & QStyle::State_MouseOver;
    const int rowWidth = option.rect.width();
    const Shape& shape = shapeOf(*company, rowWidth);
    const bool beside = pillBeside(rowWidth);

    // The block's card: rounded at its first and last row, a hairline of `fill` between rows.
    dsCardSlice(p, col, kRadius, first, last, hover ? Palette::canvas : Palette::white);

    const QRectF inner = col.adjusted(pt(16), pt(14), -pt(16), -pt(14));
    // Avatar.
    const QRectF avatar(inner.left(), inner.center().y() - pt(20), pt(40), pt(40));
    p.setPen(Qt::NoPen);
    // The tone comes from the id, so a renamed company keeps its colour while its initials change.
    p.setBrush(avatarColour(companies::avatarTone(company->id)));
    p.drawRoundedRect(avatar, pt(11), pt(11));
    p.setPen(Palette::white);
    p.setFont(Fonts::figtree(13, QFont::DemiBold));
    p.drawText(avatar, Qt::AlignCenter, companies::nameInitials(company->name));

    // Right side: the chevron, and the pill before it while the column holds it beside the name.
    const qreal chevronX = inner.right() - pt(16);
    paintDSIcon(p, DSIconName::chevronRight, QPointF(chevronX, inner.center().y() - pt(8)), pt(16), 2,
                Palette::placeholder);
    const QSizeF pill = standingChipSize(company->standing.status, false);

    // Text column: the name's lines over the second line, centred in the row as a block.
    const auto [textLeft, textWidth] = textSpan(col, company->standing.status, beside);
    const TextPlaces at
        = textPlaces(inner.center().y(), int(shape.name.size()), shape.lines, pillUnderHeight(rowWidth));
    // Beside the name, the pill ends 14 before the chevron, and textSpan has already ended the
    // text another 14 before the pill. Under the name it starts at the text's left edge.
    if (beside)
        paintStandingChip(p, QPointF(chevronX - pt(14) - pill.width(), inner.center().y() - pill.height() / 2),
                          company->standing.status, false);
    else
        paintStandingChip(p, QPointF(textLeft, at.pillTop), company->standing.status, false);

    const QFont nameFont = Fonts::figtree(15, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    p.setFont(nameFont);
    p.setPen(Palette::ink);
    // Drawing at a point places the baseline there, so the ascent is added to the top of each
    // line.
    for (int i = 0; i < shape.name.size(); ++i)
        p.drawText(QPointF(textLeft, at.nameTop + i * nameLineHeight() + nameMetrics.ascent()), shape.name.at(i));
    // A number is set only for a name on one line, so the first line is the whole name. It shares
    // the name's baseline although its font is smaller.
    if (!shape.number.isEmpty()) {
        p.setFont(Fonts::figtree(13));
        p.setPen(Palette::placeholder);
        p.drawText(QPointF(textLeft + nameMetrics.horizontalAdvance(shape.name.first()) + pt(8),
                           at.nameTop + nameMetrics.ascent()),
                   shape.number);
    }

    // Second line.
    const companies::RowLine line = companies::rowLine(*company, m_rows.list().itemsFor(company->id));
    // A deadline takes the full text width and no dot, the width layShape counted its lines with.
    if (line.kind == companies::RowLine::Kind::Deadline) {
        layAttention(deadlineRuns(line), textWidth).layout->draw(&p, QPointF(textLeft, at.secondTop));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(standingColours(companies::standingTone(line.tone)).dot);
    p.drawEllipse(QRectF(textLeft, at.secondTop + pt(6), pt(kCompanyListRowDot), pt(kCompanyListRowDot)));
    // The same width as runsWidth gives, so the text takes the number of lines the row's height
    // was made for.
    layAttention(attentionRuns(line), std::max<qreal>(textWidth - 2 * pt(kCompanyListRowDot), 0))
        .layout->draw(&p, QPointF(textLeft + 2 * pt(kCompanyListRowDot), at.secondTop));
}

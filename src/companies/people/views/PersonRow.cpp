#include "companies/people/views/PersonRow.h"

#include "book/PersonRoleLabels.h"
#include "companies/people/PeopleTexts.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/TextDisc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kPrLeft = 16;
constexpr qreal kPrRight = 12;
constexpr qreal kPrGap = 12;
constexpr qreal kPrAvatar = 36;
constexpr qreal kPrAvatarSize = 12.5;
constexpr qreal kPrNameSize = 14;
constexpr qreal kPrDetailSize = 12.5;
constexpr qreal kPrLineGap = 2;
constexpr qreal kPrPercentSize = 13;
constexpr qreal kPrPercentPadX = 8;
constexpr qreal kPrPercentPadY = 3;
constexpr qreal kPrPercentRadius = 7;
constexpr qreal kPrFormerOpacity = 0.7;
constexpr qreal kPrPillGap = 8; // the text to the share beside it
constexpr qreal kPrUnderGap = 6; // the text to the share under it

QFont prNameFont()
{
    return Fonts::figtree(kPrNameSize, QFont::DemiBold);
}

QFont prDetailFont()
{
    return Fonts::figtree(kPrDetailSize);
}

QFont prPercentFont()
{
    return Fonts::figtreeTabular(kPrPercentSize, QFont::DemiBold);
}

// A text laid in a column: its lines as drawn, and the text as the row reports it (paragraphs a line break apart).
struct PrBlock {
    QRectF rect;
    QStringList lines;
    QString text;
    bool elided = false;
};

// `paragraphs` of `whole` wrapped between words at `width`; a word wider than that cannot be kept whole, so the text
// then takes one line, elided. `wholeWidth` is the width of `whole` on one line: one paragraph clearly narrower takes
// one line as it is, with nothing to measure again.
PrBlock prBlock(const QStringList& paragraphs, const QString& whole, qreal wholeWidth, const QFont& font, int width)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(font);
    if (paragraphs.size() == 1 && wholeWidth + 1 <= width) {
        PrBlock block;
        block.text = paragraphs.first();
        block.lines = {block.text.trimmed()};
        block.rect.setSize(QSizeF(width, metrics.height()));
        return block;
    }
    const QStringList words = whole.split(space, Qt::SkipEmptyParts);
    PrBlock block;
    if (std::any_of(words.cbegin(), words.cend(),
                    [&](const QString& word) { return metrics.horizontalAdvance(word) > width; })) {
        block.lines = {metrics.elidedText(whole, Qt::ElideRight, width)};
        block.text = whole;
        block.elided = true;
    } else {
        block.text = paragraphs.join(QLatin1Char('\n'));
        block.lines = wordWrappedLines(block.text, font, width);
    }
    block.rect.setSize(QSizeF(width, std::max<qsizetype>(1, block.lines.size()) * metrics.height()));
    return block;
}

void paintPrBlock(QPainter& painter, const PrBlock& block, const QFont& font, const QColor& color)
{
    const qreal line = QFontMetricsF(font).height();
    painter.setFont(font);
    painter.setPen(color);
    for (qsizetype i = 0; i < block.lines.size(); ++i)
        painter.drawText(QRectF(block.rect.left(), block.rect.top() + qreal(i) * line, block.rect.width(), line),
                         Qt::AlignLeft | Qt::AlignVCenter, block.lines.at(i));
}
} // namespace

struct PersonRow::Laid {
    int width = -1;
    QRectF avatar;
    PrBlock name;
    PrBlock detail;
    QRectF pill; // empty without a share
    int height = 0;
};

// The widths of the row's texts on one line, whatever the row's width.
struct PersonRow::Measured {
    qreal name = 0;
    qreal second = 0;
    QStringList parts; // of the second line
    qreal widestPart = 0;
    QSizeF pill;
};

PersonRow::PersonRow(const PelmarPerson& person, bool former, std::optional<QString> percent, bool lineAbove,
                     QList<RowMenu::Item> items, QWidget* parent)
    : QWidget(parent)
    , m_former(former)
{
    // Free to grow: a narrow row takes the height its texts need there.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!former)
        m_menu = new RowMenu({}, this);
    setPerson(person, std::move(percent), lineAbove, std::move(items));
}

PersonRow::~PersonRow() = default;

void PersonRow::setPerson(const PelmarPerson& person, std::optional<QString> percent, bool lineAbove,
                          QList<RowMenu::Item> items)
{
    m_person = person;
    m_percent = m_former ? std::nullopt : std::move(percent);
    m_lineAbove = lineAbove;
    m_initials = people::personInitials(person.name);
    const QString detail = people::personDetailText(person);
    if (m_former)
        m_second = personRoleLabel(person.role) + QStringLiteral(" \u00B7 ") + detail;
    else
        m_second = detail.isEmpty() ? personRoleLabel(person.role) : detail;
    setAccessibleName(person.name);
    if (m_menu) {
        m_menu->setItems(std::move(items));
        m_menu->setAccessibleName(QStringLiteral("More for ") + person.name);
    }
    m_measured.reset();
    m_laid.clear();
    // A row not laid out yet has no width to cut its texts at: its first resize sets the tooltip.
    if (testAttribute(Qt::WA_Resized))
        updateToolTip();
    updateGeometry();
    update();
}

const PersonRow::Measured& PersonRow::measured() const
{
    if (m_measured)
        return *m_measured;
    const QFontMetricsF detailMetrics(prDetailFont());
    Measured measured;
    measured.name = QFontMetricsF(prNameFont()).horizontalAdvance(m_person.name);
    measured.second = detailMetrics.horizontalAdvance(m_second);
    for (const QString& part : m_second.split(QStringLiteral(" \u00B7 "), Qt::SkipEmptyParts)) {
        measured.parts << part.trimmed();
        measured.widestPart = std::max(measured.widestPart, detailMetrics.horizontalAdvance(measured.parts.last()));
    }
    if (m_percent) {
        const QFontMetricsF metrics(prPercentFont());
        measured.pill = QSizeF(metrics.horizontalAdvance(*m_percent) + 2 * pt(kPrPercentPadX),
                               metrics.height() + 2 * pt(kPrPercentPadY));
    }
    m_measured = std::make_unique<Measured>(std::move(measured));
    return *m_measured;
}

QSize PersonRow::sizeHint() const
{
    // As wide as its texts on one line, so the layouts above a long list, which lay it out at their own hints too,
    // find each row one band high there rather than wrap every text.
    const Measured& measured = this->measured();
    qreal width = std::ceil(pt(kPrLeft) + pt(kPrAvatar) + pt(kPrGap)) + std::max(measured.name, measured.second) + 2
        + pt(kPrRight);
    if (m_percent)
        width += measured.pill.width() + pt(kPrPillGap);
    if (m_menu)
        width += m_menu->sizeHint().width() + pt(kPrGap);
    const int wide = std::max(int(pt(320)), int(std::ceil(width)));
    return QSize(wide, heightForWidth(wide));
}

int PersonRow::heightForWidth(int width) const
{
    return laidAt(width).height;
}

const PersonRow::Laid& PersonRow::laidAt(int width) const
{
    // Laid once for each width asked: a layout asks for a few, and the paint and the tooltip for the one it gave.
    for (const Laid& laid : m_laid)
        if (laid.width == width)
            return laid;
    const Measured& measured = this->measured();
    const QFont nameFont = prNameFont();
    const QFont detailFont = prDetailFont();
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal band = pt(kHeight);
    Laid laid;
    laid.width = width;
    laid.avatar = QRectF(pt(kPrLeft), (band - pt(kPrAvatar)) / 2, pt(kPrAvatar), pt(kPrAvatar));
    const int left = int(std::ceil(laid.avatar.right() + pt(kPrGap)));
    qreal end = width - pt(kPrRight);
    if (m_menu)
        end -= m_menu->sizeHint().width() + pt(kPrGap);
    const QSizeF pill = measured.pill;
    const auto roomTo = [left](qreal right) { return std::max(0, int(std::floor(right)) - left); };
    const int beside = roomTo(m_percent ? end - pill.width() - pt(kPrPillGap) : end);
    // The share keeps its place at the end while the name and each part of the line fit beside it.
    const bool under = m_percent && (measured.name > beside || measured.widestPart > beside);
    const int room = under ? roomTo(end) : beside;
    const bool oneLine = measured.second <= room;
    laid.name = prBlock({m_person.name}, m_person.name, measured.name, nameFont, room);
    laid.detail
        = prBlock(oneLine ? QStringList{m_second} : measured.parts, m_second, measured.second, detailFont, room);
    // The texts start where the name and line of a one-line row sit, centred on the row's first band.
    const qreal top = (band - nameMetrics.height() - pt(kPrLineGap) - detailMetrics.height()) / 2;
    laid.name.rect.moveTopLeft(QPointF(left, top));
    laid.detail.rect.moveTopLeft(QPointF(left, laid.name.rect.bottom() + pt(kPrLineGap)));
    qreal bottom = laid.detail.rect.bottom();
    if (m_percent) {
        laid.pill = QRectF(under ? QPointF(left, bottom + pt(kPrUnderGap))
                                 : QPointF(end - pill.width(), (band - pill.height()) / 2),
                           pill);
        bottom = std::max(bottom, laid.pill.bottom());
    }
    laid.height = std::max(int(band), int(std::ceil(bottom + top)));
    if (m_laid.size() == kLaidWidths)
        m_laid.erase(m_laid.begin());
    m_laid.push_back(std::move(laid));
    return m_laid.back();
}

void PersonRow::updateToolTip()
{
    const Laid& laid = laidAt(width());
    const bool cut = laid.name.elided || laid.detail.elided;
    setToolTip(cut ? plainToolTip(m_person.name + QLatin1Char('\n') + m_second) : QString());
}

void PersonRow::resizeEvent(QResizeEvent*)
{
    if (m_menu) {
        // On the first band, beside the name, however tall the row grows.
        const QSize side = m_menu->sizeHint();
        m_menu->setGeometry(width() - int(pt(kPrRight)) - side.width(), (int(pt(kHeight)) - side.height()) / 2,
                            side.width(), side.height());
    }
    updateToolTip();
}

QList<PaintedText> PersonRow::paintedTexts() const
{
    const Laid& laid = laidAt(width());
    QList<PaintedText> texts{
        {laid.name.rect.toAlignedRect(), laid.name.text, prNameFont(), !laid.name.elided, laid.name.elided},
        {laid.detail.rect.toAlignedRect(), laid.detail.text, prDetailFont(), !laid.detail.elided, laid.detail.elided}};
    if (m_percent)
        texts.append({laid.pill.toAlignedRect(), *m_percent, prPercentFont(), false, false});
    return texts;
}

void PersonRow::paintEvent(QPaintEvent*)
{
    const Laid& laid = laidAt(width());
    QPainter painter(this);
    if (m_lineAbove)
        painter.fillRect(QRectF(0, 0, width(), 1), Palette::line);
    if (m_former)
        painter.setOpacity(kPrFormerOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTextDisc(painter, laid.avatar, m_initials,
                  {kPrAvatar, Fonts::figtree(kPrAvatarSize, QFont::Bold), Palette::surface::tile, Palette::cobalt});
    if (m_percent) {
        painter.fillPath(continuousRoundedRect(laid.pill, pt(kPrPercentRadius)), Palette::surface::row);
        painter.setFont(prPercentFont());
        painter.setPen(Palette::ink);
        painter.drawText(laid.pill, Qt::AlignCenter, *m_percent);
    }
    paintPrBlock(painter, laid.name, prNameFont(), Palette::ink);
    paintPrBlock(painter, laid.detail, prDetailFont(), Palette::muted);
}

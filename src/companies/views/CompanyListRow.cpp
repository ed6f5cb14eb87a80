#include "companies/views/CompanyListRow.h"

#include "book/PelmarJurisdictions.h"
#include "companies/CompaniesListModel.h"
#include "companies/CompanyText.h"
#include "companies/views/StandingPill.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
const QColor kHint(0x8C, 0x9A, 0xAD);
const QColor kCost(0xB9, 0x1C, 0x1C);
constexpr qreal kRadius = 14;
} // namespace

CompanyListRow::CompanyListRow(CompanyRowsModel& rows, PelmarJurisdictions& jurisdictions, QObject* parent)
    : QStyledItemDelegate(parent), m_rows(rows), m_jurisdictions(jurisdictions)
{
}

QRectF CompanyListRow::column(const QRectF& rowRect)
{
    const qreal width = std::min(pt(kMaxColumn), rowRect.width() - 2 * pt(kInset));
    return QRectF(rowRect.left() + pt(kInset), rowRect.top(), std::max<qreal>(width, 0), rowRect.height());
}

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

QSize CompanyListRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 800;
    switch (m_rows.kind(index.row())) {
    case CompanyRowsModel::Kind::BlockTitle:
        return QSize(width, int(pt(index.row() == 0 ? 0 : kTitleGap) + pt(18) + pt(8)));
    case CompanyRowsModel::Kind::Company:
        return QSize(width, int(pt(kCompanyHeight)));
    case CompanyRowsModel::Kind::NoMatch:
        return QSize(width, int(pt(24 + 20 + 24)));
    case CompanyRowsModel::Kind::Banner:
        return QSize(width, int(pt(24 + 22 + 96)));
    }
    return {};
}

void CompanyListRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QPainter& p = *painter;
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
        p.drawText(QRectF(col.left() + pt(16) + pt(8), col.top() + pt(24), col.width(), pt(22)),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    }
    p.restore();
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

    // The block's card: rounded at its first and last row, a hairline of `fill` between rows.
    QPainterPath card;
    const qreal r = pt(kRadius);
    const QRectF box = col.adjusted(0.5, first ? 0.5 : 0, -0.5, last ? -0.5 : 0);
    card.moveTo(box.left(), box.top() + (first ? r : 0));
    if (first) {
        card.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        card.lineTo(box.right() - r, box.top());
        card.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    } else {
        card.lineTo(box.right(), box.top());
    }
    if (last) {
        card.lineTo(box.right(), box.bottom() - r);
        card.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        card.lineTo(box.left() + r, box.bottom());
        card.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    } else {
        card.lineTo(box.right(), box.bottom());
        card.lineTo(box.left(), box.bottom());
    }
    card.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? Palette::canvas : Palette::white);
    p.drawPath(card);
    QPen border(Palette::line, 1);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    // Sides (and the rounded ends) in `line`; the top edge of a row below another is the divider in `fill`.
    QPainterPath outline;
    if (first) {
        outline = card;
    } else {
        outline.moveTo(box.left(), box.top());
        if (last) {
            outline.lineTo(box.left(), box.bottom() - r);
            outline.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
            outline.lineTo(box.right() - r, box.bottom());
            outline.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270, 90);
            outline.lineTo(box.right(), box.top());
        } else {
            outline.lineTo(box.left(), box.bottom());
            outline.moveTo(box.right(), box.top());
            outline.lineTo(box.right(), box.bottom());
        }
    }
    p.drawPath(outline);
    if (!first) {
        p.setPen(QPen(Palette::fill, 1));
        p.drawLine(QPointF(box.left() + 1, box.top() + 0.5), QPointF(box.right() - 1, box.top() + 0.5));
    }

    const QRectF inner = col.adjusted(pt(16), pt(14), -pt(16), -pt(14));
    // Avatar.
    const QRectF avatar(inner.left(), inner.center().y() - pt(20), pt(40), pt(40));
    p.setPen(Qt::NoPen);
    p.setBrush(companies::avatarColor(company->id));
    p.drawRoundedRect(avatar, pt(11), pt(11));
    p.setPen(Palette::white);
    p.setFont(Fonts::figtree(13, QFont::DemiBold));
    p.drawText(avatar, Qt::AlignCenter, companies::nameInitials(company->name));

    // Right side: chevron, then the pill.
    const qreal chevronX = inner.right() - pt(16);
    paintDSIcon(p, DSIconName::chevronRight, QPointF(chevronX, inner.center().y() - pt(8)), pt(16), 2, kHint);
    const QSizeF pill = StandingPill::sizeFor(company->standing.status, false);
    const qreal pillX = chevronX - pt(14) - pill.width();
    StandingPill::paint(p, QPointF(pillX, inner.center().y() - pill.height() / 2), company->standing.status, false);

    // Text column.
    const qreal textLeft = avatar.right() + pt(14);
    const qreal textWidth = std::max<qreal>(pillX - pt(14) - textLeft, 0);
    const QFont nameFont = Fonts::figtree(15, QFont::DemiBold);
    const QFont numberFont = Fonts::figtree(13);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF numberMetrics(numberFont);
    const qreal nameHeight = nameMetrics.height();
    const qreal secondHeight = QFontMetricsF(Fonts::figtree(14)).height();
    const qreal top = inner.center().y() - (nameHeight + pt(3) + secondHeight) / 2;

    QString number;
    if (company->rcNumber && !company->rcNumber->isEmpty()) {
        const std::optional<PelmarJurisdiction> j = m_jurisdictions.jurisdiction(company->country);
        number = (j ? j->number.shortName : QStringLiteral("RC")) + QLatin1Char(' ') + *company->rcNumber;
    }
    const qreal numberWidth = number.isEmpty() ? 0 : numberMetrics.horizontalAdvance(number) + 1;
    const qreal nameRoom = std::max<qreal>(textWidth - (number.isEmpty() ? 0 : numberWidth + pt(8)), 0);
    const QString name = nameMetrics.elidedText(company->name, Qt::ElideRight, nameRoom);
    p.setFont(nameFont);
    p.setPen(Palette::ink);
    const qreal baseline = top + nameMetrics.ascent();
    p.drawText(QPointF(textLeft, baseline), name);
    if (!number.isEmpty()) {
        p.setFont(numberFont);
        p.setPen(kHint);
        p.drawText(QPointF(textLeft + nameMetrics.horizontalAdvance(name) + pt(8), baseline), number);
    }

    // Second line.
    const QList<PelmarAttentionItem> items = m_rows.list().itemsFor(company->id);
    const companies::RowLine line = companies::rowLine(*company, items);
    const qreal secondTop = top + nameHeight + pt(3);
    const QFont regular = Fonts::figtree(14);
    const QFontMetricsF metrics(regular);
    if (line.kind == companies::RowLine::Kind::Deadline) {
        p.setFont(regular);
        p.setPen(Palette::muted);
        p.drawText(QPointF(textLeft, secondTop + metrics.ascent()), metrics.elidedText(line.text, Qt::ElideRight, textWidth));
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(companies::standingColor(line.tone));
    p.drawEllipse(QRectF(textLeft, secondTop + pt(6), pt(7), pt(7)));
    qreal x = textLeft + pt(7) + pt(7);
    const qreal right = textLeft + textWidth;
    const qreal baseline2 = secondTop + metrics.ascent();
    const auto run = [&](const QString& text, const QFont& font, const QColor& color) {
        if (x >= right)
            return;
        const QFontMetricsF m(font);
        const QString shown = m.elidedText(text, Qt::ElideRight, right - x);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QPointF(x, baseline2), shown);
        x += m.horizontalAdvance(shown);
    };
    run(line.text, regular, Palette::inkSoft);
    if (line.cost) {
        run(QStringLiteral(" · "), regular, Palette::inkSoft);
        run(*line.cost, Fonts::figtree(14, QFont::DemiBold), kCost);
    }
    if (line.more >= 1)
        run(QStringLiteral(" · ") + QString::number(line.more) + QStringLiteral(" more"), regular, Palette::muted);
}

/*
 * Draws small sample pages of minutes: a letterhead part, a whole page with sample text, built-in
 * thumbnails and the template icon. Pictures come through PictureSlot, which takes a source and
 * either has the image at once, from inline data or the cache, or fetches it and emits ready(),
 * upon which the owning widget repaints and, where its height may change, asks for a new layout.
 * Sizes are multiples of an em given by the caller. Measuring and painting are separate functions
 * that repeat the same sums, partHeight with paintPart and contentHeight with paintEvent, so a gap
 * or font changed in one has to change in the other.
 */
#include "minutes/layout/views/LayoutPreviews.h"

#include "minutes/layout/LayoutImages.h"
#include "platform/Detached.h"
#include "platform/SetIfChanged.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Colours of the drawn pages, fixed by the design rather than the palette.

constexpr qreal kPageGap = 7;        // between the members of a sample page
// paintThumb places everything in this 118 by 150 space and lets the painter scale it, so its
// numbers don't depend on the size shown.
constexpr qreal kThumbWidth = 118;   // built-in thumbnail at scale 1
constexpr qreal kThumbHeight = 150;

// The sample text is both measured in contentHeight and painted in paintEvent, so the two have to
// keep using the same strings.
const QString kTitle = QStringLiteral("MINUTES OF THE MEETING OF THE BOARD OF DIRECTORS");
const QString kHeld = QStringLiteral("Held on 18 November 2026 at 10:00");
const QString kItem1 = QStringLiteral("1. Opening and quorum");
const QString kText1 = QStringLiteral("The Chair opened the meeting at 10:02 and confirmed that a quorum was present.");
const QString kItem2 = QStringLiteral("2. Annual return");
const QString kText2 =
    QStringLiteral("The Board noted that the annual return is due and resolved that it be filed by 30 November 2026.");

// The box is made far taller than any sample text, so the width alone decides where lines wrap and
// the height returned is the full one.
qreal textHeight(const QFont& font, const QString& text, qreal width, int flags = Qt::TextWordWrap)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 100000), flags, text).height();
}

// Each shadow is given as alpha, blur and drop. The alpha is split evenly over the steps, and
// since the rectangles are nested they add up towards the middle. For {0.08, 8, 4} eight
// rectangles of alpha 0.01 are drawn 4 lower, grown by 4 on each side down to 0.5. The page has to
// be painted afterwards, over the dark centre.
void dropShadows(QPainter& painter, const QRectF& rect, qreal radius, std::initializer_list<std::array<qreal, 3>> shadows)
{
    // Soft shadows as a few widening translucent outlines; cheap and close enough at these sizes.
    for (const auto& [alpha, blur, drop] : shadows) {
        // At least one step, so a blur below 1 still draws something and the alpha isn't divided
        // by zero.
        const int steps = std::max(1, int(blur));
        for (int i = steps; i >= 1; --i) {
            QColor c = Palette::ink;
            c.setAlphaF(alpha / steps);
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawRoundedRect(rect.translated(0, drop).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0),
                                    radius + i / 2.0, radius + i / 2.0);
        }
    }
}
} // namespace

QFont layoutSerif(qreal points, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Georgia"), QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif")});
    font.setStyleHint(QFont::Serif);
    // QFont refuses a pixel size of zero or less, which a very small em could round to.
    font.setPixelSize(std::max(1, qRound(pt(points))));
    font.setWeight(weight);
    return font;
}

// ---- PictureSlot ----

PictureSlot::PictureSlot(LayoutImages* images, QObject* parent) : QObject(parent), m_images(images) {}

// Clears the old picture, then tries the ways to get the new one from the cheapest up. A picture
// found at once is set without ready(), so the caller has to refresh itself after this call;
// ready() reports a fetched one.
void PictureSlot::setSource(const std::optional<QString>& source)
{
    // The same source again keeps the picture, or the fetch already under way.
    if (!setIfChanged(m_source, source))
        return;
    m_image = QImage();
    // The ticket is taken before any return below, so a fetch still running for the previous
    // source turns stale even when the new source is empty or found at once.
    const Generation::Ticket request = m_requests.next();
    if (!source || source->isEmpty())
        return;
    // The source may carry the picture itself, which needs neither a URL nor the image store.
    if (const std::optional<QImage> decoded = LayoutImages::decodeData(*source)) {
        m_image = *decoded;
        return;
    }
    const std::optional<QUrl> url = LayoutImages::fetchableUrl(*source);
    if (!url || !m_images)
        return;
    // A cached picture is there for the first paint, with no blank moment in between.
    if (const std::optional<QImage> hit = m_images->cached(*url)) {
        m_image = *hit;
        return;
    }
    detached(this, fetchInto(this, m_images, request, *url), "letterhead picture");
}

// A plain function, not a capturing lambda: its parameters live in the coroutine frame across the wait.
QCoro::Task<void> PictureSlot::fetchInto(QPointer<PictureSlot> self, QPointer<LayoutImages> images,
                                         Generation::Ticket request, QUrl url)
{
    // The store is held weakly and is used before the wait alone; if it is already gone, the slot
    // stays blank.
    if (!images)
        co_return;
    QCoro::Task<QImage> loading = images->fetch(url);
    const QImage image = co_await loading;
    // Self is tested first because the next test reads through it. A stale ticket means the source
    // has changed since, and a null image means there is nothing to show; in these cases the slot
    // is left alone and no signal goes out.
    if (!self || !self->m_requests.isCurrent(request) || image.isNull())
        co_return;
    self->m_image = image;
    Q_EMIT self->ready();
}

// Scales the picture, up or down, to fit the box without distortion, then sets it at the left edge
// and centred vertically. A 200 by 100 picture in a 100 by 100 box is drawn 100 by 50, starting 25
// down. A null image or empty box paints nothing, so callers can pass a slot's image before it has
// loaded.
void paintFitted(QPainter& painter, const QImage& image, const QRectF& box)
{
    if (image.isNull() || box.isEmpty())
        return;
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.left(), box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
    // Saving the painter keeps the smoothing hint from leaking into what the caller paints next.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

// ---- LayoutImage ----

LayoutImage::LayoutImage(const QString& source, LayoutImages* images, QSize box, QWidget* parent)
    : QWidget(parent), m_slot(new PictureSlot(images, this)), m_box(box)
{
    // Connected before the source is set, so an early ready() isn't missed. The widget has a fixed
    // size, so a repaint is enough.
    connect(m_slot, &PictureSlot::ready, this, qOverload<>(&QWidget::update));
    m_slot->setSource(source);
    setFixedSize(box);
}

void LayoutImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFitted(painter, m_slot->image(), rect());
}

// ---- HeadPartView ----

HeadPartView::HeadPartView(const LetterheadPart& part, qreal em, LayoutImages* images, QWidget* parent)
    : QWidget(parent), m_part(part), m_em(em), m_band(new PictureSlot(images, this)), m_first(new PictureSlot(images, this))
{
    for (PictureSlot* slot : {m_band, m_first})
        connect(slot, &PictureSlot::ready, this, [this] {
            // A loaded band replaces its placeholder height with one from its own proportions, so
            // the layout has to ask for the height again.
            updateGeometry();
            update();
        });
    m_band->setSource(part.band);
    // A band stands for the whole part, so a picture is loaded only without one, and then just the
    // first of the list.
    if (!part.band && part.images && !part.images->isEmpty())
        m_first->setSource(part.images->first());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Height of a letterhead part at the given width. A band takes its own proportions up to 8 em, and
// 3.6 em until it has loaded: with an em of 10 and a width of 300, a 600 by 100 band gives 50,
// while a 600 by 300 one would give 150 and is held to 80. Without a band it is the taller of the
// text lines and the picture's slot.
qreal HeadPartView::partHeight(const LetterheadPart& part, qreal em, qreal width, const QImage& band)
{
    if (part.band) {
        if (band.isNull() || band.width() == 0)
            return 3.6 * em;
        return std::min(width * band.height() / band.width(), 8 * em);
    }
    qreal lines = 0;
    const QList<QString> texts = part.lines.value_or(QList<QString>{});
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QFont font = i == 0 ? Fonts::figtree(1.35 * em, QFont::Bold) : Fonts::figtree(0.85 * em);
        // The gap goes between lines, so the first adds none.
        lines += QFontMetricsF(font).height() + (i > 0 ? 0.15 * em : 0);
    }
    // A listed picture counts before it has loaded, so its arrival doesn't change the height.
    const bool image = part.images && !part.images->isEmpty();
    return std::max(lines, image ? 3.6 * em : 0.0);
}

// Paints at the top left of the rectangle and returns the height used. The rectangle's own height
// is ignored in favour of partHeight, which is why the page preview can pass zero.
qreal HeadPartView::paintPart(QPainter& painter, const LetterheadPart& part, qreal em, const QRectF& rect,
                              const QImage& band, const QImage& firstImage)
{
    const qreal height = partHeight(part, em, rect.width(), band);
    if (part.band) {
        paintFitted(painter, band, QRectF(rect.left(), rect.top(), rect.width(), height));
        return height;
    }
    qreal x = rect.left();
    if (part.images && !part.images->isEmpty()) {
        const QRectF box(x, rect.top() + (height - 3.6 * em) / 2, 11 * em, 3.6 * em);
        // The fitted size is worked out here, not left to paintFitted, because the text starts
        // after it. With an em of 10, a 400 by 100 picture in the 110 by 36 box becomes 110 by
        // 27.5, and the text begins 122 from the left.
        QSizeF size = firstImage.isNull() ? QSizeF(0, 0) : QSizeF(firstImage.size()).scaled(box.size(), Qt::KeepAspectRatio);
        paintFitted(painter, firstImage, QRectF(box.topLeft(), size));
        // Until the picture has loaded its size is zero and the text starts at the left edge.
        if (size.width() > 0)
            x += size.width() + 1.2 * em;
    }
    const QList<QString> texts = part.lines.value_or(QList<QString>{});
    // Repeats partHeight's sum for the lines alone, so that a text block shorter than the
    // picture's slot can be centred beside it.
    qreal linesHeight = 0;
    for (qsizetype i = 0; i < texts.size(); ++i)
        linesHeight += QFontMetricsF(i == 0 ? Fonts::figtree(1.35 * em, QFont::Bold) : Fonts::figtree(0.85 * em)).height()
                       + (i > 0 ? 0.15 * em : 0);
    qreal y = rect.top() + (height - linesHeight) / 2;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QFont font = i == 0 ? Fonts::figtree(1.35 * em, QFont::Bold) : Fonts::figtree(0.85 * em);
        const QFontMetricsF metrics(font);
        if (i > 0)
            y += 0.15 * em;
        painter.setFont(font);
        painter.setPen(i == 0 ? Palette::ink : Palette::layout::paperSecondary);
        // The line gets what width is left beside the picture; longer text is elided, never
        // wrapped, which keeps the height equal to the sum above.
        const QRectF line(x, y, rect.right() - x, metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(texts[i], Qt::ElideRight, line.width()));
        y += metrics.height();
    }
    return height;
}

QSize HeadPartView::sizeHint() const
{
    return QSize(int(20 * m_em), heightForWidth(int(20 * m_em)));
}

int HeadPartView::heightForWidth(int width) const
{
    // Rounded up so that a fraction of a pixel isn't cut from the last line.
    return qCeil(partHeight(m_part, m_em, width, m_band->image()));
}

void HeadPartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPart(painter, m_part, m_em, rect(), m_band->image(), m_first->image());
}

// ---- BuiltinThumb ----

BuiltinThumb::BuiltinThumb(const QString& id, qreal scale, QWidget* parent) : QWidget(parent), m_id(id), m_scale(scale)
{
    // In a constructor this call resolves to this class's own sizeHint, which reads m_scale, set
    // just before in the initialiser list.
    setFixedSize(sizeHint());
}

QSize BuiltinThumb::sizeHint() const
{
    return QSize(qRound(kThumbWidth * m_scale), qRound(kThumbHeight * m_scale));
}

// Static so that TemplateIcon can draw the same thumbnail into a smaller rectangle. An id other
// than the four tested here gets the side-by-side head with the dark mark and a centred serif
// title.
void BuiltinThumb::paintThumb(QPainter& painter, const QString& id, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved first and scaled second, so the rectangle's position isn't scaled along with the
    // drawing.
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / kThumbWidth, rect.height() / kThumbHeight);
    const QRectF card(0, 0, kThumbWidth, kThumbHeight);
    dropShadows(painter, card, 3, {{0.10, 1, 1}, {0.08, 6, 4}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white);
    painter.drawRoundedRect(card, 3, 3);

    const qreal pad = 12;
    const qreal width = kThumbWidth - 2 * pad;
    qreal y = pad;
    const bool modern = id == QLatin1String("modern");
    const auto capsule = [&painter](const QRectF& r, const QColor& color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    };
    // Returns the size it drew, so that the details can be placed beside it.
    const auto mark = [&](qreal x, qreal top) {
        painter.setPen(Qt::NoPen);
        if (modern) {
            painter.setBrush(Palette::cobalt);
            painter.drawRoundedRect(QRectF(x, top, 16, 16), 4, 4);
            return QSizeF(16, 16);
        }
        painter.setBrush(Palette::ink);
        painter.drawRect(QRectF(x, top, 22, 8));
        return QSizeF(22, 8);
    };
    // Two strokes 3 high, the second starting 6 down, so the block is 9 high; the sums below rely
    // on that 9.
    const auto details = [&](qreal x, qreal top, qreal w) {
        capsule(QRectF(x, top, w, 3), Palette::layout::paperStroke);
        capsule(QRectF(x, top + 6, w * 0.6, 3), Palette::layout::paperStroke);
    };
    if (id != QLatin1String("plain")) {
        qreal sketchHeight = 0;
        // Classic stacks and centres its head: a mark 8 high, a gap of 3 and details 9 high make
        // 20.
        if (id == QLatin1String("classic")) {
            mark((kThumbWidth - 22) / 2, y);
            details((kThumbWidth - 47) / 2, y + 8 + 3, 47);
            sketchHeight = 8 + 3 + 9;
        } else {
            // Mark and details stand side by side, each centred in the taller of the two. For
            // modern that is 16, so the details start 3.5 down; otherwise it is 9 and the mark
            // starts half a unit down.
            const qreal markHeight = modern ? 16 : 8;
            sketchHeight = std::max(markHeight, 9.0);
            const QSizeF m = mark(pad, y + (sketchHeight - markHeight) / 2);
            details(pad + m.width() + 6, y + (sketchHeight - 9) / 2, width - m.width() - 6);
        }
        y += sketchHeight + 5;
        const qreal thickness = modern ? 3 : 1;
        painter.setBrush(modern ? Palette::cobalt : Palette::edge::rule);
        // The rule grows upwards from y, so a thicker one doesn't push down what follows.
        painter.drawRect(QRectF(pad, y - thickness, width, thickness));
        y += 5;
    }
    y += 4;
    QFont titleFont;
    QString title = QStringLiteral("MINUTES");
    Qt::Alignment align = Qt::AlignHCenter;
    if (modern) {
        titleFont = Fonts::figtree(8, QFont::Bold);
        title = QStringLiteral("Minutes");
        align = Qt::AlignLeft;
    } else if (id == QLatin1String("formal")) {
        titleFont = layoutSerif(7, QFont::Bold);
        title = QStringLiteral("1. MINUTES");
        align = Qt::AlignLeft;
    } else if (id == QLatin1String("plain")) {
        titleFont = Fonts::figtree(7, QFont::Bold);
    } else {
        titleFont = layoutSerif(7, QFont::Bold);
    }
    painter.setFont(titleFont);
    painter.setPen(Palette::ink);
    const qreal titleHeight = QFontMetricsF(titleFont).height();
    painter.drawText(QRectF(pad, y, width, titleHeight), align | Qt::AlignVCenter, title);
    y += titleHeight + 5;
    // Five bars stand for body text, 4 high and 9 apart. The second and fourth stop at 75 of the
    // 94 available, like the short last line of a paragraph.
    for (int i = 0; i < 5; ++i) {
        capsule(QRectF(pad, y, i % 2 == 1 ? std::min(75.0, width) : width, 4), Palette::line);
        y += 9;
    }
    if (id == QLatin1String("formal")) {
        // Two rules of 42 with a gap of 10 fill the 94 between the margins, placed from the bottom
        // edge and not from y.
        const qreal half = (width - 10) / 2;
        painter.setBrush(Palette::ink);
        painter.drawRect(QRectF(pad, kThumbHeight - pad - 3, half, 1));
        painter.drawRect(QRectF(pad + half + 10, kThumbHeight - pad - 3, half, 1));
    }
    painter.restore();
}

void BuiltinThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintThumb(painter, m_id, QRectF(QPointF(0, 0), QSizeF(kThumbWidth * m_scale, kThumbHeight * m_scale)));
}

// ---- LayoutPagePreview ----

LayoutPagePreview::LayoutPagePreview(std::optional<LetterheadPreview> head, std::optional<MinutesLook> look,
                                     QString builtin, bool own, qreal em, LayoutImages* images, QWidget* parent)
    : QWidget(parent), m_own(own), m_em(em), m_headBand(new PictureSlot(images, this)),
      m_headImage(new PictureSlot(images, this)), m_footBand(new PictureSlot(images, this))
{
    // The slots are wired up before setLayoutInputs gives them sources, so a picture that arrives
    // early still updates the page.
    for (PictureSlot* slot : {m_headBand, m_headImage, m_footBand})
        connect(slot, &PictureSlot::ready, this, [this] {
            updateGeometry();
            update();
        });
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setLayoutInputs(std::move(head), std::move(look), std::move(builtin), own);
}

// Can be called again at any time with new inputs. The members are replaced first, since the
// footer tip and the heights are worked out from them. A slot whose source hasn't changed keeps
// its picture, so switching other inputs doesn't make it load again.
void LayoutPagePreview::setLayoutInputs(std::optional<LetterheadPreview> head, std::optional<MinutesLook> look,
                                        QString builtin, bool own)
{
    m_head = std::move(head);
    m_look = std::move(look);
    m_builtin = std::move(builtin);
    m_own = own;
    const std::optional<LetterheadPart> header = m_head ? std::optional(m_head->header) : std::nullopt;
    m_headBand->setSource(header ? header->band : std::nullopt);
    // The same choice as in HeadPartView: the first picture counts only when there is no band.
    m_headImage->setSource(header && !header->band && header->images && !header->images->isEmpty()
                               ? std::optional(header->images->first())
                               : std::nullopt);
    m_footBand->setSource(m_head ? m_head->footer.band : std::nullopt);
    showFooterTip();
    updateGeometry();
    update();
}

void LayoutPagePreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Whether the footer is cut depends on the width, so the tip is worked out again on each
    // resize.
    showFooterTip();
}

void LayoutPagePreview::showFooterTip()
{
    const QString foot = footerText();
    // Measured in the font the footer is painted with; if one changes, the other has to follow.
    // The tip gives the full text when it is wider than the page's inner width and is cleared
    // otherwise.
    const bool cut
        = !foot.isEmpty() && QFontMetricsF(Fonts::figtree(0.8 * m_em)).horizontalAdvance(foot) > innerWidth();
    setToolTip(cut ? plainToolTip(foot) : QString());
}

// An own template uses its body font, with Figtree as the fallback family, and Figtree alone when
// it names none. For built-in ones, classic and formal are set in the serif and the rest in
// Figtree.
QFont LayoutPagePreview::pageFont(qreal points, QFont::Weight weight) const
{
    if (m_own) {
        if (m_look && m_look->bodyFont) {
            QFont font;
            font.setFamilies({*m_look->bodyFont, QString::fromLatin1(Fonts::kFigtree)});
            font.setPixelSize(std::max(1, qRound(pt(points))));
            font.setWeight(weight);
            return font;
        }
    } else if (m_builtin == QLatin1String("classic") || m_builtin == QLatin1String("formal")) {
        return layoutSerif(points, weight);
    }
    return Fonts::figtree(points, weight);
}

bool LayoutPagePreview::titleLeft() const
{
    // Without a look, or with any other alignment, the title is centred.
    return m_look && m_look->titleAlign == QStringLiteral("left");
}

bool LayoutPagePreview::showsHeader() const
{
    return m_head && !m_head->header.isEmpty();
}

// Without a letterhead, a built-in template gets a fixed line and an own one nothing. A footer
// band also gives empty text, because it is painted as a picture. Otherwise the first two lines
// are joined, so A, B and C become "A · B".
QString LayoutPagePreview::footerText() const
{
    if (!m_head)
        return m_own ? QString() : QStringLiteral("Prepared by Boardlyn");
    if (m_head->footer.isEmpty() || m_head->footer.band)
        return {};
    return QStringList(m_head->footer.lines.value_or(QList<QString>{}).mid(0, 2)).join(QStringLiteral(" \u00b7 "));
}

// Adds up the blocks in the order paintEvent paints them, with side margins of 2.7 em, 2.4 em
// above and 1.6 em below. With an em of 10, a width of 360 leaves 306 for the text.
qreal LayoutPagePreview::contentHeight(qreal width) const
{
    const qreal inner = width - 2 * 2.7 * m_em;
    qreal h = 2.4 * m_em;
    if (showsHeader())
        h += HeadPartView::partHeight(m_head->header, m_em, inner, m_headBand->image()) + 0.9 * m_em + 1 + kPageGap;
    h += textHeight(pageFont(1.3 * m_em, QFont::Bold), kTitle, inner) + kPageGap;
    h += textHeight(pageFont(m_em, QFont::Normal), kHeld, inner) + kPageGap;
    for (const auto& [item, text] : {std::pair{kItem1, kText1}, std::pair{kItem2, kText2}}) {
        h += 3 + textHeight(pageFont(1.1 * m_em, QFont::Bold), item, inner) + kPageGap;
        h += textHeight(pageFont(m_em, QFont::Normal), text, inner) + kPageGap;
    }
    // A footer band has a fixed slot of 3 em, loaded or not, and a text footer is one unwrapped
    // line.
    if (m_head && m_head->footer.band)
        h += 3 * m_em;
    else if (!footerText().isEmpty())
        h += QFontMetricsF(Fonts::figtree(0.8 * m_em)).height();
    return h + 1.6 * m_em;
}

QSize LayoutPagePreview::sizeHint() const
{
    const int width = qRound(36 * m_em);
    return QSize(width, heightForWidth(width));
}

int LayoutPagePreview::heightForWidth(int width) const
{
    // A page with little on it is still held to the minimum height.
    return qCeil(std::max(minimumPageHeight(), contentHeight(width)));
}

void LayoutPagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The margin leaves room for the shadow. The larger one is moved 4 down and grown by 4, so it
    // reaches 8 below the page, within the 10 kept there.
    const QRectF page = QRectF(rect()).adjusted(2, 1, -2, -10);
    dropShadows(painter, page, 4, {{0.08, 1, 1}, {0.08, 8, 4}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::white);
    painter.drawRoundedRect(page, 4, 4);

    const qreal left = page.left() + 2.7 * m_em;
    const qreal inner = page.width() - 2 * 2.7 * m_em;
    qreal y = page.top() + 2.4 * m_em;
    if (showsHeader()) {
        const qreal used = HeadPartView::paintPart(painter, m_head->header, m_em, QRectF(left, y, inner, 0),
                                                   m_headBand->image(), m_headImage->image());
        y += used + 0.9 * m_em;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::edge::rule);
        painter.drawRect(QRectF(left, y, inner, 1));
        y += 1 + kPageGap;
    }
    // Paints one block and moves y past it and its gap, so the calls below have to stay in reading
    // order.
    const auto text = [&](const QString& s, const QFont& font, const QColor& color, int align) {
        const qreal h = textHeight(font, s, inner);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(left, y, inner, h), align | Qt::TextWordWrap, s);
        y += h + kPageGap;
    };
    // The title alone follows the look's alignment; the line with the date stays centred.
    text(kTitle, pageFont(1.3 * m_em, QFont::Bold), Palette::ink, titleLeft() ? Qt::AlignLeft : Qt::AlignHCenter);
    text(kHeld, pageFont(m_em, QFont::Normal), Palette::layout::paperSecondary, Qt::AlignHCenter);
    for (const auto& [item, body] : {std::pair{kItem1, kText1}, std::pair{kItem2, kText2}}) {
        y += 3;
        text(item, pageFont(1.1 * m_em, QFont::Bold), Palette::ink, Qt::AlignLeft);
        text(body, pageFont(m_em, QFont::Normal), Palette::layout::paperBody, Qt::AlignLeft);
    }
    // The footer is placed from the bottom of the page and not from y, so spare height falls
    // between the text and the footer.
    const qreal bottom = page.bottom() - 1.6 * m_em;
    if (m_head && m_head->footer.band) {
        // Until the band has loaded this paints nothing and the slot stays blank.
        paintFitted(painter, m_footBand->image(), QRectF(left, bottom - 3 * m_em, inner, 3 * m_em));
    } else if (const QString foot = footerText(); !foot.isEmpty()) {
        const QFont font = Fonts::figtree(0.8 * m_em);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(Palette::layout::paperSecondary);
        painter.drawText(QRectF(left, bottom - metrics.height(), inner, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(foot, Qt::ElideRight, inner));
    }
}

// ---- TemplateIcon ----

TemplateIcon::TemplateIcon(bool own, const QString& builtin, QWidget* parent)
    : QWidget(parent), m_own(own), m_builtin(builtin)
{
    setFixedSize(40, 40);
}

void TemplateIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::cobaltSoft);
    painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
    if (m_own) {
        paintDSIcon(painter, DSIconName::word, QPointF(10, 10), 20, 1.75, Palette::cobalt);
        return;
    }
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
    // The thumbnail is drawn at 0.3 of its size, from 1.5 down to 46.5, so it runs past the 40
    // high tile; the clip cuts it off along the rounded corners.
    painter.setClipPath(clip);
    BuiltinThumb::paintThumb(painter, m_builtin, QRectF((40 - 35.4) / 2, (40 - 45) / 2 + 4, 35.4, 45));
}

#include "ui/KitText.h"
#include "ui/PlainLabel.h"

#include "platform/SetIfChanged.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// Drawn text reads as a label, its text as its name, so a reader's browse mode reads it.
QAccessibleInterface* kitTextAccessible(const QString&, QObject* object)
{
    if (auto* text = qobject_cast<KitText*>(object))
        return new QAccessibleWidget(text, QAccessible::StaticText);
    return nullptr;
}
} // namespace

QString keptTogether(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return text;
    static const QString month = QStringLiteral("(?:Jan(?:uary)?|Feb(?:ruary)?|Mar(?:ch)?|Apr(?:il)?|May|June?|July?|"
                                                "Aug(?:ust)?|Sep(?:t(?:ember)?)?|Oct(?:ober)?|Nov(?:ember)?|"
                                                "Dec(?:ember)?)");
    // The space each finds is the one kept: "8 Feb", "Feb 2026", a house number before its street, "s. 417".
    static const QRegularExpression spaces[] = {
        QRegularExpression(QStringLiteral("(?<![\\w.])\\d{1,2}( )(?=%1\\b)").arg(month)),
        QRegularExpression(QStringLiteral("\\b%1,?( )(?=\\d{4}\\b)").arg(month)),
        QRegularExpression(QStringLiteral("(?:^|(?<=, ))\\d+[A-Za-z]?( )(?=\\p{Lu})"),
                           QRegularExpression::MultilineOption),
        QRegularExpression(QStringLiteral("(?<![\\w.])ss?\\.( )(?=\\d)")),
    };
    // The line breaker breaks after the full stop of "s.417", where there is no space to keep: a word joiner goes
    // there.
    static const QRegularExpression joined(QStringLiteral("(?<![\\w.])ss?\\.(?=\\d)"));
    // Painted rows set the same few texts at every paint: the searches run once for each.
    thread_local QHash<QString, QString> done;
    if (const auto found = done.constFind(text); found != done.cend())
        return *found;
    QString kept = text;
    for (const QRegularExpression& space : spaces)
        for (const QRegularExpressionMatch& match : space.globalMatch(text))
            kept[match.capturedStart(1)] = QChar::Nbsp;
    QList<qsizetype> joins;
    for (const QRegularExpressionMatch& match : joined.globalMatch(text))
        joins.append(match.capturedEnd());
    for (auto at = joins.crbegin(); at != joins.crend(); ++at)
        kept.insert(*at, kWordJoiner);
    if (done.size() >= 4096)
        done.clear();
    done.insert(text, kept);
    return kept;
}

namespace {
// Whether the character of `kept` at `at` is a joiner keptTogether added, `from` being where the next of `text` is.
bool addedJoiner(const QString& text, const QString& kept, qsizetype at, qsizetype from)
{
    return kept.at(at) == kWordJoiner && (from >= text.size() || text.at(from) != kWordJoiner);
}

// Where the character at `at` of `kept` came from in `text`: the joiners keptTogether added stand for nothing.
qsizetype placeInText(const QString& text, const QString& kept, qsizetype at)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < at && i < kept.size(); ++i) {
        if (!addedJoiner(text, kept, i, from))
            ++from;
    }
    return from;
}
} // namespace

QString keptPart(const QString& text, const QString& kept, qsizetype start, qsizetype length)
{
    if (kept.size() == text.size())
        return text.mid(start, length);
    const qsizetype from = placeInText(text, kept, start);
    return text.mid(from, placeInText(text, kept, start + length) - from);
}

qsizetype keptPlace(const QString& text, const QString& kept, qsizetype at)
{
    if (kept.size() == text.size())
        return at;
    qsizetype place = 0;
    for (qsizetype from = 0; from < at && place < kept.size(); ++place) {
        if (!addedJoiner(text, kept, place, from))
            ++from;
    }
    return place;
}

KitText::KitText(const QString& text, QWidget* parent) : QWidget(parent), m_text(text), m_kept(keptTogether(text))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(kitTextAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    applySizePolicy();
    relayout();
}

void KitText::applySizePolicy()
{
    // A wrapping text must be free to grow: with a fixed vertical policy a layout caps it at sizeHint(), the height
    // of its natural (one-line) width, and centres that strip in the taller slot its height-for-width asked for.
    QSizePolicy policy(QSizePolicy::Preferred, m_wrap ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_wrap);
    setSizePolicy(policy);
}

void KitText::setText(const QString& text)
{
    if (!setIfChanged(m_text, text))
        return;
    m_kept = keptTogether(text);
    setAccessibleName(text);
    relayout();
}

void KitText::setTextFont(const QFont& font)
{
    setFont(font);
    relayout();
}

void KitText::setColor(const QColor& color)
{
    m_color = color;
    m_adaptive.reset();
    update();
}

void KitText::setAdaptiveColor(const AdaptiveColor& color)
{
    m_adaptive = color;
    update();
}

void KitText::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    relayout();
}

void KitText::setWrap(bool wrap)
{
    m_wrap = wrap;
    applySizePolicy();
    relayout();
}

void KitText::setMaxLines(int lines)
{
    m_maxLines = std::max(0, lines);
    relayout();
}

void KitText::setAlignment(Qt::Alignment align)
{
    m_align = align;
    update();
}

void KitText::relayout()
{
    updateGeometry();
    update();
}

void KitText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

qreal KitText::naturalWidth() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        if (!m_wrap || line.isEmpty())
            continue;
        // The line breaker can measure a line a little wider than its advance: at the natural width it stays one.
        QTextLayout layout(line, font());
        layout.beginLayout();
        QTextLine whole = layout.createLine();
        whole.setLineWidth(1e6);
        widest = std::max(widest, whole.naturalTextWidth());
        layout.endLayout();
    }
    return widest;
}

KitText::Laid KitText::layoutFor(qreal width) const
{
    Laid laid;
    const QFontMetricsF metrics(font());
    laid.lineHeight = metrics.height();
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    // Broken where the kept text allows, drawn from the text itself.
    const QStringList kept = m_kept.split(QLatin1Char('\n'));
    QStringList lines;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString& paragraph = paragraphs.at(i);
        if (!m_wrap || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(kept.at(i), font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            lines << keptPart(paragraph, kept.at(i), line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    const int limit = m_wrap ? m_maxLines : 1;
    if (limit > 0 && lines.size() > limit) {
        QString rest = lines.mid(limit - 1).join(QString());
        lines = lines.mid(0, limit - 1);
        lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
    } else if (!m_wrap && !lines.isEmpty()) {
        lines = {metrics.elidedText(m_text, Qt::ElideRight, width)};
    }
    laid.lines = lines;
    return laid;
}

int KitText::lineCountForWidth(qreal width) const
{
    return int(layoutFor(width).lines.size());
}

QStringList KitText::linesForWidth(qreal width) const
{
    return layoutFor(width).lines;
}

bool KitText::hasHeightForWidth() const
{
    return m_wrap;
}

int KitText::heightForWidth(int width) const
{
    // Layouts ask with the width of the slot; a text capped narrower is laid out at its cap, and needs its lines.
    const Laid laid = layoutFor(std::min(width, maximumWidth()));
    const qsizetype n = std::max<qsizetype>(1, laid.lines.size());
    return int(std::ceil(n * (laid.lineHeight + m_lineSpacing)));
}

QSize KitText::sizeHint() const
{
    const int w = int(std::ceil(naturalWidth()));
    if (!m_wrap)
        return {w, heightForWidth(w)};
    // The natural width, but never the height of a single line when explicit line breaks add more.
    return {w, heightForWidth(std::max(w, 1))};
}

QSize KitText::minimumSizeHint() const
{
    return {0, m_wrap ? 0 : sizeHint().height()};
}

QList<PaintedText> KitText::paintedTexts() const
{
    if (m_text.isEmpty())
        return {};
    const bool cut = !m_wrap || m_maxLines > 0;
    return {{rect(), m_text, font(), m_wrap, cut && toolTip().contains(m_text)}};
}

void KitText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_adaptive ? m_adaptive->resolve(this) : m_color);
    painter.setFont(font());
    const Laid laid = layoutFor(width());
    const QFontMetricsF metrics(font());
    qreal y = m_lineSpacing / 2;
    for (const QString& line : laid.lines) {
        // A wrapped line keeps the space it broke at, which draws nothing: the line is placed by its words alone.
        qsizetype words = line.size();
        while (words > 0 && line.at(words - 1).isSpace())
            --words;
        const qreal advance = metrics.horizontalAdvance(line.left(words));
        qreal x = 0;
        if (m_align & Qt::AlignHCenter)
            x = (width() - advance) / 2;
        else if (m_align & Qt::AlignRight)
            x = width() - advance;
        painter.drawText(QPointF(x, y + metrics.ascent()), line);
        y += laid.lineHeight + m_lineSpacing;
    }
}

KitText* kitLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new KitText(text, parent);
    label->setTextFont(font);
    label->setColor(color);
    label->setWrap(false);
    return label;
}

KitText* kitWrapped(const QString& text, const QFont& font, const QColor& color, qreal lineSpacing, QWidget* parent)
{
    auto* label = new KitText(text, parent);
    label->setTextFont(font);
    label->setColor(color);
    label->setLineSpacing(lineSpacing);
    label->setWrap(true);
    return label;
}

QWidget* kitRule(QWidget* parent, const QColor& color)
{
    auto* rule = new QWidget(parent);
    rule->setFixedHeight(1);
    fillBackground(rule, color);
    return rule;
}

void showMessageLine(KitText* line, const QString& text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QStringList wordWrappedLines(const QString& text, const QFont& font, qreal width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const QString kept = keptTogether(paragraph);
        QTextLayout layout(kept, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            lines << keptPart(paragraph, kept, line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

QStringList wrappedLinesAtMost(const QString& text, const QFont& font, qreal width, int most, bool* cut)
{
    QStringList lines = most > 1 ? wordWrappedLines(text, font, width) : QStringList{text};
    if (lines.size() > most) {
        const QString rest = QStringList(lines.mid(most - 1)).join(QLatin1Char(' '));
        lines = lines.mid(0, most - 1) << rest;
    }
    const QFontMetricsF metrics(font);
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) > width) {
            line = metrics.elidedText(line, Qt::ElideRight, width);
            if (cut)
                *cut = true;
        }
    }
    return lines;
}

/*
 * Turns path data into a QPainterPath in two passes: the tokenizer splits the text into single
 * letters and number-like runs, then Reader walks that list command by command and draws. The
 * current point, the sub-path's start and the last control point carry over between commands, so
 * relative, closing and smooth commands depend on them being updated in order. Running out of
 * tokens throws, which ends the walk and keeps the outline drawn so far.
 */
#include "platform/SvgPath.h"

#include <QPointF>
#include <cmath>
#include <optional>

namespace {

bool isSeparator(char32_t c) { return c == U',' || c == U' ' || c == U'\n' || c == U'\t'; }

// The letters e and E stay out because they mark an exponent: "1e5" has to remain one number.
bool isCommandLetter(char32_t c) { return c != U'e' && c != U'E' && QChar::isLetter(c); }

// A whole token as a decimal number (C locale: "." point, optional sign and exponent); anything else is absent.
std::optional<double> toNumber(QStringView token)
{
    if (token.isEmpty())
        return std::nullopt;
    for (QChar c : token) {
        if (c.isSpace())
            return std::nullopt; // QString::toDouble would trim; the whole token must be the number
    }
    bool ok = false;
    const double value = token.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A single-letter token that names a command (one code point, a letter).
std::optional<char32_t> commandLetter(QStringView token)
{
    const QList<uint> cps = token.toUcs4();
    if (cps.size() == 1 && QChar::isLetter(cps.first()))
        return char32_t(cps.first());
    return std::nullopt;
}

// Thrown by number() and flag() so that a command can stop halfway through its operands; read()
// catches it.
struct OutOfTokens {};

class Reader {
public:
    explicit Reader(QStringList tokens)
        : m_tokens(std::move(tokens))
    {
    }

    QPainterPath read();

private:
    bool atEnd() const { return m_pos >= m_tokens.size(); }
    const QString& peek() const { return m_tokens.at(m_pos); }
    // The next token as a number (0 when not a number); throws OutOfTokens at the end of the list.
    double number()
    {
        if (atEnd())
            throw OutOfTokens{};
        // The position moves on even when the token is not a number, so a bad operand still uses
        // up its place.
        return toNumber(m_tokens.at(m_pos++)).value_or(0.0);
    }
    QPointF pointFrom(QPointF base)
    {
        // Two statements fix the order, x before y; as two arguments of one call the reads could
        // happen in either order.
        const double x = number();
        const double y = number();
        return base + QPointF(x, y);
    }
    bool flag();
    void arc(QPointF base);
    void startSegment()
    {
        // After a close, drawing continues from the sub-path's start as a new sub-path.
        if (m_needMove) {
            m_path.moveTo(m_current);
            m_needMove = false;
        }
    }
    void lineTo(QPointF p)
    {
        startSegment();
        m_path.lineTo(p);
        m_current = p;
    }
    // The first control of a smooth curve: the last control reflected about the current point after any curve.
    QPointF reflectedControl() const { return m_curve ? 2 * m_current - m_lastControl : m_current; }
    // Curves remember their last control point, which a following S or T reflects.
    void cubicTo(QPointF c1, QPointF c2, QPointF end)
    {
        startSegment();
        m_path.cubicTo(c1, c2, end);
        curveEnded(c2, end);
    }
    void quadTo(QPointF c, QPointF end)
    {
        startSegment();
        m_path.quadTo(c, end);
        curveEnded(c, end);
    }
    void curveEnded(QPointF lastControl, QPointF end)
    {
        m_lastControl = lastControl;
        m_current = end;
        m_curve = true;
    }

    QStringList m_tokens;
    qsizetype m_pos = 0;
    QPainterPath m_path;
    // Stays in force until another letter comes, so bare numbers repeat it; data that starts with
    // numbers is read as a move.
    char32_t m_command = U'M';
    QPointF m_current;
    QPointF m_start;
    QPointF m_lastControl;
    // True only while the last drawing command was a curve; otherwise a smooth command uses the
    // current point as its first control.
    bool m_curve = false;
    // Set by a close: m_current is back at the start, but the moveTo waits until something is
    // drawn, so a following M adds no extra move.
    bool m_needMove = false;
};

bool Reader::flag()
{
    if (atEnd())
        throw OutOfTokens{};
    // A reference into the list, since a packed token is shortened in place. With "0110" the first
    // flag() returns false and leaves "110", the second returns true and leaves "10", which
    // pointFrom() then reads as x.
    QString& token = m_tokens[m_pos];
    if (token.size() > 1 && (token.front() == u'0' || token.front() == u'1')) {
        const bool on = token.front() == u'1';
        token.remove(0, 1); // packed flags and end point are read one character at a time
        return on;
    }
    ++m_pos;
    return token == QLatin1String("1");
}

// Converts the end-point form of an arc (radii, rotation, two flags, end) into a centre, a start
// angle and a signed sweep, then draws that as cubic pieces.
void Reader::arc(QPointF base)
{
    double rx = std::abs(number());
    double ry = std::abs(number());
    const double rotation = number();
    const bool largeArc = flag();
    const bool sweep = flag();
    const QPointF p1 = pointFrom(base);
    const QPointF p0 = m_current;

    const double phi = std::isfinite(rotation) ? rotation * M_PI / 180.0 : 0.0;
    const bool finite = std::isfinite(rx) && std::isfinite(ry) && std::isfinite(p1.x()) && std::isfinite(p1.y());
    // Without two positive radii and two distinct ends there is no ellipse to solve for, and the
    // divisions below would fail; a straight line stands in.
    if (!finite || !(rx > 0) || !(ry > 0) || (p0.x() == p1.x() && p0.y() == p1.y())) {
        lineTo(p1);
        return;
    }
    // Works in a frame whose origin is the midpoint of the two ends and whose axes are the
    // ellipse's own: there p0 is (x1p, y1p) and p1 its exact opposite.
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (p0.x() - p1.x()) / 2, dy = (p0.y() - p1.y()) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;

    // Above 1 the radii are too small to reach both ends, so both grow by the same factor. From
    // (0,0) to (10,0) with radii of 3, lambda is 25/9 and the radii become 5, half the distance.
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    const double q = denominator != 0 ? (rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) / denominator : 0;
    // Rounding can push q just below 0 when the radii barely reach, and the root would then be
    // NaN.
    double c = q >= 0 ? std::sqrt(q) : 0;
    // Two centres fit, one on each side of the chord; the two flags together pick the side.
    if (largeArc == sweep)
        c = -c;
    const double cxp = c * rx * y1p / ry;
    const double cyp = -c * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (p0.x() + p1.x()) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (p0.y() + p1.y()) / 2;

    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    // atan2 gives the shorter signed angle between the two ends; the sweep flag then decides the
    // direction. An angle of -90 degrees with sweep set becomes 270.
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (sweep && delta < 0)
        delta += 2 * M_PI;
    else if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(cx) || !std::isfinite(cy)) {
        lineTo(p1);
        return;
    }

    // |delta| is below a full turn, so this is at most four pieces (five if rounding lands just above a quarter).
    const int n = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / n;
    // Length of the control handles relative to the tangent, about 0.552 for a quarter turn. For a
    // negative step it is negative too, which turns the handles to the direction of travel.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto ellipse = [&](double t) {
        return QPointF(cx + cosPhi * rx * std::cos(t) - sinPhi * ry * std::sin(t),
                       cy + sinPhi * rx * std::cos(t) + cosPhi * ry * std::sin(t));
    };
    auto direction = [&](double t) {
        return QPointF(-cosPhi * rx * std::sin(t) - sinPhi * ry * std::cos(t),
                       -sinPhi * rx * std::sin(t) + cosPhi * ry * std::cos(t));
    };
    startSegment();
    for (int i = 0; i < n; ++i) {
        const double t1 = theta1 + i * step;
        const double t2 = t1 + step;
        m_path.cubicTo(ellipse(t1) + k * direction(t1), ellipse(t2) - k * direction(t2), ellipse(t2));
    }
    // The given end, not the computed one, so rounding in the arc does not leak into later
    // relative commands.
    m_current = p1;
}

QPainterPath Reader::read()
{
    try {
        while (!atEnd()) {
            bool tookLetter = false;
            if (const auto letter = commandLetter(peek())) {
                m_command = *letter;
                ++m_pos;
                tookLetter = true;
            }
            const bool relative = QChar::isLower(m_command);
            // Taken once per command, so all points of a relative curve are offsets from where the
            // curve starts, not from each other.
            const QPointF base = relative ? m_current : QPointF();
            switch (QChar::toUpper(m_command)) {
            case U'M': {
                const QPointF p = pointFrom(base);
                m_path.moveTo(p);
                m_current = m_start = p;
                m_needMove = false;
                // Further pairs after a move are lines, each relative one measured from the point
                // before: "m 1 1 2 0 2 0" moves to (1,1), then draws to (3,1) and (5,1).
                while (!atEnd() && toNumber(peek()))
                    lineTo(pointFrom(relative ? m_current : QPointF()));
                m_command = relative ? U'l' : U'L';
                m_curve = false;
                break;
            }
            case U'L':
                lineTo(pointFrom(base));
                m_curve = false;
                break;
            case U'H':
                // For an absolute command base is the origin, so one expression serves both forms;
                // y comes from the current point.
                lineTo(QPointF(base.x() + number(), m_current.y()));
                m_curve = false;
                break;
            case U'V':
                lineTo(QPointF(m_current.x(), base.y() + number()));
                m_curve = false;
                break;
            case U'C': {
                const QPointF c1 = pointFrom(base);
                const QPointF c2 = pointFrom(base);
                cubicTo(c1, c2, pointFrom(base));
                break;
            }
            case U'S': {
                const QPointF c2 = pointFrom(base);
                // With the current point at (10,0) and the last control at (8,3), the reflected
                // control is (12,-3).
                cubicTo(reflectedControl(), c2, pointFrom(base));
                break;
            }
            case U'Q': {
                const QPointF c = pointFrom(base);
                quadTo(c, pointFrom(base));
                break;
            }
            case U'T':
                // quadTo() stores the reflected control in turn, so a run of T commands keeps
                // reflecting from one to the next.
                quadTo(reflectedControl(), pointFrom(base));
                break;
            case U'A':
                arc(base);
                m_curve = false;
                break;
            case U'Z':
                if (!tookLetter) {
                    ++m_pos; // a Z takes no numbers: skip stray ones instead of looping on them
                    break;
                }
                // A second Z with nothing drawn in between finds m_needMove set and does not close
                // again.
                if (!m_needMove)
                    m_path.closeSubpath();
                m_current = m_start;
                m_needMove = true;
                m_curve = false;
                break;
            default:
                if (!atEnd())
                    ++m_pos; // an unknown command skips one token per step
                break;
            }
        }
    } catch (const OutOfTokens&) {
        // The last command was incomplete: what was read before it stands.
    }
    return m_path;
}

} // namespace

// A minus, a second point, a letter or a separator ends the current run: "M10-5.5.5" gives M, 10,
// -5.5 and .5.
QStringList tokenizeSVGPath(QStringView data)
{
    QStringList tokens;
    QString current;
    auto flush = [&] {
        // Separators in a row, or one after a letter, add no empty tokens.
        if (!current.isEmpty()) {
            tokens.append(current);
            current.clear();
        }
    };
    for (const char32_t c : data.toUcs4()) {
        if (isCommandLetter(c)) {
            flush();
            tokens.append(QString::fromUcs4(&c, 1));
        } else if (c == U'-') {
            // The minus of an exponent belongs to its number: "1e-5" stays whole.
            if (!current.isEmpty() && (current.back() == u'e' || current.back() == u'E')) {
                current.append(u'-');
            } else {
                flush();
                current.append(u'-');
            }
        } else if (c == U'.') {
            if (current.contains(u'.') && !current.contains(u'e') && !current.contains(u'E'))
                flush();
            current.append(u'.');
        } else if (isSeparator(c)) {
            flush();
        } else {
            current.append(QString::fromUcs4(&c, 1));
        }
    }
    flush();
    return tokens;
}

QPainterPath parseSVGPath(QStringView data)
{
    Reader reader(tokenizeSVGPath(data));
    return reader.read();
}

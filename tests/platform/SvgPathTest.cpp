/*
 * Checks how SVG path data is split into tokens and turned into a QPainterPath. Straight lines and
 * given curves have one right answer, so the path is written out as text and compared whole. Arcs
 * may be split into cubics in more than one way, so those tests sample points along the path and
 * measure them against the expected circle or ellipse, then check the end point and the side the
 * arc takes. Malformed input has expected results too: a lone number is dropped, a non-number
 * counts as zero, and an incomplete command draws nothing.
 */
#include "TestRegistry.h"
#include "platform/SvgPath.h"

#include <QTest>
#include <cmath>

namespace {

// Rounds to three decimals so that floating-point noise does not reach the compared text. A small
// negative such as -0.0002 rounds to minus zero, which would print as -0; the comparison with 0
// turns it into plain 0.
QString number(qreal v)
{
    const qreal rounded = std::round(v * 1000) / 1000;
    return QString::number(rounded == 0 ? 0 : rounded, 'g', 10);
}

// The path as "M x y", "L x y", "C x1 y1 x2 y2 x y" steps (quadratics come back from QPainterPath as cubics).
QString describe(const QPainterPath& path)
{
    QStringList steps;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            steps << QStringLiteral("M %1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            steps << QStringLiteral("L %1 %2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            // QPainterPath stores a cubic as three elements: the first control, then two data
            // elements with the second control and the end. Adding 2 here and 1 in the loop header
            // moves on to the next segment.
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            steps << QStringLiteral("C %1 %2 %3 %4 %5 %6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return steps.join(QStringLiteral(", "));
}

// The path must have at least one element, since the index is the count minus one.
QPointF lastPoint(const QPainterPath& path)
{
    const auto e = path.elementAt(path.elementCount() - 1);
    return {e.x, e.y};
}

// Points along every segment of the path, curves sampled at 16 steps.
QList<QPointF> samples(const QPainterPath& path)
{
    QList<QPointF> points;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto e = path.elementAt(i);
        if (e.type == QPainterPath::CurveToElement) {
            const QPointF p0 = current, p1(e.x, e.y);
            const QPointF p2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF p3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            // Starts at 1 because the curve's start was already added as the end of the previous
            // element; step 16 gives t = 1, the end point itself.
            for (int s = 1; s <= 16; ++s) {
                const qreal t = s / 16.0, u = 1 - t;
                // The cubic Bézier formula. At t = 1/2 the four points weigh 1/8, 3/8, 3/8 and
                // 1/8.
                points << u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            }
            current = p3;
            i += 2;
        } else {
            current = QPointF(e.x, e.y);
            // A move or a line adds only its end, so points between the ends of a line are not
            // checked.
            points << current;
        }
    }
    return points;
}

bool near(QPointF a, QPointF b, qreal tolerance = 1e-6) { return QLineF(a, b).length() <= tolerance; }

} // namespace

class SvgPathTest : public QObject {
    Q_OBJECT
private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("tokens");
        QTest::newRow("commands and numbers") << "M5 12h14" << QStringList{"M", "5", "12", "h", "14"};
        QTest::newRow("second point starts a number") << "1.5.5" << QStringList{"1.5", ".5"};
        QTest::newRow("minus starts a number") << "l-2.2.8" << QStringList{"l", "-2.2", ".8"};
        QTest::newRow("exponent keeps its sign") << "2E-5-3 1e-3" << QStringList{"2E-5", "-3", "1e-3"};
        QTest::newRow("separators") << "1,2\t3\n4  5" << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("carriage return is no separator") << "1\r2" << QStringList{"1\r2"};
        QTest::newRow("plus never splits") << "+5+6" << QStringList{"+5+6"};
        QTest::newRow("letters of any script") << QString::fromUtf8("é5") << QStringList{QString::fromUtf8("é"), "5"};
        // The tokenizer knows nothing of arcs and leaves 01 whole. Taking the two flags apart is
        // left to the parser, which the packed rows of sweepFlagChoosesTheSide cover.
        QTest::newRow("packed arc flags") << "a5 5 0 01 8 8" << QStringList{"a", "5", "5", "0", "01", "8", "8"};
        QTest::newRow("blank") << "  \t" << QStringList{};
    }
    void tokens()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, tokens);
        QCOMPARE(tokenizeSVGPath(data), tokens);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two sub-paths") << "M5 12h14M13 6l6 6-6 6" << "M 5 12, L 19 12, M 13 6, L 19 12, L 13 18";
        QTest::newRow("tiny horizontal") << "M12 16h.01" << "M 12 16, L 12.01 16";
        QTest::newRow("packed relative line") << "M19 15l-2.2.8" << "M 19 15, L 16.8 15.8";
        QTest::newRow("pairs after M are lines") << "M1 2 3 4" << "M 1 2, L 3 4";
        QTest::newRow("pairs after m are relative") << "m1 2 3 4" << "M 1 2, L 4 6";
        QTest::newRow("relative m mid-path") << "M10 10L20 20m5 5 1 1" << "M 10 10, L 20 20, M 25 25, L 26 26";
        QTest::newRow("numbers before a command are M") << "5 5 10 10" << "M 5 5, L 10 10";
        QTest::newRow("vertical, absolute and relative") << "M1 1V5v2H0" << "M 1 1, L 1 5, L 1 7, L 0 7";
        QTest::newRow("unknown letter skips one token") << "M0 0 B 5 5 L 10 10" << "M 0 0, L 10 10";
        QTest::newRow("plus sign") << "M+5 +5L10 10" << "M 5 5, L 10 10";
        // Follows from the tokenizer not splitting at a plus: 1+2 arrives as one token, is no
        // number and so becomes 0, and 3 is the y.
        QTest::newRow("plus inside a token is not a number") << "M1+2 3" << "M 0 3";
        QTest::newRow("exponent") << "M1e-3 2e1" << "M 0.001 20";
        QTest::newRow("trailing point") << "M5. 6.L1 1" << "M 5 6, L 1 1";
        QTest::newRow("non-number counts as zero") << "M1 2L3 x" << "M 1 2, L 3 0";
        QTest::newRow("odd count after M drops the lone number") << "M1 2 3 4 5" << "M 1 2, L 3 4";
        QTest::newRow("numbers after Z are skipped") << "M0 0L4 0L4 4Z 7 8" << "M 0 0, L 4 0, L 4 4, L 0 0";
        // Z draws back to 1 1 and the pair 5 5 is skipped. The relative line then counts from 1 1,
        // not from 4 4, and ends at 3 3.
        QTest::newRow("drawing after Z starts at the sub-path start")
            << "M1 1L4 1L4 4Z5 5l2 2" << "M 1 1, L 4 1, L 4 4, L 1 1, M 1 1, L 3 3";
        QTest::newRow("incomplete move") << "M1" << "";
        QTest::newRow("incomplete cubic") << "M0 0C1 2 3" << "M 0 0";
        QTest::newRow("incomplete arc") << "M0 0A5 5 0 01" << "M 0 0";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("cubic") << "M0 0C1 2 3 4 5 5" << "M 0 0, C 1 2 3 4 5 5";
        // The second control 3 4 mirrored at the current point 5 5 gives 2·5 - 3 = 7 and 2·5 - 4 =
        // 6.
        QTest::newRow("S after C mirrors the control")
            << "M0 0C1 2 3 4 5 5S9 9 10 10" << "M 0 0, C 1 2 3 4 5 5, C 7 6 9 9 10 10";
        QTest::newRow("relative s") << "M0 0C1 2 3 4 5 5s4 4 5 5" << "M 0 0, C 1 2 3 4 5 5, C 7 6 9 9 10 10";
        QTest::newRow("S after L starts at the current point") << "M0 0L5 5S9 9 10 10" << "M 0 0, L 5 5, C 5 5 9 9 10 10";
        // A quadratic with control q from p0 to p3 is the cubic with controls p0 + 2/3 (q - p0), p3 + 2/3 (q - p3).
        QTest::newRow("quadratic") << "M0 0Q3 6 6 0" << "M 0 0, C 2 4 4 4 6 0";
        // The control 3 6 mirrored at 6 0 is 9 -6. As a cubic from 6 0 to 12 0 that gives the
        // controls 8 -4 and 10 -4.
        QTest::newRow("T after Q mirrors the control")
            << "M0 0Q3 6 6 0T12 0" << "M 0 0, C 2 4 4 4 6 0, C 8 -4 10 -4 12 0";
        // Here the cubic's second control 6 3 is mirrored at 6 0 to 6 -3, and used as a quadratic
        // control it gives 6 -2 and 8 -2.
        QTest::newRow("T after C mirrors the cubic's control")
            << "M0 0C0 3 6 3 6 0T12 0" << "M 0 0, C 0 3 6 3 6 0, C 6 -2 8 -2 12 0";
        // With no control to mirror, the current point 6 0 serves as the quadratic control, so the
        // curve stays on the x axis.
        QTest::newRow("T after L is a straight curve") << "M0 0L6 0T12 0" << "M 0 0, L 6 0, C 6 0 8 0 12 0";
        QTest::newRow("arc of radius 0 is a line") << "M1 1A0 5 0 0 1 9 9" << "M 1 1, L 9 9";
        QTest::newRow("arc with a non-number radius is a line") << "M1 1A5 x 0 0 1 9 9" << "M 1 1, L 9 9";
    }
    void paths()
    {
        QFETCH(QString, data);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseSVGPath(data)), expected);
    }

    // Equal end points leave no chord from which to find a centre. The test accepts a zero-length
    // line or no line at all, but no curve; only curve steps contain the letter C.
    void arcToItsOwnStartIsAZeroLine()
    {
        const QPainterPath path = parseSVGPath(u"M3 3A5 5 0 0 1 3 3");
        QVERIFY(!describe(path).contains(u'C'));
        QCOMPARE(lastPoint(path), QPointF(3, 3));
    }

    void halfCirclesFollowTheCircle()
    {
        const QPainterPath path = parseSVGPath(u"M10 12a2 2 0 1 0 4 0a2 2 0 0 0 -4 0");
        const QList<QPointF> points = samples(path);
        // Distance from the centre alone would also pass if both arcs ran along the same side.
        // Points beyond y 11 and y 13 prove that one half goes above and the other below.
        bool above = false, below = false;
        for (const QPointF& p : points) {
            QVERIFY2(std::abs(QLineF(p, QPointF(12, 12)).length() - 2) < 0.005,
                     qPrintable(QStringLiteral("(%1, %2) is off the circle").arg(p.x()).arg(p.y())));
            above = above || p.y() < 11;
            below = below || p.y() > 13;
        }
        QVERIFY(above && below);
        QVERIFY(near(lastPoint(path), QPointF(10, 12)));
        // Each half is one or two cubics: never the dozens a flattening would give.
        const int curves = int(describe(path).count(u'C'));
        QVERIFY2(curves >= 2 && curves <= 6, qPrintable(describe(path)));
    }

    void sweepFlagChoosesTheSide_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QPointF>("passes");
        // Radius 5 is too small for a chord of 8√2: it grows to 4√2 around (4, 4), so both arcs are half circles.
        QTest::newRow("packed flags, sweep on") << "M0 0a5 5 0 01 8 8" << QPointF(4, 4 - 4 * std::sqrt(2.0));
        QTest::newRow("separate flags, sweep on") << "M0 0a5 5 0 0 1 8 8" << QPointF(4, 4 - 4 * std::sqrt(2.0));
        // Each flag is a single digit, so 018 reads as flag 0, flag 1 and then 8 as the x of the
        // end point.
        QTest::newRow("flags and end point packed") << "M0 0a5 5 0 018 8" << QPointF(4, 4 - 4 * std::sqrt(2.0));
        QTest::newRow("sweep off") << "M0 0a5 5 0 0 0 8 8" << QPointF(4, 4 + 4 * std::sqrt(2.0));
    }
    void sweepFlagChoosesTheSide()
    {
        QFETCH(QString, data);
        QFETCH(QPointF, passes);
        const QPainterPath path = parseSVGPath(data);
        QVERIFY(near(lastPoint(path), QPointF(8, 8), 1e-9));
        qreal closest = 1e9;
        // Both possible arcs lie on the same circle and share their ends, so the radius check
        // cannot tell them apart. The point in passes can: it is about (4, -1.66) with sweep on,
        // and the wrong arc comes no nearer to it than its start at (0, 0), over 4 units away.
        for (const QPointF& p : samples(path)) {
            QVERIFY(std::abs(QLineF(p, QPointF(4, 4)).length() - 4 * std::sqrt(2.0)) < 0.01);
            closest = std::min(closest, QLineF(p, passes).length());
        }
        QVERIFY2(closest < 0.05, qPrintable(describe(path)));
    }

    void repeatedArcs()
    {
        // Seven numbers after the first seven repeat the arc.
        const QPainterPath path = parseSVGPath(u"M18 10.03A6 6 0 0 0 6.3 9.1 4.5 4.5 0 0 0 7 18");
        QVERIFY(near(lastPoint(path), QPointF(7, 18), 1e-9));
        // The last point would be right even if the first arc were lost, so the end of the first
        // arc must also turn up among the elements.
        bool reachedMiddle = false;
        for (int i = 0; i < path.elementCount(); ++i)
            reachedMiddle = reachedMiddle || near(QPointF(path.elementAt(i).x, path.elementAt(i).y), QPointF(6.3, 9.1), 1e-9);
        QVERIFY(reachedMiddle);
    }

    void rotationTurnsTheEllipse_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<qreal>("semiX");
        QTest::addColumn<qreal>("semiY");
        // The chord (0,0)-(0,8) runs along y. Turned 90°, the 4-unit radius lies along y: the chord is the long
        // diameter and the x half-axis is 2. Unturned, the radii must grow twice over to reach: x half-axis 8.
        QTest::newRow("turned 90") << "M0 0A4 2 90 0 1 0 8" << 2.0 << 4.0;
        QTest::newRow("not turned") << "M0 0A4 2 0 0 1 0 8" << 8.0 << 4.0;
        // The x counts as 0, which gives the same ellipse as the unturned row.
        QTest::newRow("rotation not a number") << "M0 0A4 2 x 0 1 0 8" << 8.0 << 4.0;
    }
    void rotationTurnsTheEllipse()
    {
        QFETCH(QString, data);
        QFETCH(qreal, semiX);
        QFETCH(qreal, semiY);
        const QPainterPath path = parseSVGPath(data);
        QVERIFY(near(lastPoint(path), QPointF(0, 8), 1e-9));
        qreal widest = 0;
        for (const QPointF& p : samples(path)) {
            // The ellipse is centred on the chord's middle, (0, 4). Divided by the half-axes, a
            // point on it has squares that add up to 1: for the turned row, (2, 4) gives 1 + 0.
            const qreal dx = p.x() / semiX, dy = (p.y() - 4) / semiY;
            QVERIFY2(std::abs(dx * dx + dy * dy - 1) < 0.01, qPrintable(describe(path)));
            widest = std::max(widest, p.x());
        }
        QVERIFY(std::abs(widest - semiX) < 0.01); // sweep on: the arc bulges to +x
    }

    void nonFiniteArcValuesFinish_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("overflowing radius") << "M0 0A1e999 5 0 0 1 10 0";
        QTest::newRow("overflowing end") << "M0 0A5 5 0 0 1 1e999 0";
        QTest::newRow("overflowing rotation") << "M0 0A5 5 1e999 0 1 10 0";
    }
    // No particular shape is expected here, only a path of bounded size with finite coordinates.
    // 1e999 is beyond the range of a double.
    void nonFiniteArcValuesFinish()
    {
        QFETCH(QString, data);
        const QPainterPath path = parseSVGPath(data);
        // One move and at most five cubics of three elements each, 16 in all. A segment count
        // worked out from an infinite or undefined angle would break this bound.
        QVERIFY(path.elementCount() <= 1 + 3 * 5);
        for (int i = 0; i < path.elementCount(); ++i)
            QVERIFY(std::isfinite(path.elementAt(i).x) && std::isfinite(path.elementAt(i).y));
    }
};

BOARDLYN_TEST(SvgPathTest)
#include "SvgPathTest.moc"

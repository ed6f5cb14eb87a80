/*
 * Pins down how minutes text is split into paper blocks, how HTML becomes Markdown, how entities
 * are decoded, which paragraph counts as a subtitle, and the exact layout hash. Each table-driven
 * test runs once per row of its matching _data function, fetching the columns by name, so names
 * and types must agree in both. Blocks are compared whole: kind, text and items.
 */
#include "TestRegistry.h"

#include "meeting/MeetingText.h"
#include "meeting/MinutesPaper.h"

#include <QTest>

using paper::Block;
using Kind = paper::Block::Kind;

namespace {
Block title(const QString& text) { return {Kind::title, text, {}}; }
Block heading(const QString& text) { return {Kind::heading, text, {}}; }
Block para(const QString& text) { return {Kind::para, text, {}}; }
// A list keeps its words in items and leaves text empty, the reverse of the other kinds; filling
// both would fail the comparison.
Block list(const QStringList& items) { return {Kind::list, {}, items}; }
} // namespace

class MinutesPaperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<Block>>("blocks");
        QTest::newRow("empty") << "" << QList<Block>{};
        QTest::newRow("blank") << "  \n\t\n" << QList<Block>{};
        QTest::newRow("title") << "# Minutes of the board" << QList<Block>{title("Minutes of the board")};
        // Only the first block can be the title: a single # after anything else, even after a ##
        // heading, is a plain heading.
        QTest::newRow("title later is heading")
            << "Intro\n# Matters" << QList<Block>{para("Intro"), heading("Matters")};
        QTest::newRow("level two first") << "## Attendance\n# Matters"
                                         << QList<Block>{heading("Attendance"), heading("Matters")};
        QTest::newRow("list then heading") << "- a\n# Next" << QList<Block>{list({"a"}), heading("Next")};
        // Seven marks, a missing space or missing words each leave the line a paragraph with its
        // marks kept.
        QTest::newRow("not headings") << "####### x\n#x\n#"
                                      << QList<Block>{para("####### x"), para("#x"), para("#")};
        // Different markers in a row make one list; a blank line or a paragraph between items
        // starts a new one.
        QTest::newRow("bullets") << "- a\n\u2022 c\n* b" << QList<Block>{list({"a", "c", "b"})};
        QTest::newRow("split by blank") << "- a\n\n- b" << QList<Block>{list({"a"}), list({"b"})};
        QTest::newRow("split by para") << "- a\nx\n- b" << QList<Block>{list({"a"}), para("x"), list({"b"})};
        QTest::newRow("not bullets") << "-a\n1. item" << QList<Block>{para("-a"), para("1. item")};
        QTest::newRow("bold line") << "**Bold** text" << QList<Block>{para("**Bold** text")};
        QTest::newRow("bold title") << "# **Minutes**" << QList<Block>{title("**Minutes**")};
        QTest::newRow("trimmed lines") << "  \t# T \t\n   body  " << QList<Block>{title("T"), para("body")};
        // Spaces inside the bold tag move outside the stars, since "** A **" would not read as
        // bold: the space after the colon plus the moved one makes two.
        QTest::newRow("html") << "<h1>Minutes</h1><p>Present: <b> A </b></p>"
                              << QList<Block>{title("Minutes"), para("Present:  **A**")};
        QTest::newRow("html list") << "<ul><li>One</li><li>Two</li></ul>" << QList<Block>{list({"One", "Two"})};
        // The leading tag is dropped, and the "# x" left over is then read as the title.
        QTest::newRow("markdown starting with <") << "<not html> # x"
                                                  << QList<Block>{title("x")};
    }
    void blocks()
    {
        QFETCH(QString, source);
        QFETCH(QList<Block>, blocks);
        QCOMPARE(paper::blocks(source), blocks);
    }

    void htmlToMarkdown_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("heading and bold") << "<h1>Minutes</h1><p>Present: <b> A </b></p>"
                                          << "# Minutes\nPresent:  **A**";
        QTest::newRow("list") << "<ul><li>One</li><li>Two</li></ul>" << "- One\n- Two";
        QTest::newRow("table") << "<table><tr><td>a</td><td>b</td></tr></table>" << "a  b";
        QTest::newRow("empty bold") << "<p>x<b></b>y</p>" << "xy";
        // Bold runs that touch are joined, as "**a****b**" would leave stray stars; an empty run
        // leaves none at all.
        QTest::newRow("touching bold") << "<p><b>a</b><b>b</b></p>" << "**ab**";
        QTest::newRow("script and style") << "<p>k</p><script>x</script><STYLE>y</STYLE>" << "k";
        QTest::newRow("blank lines") << "<p>a</p>\n\n\n<p>b</p>" << "a\nb";
        QTest::newRow("emphasis") << "<p><em> it </em>!</p>" << " *it* !";
        QTest::newRow("levels") << "<h3>Sub</h3><br/>x" << "## Sub\nx";
        QTest::newRow("entities") << "<p>A &amp;lt; B &rsquo;</p>" << "A &lt; B \u2019";
    }
    void htmlToMarkdown()
    {
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        // Only the expected text is trimmed here, so the converter itself must return no outer
        // spaces: the emphasis row expects "*it* !".
        QCOMPARE(paper::htmlToMarkdown(html), markdown.trimmed());
    }

    void entities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // Decoding is a single pass: &amp; becomes & and the "lt;" after it is not read again.
        QTest::newRow("escaped entity") << "&amp;lt;" << "&lt;";
        QTest::newRow("hex") << "&#x41;" << "A";
        QTest::newRow("decimal") << "&#65;" << "A";
        QTest::newRow("upper X") << "&#X41;" << "&#X41;";
        QTest::newRow("surrogate") << "&#xD800;" << "&#xD800;";
        // 57343 is 0xDFFF, the last surrogate. Surrogates, NUL and numbers past Unicode's end stay
        // as typed; 1114112 is 0x110000, one past the last code point.
        QTest::newRow("low surrogate decimal") << "a&#57343;b" << "a&#57343;b";
        QTest::newRow("nul decimal") << "a&#0;b" << "a&#0;b";
        QTest::newRow("nul hex") << "&#x0000;" << "&#x0000;";
        QTest::newRow("beyond unicode") << "&#1114112;" << "&#1114112;";
        QTest::newRow("overflow") << "&#99999999999;" << "&#99999999999;";
        QTest::newRow("astral") << "&#x1F600;" << "\U0001F600";
        QTest::newRow("nbsp") << "a&nbsp;b" << "a b";
        QTest::newRow("quotes") << "&ldquo;&quot;&#39;&apos;&rdquo;" << "\u201C\"''\u201D";
        QTest::newRow("dashes") << "&ndash;&mdash;" << "\u2013\u2014";
        QTest::newRow("no ampersand") << "plain <b>" << "plain <b>";
    }
    void entities()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(paper::decodeEntities(text), decoded);
    }

    void subtitle()
    {
        // The limit is under 80 characters: 79 pass and 80 do not. The paragraph must also come
        // straight after a title, so index 2, or one after a ## heading, fails.
        const QString eighty(80, u'x');
        auto parsed = paper::blocks(QStringLiteral("# T\nAnnual general meeting\nShort"));
        QVERIFY(paper::isSubtitle(parsed, 1));
        QVERIFY(!paper::isSubtitle(parsed, 2));
        parsed = paper::blocks(QStringLiteral("# T\n") + eighty);
        QVERIFY(!paper::isSubtitle(parsed, 1));
        parsed = paper::blocks(QStringLiteral("# T\n") + eighty.left(79));
        QVERIFY(paper::isSubtitle(parsed, 1));
        parsed = paper::blocks(QStringLiteral("## T\nShort"));
        QVERIFY(!paper::isSubtitle(parsed, 1));
    }

    void layoutHashVector()
    {
        // Hashes are base-36 text, compared exactly, so any change to the mixing shows here.
        QCOMPARE(meeting::layoutHash(QStringLiteral("abc")), QStringLiteral("3fefj93c8lq0t"));
        QCOMPARE(meeting::layoutHash(QString()), QString::number(1469598103934665603ULL, 36));
    }
};

BOARDLYN_TEST(MinutesPaperTest)
#include "MinutesPaperTest.moc"

/*
 * Checks the small Markdown reader behind the assistant's answers. It works in two stages: a line
 * becomes at most one block (heading, bullet or paragraph), and a block's text is then split into
 * runs that carry style flags and a link address. The stages do not mix, so inline marks are still
 * in a block's text and block markers mean nothing to the run parser. What is not recognised stays
 * as plain text. The final test guards the time taken on long lines.
 */
#include "TestRegistry.h"

#include "assistant/MarkdownText.h"

#include <QElapsedTimer>
#include <QTest>

using Markdown::Block;
using Markdown::Run;
// Needed for the data table's kind column.
Q_DECLARE_METATYPE(Block::Kind)

class MarkdownTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesMakeOneBlockEach_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Block::Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        using K = Block::Kind;
        QTest::newRow("heading") << "# x" << K::Heading << "x" << 1;
        // Spaces before the hashes are allowed, and the number of hashes gives the level.
        QTest::newRow("indented level 2") << "  ## Agenda" << K::Heading << "Agenda" << 2;
        QTest::newRow("six") << "###### six" << K::Heading << "six" << 6;
        // Six levels is the limit; a seventh hash turns the line into a paragraph that keeps its
        // hashes, with level 0.
        QTest::newRow("seven hashes") << "####### seven" << K::Para << "####### seven" << 0;
        QTest::newRow("hash and word") << "#word" << K::Para << "#word" << 0;
        QTest::newRow("tab after hash") << "#\tTabbed" << K::Heading << "Tabbed" << 1;
        // A heading needs text after its hashes. Without any the line is a paragraph, trimmed to
        // "##".
        QTest::newRow("empty heading") << "## " << K::Para << "##" << 0;
        QTest::newRow("numbered item") << "1. x" << K::Para << "1. x" << 0;
        QTest::newRow("hyphen") << "- item" << K::Bullet << "item" << 0;
        QTest::newRow("asterisk") << "* item" << K::Bullet << "item" << 0;
        QTest::newRow("bullet sign") << "\u2022 item" << K::Bullet << "item" << 0;
        // The first asterisk is followed by another and not by a space, so this is no bullet; the
        // marks stay for the inline stage.
        QTest::newRow("bold start") << "**Bold** start" << K::Para << "**Bold** start" << 0;
        QTest::newRow("hyphen word") << "-item" << K::Para << "-item" << 0;
        QTest::newRow("code fence") << "```" << K::Para << "```" << 0;
        QTest::newRow("table row") << "| a | b |" << K::Para << "| a | b |" << 0;
        // Text with Windows line ends leaves a carriage return on the line once it is split at the
        // line feed; it must not end up in the title.
        QTest::newRow("carriage return") << "# Title\r" << K::Heading << "Title" << 1;
    }
    void linesMakeOneBlockEach()
    {
        QFETCH(QString, line);
        const std::optional<Block> block = Markdown::parseLine(line);
        QVERIFY(block);
        QTEST(block->kind, "kind");
        QTEST(block->text, "text");
        QTEST(block->level, "level");
    }

    // A blank line gives no block at all, not an empty one, so text made of spaces and line breaks
    // yields an empty list.
    void blankLinesOnlySeparate()
    {
        QVERIFY(!Markdown::parseLine(u" \t "));
        QVERIFY(Markdown::blocks(QString()).isEmpty());
        QVERIFY(Markdown::blocks(QStringLiteral("\n  \n\t\n")).isEmpty());
        // Four lines, three blocks: the blank second line vanishes, and "b" and "c" stay separate
        // although no blank line parts them.
        const QList<Block> blocks = Markdown::blocks(QStringLiteral("# A\n\n- b\nc"));
        QCOMPARE(blocks, (QList<Block>{{Block::Kind::Heading, "A", 1}, {Block::Kind::Bullet, "b", 0},
                                       {Block::Kind::Para, "c", 0}}));
    }

    // Runs carry their style as combined flags, where 0 is plain text, and the marks themselves
    // are removed once they have found their partner.
    void inlineMarksNeverMakeBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Run>>("runs");
        QTest::newRow("bold word first") << "**Bold** start"
                                         << QList<Run>{{"Bold", Run::Strong, {}}, {" start", 0, {}}};
        QTest::newRow("two bold runs") << "a **b** c __d__"
                                       << QList<Run>{{"a ", 0, {}}, {"b", Run::Strong, {}}, {" c ", 0, {}},
                                                     {"d", Run::Strong, {}}};
        // Nested marks add up: "b" carries both flags, and the text on either side of it goes back
        // to strong alone.
        QTest::newRow("emphasis inside bold") << "**a *b* c**"
                                              << QList<Run>{{"a ", Run::Strong, {}},
                                                            {"b", Run::Strong | Run::Emphasis, {}},
                                                            {" c", Run::Strong, {}}};
        // An opener without a closing mark is ordinary text, and it merges with what follows into
        // one run.
        QTest::newRow("unclosed") << "**open and * alone" << QList<Run>{{"**open and * alone", 0, {}}};
        // Underscores inside a word are not marks, which keeps identifiers readable.
        QTest::newRow("snake case") << "a_b_c" << QList<Run>{{"a_b_c", 0, {}}};
        QTest::newRow("block markers stay text") << "# not a heading\n1. x"
                                                 << QList<Run>{{"# not a heading\n1. x", 0, {}}};
        QTest::newRow("code keeps marks") << "`**x**` y"
                                          << QList<Run>{{"**x**", Run::Code, {}}, {" y", 0, {}}};
        // A link is split where its style changes, and both runs carry the address, so the whole
        // label stays one working link.
        QTest::newRow("link") << "see [the **page**](https://x.test/p)"
                              << QList<Run>{{"see ", 0, {}}, {"the ", Run::Link, "https://x.test/p"},
                                            {"page", Run::Link | Run::Strong, "https://x.test/p"}};
        QTest::newRow("escape") << "\\*not\\*" << QList<Run>{{"*not*", 0, {}}};
        QTest::newRow("strike") << "~~gone~~" << QList<Run>{{"gone", Run::Strike, {}}};
    }
    void inlineMarksNeverMakeBlocks()
    {
        QFETCH(QString, text);
        QTEST(Markdown::inlineRuns(text), "runs");
    }

    // A long answer line of marks that never close once took seconds on the window's thread (6 s for 64 kB): each
    // opener searched the rest of the line again. The bound is far above the linear time and far below that.
    void marksThatNeverCloseStayLinear_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("tail");
        QTest::newRow("strong") << "**a " << "";
        QTest::newRow("strong underscores") << "__a " << "";
        QTest::newRow("emphasis") << "*a " << "";
        // The single bracket at the end could close any of the openers, but no address follows it,
        // so none of them becomes a link.
        QTest::newRow("brackets with one far close") << "[a " << "]";
    }
    void marksThatNeverCloseStayLinear()
    {
        QFETCH(QString, piece);
        QFETCH(QString, tail);
        // About 64 K characters whatever the piece: 16384 repeats of a four-character piece or
        // 21845 of a three-character one.
        const QString line = piece.repeated(64 * 1024 / piece.size()) + tail;
        QElapsedTimer timer;
        timer.start();
        const QList<Run> runs = Markdown::inlineRuns(line);
        // Read before the comparison, so that comparing the long texts is not counted.
        const qint64 took = timer.elapsed();
        // With nothing closed the result must be a single plain run equal to the line; a fast
        // answer that lost text would fail here.
        QCOMPARE(runs, (QList<Run>{{line, 0, {}}}));
        QVERIFY2(took < 1500, qPrintable(QString::number(took) + " ms"));
    }
};

BOARDLYN_TEST(MarkdownTextTest)
#include "MarkdownTextTest.moc"

/*
 * Tests the page widgets, above all that their text shows in full. Most cases lay out a real
 * widget at a narrow width and then measure it: through geometry, through pixels of a grab, or
 * through the lines read back from its paint. One helper walks a widget tree for wrapping texts
 * that are too short or stick out of a parent, and the error, subtitle and hint cases share it.
 * Those cases also check that the text really wrapped, since a text that fits on one line would
 * pass without testing anything. Buttons, headers and segmented controls get smaller checks of
 * size and signals.
 */
#include "TestRegistry.h"
#include "WhiteHost.h"
#include "WordsCut.h"
#include "ui/CardStyle.h"
#include "ui/Fonts.h"
#include "ui/KitSamples.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/PlainLabel.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
using Holder = std::function<QWidget*(const QString& text)>;

// Long enough to need at least two lines in the 240 wide window below, which the test using it
// confirms before it looks for clipping.
const QString kLongError = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");

// The first shown wrapping text that is shorter than its lines need, or reaches outside one of its parents up to
// `root`; empty when every one shows in full.
QString clippedText(QWidget* root)
{
    for (KitText* text : root->findChildren<KitText*>()) {
        // Hidden texts have no layout worth checking, and a text without height-for-width does not
        // wrap, so neither can lack room for lines.
        if (!text->isVisibleTo(root) || !text->hasHeightForWidth())
            continue;
        const QString name = QLatin1Char('"') + text->text() + QLatin1Char('"');
        // The height a wrapping text needs depends on the width it was really given, so both are
        // read from the laid out widget.
        if (text->height() < text->heightForWidth(text->width()))
            return name + QStringLiteral(" is %1 high, its %2 lines need %3")
                              .arg(text->height())
                              .arg(text->lineCountForWidth(text->width()))
                              .arg(text->heightForWidth(text->width()));
        // Goes up through the parents because a text can fit its own parent while that parent is
        // itself cut off by one further up.
        for (QWidget* parent = text->parentWidget(); parent; parent = parent->parentWidget()) {
            if (!parent->rect().contains(QRect(text->mapTo(parent, QPoint(0, 0)), text->size())))
                return name + QStringLiteral(" reaches outside its ")
                       + QLatin1String(parent->metaObject()->className());
            // Comes after the check, so root itself still counts as a boundary, while whatever
            // lies above it does not.
            if (parent == root)
                break;
        }
    }
    return {};
}

} // namespace

// Lets a std::function travel through QTest's addColumn and QFETCH. The macro has to stand at
// global scope, hence its place after the unnamed namespace closes.
Q_DECLARE_METATYPE(Holder)

class PageStylesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void segmentedWritesEveryClick()
    {
        // Starts with a selection that matches neither option, so the first click is a change and
        // the second repeats it.
        Segmented control({{QStringLiteral("online"), QStringLiteral("Online meeting")},
                           {QStringLiteral("room"), QStringLiteral("In person")}},
                          QStringLiteral("nothing listed"));
        // Gives the track a set width; the labels differ in length, so equal segments at the end
        // show that the track is shared out and not fitted to the words.
        control.resize(300, 34);
        control.show();
        QSignalSpy spy(&control, &Segmented::picked);
        QTest::mouseClick(control.segment(1), Qt::LeftButton);
        QTest::mouseClick(control.segment(1), Qt::LeftButton);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(control.selection().toString(), QStringLiteral("room"));
        control.setSelection(QStringLiteral("online"));
        QCOMPARE(spy.size(), 2);
        // Options share the track equally.
        QCOMPARE(control.segment(0)->width(), control.segment(1)->width());
    }

    void headerAndEmptyMessageLines()
    {
        // An empty subtitle counts as none for a header, the same as leaving it out.
        QVERIFY(!PageHeader(QStringLiteral("Meetings"), QString()).hasSubtitle());
        QVERIFY(!PageHeader(QStringLiteral("Meetings")).hasSubtitle());
        QVERIFY(PageHeader(QStringLiteral("Meetings"), QStringLiteral("Today")).hasSubtitle());
        // Unlike the header, an empty message keeps a detail that was passed even when it is
        // empty; the detail is absent just when the argument is left out.
        QVERIFY(EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing"), QString()).hasDetail());
        QVERIFY(!EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing")).hasDetail());
        CardTitle plain(QStringLiteral("Calendar"));
        QVERIFY(!plain.tile());
        IconTile tile(QStringLiteral("calendar"), 26, AdaptivePalette::appAccent, AdaptivePalette::appAccentSoft);
        // Symbol and corner scale with the tile and are not rounded: 26 gives 10.92 and 7.28.
        QCOMPARE(tile.symbolSize(), 0.42 * 26);
        QCOMPARE(tile.cornerRadius(), 0.28 * 26);
    }

    void headerTrailingButtonSitsOnTheTitleBaseline()
    {
        // The baselines are worked out from font metrics, so the face has to be registered before
        // the widgets pick their fonts.
        Fonts::registerOutfitFont();
        auto* button = new StyleButton(QStringLiteral("Connect calendar"), StyleButton::Kind::Secondary);
        PageHeader header(QStringLiteral("Meetings"), QStringLiteral("Record in the room."), button);
        header.resize(900, header.sizeHint().height());
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        // Asks for a KitText without a name, so the next line makes sure that it is the title and
        // not the subtitle.
        auto* title = header.findChild<KitText*>();
        QVERIFY(title && title->text() == QStringLiteral("Meetings"));
        const QFontMetricsF titleMetrics(title->font()), buttonMetrics(button->font());
        // Taken in the header's coordinates, with the title's text starting at the top of its
        // widget.
        const qreal titleBaseline = title->mapTo(&header, QPoint(0, 0)).y() + titleMetrics.ascent();
        // The button centres its text, so the baseline lies half the spare height plus the ascent
        // below its top. A 36 high button with a 16 high font starts its text 10 down.
        const qreal buttonBaseline = button->mapTo(&header, QPoint(0, 0)).y()
                                     + (button->height() - buttonMetrics.height()) / 2 + buttonMetrics.ascent();
        // Widgets sit on whole pixels while font metrics are fractional, so a difference of up to
        // 1 is accepted.
        QVERIFY2(qAbs(titleBaseline - buttonBaseline) <= 1,
                 qPrintable(QStringLiteral("%1 vs %2").arg(titleBaseline).arg(buttonBaseline)));
    }

    void pageCardShadowLiesOutsideTheCard()
    {
        QWidget host;
        fillWhite(host);
        // Fixes the appearance, because the fill is compared with the light variant of the card
        // colour.
        setAppearance(&host, Appearance::Light);
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(20, 20, 20, 20);
        auto* card = new Card(CardLook::page(), 16);
        card->addContent(kitLine(QStringLiteral("Upcoming meetings"), Fonts::outfit(14.5), Palette::ink));
        column->addWidget(card);
        column->addStretch(1);
        host.resize(400, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage image = host.grab().toImage();
        const QRect frame = card->geometry();
        // The middle of the card, well away from its rounded corners, where fill, border and
        // shadow follow each other straight down.
        const int x = frame.center().x();
        // The fill runs to the card's own edge (the border is its last row); the shadow lies below, outside it.
        QCOMPARE(image.pixelColor(x, frame.bottom() - 2), AdaptivePalette::appCard.light);
        // The host is pure white, so a lightness under 255 here can only come from the shadow.
        // Above the card the same white must be untouched 6 pixels out, which is still within the
        // margin of 20.
        QVERIFY(image.pixelColor(x, frame.bottom() + 2).lightness() < 255);
        QCOMPARE(image.pixelColor(x, frame.top() - 6), QColor(Qt::white));
    }

    void errorTextWrapsAndKeepsItsHeight()
    {
        const QString message = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
        // The card goes into the side column, which is too narrow for the message on one line.
        Columns columns(true, 340, 20);
        auto* card = new Card(CardLook::page(), 16);
        auto* error = new ErrorText(message);
        card->addContent(error);
        columns.addSide(card);
        columns.resize(900, 400);
        columns.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columns));
        const int oneLine = QFontMetrics(error->font()).height();
        // One and a half lines separates one line from two without relying on exact line spacing:
        // with a 16 high font the limit is 24, and two lines take about 32.
        QVERIFY2(error->height() > oneLine * 3 / 2, qPrintable(QString::number(error->height())));
        const QString clipped = clippedText(&columns);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    // The same card and message as above, now inside a Page, where the content's height also has
    // to pass through the page's own viewport.
    void errorTextWrapsOnAPage()
    {
        const QString message = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
        Page page(1180);
        auto* columns = new Columns(true, 340, 20);
        auto* card = new Card(CardLook::page(), 16);
        auto* error = new ErrorText(message);
        card->addContent(error);
        columns->addSide(card);
        page.addContent(columns);
        page.resize(1000, 560);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int oneLine = QFontMetrics(error->font()).height();
        QVERIFY2(error->height() > oneLine * 3 / 2, qPrintable(QString::number(error->height())));
        // With the viewport as root, text that ends up outside the visible area counts as clipped
        // too.
        const QString clipped = clippedText(page.viewport());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    void errorTextShowsAllItsLinesInTheSideColumnOfAPage()
    {
        Fonts::registerFonts();
        Fonts::registerOutfitFont();
        // Filled in by sampleMeetingsPage through the pointer passed to it. The page owns the
        // widget, so it must not be used once the page is gone.
        ErrorText* error = nullptr;
        std::unique_ptr<Page> page(sampleMeetingsPage(&error));
        page->resize(1000, 560);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto* text = error->findChild<KitText*>();
        QVERIFY(text);
        // Checks the setup first: if the message fitted on one line, the height checks below would
        // prove nothing.
        QVERIFY2(text->lineCountForWidth(text->width()) >= 2, "the side column should be too narrow for one line");
        QVERIFY2(text->height() > QFontMetricsF(text->font()).height() * 1.5,
                 qPrintable(QString::number(text->height())));
        const QString clipped = clippedText(page->viewport());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        // Inside the card's padding, not over its edge.
        auto* card = qobject_cast<Card*>(error->parentWidget());
        // The error must be a direct child of the card, or the rectangle compared next would
        // belong to something else.
        QVERIFY(card);
        // Stricter than clippedText, which accepts the whole of a parent's rect: here the text has
        // to stay within the card's contents area.
        QVERIFY(card->contentsRect().contains(QRect(text->mapTo(card, QPoint(0, 0)), text->size())));
    }

    void wrappedTextsGetTheHeightOfTheirLines_data()
    {
        // The table holds functions that build the widgets, not the widgets, so a fresh one is
        // made inside the test for its row, after the fonts are registered.
        QTest::addColumn<Holder>("holder");
        QTest::newRow("plain column") << Holder([](const QString& text) {
            auto* box = new QWidget;
            (new QVBoxLayout(box))->addWidget(kitWrapped(text, Fonts::figtree(13), Palette::ink));
            return box;
        });
        QTest::newRow("error text") << Holder([](const QString& text) { return new ErrorText(text); });
        QTest::newRow("card") << Holder([](const QString& text) {
            auto* card = new Card(CardLook::page(), 16);
            card->addContent(kitWrapped(text, Fonts::outfit(13), Palette::ink));
            return card;
        });
        QTest::newRow("page header subtitle") << Holder([](const QString& text) {
            return new PageHeader(QStringLiteral("Meetings"), text);
        });
        QTest::newRow("empty message detail") << Holder([](const QString& text) {
            return new EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing"), text);
        });
        // The hint is the text under test here; the label above it and the input stay short.
        QTest::newRow("field hint") << Holder([](const QString& text) {
            return new PmField(QStringLiteral("Share capital"), new PmInput, text, true);
        });
    }
    void wrappedTextsGetTheHeightOfTheirLines()
    {
        QFETCH(Holder, holder);
        Fonts::registerFonts();
        Fonts::registerOutfitFont();
        QWidget window;
        window.setFixedWidth(240);
        auto* column = new QVBoxLayout(&window);
        // The holder comes without a parent, and adding it to the window's layout makes the window
        // its owner.
        column->addWidget(holder(kLongError));
        // Takes up the spare height. Without it the holder could be stretched to fill the 400, and
        // a text that asked for too little would still look tall enough.
        column->addStretch(1);
        window.resize(240, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Becomes true when the message itself, and not some other text of the holder such as a
        // title, takes two or more lines.
        bool wrapped = false;
        for (KitText* text : window.findChildren<KitText*>())
            wrapped = wrapped || (text->text() == kLongError && text->lineCountForWidth(text->width()) >= 2);
        QVERIFY2(wrapped, "the message should take more than one line at this width");
        const QString clipped = clippedText(&window);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    }

    // A centred text's lines are centred by their words: a line placed with the space it broke at was drawn past the
    // text's left edge when it nearly filled the width.
    void centredLinesStayInsideTheirText()
    {
        KitText kit(QStringLiteral("Plan a board meeting or AGM. We draft the notice, track the notice period for "
                                   "general meetings, and turn approved minutes into register updates."));
        kit.setTextFont(Fonts::figtree(13.5));
        kit.setAlignment(Qt::AlignHCenter);
        // Steps through 121 widths, since a line nearly fills the text at just a few of them and a
        // single width could miss the case.
        for (int width = 120; width <= 480; width += 3) {
            // The height is set to what this width needs, so a cut that is found comes from how
            // lines are placed and not from a missing line.
            kit.resize(width, kit.heightForWidth(width));
            QVERIFY2(paintedTextCut(&kit).isEmpty(),
                     qPrintable(QString::number(width) + QStringLiteral(" px: ") + paintedTextCut(&kit)));
        }
    }

    // A line never breaks inside a date, between a house number and its street or inside a section reference, at
    // any width; other spaces still break, and the lines drawn hold the text's own spaces.
    void linesBreakOutsideDatesAndHouseNumbers_data()
    {
        // The second column lists the words that must stay together on one line; the rest of the
        // text may break at its spaces.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("whole");
        QTest::newRow("day month year") << QStringLiteral("The annual return is due on 8 Feb 2026 at the registry")
                                        << QStringList{QStringLiteral("8 Feb 2026")};
        QTest::newRow("long month") << QStringLiteral("Held on Tuesday 14 February 2026, in the board room")
                                    << QStringList{QStringLiteral("14 February 2026")};
        QTest::newRow("month year") << QStringLiteral("Accounts for the period ended March 2025 are filed")
                                    << QStringList{QStringLiteral("March 2025")};
        QTest::newRow("address") << QStringLiteral("14 Bishop Aboyade Cole Street, 2 Marina Road, Lagos")
                                 << QStringList{QStringLiteral("14 Bishop"), QStringLiteral("2 Marina")};
        // Just the date and the section reference are held together here; the separators and the
        // words around them may still break.
        QTest::newRow("deadline line") << QStringLiteral("11 months overdue \u00B7 8 Feb 2026 \u00B7 CAMA 2020 s.417")
                                       << QStringList{QStringLiteral("8 Feb 2026"), QStringLiteral("s.417")};
        QTest::newRow("section, spaced") << QStringLiteral(
            "Annual general meeting \u00B7 30 Jun 2026 \u00B7 CAMA 2020 s. 237 applies")
                                         << QStringList{QStringLiteral("30 Jun 2026"), QStringLiteral("s. 237")};
        QTest::newRow("sections, unspaced") << QStringLiteral("Penalties under ss.417 and s.418 of the Act run daily")
                                            << QStringList{QStringLiteral("ss.417"), QStringLiteral("s.418")};
    }
    void linesBreakOutsideDatesAndHouseNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, whole);
        KitText kit(text);
        kit.setTextFont(Fonts::figtree(14));
        // Measures with the font the text really uses, since the limits below are compared with
        // widths in that font.
        const QFontMetricsF metrics(kit.font());
        // A rich label of two runs, its first word in a font of its own, as a deadline's line reads; read from its
        // paint.
        const qsizetype split = text.indexOf(u' ');
        std::unique_ptr<QLabel> runs(plainRunsLabel({{text.left(split), Fonts::figtree(14, QFont::DemiBold), Qt::black},
                                                     {text.mid(split), kit.font(), Qt::black}}));
        bool broke = false;
        bool runsBroke = false;
        // Runs from 40, where the texts must break, to just past the full length, where they fit
        // on one line, so the wrapping is seen in its different states.
        for (qreal width = 40; width < metrics.horizontalAdvance(text) + 10; width += 3) {
            const QStringList lines = kit.linesForWidth(width);
            // The same text goes through three paths at this width: the widget's own lines, the
            // free wrapping function, and the lines read from the painted label. They have to keep
            // the same rules.
            const QStringList wrapped = wordWrappedLines(text, kit.font(), width);
            runs->resize(int(width), runs->heightForWidth(int(width)));
            const QStringList painted = paintedLinesIn(runs.get());
            broke = broke || lines.size() > 1;
            runsBroke = runsBroke || painted.size() > 1;
            QCOMPARE(QString(painted.join(QString())).remove(u' '), QString(text).remove(u' '));
            for (const QStringList& shown : {lines, wrapped, painted}) {
                // Spaces are left out of the comparison because a line break swallows the one it
                // falls on; the other characters must come through once and in order.
                QCOMPARE(QString(shown.join(QString())).remove(u' '), QString(text).remove(u' '));
                // A no-break space could hold words together while wrapping, but it must not reach
                // the lines handed out, where the text has plain ones.
                QVERIFY(!shown.join(QString()).contains(QChar::Nbsp));
                for (const QString& words : whole) {
                    // Joined with a line feed so that words split over two lines do not match: "8
                    // Feb" followed by "2026" no longer contains "8 Feb 2026".
                    const QString joined = shown.join(u'\n');
                    // Kept whole unless the width is narrower than the words themselves.
                    if (metrics.horizontalAdvance(words) < width - 2)
                        QVERIFY2(joined.contains(words),
                                 qPrintable(QStringLiteral("%1 at %2: %3")
                                                .arg(words)
                                                .arg(width)
                                                .arg(shown.join(QStringLiteral(" | ")))));
                }
            }
        }
        // Both flags must have been set at some width, or the loop would have passed on unbroken
        // lines alone.
        QVERIFY(broke);
        QVERIFY(runsBroke);
    }

    void styleButtonSizesAndDisabled_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("height");
        QTest::newRow("compact") << true << 30;
        QTest::newRow("regular") << false << 36;
    }
    void styleButtonSizesAndDisabled()
    {
        QFETCH(bool, compact);
        QFETCH(int, height);
        // Both kinds must give the same sizes, so changing a button's kind does not move what is
        // around it.
        for (auto kind : {StyleButton::Kind::Primary, StyleButton::Kind::Secondary}) {
            StyleButton button(QStringLiteral("Start"), kind, compact);
            QCOMPARE(button.sizeHint().height(), height);
            // An empty label leaves just the button's own side space: 24 when compact and 32
            // otherwise. The labelled button must be wider than that.
            StyleButton narrow(QString(), kind, compact);
            QCOMPARE(button.sizeHint().width() - narrow.sizeHint().width() > 0, true);
            QCOMPARE(narrow.sizeHint().width(), compact ? 24 : 32);
            button.show();
            QSignalSpy spy(&button, &PlainPress::clicked);
            // Disabled after show, so the click lands on a visible button and is refused because
            // of its state alone.
            button.setEnabled(false);
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(spy.size(), 0);
        }
    }
};

BOARDLYN_TEST(PageStylesTest)
#include "PageStylesTest.moc"

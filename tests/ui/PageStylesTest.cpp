#include "TestRegistry.h"
#include "ui/CardStyle.h"
#include "ui/Motion.h"
#include "ui/Segmented.h"
#include "ui/StyleButton.h"

#include <QSignalSpy>
#include <QTest>

class PageStylesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void segmentedWritesEveryClick()
    {
        Segmented control({{QStringLiteral("online"), QStringLiteral("Online meeting")},
                           {QStringLiteral("room"), QStringLiteral("In person")}},
                          QStringLiteral("nothing listed"));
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
        QVERIFY(!PageHeader(QStringLiteral("Meetings"), QString()).hasSubtitle());
        QVERIFY(!PageHeader(QStringLiteral("Meetings")).hasSubtitle());
        QVERIFY(PageHeader(QStringLiteral("Meetings"), QStringLiteral("Today")).hasSubtitle());
        QVERIFY(EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing"), QString()).hasDetail());
        QVERIFY(!EmptyMessage(QStringLiteral("calendar"), QStringLiteral("Nothing")).hasDetail());
        CardTitle plain(QStringLiteral("Calendar"));
        QVERIFY(!plain.tile());
        IconTile tile(QStringLiteral("calendar"), 26, AdaptivePalette::appAccent, AdaptivePalette::appAccentSoft);
        QCOMPARE(tile.symbolSize(), 0.42 * 26);
        QCOMPARE(tile.cornerRadius(), 0.28 * 26);
    }

    void errorTextWrapsAndKeepsItsHeight()
    {
        const QString message = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
        Columns columns(true, 340, 20);
        auto* card = new CardStyle(16);
        auto* error = new ErrorText(message);
        card->addContent(error);
        columns.addSide(card);
        columns.resize(900, 400);
        columns.show();
        QVERIFY(QTest::qWaitForWindowExposed(&columns));
        const int oneLine = QFontMetrics(error->font()).height();
        QVERIFY2(error->height() > oneLine * 3 / 2, qPrintable(QString::number(error->height())));
    }

    void errorTextWrapsOnAPage()
    {
        const QString message = QStringLiteral("Couldn't reach Boardlyn. Check your connection and try again.");
        Page page(1180);
        auto* columns = new Columns(true, 340, 20);
        auto* card = new CardStyle(16);
        auto* error = new ErrorText(message);
        card->addContent(error);
        columns->addSide(card);
        page.addContent(columns);
        page.resize(1000, 560);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int oneLine = QFontMetrics(error->font()).height();
        QVERIFY2(error->height() > oneLine * 3 / 2, qPrintable(QString::number(error->height())));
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
        for (auto kind : {StyleButton::Kind::Primary, StyleButton::Kind::Secondary}) {
            StyleButton button(QStringLiteral("Start"), kind, compact);
            QCOMPARE(button.sizeHint().height(), height);
            StyleButton narrow(QString(), kind, compact);
            QCOMPARE(button.sizeHint().width() - narrow.sizeHint().width() > 0, true);
            QCOMPARE(narrow.sizeHint().width(), compact ? 24 : 32);
            button.show();
            QSignalSpy spy(&button, &PlainPress::clicked);
            button.setEnabled(false);
            QTest::mouseClick(&button, Qt::LeftButton);
            QCOMPARE(spy.size(), 0);
        }
    }
};

BOARDLYN_TEST(PageStylesTest)
#include "PageStylesTest.moc"

#include "ui/AppStyle.h"
#include "TestRegistry.h"
#include "WhiteHost.h"
#include "ui/Palette.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {
// `widget` alone on a white window of `size`.
struct OnWhite {
    QWidget window;
    OnWhite(QWidget* widget, const QSize& size)
    {
        fillWhite(window);
        window.resize(size);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(widget);
        window.show();
    }
    QImage image() { return window.grab().toImage(); }
};

int colouredIn(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}
} // namespace

// The stock controls the app shows wear the kit's look under the app's style, which the program installs for the
// whole application; so does this test.
class AppStyleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_before = QApplication::style()->name();
        QApplication::setStyle(new AppStyle);
    }
    void cleanupTestCase() { QApplication::setStyle(QStyleFactory::create(m_before)); }

    // Slim bars without arrow buttons: the whole bar is the track, its ends page like the rest of it.
    void scrollBarsHaveNoArrows()
    {
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 1000);
        bar.setPageStep(100);
        bar.resize(bar.sizeHint().width(), 300);
        QCOMPARE(bar.sizeHint().width(), AppStyle::kScrollBarExtent);
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.minimum = 0;
        option.maximum = 1000;
        option.pageStep = 100;
        option.sliderPosition = 0;
        option.sliderValue = 0;
        option.rect = QRect(0, 0, bar.width(), 300);
        for (QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            QVERIFY(bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, &bar).isEmpty());
        QCOMPARE(bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(bar.width() / 2, 299), &bar),
                 QStyle::SC_ScrollBarAddPage);
        QCOMPARE(bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).top(), 0);
        // Pressed at its far end, the bar pages down rather than stepping a line.
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, 298));
        QCOMPARE(bar.value(), 100);
    }

    // One frame at most: where the field around a combo box draws the frame, the combo draws none of its own.
    void comboBoxHasOneFrame_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::newRow("own frame") << true;
        QTest::newRow("inside a field") << false;
    }
    void comboBoxHasOneFrame()
    {
        QFETCH(bool, frame);
        auto* combo = new QComboBox;
        combo->addItems({QStringLiteral("Board meeting"), QStringLiteral("AGM")});
        combo->setFrame(frame);
        OnWhite shown(combo, QSize(220, 40));
        const QImage image = shown.image();
        // The leading edge down the middle: a hairline only when the combo has its own frame.
        const int middle = image.height() / 2;
        bool edged = false;
        for (int x = 0; x < 3; ++x)
            edged = edged || image.pixelColor(x, middle).rgb() != QColor(Qt::white).rgb();
        QCOMPARE(edged, frame);
    }

    // A menu is white with a hairline, its highlighted entry a soft cobalt; the chosen tab is underlined in cobalt.
    void menusAndTabsInTheKitColours()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Copy transcript"));
        QAction* second = menu.addAction(QStringLiteral("Delete"));
        menu.setActiveAction(second);
        menu.resize(menu.sizeHint());
        const QImage face = menu.grab().toImage();
        QCOMPARE(face.pixelColor(0, face.height() / 2).rgb(), Palette::lineStrong.rgb());
        const QRect lower(2, face.height() / 2 + 2, face.width() - 4, face.height() / 2 - 4);
        QVERIFY(colouredIn(face, lower, Palette::cobaltSoft) > lower.width());

        auto* tabs = new QTabWidget;
        tabs->addTab(new QWidget, QStringLiteral("Account"));
        tabs->addTab(new QWidget, QStringLiteral("Privacy"));
        OnWhite window(tabs, QSize(400, 200));
        const QImage shown = window.image();
        const QRect first = tabs->tabBar()->tabRect(0).translated(tabs->tabBar()->mapTo(tabs, QPoint()));
        QVERIFY(colouredIn(shown, first, Palette::cobalt) >= first.width());
        const QRect other = tabs->tabBar()->tabRect(1).translated(tabs->tabBar()->mapTo(tabs, QPoint()));
        QCOMPARE(colouredIn(shown, other, Palette::cobalt), 0);
    }

private:
    QString m_before;
};

BOARDLYN_TEST(AppStyleTest)
#include "AppStyleTest.moc"

#include "LibraryRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryList.h"
#include "library/views/DeskHistory.h"
#include "library/views/HistoryRowDelegate.h"
#include "platform/Detached.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using Item = HistoryEntriesModel::Item;

namespace {
// `count` meetings whose names take two lines in a narrow page, all loaded on a page `width` wide.
struct LongNamesRig : LibraryRig {
    std::unique_ptr<DeskHistory> page;

    explicit LongNamesRig(int count) : LibraryRig(1)
    {
        QJsonArray meetings = standin::demoHistory(rig.clock->now(), count);
        for (int i = 0; i < meetings.size(); ++i) {
            QJsonObject meeting = meetings.at(i).toObject();
            meeting.insert(QStringLiteral("title"),
                           QStringLiteral("Extraordinary general meeting of the members of Harbour Holdings, "
                                          "session %1")
                               .arg(i + 1));
            meetings.replace(i, meeting);
        }
        standin::setHistory(rig.server, meetings);
        QTRY_VERIFY(history->loaded());
    }
    // The page, `width` wide, with every meeting loaded.
    void open(int width)
    {
        page = std::make_unique<DeskHistory>(services(), dialogs);
        page->resize(width, 700);
        page->show();
        QTRY_COMPARE(page->state(), DeskHistory::State::list);
        while (page->list().hasMore()) {
            const qsizetype had = page->list().rows().size();
            detached(page.get(), page->list().loadMore(), "further page");
            QTRY_VERIFY(page->list().rows().size() > had);
        }
        QVERIFY(postedEventsHandled());
    }
};

// The first row in view that is not whole right under the one before it: a text drawn outside its row's room, or a
// gap or an overlap between two rows; empty when every row in view is whole and in its place.
QString rowOutOfPlace(QListView* view)
{
    auto* delegate = dynamic_cast<HistoryRowDelegate*>(view->itemDelegate());
    const QRect room = view->viewport()->rect();
    QRect before;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect item = view->visualRect(index);
        if (!item.intersects(room))
            continue;
        if (before.isValid() && item.top() != before.bottom() + 1)
            return QStringLiteral("item %1 at %2, the one before it ends at %3")
                .arg(row)
                .arg(item.top())
                .arg(before.bottom());
        before = item;
        for (const PaintedText& text : delegate->paintedTexts(index, item)) {
            if (text.rect.top() < item.top() - 1 || text.rect.bottom() > item.bottom() + 1)
                return QStringLiteral("item %1 (%2 to %3) draws \"%4\" from %5 to %6")
                    .arg(row)
                    .arg(item.top())
                    .arg(item.bottom())
                    .arg(text.text)
                    .arg(text.rect.top())
                    .arg(text.rect.bottom());
        }
    }
    return before.isValid() ? QString() : QStringLiteral("(no row in view)");
}

void wheel(QWidget* viewport, int notches)
{
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

// The first row whose top is in view, the one under the reader's eye, and how far down the view its top is.
std::pair<int, int> topRow(QListView* view)
{
    QModelIndex index = view->indexAt(QPoint(view->viewport()->width() / 2, 0));
    if (view->visualRect(index).top() < 0)
        index = index.siblingAtRow(index.row() + 1);
    return {index.row(), view->visualRect(index).top()};
}
} // namespace

// The history list over hundreds of meetings whose names wrap in a narrow page: a layout measures only the rows in
// view and near them, and every way of reaching a far row shows it whole, in its place under the row before.
class HistoryListLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void farRowsShowWholeAndInPlace_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"End", "Ctrl+End", "scroll bar to its end", "wheel", "PageDown", "press on a far row"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void farRowsShowWholeAndInPlace()
    {
        QFETCH(QString, way);
        LongNamesRig rig(300);
        rig.open(370);
        if (QTest::currentTestFailed())
            return;
        DeskHistory& page = *rig.page;
        QListView* view = page.listView();
        QScrollBar* bar = view->verticalScrollBar();
        view->setFocus();
        QCOMPARE(rowOutOfPlace(view), QString());
        const int last = page.entries().rowCount() - 1;
        const QString farId = page.list().rows().at(page.list().rows().size() - 40).id;
        if (way == QLatin1String("End") || way == QLatin1String("Ctrl+End")) {
            // The keyboard stands on the last meeting: the footer has no button with every page loaded.
            QTest::keyClick(view, Qt::Key_End, way == QLatin1String("End") ? Qt::NoModifier : Qt::ControlModifier);
            QVERIFY(!page.list().hasMore());
            QCOMPARE(view->currentIndex().row(), last - 1);
        } else if (way == QLatin1String("scroll bar to its end")) {
            bar->setValue(bar->maximum());
        } else if (way == QLatin1String("wheel")) {
            wheel(view->viewport(), -400);
        } else if (way == QLatin1String("PageDown")) {
            for (int i = 0; i < 60; ++i)
                QTest::keyClick(view, Qt::Key_PageDown);
        } else {
            rig.model->setJobOpen(true);
            page.pressEntry(page.entryOf(farId));
            QVERIFY(rig.model->meeting());
            QCOMPARE(rig.model->meeting()->id, std::optional(farId));
        }
        QVERIFY(postedEventsHandled());
        QVERIFY2(bar->value() > bar->maximum() / 2, qPrintable(QString::number(bar->value())));
        QCOMPARE(rowOutOfPlace(view), QString());
        QCOMPARE(paintedTextCut(view), QString());
        if (way.endsWith(QLatin1String("End")) || way.endsWith(QLatin1String("its end"))) {
            // At the end: the last item ends where the view does.
            QCOMPARE(bar->value(), bar->maximum());
            QCOMPARE(view->visualRect(page.entries().index(last)).bottom(), view->viewport()->height() - 1);
        } else if (way == QLatin1String("PageDown")) {
            QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
        } else if (way == QLatin1String("press on a far row")) {
            QVERIFY(view->viewport()->rect().contains(view->visualRect(page.entries().index(page.entryOf(farId)))));
        }
    }

    // The row at the top of the view stays where it is when the rows above it take other heights: at a new width,
    // and as rows placed by an estimate come into view and are measured.
    void theTopRowStaysPut_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("narrower") << 1100 << 370;
        QTest::newRow("wider") << 370 << 1100;
    }
    void theTopRowStaysPut()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        LongNamesRig rig(300);
        rig.open(from);
        if (QTest::currentTestFailed())
            return;
        DeskHistory& page = *rig.page;
        QListView* view = page.listView();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum() / 2 + 10);
        QVERIFY(postedEventsHandled());
        const auto [row, top] = topRow(view);
        QVERIFY(row > 0);
        page.resize(to, 700);
        QVERIFY(postedEventsHandled());
        QCOMPARE(view->visualRect(page.entries().index(row)).top(), top);
        QCOMPARE(rowOutOfPlace(view), QString());
        // Up a screen at a time: each wheel notch moves the rows under the eye by its step, whatever the rows that
        // come into view above measure.
        const int step = QApplication::wheelScrollLines() * bar->singleStep();
        for (int i = 0; i < 12; ++i) {
            const auto [was, wasTop] = topRow(view);
            wheel(view->viewport(), 1);
            QCOMPARE(view->visualRect(page.entries().index(was)).top(), wasTop + step);
            QCOMPARE(rowOutOfPlace(view), QString());
        }
    }

    // A layout at a new width measures the rows in view and near them, not every meeting loaded.
    void aNewWidthMeasuresOnlyTheRowsNearTheView()
    {
        LongNamesRig rig(300);
        rig.open(1100);
        if (QTest::currentTestFailed())
            return;
        DeskHistory& page = *rig.page;
        QListView* view = page.listView();
        auto* delegate = dynamic_cast<HistoryRowDelegate*>(view->itemDelegate());
        page.resize(370, 700);
        QVERIFY(postedEventsHandled());
        const int width = view->viewport()->width();
        // The view and a view's height on either side, each row at least a one-line row's height.
        const int near = 5 * view->viewport()->height() / int(HistoryRowDelegate::kRowHeight) + 2;
        QVERIFY2(delegate->rowsMeasuredAt(width) <= near,
                 qPrintable(QStringLiteral("%1 of %2 rows").arg(delegate->rowsMeasuredAt(width)).arg(300)));
        QVERIFY(delegate->rowsMeasuredAt(width) > 0);
    }
};

BOARDLYN_TEST(HistoryListLayoutTest)
#include "HistoryListLayoutTest.moc"

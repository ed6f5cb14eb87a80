#include "LibraryRig.h"
#include "ShellRig.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "book/DisplayHelpers.h"
#include "library/HistoryEntriesModel.h"
#include "library/HistoryLabels.h"
#include "library/HistoryList.h"
#include "library/views/DeskHistory.h"
#include "library/views/DeskHome.h"
#include "library/views/HistoryMenu.h"
#include "library/views/HistoryRowDelegate.h"
#include "library/views/RecentRows.h"
#include "platform/Detached.h"
#include "sharing/views/SharedMeetingsList.h"
#include "team/DeskTeam.h"
#include "ui/FoldingHeader.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

using standin::Reply;
using Item = HistoryEntriesModel::Item;

namespace {
struct PageRig : LibraryRig {
    QStringList revealed;
    std::unique_ptr<DeskHistory> page;

    explicit PageRig(int meetings = 75) : LibraryRig(meetings)
    {
        // The application's own list first, so its reload does not overlap the page's first load.
        QTRY_VERIFY(history->loaded());
    }
    DeskHistory& open()
    {
        DeskHistory::Options options;
        options.reveal = [this](const QString& path) { revealed.append(path); };
        page = std::make_unique<DeskHistory>(services(), dialogs, options);
        page->list().setDebounceInterval(5);
        page->resize(1100, 800);
        page->show();
        return *page;
    }
    int lightLoads() const
    {
        int n = 0;
        for (const standin::Request& request : rig.server.requests("GET", QStringLiteral("/history")))
            n += request.target.contains("light=1") ? 1 : 0;
        return n;
    }
};

Item itemAt(DeskHistory& page, int row)
{
    return Item(page.entries().index(row).data(HistoryEntriesModel::KindRole).toInt());
}

// The shapes the list's rows paint while it has the keyboard that they do not paint without it, where it stands.
QList<QRectF> focusMarks(QListView* view)
{
    QWidget* had = QApplication::focusWidget();
    const QList<Screens::DrawnShape> with = Screens::readPaint(view->viewport()).shapes;
    if (had)
        had->clearFocus();
    QList<Screens::DrawnShape> without = Screens::readPaint(view->viewport()).shapes;
    if (had)
        had->setFocus(Qt::OtherFocusReason);
    QList<QRectF> marks;
    for (const Screens::DrawnShape& shape : with) {
        const auto same = std::find_if(without.begin(), without.end(), [&shape](const Screens::DrawnShape& other) {
            return std::abs(other.rect.left() - shape.rect.left()) < 0.01
                && std::abs(other.rect.top() - shape.rect.top()) < 0.01
                && std::abs(other.rect.right() - shape.rect.right()) < 0.01
                && std::abs(other.rect.bottom() - shape.rect.bottom()) < 0.01;
        });
        if (same != without.end())
            without.erase(same);
        else
            marks.append(shape.rect);
    }
    return marks;
}

// Whether `marks` is one mark framing `frame` (a row's card, the footer's button) and no other, "" when it is.
QString framesOnly(const QRectF& frame, const QList<QRectF>& marks)
{
    const auto text = [](const QRectF& rect) { return Screens::rectText(rect.toAlignedRect()); };
    QStringList shown;
    for (const QRectF& mark : marks)
        shown.append(text(mark));
    const bool framed = marks.size() == 1 && frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(marks.first())
        && marks.first().width() >= frame.width() - 4 && marks.first().height() >= frame.height() - 4;
    return framed
        ? QString()
        : QStringLiteral("%1 marked for %2: %3").arg(marks.size()).arg(text(frame), shown.join(QStringLiteral("; ")));
}

// The card of the list's item `index`, as its rows paint it.
QRectF cardOf(QListView* view, const QModelIndex& index)
{
    return HistoryRowDelegate::column(QRectF(view->visualRect(index)));
}

// Where `widget` lies in `root`.
QRect placeIn(QWidget* root, const QWidget* widget)
{
    return QRect(widget->mapTo(root, QPoint()), widget->size());
}

// The shown controls Tab reaches from the page's search field before it leaves the top, in the order it reaches them.
QList<QWidget*> tabThroughTheTop(DeskHistory& page, QWidget* top)
{
    QList<QWidget*> reached;
    page.searchField()->setFocus(Qt::TabFocusReason);
    for (QWidget* at = QApplication::focusWidget(); at && top->isAncestorOf(at) && !reached.contains(at);
         at = QApplication::focusWidget()) {
        reached.append(at);
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return reached;
}
} // namespace

// The history page driven as a user would: its states, filters and search, paging, opening, the row menu, deleting
// and exporting, and the running transcription's row.
class HistoryPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsPagesAndOpensMeetings()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QCOMPARE(page.state(), DeskHistory::State::loading);
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QCOMPARE(page.list().rows().size(), 30);
        QCOMPARE(itemAt(page, 0), Item::heading);
        QCOMPARE(itemAt(page, page.entries().rowCount() - 1), Item::footer);
        // "Show older meetings" appends the next page.
        page.pressEntry(page.entries().rowCount() - 1);
        QTRY_COMPARE(page.list().rows().size(), 60);
        QVERIFY(rig.rig.server.last().target.endsWith("offset=30"));
        // A press on a title opens that meeting, with the job page closed.
        rig.model->setJobOpen(true);
        const int row = page.entryOf(QStringLiteral("demo-002"));
        QVERIFY(row > 0);
        QTest::mouseClick(page.listView()->viewport(), Qt::LeftButton, {},
                          page.listView()->visualRect(page.entries().index(row)).topLeft() + QPoint(80, 30));
        QVERIFY(rig.model->meeting());
        QCOMPARE(rig.model->meeting()->id, std::optional<QString>(QStringLiteral("demo-002")));
        QCOMPARE(rig.model->meeting()->title, std::optional(page.list().rows().at(1).title));
        QVERIFY(!rig.model->jobOpen());
    }

    void filtersSearchAndShowAll()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        const int before = rig.lightLoads();
        QTest::mouseClick(page.kindChip(QStringLiteral("Board")), Qt::LeftButton);
        QCOMPARE(page.list().kind(), std::optional<QString>(QStringLiteral("board")));
        QTRY_COMPARE(rig.lightLoads(), before + 1);
        QVERIFY(rig.rig.server.last().target.contains("kind=board"));
        QTRY_VERIFY(!page.list().loading());
        QVERIFY(std::all_of(page.list().rows().begin(), page.list().rows().end(),
                            [](const HistoryRow& row) { return row.meetingType == QStringLiteral("board"); }));
        // Typing waits for the pause, then loads once with the whole text.
        page.searchField()->setFocus();
        QTest::keyClicks(page.searchField(), QStringLiteral("zzz"));
        QCOMPARE(page.list().query(), QString());
        QTRY_COMPARE(page.state(), DeskHistory::State::noMatch);
        QCOMPARE(rig.lightLoads(), before + 2);
        QVERIFY(rig.rig.server.last().target.contains("q=zzz"));
        QCOMPARE(page.stateText(), QStringLiteral("No meetings match."));
        QTest::mouseClick(page.stateLink(), Qt::LeftButton);
        QCOMPARE(page.searchField()->text(), QString());
        QVERIFY(!page.list().kind());
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QCOMPARE(page.list().rows().size(), 30);
    }

    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: the search narrows and the kind
    // chips wrap, so nothing runs past the page's edge or widens the window.
    void narrowPageGivesWay()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        page.resize(492, 800);
        QVERIFY(postedEventsHandled());
        QVERIFY2(page.minimumSizeHint().width() <= 492, qPrintable(QString::number(page.minimumSizeHint().width())));
        const auto inside = [&page](QWidget* widget) {
            return widget->isVisible() && widget->mapTo(&page, QPoint(widget->width(), 0)).x() <= page.width();
        };
        // The chips keep to one row: those without room in it fold into the chip at its end.
        const QList<QWidget*> chips = page.findChildren<QWidget*>(QStringLiteral("KindChip"));
        QCOMPARE(chips.size(), 6);
        for (QWidget* chip : chips) {
            if (chip->isVisible())
                QVERIFY2(inside(chip) && chip->y() == 0, qPrintable(chip->accessibleName()));
        }
        QVERIFY(inside(page.kindMore()) && page.kindMore()->y() == 0);
        QVERIFY(inside(page.findChild<QWidget*>(QStringLiteral("HistorySearch"))));
        // The rows drop the duration, then the day, before the meeting's title is squeezed.
        QTRY_VERIFY(page.listView()->isVisible() && page.entries().rowCount() > 0);
        QVERIFY(postedEventsHandled());
        const QRectF narrow = HistoryRowDelegate::column(QRectF(page.listView()->viewport()->rect()));
        const HistoryRowDelegate::Cells cells = HistoryRowDelegate::cells(narrow);
        QVERIFY2(cells.title.width() >= 149, qPrintable(QStringLiteral("%1 of %2").arg(cells.title.width()).arg(narrow.width())));
        QVERIFY(cells.minutes.right() <= narrow.right());
        // Then the badge goes under the title, and a meeting's usual name is read whole.
        QVERIFY(cells.stacked);
        QVERIFY(cells.minutes.top() >= narrow.center().y() && cells.minutes.right() <= cells.more.left());
        const QString title = page.entries().index(1, 0).data(HistoryEntriesModel::TitleRole).toString();
        QVERIFY(title.size() > 24);
        const qreal needed = QFontMetricsF(Fonts::figtree(16, QFont::Medium)).horizontalAdvance(title);
        QVERIFY2(needed <= cells.title.width(), qPrintable(QStringLiteral("%1 needs %2 of %3").arg(title).arg(needed).arg(cells.title.width())));
        const HistoryRowDelegate::Cells wide = HistoryRowDelegate::cells(QRectF(0, 0, 900, 64));
        QVERIFY(wide.day.width() > 0 && wide.duration.width() > 0 && !wide.stacked);
    }

    // Beside the open dock a meeting's row keeps its whole name, on two lines where it needs them, and its day and
    // length: in the smallest windows under the name, with the minutes badge beside or under them; in wider ones in
    // their cells beside it, the row growing to hold the name.
    void rowsKeepTheirNameAndDayBesideTheDock_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("wraps"); // the name needs its second line
        const QString board = QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
        QTest::newRow("980x640") << QSize(980, 640) << board << true;
        QTest::newRow("1100x760") << QSize(1100, 760) << board << false;
        QTest::newRow("1380x860") << QSize(1380, 860)
                                  << QStringLiteral("Remuneration committee \u2014 Blue Fern Holdings Ltd") << true;
        QTest::newRow("1920x1080") << QSize(1920, 1080)
                                   << QStringLiteral("Remuneration committee \u2014 Blue Fern Agricultural Holdings "
                                                     "and Logistics Group Plc, its second session of the year")
                                   << true;
    }
    void rowsKeepTheirNameAndDayBesideTheDock()
    {
        QFETCH(QSize, window);
        QFETCH(QString, title);
        QFETCH(bool, wraps);
        ShellRig r;
        QJsonArray meetings = standin::demoHistory(r.rig.clock->now(), 6);
        QJsonObject first = meetings.at(0).toObject();
        first.insert(QStringLiteral("title"), title);
        meetings.replace(0, first);
        standin::setHistory(r.rig.server, meetings);
        r.s->model().setSection(Section::history);
        r.show(window);
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        QVERIFY(postedEventsHandled());
        QListView* view = page->listView();
        QVERIFY2(paintedTextCut(view).isEmpty(), qPrintable(paintedTextCut(view)));
        int shown = 0;
        bool wrapped = false;
        for (int row = 0; row < page->entries().rowCount(); ++row) {
            const QModelIndex index = page->entries().index(row);
            if (HistoryEntriesModel::Item(index.data(HistoryEntriesModel::KindRole).toInt())
                != HistoryEntriesModel::Item::row)
                continue;
            const QRect item = view->visualRect(index);
            if (!item.intersects(view->viewport()->rect()))
                continue;
            ++shown;
            const QString day = book::dayLabel(index.data(HistoryEntriesModel::DayRole).toString(), r.s->clock());
            const QString name = index.data(HistoryEntriesModel::TitleRole).toString();
            // The title is painted first, on one line or broken over more.
            const QList<Screens::DrawnText> texts = paintedTextsIn(view, item);
            const QString painted = paintedWordsIn(view, item);
            QVERIFY2(!texts.isEmpty() && painted.contains(name), qPrintable(name + QStringLiteral(": ") + painted));
            wrapped = wrapped || (name == title && texts.first().text.trimmed() != title);
            QVERIFY2(painted.contains(day), qPrintable(name + QStringLiteral(": ") + painted));
            const QRect more = HistoryRowDelegate::moreRect(item).toRect();
            QVERIFY(r.besideTheDock(view->viewport(), QRect(more.left(), 0, more.width(), 1)));
        }
        QVERIFY(shown >= 2);
        QCOMPARE(wrapped, wraps);
    }

    // In the smallest window beside the open dock the kind filters keep to one row, and each is still chosen by mouse
    // or keyboard; the title and its controls scroll away with the rows, which then have the page's whole height.
    void shortWindowShowsFiveRows()
    {
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 30));
        r.s->model().setSection(Section::history);
        r.show(QSize(980, 640));
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        QVERIFY(postedEventsHandled());
        PlainPress* more = page->kindMore();
        QVERIFY(more->isVisible() && r.besideTheDock(more, more->rect()));
        const int row = more->mapTo(page, QPoint()).y();
        for (const history::KindFilter& filter : history::kindFilters()) {
            PlainPress* chip = page->kindChip(filter.label);
            if (chip->isVisible()) {
                QCOMPARE(chip->mapTo(page, QPoint()).y(), row);
                QVERIFY(r.besideTheDock(chip, chip->rect()));
            }
        }
        // The folded kinds by mouse, through the menu; the last of them by keyboard.
        const auto menuEntry = [more](const QString& label) -> PlainPress* {
            if (auto* menu = static_cast<RowMenu*>(more)->popup()) {
                for (auto* entry : menu->findChildren<PlainPress*>())
                    if (entry->accessibleName() == label)
                        return entry;
            }
            return nullptr;
        };
        QStringList folded;
        for (const history::KindFilter& filter : history::kindFilters()) {
            if (page->kindChip(filter.label)->isVisible())
                continue;
            folded.append(filter.label);
            QTest::mouseClick(more, Qt::LeftButton);
            PlainPress* entry = nullptr;
            QTRY_VERIFY((entry = menuEntry(filter.label)));
            QTest::mouseClick(entry, Qt::LeftButton);
            QTRY_COMPARE(page->list().kind(), filter.kind);
            QTRY_VERIFY(!static_cast<RowMenu*>(more)->popup());
        }
        QVERIFY(folded.size() >= 2);
        page->kindChip(QStringLiteral("All"))->click();
        QTRY_VERIFY(!page->list().kind() && page->list().loadedKey() && !page->list().loading());
        more->setFocus(Qt::TabFocusReason);
        QTest::keyClick(more, Qt::Key_Space);
        QTRY_VERIFY(menuEntry(folded.first()) && menuEntry(folded.first())->hasFocus());
        for (qsizetype i = 1; i < folded.size(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), menuEntry(folded.last()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(page->list().kind(), history::kindFilters().last().kind);
        QTRY_VERIFY(page->list().loadedKey() && !page->list().loading() && page->state() == DeskHistory::State::list);
        page->kindChip(QStringLiteral("All"))->click();
        QTRY_VERIFY(!page->list().kind() && page->list().loadedKey() && !page->list().loading());
        QTRY_VERIFY(page->entries().rowCount() > 8);

        // Scrolled to its first meeting, the list shows at least five whole rows, clear of the title's controls.
        QListView* view = page->listView();
        QVERIFY(postedEventsHandled());
        int first = 0;
        while (itemAt(*page, first) != Item::row)
            ++first;
        view->scrollTo(page->entries().index(first), QAbstractItemView::PositionAtTop);
        QVERIFY(postedEventsHandled());
        QWidget* top = page->findChild<QWidget*>(QStringLiteral("HistoryTop"));
        QVERIFY(top);
        const int clear = std::max(0, view->viewport()->mapFrom(page, top->mapTo(page, QPoint(0, top->height()))).y());
        const QRect seen = view->viewport()->rect().adjusted(0, clear, 0, 0);
        int whole = 0;
        for (int i = 0; i < page->entries().rowCount(); ++i)
            whole += itemAt(*page, i) == Item::row && seen.contains(view->visualRect(page->entries().index(i)));
        QVERIFY2(whole >= 5, qPrintable(QString::number(whole)));
    }

    // The title and its controls lie over the list's first heading, which keeps their room: what the heading tells a
    // reader of the screen of its place is its own line, under them, at the top of the list and scrolled part of the
    // way; the top moves up as far as the list, whether by the wheel or the scroll bar.
    void firstHeadingTellsItsPlaceUnderTheTop_data()
    {
        QTest::addColumn<bool>("wheel"); // a notch down, else the scroll bar set
        QTest::addColumn<qreal>("part"); // of the top's height scrolled by the bar
        QTest::newRow("at the top") << false << 0.0;
        QTest::newRow("scroll bar, part of the way") << false << 0.4;
        QTest::newRow("wheel, part of the way") << true << 0.0;
    }
    void firstHeadingTellsItsPlaceUnderTheTop()
    {
        QFETCH(bool, wheel);
        QFETCH(qreal, part);
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 30));
        r.s->model().setSection(Section::history);
        r.show(QSize(980, 640));
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        QVERIFY(postedEventsHandled());
        QListView* view = page->listView();
        QCOMPARE(itemAt(*page, 0), Item::heading);
        auto* top = page->findChild<FoldingHeader*>(QStringLiteral("HistoryTop"));
        QVERIFY(top);
        if (wheel) {
            const QPoint at = view->viewport()->rect().center();
            QWheelEvent turn(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &turn);
        } else {
            view->verticalScrollBar()->setValue(qRound(part * top->height()));
        }
        QVERIFY(postedEventsHandled());
        const int scrolled = view->verticalScrollBar()->value();
        QVERIFY(scrolled < top->height());
        QCOMPARE(scrolled > 0, wheel || part > 0);
        QCOMPARE(top->folded(), scrolled);
        QCOMPARE(top->mapTo(page, QPoint()).y(), -scrolled);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        QVERIFY(list && list->childCount() > 0);
        QAccessibleInterface* heading = list->child(0);
        QCOMPARE(heading->text(QAccessible::Name),
                 page->entries().index(0).data(HistoryEntriesModel::TitleRole).toString());
        const QRect under(top->mapToGlobal(QPoint()), top->size());
        QVERIFY2(!heading->rect().intersects(under),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 under a top ending at %5")
                                .arg(heading->rect().x())
                                .arg(heading->rect().y())
                                .arg(heading->rect().width())
                                .arg(heading->rect().height())
                                .arg(under.bottom())));
        // Its own line, not an empty room above it.
        const qreal line = QFontMetricsF(Fonts::figtree(17, QFont::DemiBold)).height();
        QVERIFY2(heading->rect().height() < 3 * line, qPrintable(QString::number(heading->rect().height())));
    }

    // The search's prompt reads whole at every size, beside the title or under it.
    void searchPromptReadsWhole_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("980x640") << QSize(980, 640);
        QTest::newRow("1100x760") << QSize(1100, 760);
        QTest::newRow("1380x860") << QSize(1380, 860);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void searchPromptReadsWhole()
    {
        QFETCH(QSize, window);
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 3));
        r.s->model().setSection(Section::history);
        r.show(window);
        QLineEdit* search = nullptr;
        QTRY_VERIFY((search = r.view->findChild<QLineEdit*>(QStringLiteral("HistorySearch"))) && search->isVisible());
        QVERIFY(postedEventsHandled());
        const QString prompt = search->placeholderText();
        QCOMPARE(prompt, QStringLiteral("Search names, words, speakers"));
        // A line edit draws its text 2 pixels in from each side of its room.
        const int room
            = search->contentsRect().width() - search->textMargins().left() - search->textMargins().right() - 4;
        const int needs = QFontMetrics(search->font()).horizontalAdvance(prompt);
        QVERIFY2(needs <= room, qPrintable(QStringLiteral("needs %1, has %2").arg(needs).arg(room)));
        QVERIFY(r.besideTheDock(search, search->rect()));
    }

    void emptyAndFailedStates_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::newRow("the service's words") << "Down for a moment";
        QTest::newRow("no words") << ""; // still a failure, not an empty history
    }
    void emptyAndFailedStates()
    {
        QFETCH(QString, detail);
        PageRig rig(0);
        rig.rig.server.script("GET", QStringLiteral("/history"), Reply::detail(500, detail));
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::failed);
        QCOMPARE(page.stateText(), QStringLiteral("Could not load your meetings."));
        QVERIFY(!page.errorLine()->isVisible());
        QTest::mouseClick(page.stateLink(), Qt::LeftButton);
        QTRY_COMPARE(page.state(), DeskHistory::State::empty);
        QCOMPARE(page.stateText(), QStringLiteral("Your meetings will appear here."));
    }

    // Without a team there is no switch. With one, "Shared with me" lists the meetings teammates shared, narrowed by
    // the page's search (title and sharer together, any case); a row's chip opens its meeting; the user's own list
    // comes back with the other tab.
    void sharedWithMe()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QVERIFY(!page.viewSwitch()->isVisible());

        const auto shared = [](const char* id, const char* title, const char* by) {
            return QJsonObject{{"id", id},           {"title", title},  {"created_at", "2026-12-02T10:00:00Z"},
                               {"has_minutes", true}, {"access", "view"}, {"shared_by", by}};
        };
        standin::setSharedMeetings(rig.rig.server, QJsonArray{shared("sh-1", "Orchid board", "Grace Mensah"),
                                                              shared("sh-2", "Kestrel AGM", "Kofi Asante")});
        standin::setTeam(rig.rig.server, QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Acme"}, {"active", true}});
        await(rig.services().team().refresh());
        QTRY_VERIFY(page.viewSwitch()->isVisible());
        // Counted before the tab is chosen.
        QTRY_COMPARE(page.viewSwitch()->segment(1)->accessibleName(), QStringLiteral("Shared with me, 2"));
        QTest::mouseClick(page.viewSwitch()->segment(1), Qt::LeftButton);
        QVERIFY(page.sharedView());
        QCOMPARE(page.subtitle(), QStringLiteral("Meetings your teammates invited you to"));
        QVERIFY(!page.listView()->isVisible());
        QVERIFY(!page.kindChip(QStringLiteral("Board"))->isVisible());
        SharedMeetingsList* list = page.sharedList();
        QTRY_COMPARE(list->rowTitles(), (QStringList{"Orchid board", "Kestrel AGM"}));
        QVERIFY(list->isVisible());
        // The tab counts the meetings shared, on a cobalt capsule after its name; the other tab has none.
        const auto showsCapsule = [](QWidget* tab) {
            const QImage shot = tab->grab().toImage();
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y) == Palette::cobalt)
                        return true;
            return false;
        };
        QTRY_COMPARE(page.viewSwitch()->segment(1)->accessibleName(), QStringLiteral("Shared with me, 2"));
        QVERIFY(showsCapsule(page.viewSwitch()->segment(1)));
        QVERIFY(!showsCapsule(page.viewSwitch()->segment(0)));
        QCOMPARE(page.viewSwitch()->segment(0)->accessibleName(), QStringLiteral("My meetings"));

        QTest::keyClicks(page.searchField(), QStringLiteral("  D GRA "));
        QTRY_COMPARE(list->rowTitles(), QStringList{"Orchid board"});
        page.searchField()->selectAll();
        QTest::keyClicks(page.searchField(), QStringLiteral("zzz"));
        QTRY_COMPARE(list->emptyText(), QStringLiteral("No shared meetings match."));
        page.searchField()->selectAll();
        QTest::keyClick(page.searchField(), Qt::Key_Backspace);
        QTRY_COMPARE(list->rowTitles().size(), 2);

        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->chipRect(1).center());
        QTRY_VERIFY(rig.model->meeting().has_value());
        QCOMPARE(rig.model->meeting()->id, std::optional<QString>("sh-2"));
        QCOMPARE(rig.model->meeting()->title, std::optional<QString>("Kestrel AGM"));
        QVERIFY(!rig.model->meeting()->tab);

        QTest::mouseClick(page.viewSwitch()->segment(0), Qt::LeftButton);
        QCOMPARE(page.subtitle(), QStringLiteral("All your meetings"));
        QTRY_VERIFY(page.listView()->isVisible());
    }

    // A failed reload of the same list keeps the rows and shows the service's words above them, as plain text.
    void failedReloadKeepsRows()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        // Both the application's reload and the page's fail.
        rig.rig.server.script("GET", QStringLiteral("/history"), Reply::detail(503, QStringLiteral("<b>Busy</b>")), 2);
        rig.history->refresh();
        QTRY_VERIFY(page.errorLine()->isVisible());
        QCOMPARE(page.errorLine()->text(), QStringLiteral("<b>Busy</b>"));
        QCOMPARE(page.state(), DeskHistory::State::list);
        QCOMPARE(page.list().rows().size(), 30);
    }

    void menuAndDelete()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        const int row = page.entryOf(QStringLiteral("demo-003"));
        page.pressEntry(row, true);
        QVERIFY(page.rowMenu());
        QCOMPARE(page.menuRow(), QStringLiteral("demo-003"));
        // The card stays inside the page's right edge.
        QVERIFY(page.rowMenu()->card()->geometry().right() <= page.width() - 16);
        page.pressEntry(row, true);
        QTRY_VERIFY(!page.rowMenu());
        page.pressEntry(row, true);
        QTest::mouseClick(page.rowMenu()->item(QStringLiteral("Delete")), Qt::LeftButton);
        QTRY_VERIFY(!page.rowMenu());
        auto* dialog = qobject_cast<DeleteMeetingDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        const QString title = page.list().rows().at(2).title;
        // A refusal shows the fixed text; the row stays.
        rig.rig.server.script("DELETE", QStringLiteral("/history/*"), Reply::detail(409, QStringLiteral("Locked")));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QVERIFY(dialog->isBusy());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_VERIFY(!dialog->isBusy());
        QCOMPARE(dialog->errorText(), DeleteMeetingDialog::kFailure);
        QVERIFY(dialog->cancelButton()->isEnabled());
        QVERIFY(page.entryOf(QStringLiteral("demo-003")) > 0);
        // Then it goes through: the dialog closes after the reload, the application's list reloads too.
        const int appLoads = rig.rig.server.count("GET", QStringLiteral("/history"));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialogs.isOpen());
        QCOMPARE(page.entryOf(QStringLiteral("demo-003")), -1);
        QCOMPARE(rig.rig.server.requests("DELETE", QStringLiteral("/history/*")).last().path(),
                 QByteArray("/history/demo-003"));
        QTRY_VERIFY(rig.rig.server.count("GET", QStringLiteral("/history")) >= appLoads + 2);
        QVERIFY(!title.isEmpty());
    }

    // The row's more button names its meeting in a tooltip; a title is the user's text, shown as typed.
    void moreTooltipShowsTheTitleAsTyped()
    {
        PageRig rig(3);
        QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 3);
        QJsonObject first = meetings.at(0).toObject();
        const QString title = QStringLiteral("Q1 <b>board</b> & co");
        first.insert(QStringLiteral("title"), title);
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        const int row = page.entryOf(first.value(QStringLiteral("id")).toString());
        QVERIFY(row > 0);
        QWidget* viewport = page.listView()->viewport();
        const QRect item = page.listView()->visualRect(page.entries().index(row));
        const QPointF at = HistoryRowDelegate::moreRect(item).center();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QVERIFY(!viewport->toolTip().isEmpty());
        QCOMPARE(shownToolTip(viewport->toolTip()), QStringLiteral("More for ") + title);
    }

    // A narrow page elides a long title; the row's tooltip gives the whole title as written, and over the more
    // button the tooltip stays the button's.
    void aCutRowShowsItsWholeTitleInItsTooltip()
    {
        PageRig rig(3);
        QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 3);
        QJsonObject first = meetings.at(0).toObject();
        const QString title
            = QStringLiteral("Extraordinary <b>general</b> meeting of the members & directors of Harbour");
        first.insert(QStringLiteral("title"), title);
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        DeskHistory& page = rig.open();
        page.resize(370, 800);
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QVERIFY(postedEventsHandled());
        const int row = page.entryOf(first.value(QStringLiteral("id")).toString());
        QVERIFY(row > 0);
        QWidget* viewport = page.listView()->viewport();
        const QModelIndex index = page.entries().index(row);
        const QRect item = page.listView()->visualRect(index);
        // The title's lines, painted first in its font, end in an ellipsis.
        QList<Screens::DrawnText> texts = paintedTextsIn(page.listView(), item);
        QVERIFY(!texts.isEmpty());
        while (texts.last().font != texts.first().font)
            texts.removeLast();
        QVERIFY2(texts.last().text.endsWith(QChar(0x2026)), qPrintable(texts.last().text));
        const auto tipAt = [viewport](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? shownToolTip(QToolTip::text()) : QString();
        };
        const QRectF titleRoom = texts.first().extent;
        QVERIFY2(tipAt(titleRoom.center().toPoint()).startsWith(title), qPrintable(QToolTip::text()));
        QCOMPARE(tipAt(HistoryRowDelegate::moreRect(item).center().toPoint()), QStringLiteral("More for ") + title);
        QToolTip::hideText();
    }

    // A row's shape is kept while its meeting reads the same, and worked out again when the page's width or the
    // meeting changes: the name takes the lines it needs at each width, and a renamed meeting its new name's.
    void aRowIsLaidOutAgainWhenItsWidthOrMeetingChanges()
    {
        PageRig rig(3);
        QJsonArray meetings = standin::demoHistory(rig.rig.clock->now(), 3);
        QJsonObject first = meetings.at(0).toObject();
        first.insert(QStringLiteral("title"), QStringLiteral("Board meeting"));
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        const QString id = first.value(QStringLiteral("id")).toString();
        QListView* view = page.listView();
        // The title's lines the row paints now (first, in the title's font), checked against the height the view
        // gave it.
        const auto shownLines = [&] {
            QCoreApplication::sendPostedEvents();
            view->doItemsLayout();
            const QRect item = view->visualRect(page.entries().index(page.entryOf(id)));
            const QList<Screens::DrawnText> texts = paintedTextsIn(view, item);
            QStringList lines;
            for (const Screens::DrawnText& text : texts) {
                if (text.font != texts.first().font)
                    break;
                if (text.text.endsWith(QChar(0x2026)) || !QRectF(item).adjusted(-1, -1, 1, 1).contains(text.extent))
                    return QStringList{QStringLiteral("(cut)")};
                lines.append(text.text.trimmed());
            }
            return lines.isEmpty() ? QStringList{QStringLiteral("(cut)")} : lines;
        };
        QCOMPARE(shownLines(), QStringList{QStringLiteral("Board meeting")});
        const QString longer = QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
        first.insert(QStringLiteral("title"), longer);
        meetings.replace(0, first);
        standin::setHistory(rig.rig.server, meetings);
        QSignalSpy reloaded(&page.list(), &HistoryList::rowsChanged);
        detached(&page, page.list().load(), "reload");
        QTRY_VERIFY(!reloaded.isEmpty());
        QCOMPARE(shownLines().join(u' '), longer);
        const int wide = int(shownLines().size());
        page.resize(370, 800);
        QTRY_COMPARE(page.width(), 370);
        QVERIFY(shownLines().size() > wide);
        QCOMPARE(shownLines().join(u' '), longer);
        page.resize(1100, 800);
        QTRY_COMPARE(page.width(), 1100);
        QCOMPARE(shownLines().size(), wide);
    }

    // Meetings saved on other days than they took place: the history page and Home's Recent table order them by the
    // day they took place, the latest first, and show that day.
    void historyAndRecentShowTheSameOrderAndDays()
    {
        PageRig rig;
        const QDateTime now = rig.rig.clock->now();
        const auto daysAgo = [&now](int n) { return now.addDays(-n).date().toString(Qt::ISODate); };
        QJsonArray meetings = standin::demoHistory(now, 4);
        // In the service's order, the latest saved first: title, days since the save, days since the meeting.
        const QList<std::tuple<QString, int, int>> saved{{"Saved today, held ten days ago", 0, 10},
                                                         {"Saved and held yesterday", 1, -1},
                                                         {"Saved five days ago, held two days ago", 5, 2},
                                                         {"Saved and held six days ago", 6, -1}};
        for (int i = 0; i < saved.size(); ++i) {
            const auto& [title, savedAgo, heldAgo] = saved.at(i);
            QJsonObject meeting = meetings.at(i).toObject();
            meeting.insert(QStringLiteral("title"), title);
            meeting.insert(QStringLiteral("createdAt"), now.addDays(-savedAgo).toString(Qt::ISODate));
            meeting.remove(QStringLiteral("meetingDate"));
            if (heldAgo >= 0)
                meeting.insert(QStringLiteral("meetingDate"), daysAgo(heldAgo));
            meetings.replace(i, meeting);
        }
        standin::setHistory(rig.rig.server, meetings);
        rig.history->refresh();
        QTRY_VERIFY(rig.history->items().size() == 4
                    && rig.history->items().first().title == QStringLiteral("Saved today, held ten days ago"));

        DeskHome home(rig.services(), [] {});
        home.resize(1100, 900);
        home.show();
        QTRY_COMPARE(home.recentRows().size(), 4);
        QList<QStringList> recent;
        for (DeskRecentRow* row : home.recentRows())
            recent.append(row->cells().mid(0, 2));

        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QVERIFY(postedEventsHandled());
        QList<QStringList> listed;
        for (int row = 0; row < page.entries().rowCount(); ++row) {
            if (itemAt(page, row) != Item::row)
                continue;
            const QModelIndex index = page.entries().index(row);
            // Painted in order: the title, the type, the day.
            const QList<Screens::DrawnText> texts = paintedTextsIn(page.listView(), page.listView()->visualRect(index));
            QVERIFY(texts.size() >= 3);
            listed.append({texts.at(0).text.trimmed(), texts.at(2).text.trimmed()});
        }
        const QStringList order{"Saved and held yesterday", "Saved five days ago, held two days ago",
                                "Saved and held six days ago", "Saved today, held ten days ago"};
        QCOMPARE(listed, recent);
        QStringList titles;
        for (const QStringList& row : listed)
            titles.append(row.at(0));
        QCOMPARE(titles, order);
        QCOMPARE(listed.at(0).at(1), QStringLiteral("Yesterday"));
        QVERIFY(listed.constLast().at(1) != QStringLiteral("Today")); // the day it was held, not saved
    }

    void exportPdf()
    {
        PageRig rig;
        QTemporaryDir folder;
        rig.rig.panels->savePath = folder.filePath(QStringLiteral("board.pdf"));
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        page.pressEntry(page.entryOf(QStringLiteral("demo-001")), true);
        QTest::mouseClick(page.rowMenu()->item(QStringLiteral("Export PDF")), Qt::LeftButton);
        QVERIFY(!page.rowMenu());
        QVERIFY(page.isBusy());
        QTRY_COMPARE(rig.revealed, QStringList{folder.filePath(QStringLiteral("board.pdf"))});
        QVERIFY(!page.isBusy());
        QFile written(rig.revealed.first());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF"));
        QVERIFY(rig.rig.panels->lastSuggestedName.endsWith(QStringLiteral(".pdf")));
        QVERIFY(!rig.rig.panels->lastSuggestedName.contains(u'/'));
    }

    // One export at a time, busy while the meeting is rendered: a failed render says so above the list, a cancelled
    // panel says nothing, and neither reveals a file.
    void exportPdfOutcomes_data()
    {
        QTest::addColumn<bool>("renderFails");
        QTest::addColumn<QString>("error");
        QTest::newRow("render fails") << true << "Could not export the PDF.";
        QTest::newRow("panel cancelled") << false << "";
    }
    void exportPdfOutcomes()
    {
        QFETCH(bool, renderFails);
        QFETCH(QString, error);
        PageRig rig;
        if (renderFails)
            rig.rig.server.script("POST", "/export", Reply::text(QByteArray(), 500));
        rig.rig.panels->savePath.reset();
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        for (int press = 0; press < 2; ++press) {
            page.pressEntry(page.entryOf(QStringLiteral("demo-001")), true);
            QTest::mouseClick(page.rowMenu()->item(QStringLiteral("Export PDF")), Qt::LeftButton);
            QVERIFY(page.isBusy());
        }
        QTRY_VERIFY(!page.isBusy());
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.rig.server.count("GET", "/history/demo-001"), 1);
        QCOMPARE(page.errorLine()->isVisible(), !error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(page.errorLine()->text(), error);
        QVERIFY(rig.revealed.isEmpty());
    }

    // Tab from the last filter puts the keyboard on the first meeting, which is ringed as the companies list rings its
    // row, only while the list has the keyboard; Down moves the ring and brings its row into sight under the top, and
    // Enter opens the meeting it is on.
    void theKeyboardsRowShows_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("980x640") << QSize(980, 640);
        QTest::newRow("1380x860") << QSize(1380, 860);
    }
    void theKeyboardsRowShows()
    {
        QFETCH(QSize, window);
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 30));
        r.s->model().setSection(Section::history);
        r.show(window);
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        QVERIFY(postedEventsHandled());
        QListView* view = page->listView();
        auto* top = page->findChild<FoldingHeader*>(QStringLiteral("HistoryTop"));
        QVERIFY(top);

        // The last filter along the row, the menu's chip where the row folds.
        QWidget* last = page->kindMore()->isVisible() ? static_cast<QWidget*>(page->kindMore()) : nullptr;
        for (QWidget* chip : page->findChildren<QWidget*>(QStringLiteral("KindChip"))) {
            if (!last || (chip->isVisible() && chip->x() > last->x() && !page->kindMore()->isVisible()))
                last = chip->isVisible() ? chip : last;
        }
        QVERIFY(last);
        last->setFocus(Qt::TabFocusReason);
        QVERIFY(postedEventsHandled());
        QVERIFY(focusMarks(view).isEmpty());
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        int first = 0;
        while (itemAt(*page, first) != Item::row)
            ++first;
        QCOMPARE(view->currentIndex().row(), first);
        QVERIFY(postedEventsHandled());
        QString wrong = framesOnly(cardOf(view, view->currentIndex()), focusMarks(view));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Back in the filters, the list keeps its current row and marks none.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(last));
        QVERIFY(postedEventsHandled());
        QVERIFY(focusMarks(view).isEmpty());
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(view->currentIndex().row(), first);

        // Down past the rows in view, over the month headings: each row the keyboard reaches shows, marked, clear of
        // the top over the list.
        const int below = view->viewport()->height() + view->verticalScrollBar()->value();
        int passed = 0;
        for (int presses = 0; presses < 100
             && (view->visualRect(view->currentIndex()).top() + view->verticalScrollBar()->value() < below + 200
                 || passed == 0);
             ++presses) {
            const int from = view->currentIndex().row();
            QTest::keyClick(view, Qt::Key_Down);
            QVERIFY(postedEventsHandled());
            const QModelIndex at = view->currentIndex();
            QVERIFY2(at.row() > from, qPrintable(QString::number(from)));
            QCOMPARE(itemAt(*page, at.row()), Item::row);
            passed += at.row() > from + 1;
            const QRect shown = view->visualRect(at);
            const int clear
                = std::max(0, view->viewport()->mapFrom(page, top->mapTo(page, QPoint(0, top->height()))).y());
            QVERIFY2(shown.top() >= clear && shown.bottom() < view->viewport()->height(),
                     qPrintable(QStringLiteral("row %1 at %2 under a top ending at %3")
                                    .arg(at.row())
                                    .arg(Screens::rectText(shown))
                                    .arg(clear)));
            wrong = framesOnly(cardOf(view, at), focusMarks(view));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        QVERIFY(passed > 0);
        const QString id = view->currentIndex().data(HistoryEntriesModel::IdRole).toString();
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(r.s->model().meeting());
        QCOMPARE(r.s->model().meeting()->id, std::optional<QString>(id));
    }

    // The keyboard reaches "Show older meetings" at the list's end, ringed, and Enter loads the next page; once the
    // last page is in, the footer has no button and the keyboard stands on the last meeting.
    void theKeyboardLoadsOlderMeetings()
    {
        PageRig rig;
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QListView* view = page.listView();
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        const auto* delegate = static_cast<const HistoryRowDelegate*>(view->itemDelegate());
        for (const int loaded : {60, 75}) {
            QTest::keyClick(view, Qt::Key_End);
            QVERIFY(postedEventsHandled());
            const QModelIndex footer = page.entries().index(page.entries().rowCount() - 1);
            QCOMPARE(view->currentIndex(), footer);
            const QString wrong = framesOnly(delegate->loadMoreRect(view->visualRect(footer)), focusMarks(view));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            QTest::keyClick(view, Qt::Key_Return);
            QTRY_COMPARE(page.list().rows().size(), loaded);
        }
        QTRY_VERIFY(!page.list().loadingMore());
        QVERIFY(!page.list().hasMore());
        QVERIFY(postedEventsHandled());
        const QModelIndex last = page.entries().index(page.entries().rowCount() - 2);
        QCOMPARE(itemAt(page, last.row()), Item::row);
        QCOMPARE(view->currentIndex(), last);
        const QString wrong = framesOnly(cardOf(view, last), focusMarks(view));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Wherever the keyboard has taken the list, reaching its first meeting shows the list from its top: the title,
    // search, switch and filters whole over it, by each key up, and again by a key up at the first meeting once the
    // list has scrolled.
    void theTopComesBackAtTheFirstRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier);
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier);
        QTest::newRow("PageUp") << int(Qt::Key_PageUp) << int(Qt::NoModifier);
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
    }
    void theTopComesBackAtTheFirstRow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 30));
        r.s->model().setSection(Section::history);
        r.show(QSize(980, 640));
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        QVERIFY(postedEventsHandled());
        QListView* view = page->listView();
        QScrollBar* bar = view->verticalScrollBar();
        auto* top = page->findChild<FoldingHeader*>(QStringLiteral("HistoryTop"));
        QVERIFY(top);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        const QModelIndex first = view->currentIndex();
        QCOMPARE(itemAt(*page, first.row()), Item::row);
        const QList<QWidget*> parts{page->searchField(), page->kindChip(QStringLiteral("All"))};
        const auto whole = [&]() -> QString {
            if (top->folded() != 0 || bar->value() != bar->minimum() || top->mapTo(page, QPoint()).y() != 0)
                return QStringLiteral("folded %1 at %2").arg(top->folded()).arg(bar->value());
            const int clear = view->viewport()->mapFrom(page, top->mapTo(page, QPoint(0, top->height()))).y();
            if (view->visualRect(first).top() < clear)
                return QStringLiteral("the first row under the top");
            for (QWidget* part : parts) {
                if (!part->isVisible() || placeIn(page, part).top() < 0)
                    return part->accessibleName() + QStringLiteral(" hidden");
            }
            return {};
        };

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_PageDown);
        QVERIFY(postedEventsHandled());
        QVERIFY(view->currentIndex().row() > first.row());
        QCOMPARE(top->folded(), top->height());
        for (int presses = 0; presses < 100 && view->currentIndex() != first; ++presses)
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(postedEventsHandled());
        QCOMPARE(view->currentIndex(), first);
        QString wrong = whole();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Scrolled on with the keyboard still on the first row, the key brings the top back.
        bar->setValue(top->height());
        QVERIFY(postedEventsHandled());
        QVERIFY(top->folded() > 0);
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(postedEventsHandled());
        QCOMPARE(view->currentIndex(), first);
        wrong = whole();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Tab goes through the top as it reads, each row left to right, the filters' menu chip last on theirs where the
    // row folds into it.
    void theTopTabsInScreenOrder_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("folds");
        QTest::newRow("980x640") << QSize(980, 640) << true;
        QTest::newRow("1380x860") << QSize(1380, 860) << false;
    }
    void theTopTabsInScreenOrder()
    {
        QFETCH(QSize, window);
        QFETCH(bool, folds);
        ShellRig r;
        standin::setHistory(r.rig.server, standin::demoHistory(r.rig.clock->now(), 30));
        standin::setTeam(r.rig.server,
                         QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Acme"}, {"active", true}});
        r.s->model().setSection(Section::history);
        r.show(window);
        DeskHistory* page = nullptr;
        QTRY_VERIFY((page = r.view->findChild<DeskHistory*>()) && page->state() == DeskHistory::State::list);
        QTRY_VERIFY(page->listView()->isVisible());
        await(r.s->team().refresh());
        QTRY_VERIFY(page->viewSwitch()->isVisible());
        QVERIFY(postedEventsHandled());
        auto* top = page->findChild<FoldingHeader*>(QStringLiteral("HistoryTop"));
        QVERIFY(top);
        QCOMPARE(page->kindMore()->isVisible(), folds);

        const QList<QWidget*> walk = tabThroughTheTop(*page, top);
        QStringList names;
        for (QWidget* stop : walk)
            names.append(stop->accessibleName());
        for (QWidget* chip : page->findChildren<QWidget*>(QStringLiteral("KindChip")))
            QVERIFY2(!chip->isVisible() || walk.contains(chip), qPrintable(names.join(QStringLiteral(", "))));
        QVERIFY2(!folds || walk.contains(page->kindMore()), qPrintable(names.join(QStringLiteral(", "))));
        QVERIFY2(walk.contains(page->viewSwitch()->segment(0)) && walk.contains(page->viewSwitch()->segment(1)),
                 qPrintable(names.join(QStringLiteral(", "))));
        for (qsizetype i = 1; i < walk.size(); ++i) {
            const QRect before = placeIn(page, walk.at(i - 1));
            const QRect at = placeIn(page, walk.at(i));
            const bool oneRow = at.top() < before.bottom() && before.top() < at.bottom();
            QVERIFY2(oneRow ? at.left() > before.left() : at.top() >= before.bottom(),
                     qPrintable(QStringLiteral("%1 at %2 after %3 at %4: %5")
                                    .arg(names.at(i), Screens::rectText(at), names.at(i - 1), Screens::rectText(before),
                                         names.join(QStringLiteral(", ")))));
        }
    }

    void runningTranscriptionRow()
    {
        PageRig rig;
        TranscriptionSnapshot snapshot;
        snapshot.state = NativeTranscriptionState::of(NativeTranscriptionState::Kind::Transcribing);
        snapshot.filenames = {QStringLiteral("board_meeting.m4a")};
        rig.job->setSnapshot(snapshot);
        DeskHistory& page = rig.open();
        QTRY_COMPARE(page.state(), DeskHistory::State::list);
        QCOMPARE(itemAt(page, 1), Item::job);
        page.pressEntry(1);
        QVERIFY(rig.model->jobOpen());
        // While uploading a press does nothing.
        rig.model->setJobOpen(false);
        rig.job->setState(NativeTranscriptionState::uploading(0.3));
        page.pressEntry(1);
        QVERIFY(!rig.model->jobOpen());
        // A kind other than "Needs minutes" hides it; "Needs minutes" keeps it.
        QTest::mouseClick(page.kindChip(QStringLiteral("Board")), Qt::LeftButton);
        QCOMPARE(page.entries().jobShown(), false);
        QTest::mouseClick(page.kindChip(QStringLiteral("Needs minutes")), Qt::LeftButton);
        QCOMPARE(page.entries().jobShown(), true);
        rig.job->setState(NativeTranscriptionState::of(NativeTranscriptionState::Kind::Completed));
        QCOMPARE(page.entries().jobShown(), false);
    }
};

BOARDLYN_TEST(HistoryPageTest)
#include "HistoryPageTest.moc"

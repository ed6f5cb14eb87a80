#include "MeetingRig.h"
#include "MemoryClipboard.h"
#include "RecordingMeetingServices.h"
#include "RecordingUrlOpener.h"
#include "TestRegistry.h"
#include "WordsCut.h"

#include "meeting/MeetingPageState.h"
#include "meeting/MeetingText.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesPaperView.h"
#include "meeting/views/MinutesTab.h"
#include "meeting/views/TranscriptTab.h"
#include "platform/LastWork.h"
#include "sharing/views/ActionAssignChip.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/QuietControls.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QToolTip>
#include <cmath>

using standin::Reply;

Q_DECLARE_METATYPE(standin::Reply)
Q_DECLARE_METATYPE(MeetingTab)

namespace {
// `widget`'s frame in `root`'s coordinates.
QRect within(const QWidget* root, const QWidget* widget)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

// Counts the layout passes asked of `root` and the widgets in it, and names where the last was asked.
struct LayoutPasses : QObject {
    explicit LayoutPasses(QWidget* root) : root(root) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
            && (watched == root || root->isAncestorOf(static_cast<QWidget*>(watched)))) {
            ++count;
            last.clear();
            for (QObject* in = watched; in && in != root; in = in->parent())
                last += QString::fromLatin1(in->metaObject()->className()) + QStringLiteral(" in ");
            last += QString::fromLatin1(root->metaObject()->className());
        }
        return false;
    }
    QWidget* root;
    int count = 0;
    QString last;
};

// Lets `root` lay itself out: a few passes as rows settle, then none. Empty once at rest; else where it still asks.
QString restlessness(QWidget* root)
{
    LayoutPasses passes(root);
    int quiet = 0;
    for (int round = 0; round < 30 && quiet < 3; ++round) {
        const int before = passes.count;
        if (!postedEventsHandled())
            return QStringLiteral("the event loop is stuck");
        quiet = passes.count == before ? quiet + 1 : 0;
    }
    return quiet == 3
        ? QString()
        : QStringLiteral("still laying out after %1 passes, the last in %2").arg(passes.count).arg(passes.last);
}

struct ViewRig : MeetingRig {
    MemoryClipboard clipboard;
    RecordingUrlOpener opener;
    QPointer<FakeMeetingPeople> people = new FakeMeetingPeople;
    // Before the page: it still reports to them while it is destroyed.
    RecordingMeetingServices app{opener, clipboard, clock, layouts};
    std::unique_ptr<MeetingPage> page;

    // `before` readies the stand-in and the shell before the page is made.
    explicit ViewRig(MeetingRef ref = {std::nullopt, MeetingRig::result(), QStringLiteral("Board"), std::nullopt},
                     const std::function<void(ViewRig&)>& before = {})
    {
        if (before)
            before(*this);
        open(ref);
    }
    // The page left and the meeting opened again, as from History.
    void reopen(const MeetingRef& ref)
    {
        page.reset();
        people = new FakeMeetingPeople;
        open(ref);
    }
    MeetingModel& model() { return page->model(); }
    void open(const MeetingRef& ref)
    {
        auto* state = new MeetingPageState(new MeetingModel(ref, services()), people);
        page = std::make_unique<MeetingPage>(state, app);
        page->resize(1000, 700);
        page->show();
    }
    void loaded()
    {
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        QVERIFY(postedEventsHandled()); // the page is laid out
    }
};

// The stored meeting m1 holding two items, the first ticked or not.
void storeTwoItems(MeetingRig& rig, bool firstDone)
{
    QJsonObject record = MeetingRig::record(QStringLiteral("m1"));
    QJsonObject first{{"text", "Send the pack"}, {"id", "a1"}};
    if (firstDone)
        first.insert("done", true);
    record.insert("actionItems", QJsonArray{first, QJsonObject{{"text", "Book the room"}, {"id", "a2"}}});
    standin::setHistory(rig.server, {record});
}

// Whether the stand-in's record of m1 holds item `at` as done.
bool storedDone(MeetingRig& rig, int at)
{
    const QJsonObject meeting = standin::history(rig.server).at(0).toObject();
    return meeting.value("actionItems").toArray().at(at).toObject().value("done").toBool();
}

// Ticks or unticks `check` as a user does: a click, or Space once the keyboard is on it.
bool pressCheck(QWidget* check, bool keyboard)
{
    if (!keyboard) {
        QTest::mouseClick(check, Qt::LeftButton);
        return true;
    }
    check->setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([check] { return QApplication::focusWidget() == check; }))
        return false;
    QTest::keyClick(check, Qt::Key_Space);
    return QApplication::focusWidget() == check;
}

// The data rows of a test that ticks by either way.
void mouseOrKeyboard()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("mouse") << false;
    QTest::newRow("keyboard") << true;
}

QString openCount(int open)
{
    return QStringLiteral("Found in the transcript \u00B7 %1 open").arg(open);
}

// The contrast ratio of two colours, as the readers' guidelines reckon it (1 to 21).
double contrastRatio(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb rgb) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
    };
    const double one = luminance(a) + 0.05, other = luminance(b) + 0.05;
    return std::max(one, other) / std::min(one, other);
}

// Whether `press`'s keyboard-focus ring, as shown in `window`, stands out from what lies on each side of it: down
// its frame's middle column from above its top edge, the pixels the focus changes against the colour just outside
// them and the one just inside, each at 3:1 at least somewhere.
QString ringSeen(QWidget* window, PlainPress* press)
{
    const QRect frame(press->mapTo(window, QPoint(0, 0)), press->size());
    const QRect strip(frame.center().x(), frame.top() - 2, 1, frame.height() / 2 + 2);
    press->clearFocus();
    const QImage plain = window->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
    press->setFocus(Qt::TabFocusReason);
    const QImage ringed = window->grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
    if (!press->showsFocus())
        return QStringLiteral("no keyboard focus shown");
    int first = -1, last = -1;
    for (int y = 0; y < plain.height(); ++y) {
        const bool changed = plain.pixel(0, y) != ringed.pixel(0, y);
        if (changed && first < 0)
            first = y;
        if (!changed && first >= 0) {
            last = y - 1;
            break;
        }
    }
    if (first <= 0 || last < 0)
        return QStringLiteral("no ring drawn");
    const QRgb outside = plain.pixel(0, first - 1), inside = plain.pixel(0, last + 1);
    double againstOutside = 0, againstInside = 0;
    for (int y = first; y <= last; ++y) {
        againstOutside = std::max(againstOutside, contrastRatio(ringed.pixel(0, y), outside));
        againstInside = std::max(againstInside, contrastRatio(ringed.pixel(0, y), inside));
    }
    if (againstOutside >= 3 && againstInside >= 3)
        return {};
    return QStringLiteral("the ring stands out %1:1 from the row, %2:1 from the box")
        .arg(againstOutside, 0, 'f', 2)
        .arg(againstInside, 0, 'f', 2);
}

} // namespace

class MeetingViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadingThenErrorThenBackToHome()
    {
        ViewRig waiting{MeetingRef{}};
        QCOMPARE(waiting.page->shownState(), QStringLiteral("loading"));
        ViewRig rig({QStringLiteral("missing"), std::nullopt, std::nullopt, std::nullopt});
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("error"));
        DSButton* home = nullptr;
        for (DSButton* button : rig.page->findChildren<DSButton*>())
            if (button->title() == QLatin1String("Back to Home"))
                home = button;
        QVERIFY(home);
        QCOMPARE(home->title(), QStringLiteral("Back to Home"));
        QTest::mouseClick(home, Qt::LeftButton);
        QCOMPARE(rig.app.closed, 1);
    }

    // A failed fetch shows its words on the page: the service's own, else words of ours, never a blank page.
    void loadFailureShowsItsWords_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service words") << Reply::text("This meeting was deleted.", 404)
                                       << QStringLiteral("This meeting was deleted.");
        QTest::newRow("no words") << Reply::text("", 500) << UserError::somethingWentWrong();
    }
    void loadFailureShowsItsWords()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, shown);
        ViewRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt});
        rig.server.script("GET", "/history/m1", reply);
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("error"));
        QCOMPARE(rig.page->loadFailure(), shown);
    }

    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: the title goes above the detail and
    // the buttons with the page's whole width rather than be cut to a few letters, and the page does not widen the
    // window.
    void narrowPageKeepsTheTitleWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("above");
        QTest::newRow("1100 with the dock") << 492 << true;
        QTest::newRow("wide") << 1000 << false;
    }
    void narrowPageKeepsTheTitleWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, above);
        ViewRig rig({std::nullopt, MeetingRig::result(), QStringLiteral("Board meeting \u2014 Acacia Holdings Plc"),
                     std::nullopt});
        rig.loaded();
        rig.page->resize(width, 700);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.page->titleAbove(), above);
        KitText* title = rig.page->titleText();
        QVERIFY(!title->text().isEmpty());
        // Whole beside the buttons; above them, with all of the page's width.
        const int room = width - 2 * rig.page->sidePadding();
        QVERIFY2(title->width() >= std::min(title->sizeHint().width(), room - 1),
                 qPrintable(QStringLiteral("%1 of %2").arg(title->width()).arg(room)));
        QVERIFY(rig.page->minimumSizeHint().width() <= width);
        QVERIFY(rig.page->shareButton()->mapTo(rig.page.get(), QPoint(rig.page->shareButton()->width(), 0)).x() <= width);
    }

    // The breadcrumb reads as one line: "Meetings" stands on the baseline of the title after it, at every width.
    void breadcrumbStandsOnOneBaseline_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("980 with the dock") << 372;
        QTest::newRow("wide") << 1000;
    }
    void breadcrumbStandsOnOneBaseline()
    {
        QFETCH(int, width);
        ViewRig rig({std::nullopt, MeetingRig::result(), QStringLiteral("Board meeting \u2014 Acacia Holdings Plc"),
                     std::nullopt});
        rig.loaded();
        rig.page->resize(width, 700);
        QVERIFY(postedEventsHandled());
        TextLink* link = nullptr;
        for (TextLink* candidate : rig.page->findChildren<TextLink*>())
            if (candidate->title() == QLatin1String("Meetings"))
                link = candidate;
        KitText* crumb = nullptr;
        for (KitText* candidate : rig.page->findChildren<KitText*>())
            if (candidate->text().startsWith(QLatin1String("/ ")))
                crumb = candidate;
        QVERIFY(link && crumb);
        const QImage shot = rig.page->grab().toImage();
        // The top of the first capital's ink in a strip of the page: "M" of the link, "B" of the title.
        const auto inkTop = [&shot](const QRect& strip) {
            for (int y = strip.top(); y <= strip.bottom(); ++y)
                for (int x = strip.left(); x <= strip.right(); ++x)
                    if (shot.pixelColor(x, y).lightness() < 200)
                        return y;
            return -1;
        };
        const QFontMetrics metrics(Fonts::figtree(14));
        const QRect linkAt = within(rig.page.get(), link);
        const QRect crumbAt = within(rig.page.get(), crumb);
        const int slash = metrics.horizontalAdvance(QStringLiteral("/ "));
        const int linkInk = inkTop(QRect(linkAt.left(), linkAt.top(), metrics.horizontalAdvance("M"), linkAt.height()));
        const int crumbInk = inkTop(
            QRect(crumbAt.left() + slash + 1, crumbAt.top(), metrics.horizontalAdvance("B") - 2, metrics.height()));
        QVERIFY(linkInk >= 0 && crumbInk >= 0);
        QVERIFY2(qAbs(linkInk - crumbInk) <= 1, qPrintable(QStringLiteral("%1 and %2").arg(linkInk).arg(crumbInk)));
    }

    // Laid out, the page is at rest: nothing in it asks to be laid out again. (Its header placed the title at each
    // pass in a way that asked for another, so it never stopped; with the breadcrumb's link moved twice a pass, the
    // editor's web page, served on this thread, waited half a minute for its document.)
    void aLaidOutPageIsAtRest_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<MeetingTab>("tab");
        QTest::newRow("980 with the dock, minutes") << 372 << MeetingTab::minutes;
        QTest::newRow("wide, minutes") << 1000 << MeetingTab::minutes;
        QTest::newRow("wide, transcript") << 1000 << MeetingTab::transcript;
    }
    void aLaidOutPageIsAtRest()
    {
        QFETCH(int, width);
        QFETCH(MeetingTab, tab);
        ViewRig rig;
        rig.loaded();
        QTest::mouseClick(rig.page->tabButton(tab), Qt::LeftButton);
        rig.page->resize(width, 700);
        const QString restless = restlessness(rig.page.get());
        QVERIFY2(restless.isEmpty(), qPrintable(restless));
    }

    // A stored meeting's header with the faces of the people it is shared with, its detail whole or only its day
    // (no transcript, so no length or speakers), comes to rest at every width from the narrowest page to a wide one,
    // and a further pass moves nothing. The faces show whole wherever the header has their room, and the add-people
    // "+" stays a round button.
    void theHeaderWithFacesIsAtRestAtEveryWidth_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("dayOnly");
        for (const int people : {1, 3, 8}) {
            QTest::addRow("%d shared, whole detail", people) << people << false;
            QTest::addRow("%d shared, the day only", people) << people << true;
        }
    }
    void theHeaderWithFacesIsAtRestAtEveryWidth()
    {
        QFETCH(int, people);
        QFETCH(bool, dayOnly);
        ViewRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt}, [dayOnly](ViewRig& r) {
            QJsonObject stored = MeetingRig::record(QStringLiteral("m1"));
            if (dayOnly) {
                stored.remove(QStringLiteral("segments"));
                stored.remove(QStringLiteral("duration"));
            }
            standin::setHistory(r.server, {stored});
            r.app.team = true;
            r.app.inviting = true;
        });
        MeetingPeopleData shared;
        shared.access = QStringLiteral("owner");
        shared.owner = {QStringLiteral("u0"), QStringLiteral("Dana Demo"), true};
        for (int i = 1; i <= people; ++i) {
            MeetingPerson person;
            person.name = QStringLiteral("Person %1").arg(i);
            person.userId = person.shareId = QStringLiteral("u%1").arg(i);
            person.access = QStringLiteral("edit");
            shared.people.append(person);
        }
        rig.people->setData(shared);
        rig.loaded();
        QCOMPARE(!rig.page->detailText()->text().contains(u'\u00B7'), dayOnly);
        MeetingPeopleBar* bar = rig.page->peopleBar();
        QVERIFY(bar && bar->inviteButton()->isVisibleTo(rig.page.get()));
        const QList<QWidget*> parts{rig.page->titleText(),  rig.page->detailText(), bar,
                                    bar->facesButton(),     bar->inviteButton(),    rig.page->saveButton(),
                                    rig.page->shareButton()};
        const auto frames = [&] {
            QList<QRect> out;
            for (QWidget* part : parts)
                out.append(within(rig.page.get(), part));
            return out;
        };
        for (int width = 300; width <= 1100; width += 2) {
            rig.page->resize(width, 700);
            const QString restless = restlessness(rig.page.get());
            QVERIFY2(restless.isEmpty(), qPrintable(QStringLiteral("at %1: %2").arg(width).arg(restless)));
            const QList<QRect> placed = frames();
            for (QLayout* layout : rig.page->findChildren<QLayout*>())
                layout->invalidate();
            QVERIFY(postedEventsHandled());
            QVERIFY2(frames() == placed, qPrintable(QStringLiteral("moved at %1").arg(width)));
            const int room = width - 2 * rig.page->sidePadding();
            QVERIFY2(room < bar->sizeHint().width()
                         || bar->facesButton()->width() >= bar->facesButton()->sizeHint().width(),
                     qPrintable(QStringLiteral("at %1: %2 faces and \"%3\" in %4 of %5")
                                    .arg(width)
                                    .arg(bar->faces().size())
                                    .arg(bar->moreText())
                                    .arg(bar->facesButton()->width())
                                    .arg(room)));
            QWidget* invite = bar->inviteButton();
            QVERIFY2(invite->width() == invite->height(),
                     qPrintable(
                         QStringLiteral("at %1: + is %2 x %3").arg(width).arg(invite->width()).arg(invite->height())));
        }
    }

    void tabsAndSidePadding()
    {
        ViewRig rig;
        rig.loaded();
        QCOMPARE(rig.page->sidePadding(), 40);
        QTest::mouseClick(rig.page->tabButton(MeetingTab::minutes), Qt::LeftButton);
        QCOMPARE(rig.model().tab(), MeetingTab::minutes);
        QCOMPARE(rig.page->currentTab(), static_cast<QWidget*>(rig.page->minutesTab()));
        QCOMPARE(rig.page->sidePadding(), 40);
        rig.session->setText(QStringLiteral("# Minutes"));
        QCOMPARE(rig.page->sidePadding(), 48);
        QTest::mouseClick(rig.page->tabButton(MeetingTab::transcript), Qt::LeftButton);
        QCOMPARE(rig.page->sidePadding(), 40);
        QVERIFY(rig.app.asks.size() >= 2);
        QVERIFY(!rig.app.asks.last().hidden);
        QCOMPARE(rig.people->ends, 0); // tab clicks while not editing send no lock request
    }

    void shareMenuAndExportFailure()
    {
        ViewRig rig;
        rig.loaded();
        auto texts = [&] {
            QStringList out;
            QMetaObject::invokeMethod(rig.page->shareButton(), "clicked");
            for (QAction* action : rig.page->shareMenu()->actions())
                out.append(action->text());
            rig.page->shareMenu()->hide();
            return out;
        };
        QCOMPARE(texts(), (QStringList{"Word document", "PDF"}));
        rig.session->setText(QStringLiteral("The minutes"));
        QCOMPARE(texts(), (QStringList{"Word document", "PDF", "Copy the minutes"}));
        rig.page->shareMenu()->actions().at(2)->trigger();
        QCOMPARE(rig.clipboard.text(), QStringLiteral("The minutes"));

        rig.downloader.failure = QStringLiteral("Couldn\u2019t make the PDF. Check your connection and try again.");
        rig.model().exportDocument(QStringLiteral("pdf"));
        QTRY_COMPARE(rig.page->exportFailure(), *rig.downloader.failure);
        QVERIFY(rig.page->shareButton()->isEnabled());
        auto* ok = rig.page->findChild<QWidget*>(QStringLiteral("ExportAlert"))->findChild<TextLink*>();
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(rig.page->exportFailure(), QString());
    }

    // A Word or PDF download that was saved says where, under the page's header, with the way to its folder.
    void savedExportSaysWhere_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("word") << "docx";
        QTest::newRow("pdf") << "pdf";
    }
    void savedExportSaysWhere()
    {
        QFETCH(QString, format);
        ViewRig rig;
        rig.loaded();
        rig.session->setText(QStringLiteral("The minutes"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Board.") + format);
        rig.panels.savePath = path;
        QCOMPARE(rig.page->exportSavedLine(), QString());
        rig.model().exportDocument(format);
        QTRY_COMPARE(rig.page->exportSavedLine(),
                     QStringLiteral("Board.") + format + QStringLiteral(" in ") + QDir::toNativeSeparators(folder.path()));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(rig.page->exportSavedRow()->isVisibleTo(rig.page.get()));
        const int revealed = int(rig.revealed.size());
        QTest::mouseClick(rig.page->findChild<QWidget*>(QStringLiteral("ExportSavedShow")), Qt::LeftButton);
        QCOMPARE(rig.revealed.size(), revealed + 1);
        QCOMPARE(rig.revealed.last(), path);

        // A failed export replaces the line with its failure.
        rig.downloader.failure = QStringLiteral("Couldn\u2019t make the document.");
        rig.model().exportDocument(format);
        QTRY_COMPARE(rig.page->exportFailure(), *rig.downloader.failure);
        QCOMPARE(rig.page->exportSavedLine(), QString());
    }

    void viewerSeesNoWriteActions()
    {
        ViewRig rig;
        rig.people->set(QStringLiteral("view"), QStringLiteral("Amara Obi"));
        rig.loaded();
        QVERIFY(rig.page->saveButton()->isHidden());
        QCOMPARE(rig.page->sharingLine(), QStringLiteral("Shared with you by Amara Obi \u00B7 you can view and download"));
        rig.people->set(QStringLiteral("edit"), QStringLiteral("Amara Obi"));
        QVERIFY(!rig.page->saveButton()->isHidden());
        QCOMPARE(rig.page->sharingLine(), QStringLiteral("Shared with you by Amara Obi \u00B7 you can edit"));
        rig.people->set(QStringLiteral("owner"));
        QCOMPARE(rig.page->sharingLine(), QString());
    }

    void summaryTab()
    {
        ViewRig rig;
        rig.loaded();
        auto* summary = rig.page->findChild<SummaryTab*>();
        QCOMPARE(summary->summaryText()->text(), QStringLiteral("Old summary"));
        QCOMPARE(summary->summaryText()->textFormat(), Qt::PlainText);
        QTest::mouseClick(summary->copyButton(), Qt::LeftButton);
        QCOMPARE(rig.clipboard.text(), QStringLiteral("Old summary"));
        QCOMPARE(summary->openItems(), (QStringList{"Item 0", "Item 1"}));
        rig.model().toggleDone(0);
        QCOMPARE(summary->openItems(), QStringList{"Item 1"});
    }

    void actionsTabTicksAndCounts()
    {
        NativeTranscriptionResult result = MeetingRig::result(3);
        result.actionItems[0].done = true;
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        auto* actions = rig.page->findChild<ActionsTab*>();
        QCOMPARE(actions->countLine()->text(), QStringLiteral("Found in the transcript \u00B7 2 open"));
        QCOMPARE(actions->checkBoxes().size(), 3);
        QTest::mouseClick(actions->checkBoxes().at(1), Qt::LeftButton);
        QCOMPARE(rig.model().result()->actionItems.at(1).done, std::optional<bool>(true));
        QCOMPARE(actions->countLine()->text(), QStringLiteral("Found in the transcript \u00B7 1 open"));
        rig.people->set(QStringLiteral("view"));
        QVERIFY(!actions->checkBoxes().at(2)->isEnabled());
    }

    // Space on a check ticks its item and leaves the keyboard on it, ringed; the next Tab goes on from there.
    void aTickKeepsTheKeyboardOnTheCheck()
    {
        ViewRig rig({std::nullopt, MeetingRig::result(2), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        ActionsTab* actions = rig.page->actionsTab();
        QWidget* check = actions->checkBoxes().at(0);
        check->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), check);
        QTest::keyClick(check, Qt::Key_Space);
        QCOMPARE(rig.model().result()->actionItems.at(0).done, std::optional<bool>(true));
        QCOMPARE(QApplication::focusWidget(), actions->checkBoxes().at(0));
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Done"));
        QVERIFY(static_cast<PlainPress*>(QApplication::focusWidget())->showsFocus());
        // A done item nobody owns shows no owner chip: the next control is the next item's check.
        auto* chip = check->parentWidget()->findChild<ActionAssignChip*>();
        QVERIFY(!chip->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), actions->checkBoxes().at(1));
        // Unticked, it is open again with its chip.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), check);
        QCOMPARE(check->accessibleName(), QStringLiteral("Not done"));
        QCOMPARE(chip->text(), QStringLiteral("No owner yet"));
        QVERIFY(chip->isVisible());
    }

    // A check with the keyboard on it shows its ring, ticked (a teal box) as well as not.
    void aCheckShowsItsRingTickedOrNot_data()
    {
        QTest::addColumn<bool>("done");
        QTest::newRow("not done") << false;
        QTest::newRow("done") << true;
    }
    void aCheckShowsItsRingTickedOrNot()
    {
        QFETCH(bool, done);
        NativeTranscriptionResult result = MeetingRig::result(2);
        result.actionItems[0].done = done;
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        auto* check = static_cast<PlainPress*>(rig.page->actionsTab()->checkBoxes().at(0));
        QCOMPARE(check->accessibleName(), done ? QStringLiteral("Done") : QStringLiteral("Not done"));
        const QString seen = ringSeen(rig.page.get(), check);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // A tick (or an untick) is the item's done flag on the service: the page left and opened again shows it as
    // ticked, the Summary's open items follow, and the stand-in's record holds it.
    void aTickIsKeptOnTheService_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("wasDone");
        QTest::newRow("tick, mouse") << false << false;
        QTest::newRow("tick, keyboard") << true << false;
        QTest::newRow("untick, mouse") << false << true;
        QTest::newRow("untick, keyboard") << true << true;
    }
    void aTickIsKeptOnTheService()
    {
        QFETCH(bool, keyboard);
        QFETCH(bool, wasDone);
        const MeetingRef ref{QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("actions")};
        ViewRig rig(ref, [wasDone](ViewRig& r) { storeTwoItems(r, wasDone); });
        rig.loaded();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        ActionsTab* actions = rig.page->actionsTab();
        auto* summary = rig.page->findChild<SummaryTab*>();
        QCOMPARE(actions->countLine()->text(), openCount(wasDone ? 1 : 2));
        QVERIFY(pressCheck(actions->checkBoxes().at(0), keyboard));
        const QString shown = wasDone ? QStringLiteral("Not done") : QStringLiteral("Done");
        const QStringList open = wasDone ? QStringList{"Send the pack", "Book the room"} : QStringList{"Book the room"};
        QCOMPARE(actions->checkBoxes().at(0)->accessibleName(), shown);
        QCOMPARE(actions->countLine()->text(), openCount(wasDone ? 2 : 1));
        QCOMPARE(summary->openItems(), open);
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QCOMPARE(storedDone(rig, 0), !wasDone);
        QVERIFY(!storedDone(rig, 1));
        QVERIFY(!actions->listErrorLine()->isVisible());

        rig.reopen(ref);
        rig.loaded();
        QCOMPARE(rig.page->actionsTab()->checkBoxes().at(0)->accessibleName(), shown);
        QCOMPARE(rig.page->actionsTab()->countLine()->text(), openCount(wasDone ? 2 : 1));
        QCOMPARE(rig.page->findChild<SummaryTab*>()->openItems(), open);
    }

    // The service refuses the tick's save: the tick goes back, and the words say so over the list, painted whole in
    // the tab's view.
    void aRefusedTickGoesBack_data() { mouseOrKeyboard(); }
    void aRefusedTickGoesBack()
    {
        QFETCH(bool, keyboard);
        const MeetingRef ref{QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("actions")};
        ViewRig rig(ref, [](ViewRig& r) {
            storeTwoItems(r, false);
            r.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        });
        rig.loaded();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        ActionsTab* actions = rig.page->actionsTab();
        QWidget* check = actions->checkBoxes().at(0);
        QVERIFY(pressCheck(check, keyboard));
        QCOMPARE(check->accessibleName(), QStringLiteral("Done"));
        QTRY_VERIFY(actions->listErrorLine()->isVisible());
        QCOMPARE(actions->listErrorLine()->text(), QStringLiteral("Unable to save the action items"));
        QCOMPARE(check->accessibleName(), QStringLiteral("Not done"));
        QCOMPARE(actions->countLine()->text(), openCount(2));
        QCOMPARE(rig.page->findChild<SummaryTab*>()->openItems(), (QStringList{"Send the pack", "Book the room"}));
        QVERIFY(!storedDone(rig, 0));
        QVERIFY(postedEventsHandled());
        QCOMPARE(paintedTextCut(actions->listErrorLine()), QString());
        QVERIFY(actions->viewport()->rect().contains(within(actions->viewport(), actions->listErrorLine())));
        // Over the list.
        QVERIFY(within(actions->viewport(), actions->listErrorLine()).bottom()
                < within(actions->viewport(), check).top());
    }

    // Two quick ticks, the service answering the first late: the second save leaves once the first is answered and
    // carries both, so the service ends with both ticked whichever order it would have committed them in.
    void quickTicksAreSavedInOrder_data() { mouseOrKeyboard(); }
    void quickTicksAreSavedInOrder()
    {
        QFETCH(bool, keyboard);
        const MeetingRef ref{QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("actions")};
        ViewRig rig(ref, [](ViewRig& r) { storeTwoItems(r, false); });
        rig.loaded();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        // The first save is taken in at once and committed only as its late answer goes.
        QByteArray lateBody;
        rig.server.script("PATCH", "/history/m1", [&lateBody](const standin::Request& request) {
            lateBody = request.body;
            return Reply::empty(204).after(300);
        });
        int answered = 0;
        QList<int> answeredAtArrival;
        connect(&rig.server, &standin::StandIn::requestReceived, rig.page.get(), [&](const standin::Request& request) {
            if (request.method == "PATCH")
                answeredAtArrival.append(answered);
        });
        connect(&rig.server, &standin::StandIn::replySent, rig.page.get(), [&](const standin::Request& request, int) {
            if (request.method != "PATCH")
                return;
            ++answered;
            if (request.body != lateBody)
                return;
            QJsonArray all = standin::history(rig.server);
            QJsonObject meeting = all.at(0).toObject();
            meeting.insert("actionItems", request.json().toObject().value("actionItems"));
            all[0] = meeting;
            standin::setHistory(rig.server, all);
        });
        ActionsTab* actions = rig.page->actionsTab();
        QVERIFY(pressCheck(actions->checkBoxes().at(0), keyboard));
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);
        QVERIFY(pressCheck(actions->checkBoxes().at(1), keyboard));
        QCOMPARE(actions->countLine()->text(), openCount(0));
        QTRY_COMPARE(answered, 2);
        QCOMPARE(answeredAtArrival, (QList<int>{0, 1}));
        QVERIFY(storedDone(rig, 0));
        QVERIFY(storedDone(rig, 1));
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(!actions->listErrorLine()->isVisible());
        QCOMPARE(actions->checkBoxes().at(0)->accessibleName(), QStringLiteral("Done"));
        QCOMPARE(actions->checkBoxes().at(1)->accessibleName(), QStringLiteral("Done"));
    }

    // Add stays grey, as items are not typed in: a click on it says where they come from, in a tip under it, and the
    // list under the pointer stays where it was (the words once went in above it, 47 px down); with no items, where
    // Add is not shown, a click says nothing.
    void theGreyAddSaysWhereItemsComeFrom()
    {
        ViewRig rig({std::nullopt, MeetingRig::result(2), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        ActionsTab* actions = rig.page->actionsTab();
        QVERIFY(actions->addButton()->isVisible());
        QVERIFY(!actions->addButton()->isEnabled());
        QVERIFY(postedEventsHandled());
        const auto listTop = [&] { return within(actions->viewport(), actions->checkBoxes().at(0)).top(); };
        const int before = listTop();
        QVERIFY(!QToolTip::isVisible());
        // Pressed, held while the page catches up, and let go: the tip stays once the button is let go.
        QTest::mousePress(actions->addButton(), Qt::LeftButton);
        QVERIFY(postedEventsHandled());
        QTest::mouseRelease(actions->addButton(), Qt::LeftButton);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("Action items come from the transcript: Find action items "
                                "reads them there, and they can\u2019t be added by hand."));
        QVERIFY(postedEventsHandled());
        QCOMPARE(listTop(), before);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());

        ViewRig empty({std::nullopt, MeetingRig::result(0), QStringLiteral("Board"), QStringLiteral("actions")});
        empty.loaded();
        QTest::mouseClick(empty.page->actionsTab()->addButton(), Qt::LeftButton);
        QVERIFY(postedEventsHandled());
        QVERIFY(!QToolTip::isVisible());
    }

    // An owner given from the keyboard (Space on the chip, Tab into the picker, Space on a name) leaves the keyboard
    // on the chip, which names the new owner, and, once the service has refused to save it, the owner before.
    void anAssignmentKeepsTheKeyboardOnTheChip()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        rig.people->setAssignees({{QStringLiteral("u-k"), QStringLiteral("Kofi Asante")}});
        ActionsTab* actions = rig.page->actionsTab();
        actions->setHasTeam(true);
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        QVERIFY(postedEventsHandled());
        const auto chip
            = [actions] { return actions->checkBoxes().at(1)->parentWidget()->findChild<ActionAssignChip*>(); };
        actions->checkBoxes().at(1)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), actions->checkBoxes().at(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chip()->button());
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500).after(500));
        QTest::keyClick(chip()->button(), Qt::Key_Space);
        QTRY_VERIFY(chip()->picker() && chip()->picker()->isVisible());
        QTest::keyClick(chip()->picker(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Kofi Asante"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!chip()->picker());
        // The offscreen platform leaves no window active once a popup has closed, where a desktop gives the page its
        // activation back.
        rig.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.page.get()));
        QTRY_COMPARE(chip()->text(), QStringLiteral("Kofi Asante \u00B7 on their Home"));
        QCOMPARE(QApplication::focusWidget(), chip()->button());

        QTRY_VERIFY(actions->listErrorLine()->isVisible());
        QCOMPARE(chip()->text(), QStringLiteral("No owner yet"));
        QCOMPARE(QApplication::focusWidget(), chip()->button());
    }

    // The count over the action items shows whole beside Share and Add, on two lines where the page is narrow.
    void actionsCountShowsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1100 with the dock") << 492;
        QTest::newRow("wide") << 1000;
    }
    void actionsCountShowsWhole()
    {
        QFETCH(int, width);
        ViewRig rig({std::nullopt, MeetingRig::result(3), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        rig.page->resize(width, 700);
        QVERIFY(postedEventsHandled());
        auto* actions = rig.page->findChild<ActionsTab*>();
        KitText* count = actions->countLine();
        QVERIFY(count->text().startsWith(QStringLiteral("Found in the transcript")));
        // Not elided on one line, every wrapped line within its height, clear of the buttons.
        QVERIFY2(count->hasHeightForWidth() ? count->height() >= count->heightForWidth(count->width())
                                            : count->width() >= count->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(count->width()).arg(count->height())));
        QVERIFY(!within(actions, count).intersects(within(actions, actions->shareButton())));
    }

    // From the narrowest page (a 980-wide window with the Ask dock open) to a wide one, the transcript's chips and
    // the actions' rows keep their whole size, clear of each other, inside the page: what no longer fits in a row
    // goes onto the next one, and nothing scrolls sideways.
    void narrowTabsReflow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside"); // "Open minutes" beside the chips
        QTest::newRow("980 with the dock") << 372 << false;
        QTest::newRow("1100 with the dock") << 492 << false;
        QTest::newRow("wide") << 1000 << true;
    }
    void narrowTabsReflow()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        NativeTranscriptionResult result = MeetingRig::result(3);
        for (const QString& speaker : {QStringLiteral("Chidinma Okonkwo-Adeyemi"), QStringLiteral("D")}) {
            NativeTranscriptSegment segment;
            segment.speaker = speaker;
            segment.timestamp = QStringLiteral("00:02:00");
            result.segments.append(segment);
        }
        result.segments[0].speaker = QStringLiteral("Oluwaseun Bankole");
        for (NativeActionItem& item : result.actionItems) {
            item.owner = QStringLiteral("Oluwaseun Bankole");
            item.due = QStringLiteral("2026-12-23");
            item.timestamp = QStringLiteral("3725");
        }
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("transcript")});
        rig.loaded();
        rig.page->resize(width, 700);
        QVERIFY(postedEventsHandled());

        TranscriptTab* transcript = rig.page->transcriptTab();
        QCOMPARE(transcript->buttonBeside(), beside);
        auto* openMinutes = transcript->findChild<QWidget*>(QStringLiteral("OpenMinutes"));
        QVERIFY(openMinutes);
        const QRect button = within(transcript, openMinutes);
        QVERIFY(button.right() < transcript->width());
        QVERIFY(within(transcript, transcript->list()).top() >= button.bottom());
        QWidget* header = openMinutes->parentWidget();
        int parts = 0; // three chips and "Name them"
        for (QWidget* chip : header->findChildren<QWidget*>()) {
            if (chip == openMinutes || chip->isAncestorOf(openMinutes) || !chip->isVisible()
                || chip->accessibleName().isEmpty())
                continue;
            ++parts;
            const QRect at = within(transcript, chip);
            QVERIFY2(chip->width() >= chip->sizeHint().width() && at.right() < transcript->width()
                         && !at.intersects(button) && at.bottom() <= header->height(),
                     qPrintable(chip->accessibleName()));
        }
        QCOMPARE(parts, 4);

        rig.model().setTab(MeetingTab::actions);
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.page->width(), width);
        ActionsTab* actions = rig.page->actionsTab();
        QWidget* body = actions->widget();
        QVERIFY2(body->width() <= actions->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(body->width()).arg(actions->viewport()->width())));
        for (QWidget* row : body->findChildren<QWidget*>(QStringLiteral("ActionRow"))) {
            for (QWidget* part : row->findChildren<QWidget*>()) {
                if (!part->isVisible() || part->children().size() > 1)
                    continue;
                const QRect at = within(row, part);
                QVERIFY2(part->width() >= part->minimumSizeHint().width() && at.right() < row->width()
                             && at.bottom() < row->height(),
                         qPrintable(part->metaObject()->className()));
            }
        }
    }

    void tabShareMenusOpenUnderTheirButton()
    {
        ViewRig rig({std::nullopt, MeetingRig::result(2), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.loaded();
        auto* actions = rig.page->findChild<ActionsTab*>();
        QWidget* share = actions->shareButton();
        QTest::mouseClick(share, Qt::LeftButton);
        auto* menu = share->findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // Under the button (the screen's edge may push it sideways).
        QCOMPARE(menu->y(), share->mapToGlobal(QPoint(0, share->height())).y());
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Copy"));
        items.at(0)->trigger();
        QCOMPARE(rig.clipboard.text(), meeting::actionListText(QStringLiteral("Board"), rig.model().result()->actionItems));
        QCOMPARE(items.at(1)->text(), QStringLiteral("E-mail"));
        items.at(1)->trigger();
        QCOMPARE(rig.opener.opened,
                 QList<QUrl>{meeting::emailLink(QStringLiteral("Action items \u2014 Board"),
                                                meeting::actionListText(QStringLiteral("Board"),
                                                                        rig.model().result()->actionItems))});
    }

    void actionsEmptyStateFindsItems()
    {
        ViewRig rig({std::nullopt, MeetingRig::result(0), QStringLiteral("Board"), QStringLiteral("actions")});
        rig.analyzer.answer.actionItems = {NativeActionItem{QStringLiteral("Fresh")}};
        rig.loaded();
        auto* actions = rig.page->findChild<ActionsTab*>();
        QCOMPARE(actions->countLine()->text(), QStringLiteral("Nothing found yet"));
        QTest::mouseClick(actions->findButton(), Qt::LeftButton);
        QTRY_COMPARE(actions->checkBoxes().size(), 1);
    }

    // A save that fails after "Write a summary", "Find action items" or an assignment is shown in the tab where the
    // user acted, over what was written.
    void failedSavesShowWhereTheActionWasTaken()
    {
        const QString failure = QStringLiteral("Unable to save the action items");
        {
            NativeTranscriptionResult result = MeetingRig::result(1);
            result.summary.reset();
            ViewRig rig({QStringLiteral("m1"), result, QStringLiteral("Board"), std::nullopt});
            rig.analyzer.answer.summary = QStringLiteral("Fresh summary");
            rig.loaded();
            auto* summary = rig.page->findChild<SummaryTab*>();
            QVERIFY(summary->isVisible());
            QVERIFY(!summary->errorLine()->isVisible());
            rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
            QTest::mouseClick(summary->writeButton(), Qt::LeftButton);
            QTRY_VERIFY(!rig.model().analyzing());
            QCOMPARE(summary->summaryText()->text(), QStringLiteral("Fresh summary"));
            QVERIFY(summary->errorLine()->isVisible());
            QCOMPARE(summary->errorLine()->text(), failure);
        }
        {
            ViewRig rig({QStringLiteral("m1"), MeetingRig::result(0), QStringLiteral("Board"), QStringLiteral("actions")});
            rig.analyzer.answer.actionItems = {NativeActionItem{QStringLiteral("Fresh")}};
            rig.loaded();
            auto* actions = rig.page->findChild<ActionsTab*>();
            rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
            QTest::mouseClick(actions->findButton(), Qt::LeftButton);
            QTRY_VERIFY(!rig.model().analyzing());
            QCOMPARE(actions->checkBoxes().size(), 1);
            QVERIFY(actions->listErrorLine()->isVisible());
            QCOMPARE(actions->listErrorLine()->text(), failure);
            // The summary tab has nothing to say about it.
            QVERIFY(rig.page->findChild<SummaryTab*>()->errorLine()->isHidden());
        }
        {
            ViewRig rig({QStringLiteral("m1"), MeetingRig::result(2), QStringLiteral("Board"), QStringLiteral("actions")});
            rig.loaded();
            auto* actions = rig.page->findChild<ActionsTab*>();
            QVERIFY(!actions->listErrorLine()->isVisible());
            rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
            rig.model().assignActionItem(0, QStringLiteral("u1"), QStringLiteral("Ann"));
            QTRY_VERIFY(actions->listErrorLine()->isVisible());
            QCOMPARE(actions->listErrorLine()->text(), failure);
            // A later assignment that saves clears it.
            rig.model().assignActionItem(1, QStringLiteral("u1"), QStringLiteral("Ann"));
            QVERIFY(!actions->listErrorLine()->isVisible());
            QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 2);
            QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
            QVERIFY(!actions->listErrorLine()->isVisible());
        }
    }

    void transcriptChips()
    {
        NativeTranscriptionResult result = MeetingRig::result();
        for (const QString& speaker : {QStringLiteral("C"), QStringLiteral("D")}) {
            NativeTranscriptSegment segment;
            segment.speaker = speaker;
            segment.timestamp = QStringLiteral("00:02:00");
            result.segments.append(segment);
        }
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("transcript")});
        rig.loaded();
        TranscriptTab* tab = rig.page->transcriptTab();
        QCOMPARE(tab->chipTexts(), (QStringList{"Ann 1 min", "Speaker 1 min", "+2 more"}));
        QCOMPARE(tab->lines()->rowCount(), 4);
        QCOMPARE(tab->lines()->index(1).data(TranscriptLines::SpeakerRole).toString(), QStringLiteral("Speaker"));
        // Each speaker's lines in the colour of their tone: the first and the fourth.
        QCOMPARE(tab->lines()->index(0).data(TranscriptLines::ColourRole).value<QColor>(), Palette::cobalt);
        QCOMPARE(tab->lines()->index(3).data(TranscriptLines::SpeakerRole).toString(), QStringLiteral("D"));
        QCOMPARE(tab->lines()->index(3).data(TranscriptLines::ColourRole).value<QColor>(), Palette::speaker::purple);
    }

    // A speaker's name too long for the transcript's text column is drawn elided, and the line's tooltip holds the
    // name and the time whole; a line whose name and time fit has none.
    void aCutSpeakerIsWholeInItsLineTooltip()
    {
        NativeTranscriptionResult result = MeetingRig::result();
        const QString longName
            = QStringLiteral("Oluwaseun Adebayo-Bankole, Company Secretary of Halden Foods (Holdings) "
                             "Limited and of its subsidiaries in Lagos, Accra and Nairobi");
        result.segments[0].speaker = longName;
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("transcript")});
        rig.loaded();
        TranscriptList* list = rig.page->transcriptTab()->list();
        QWidget* viewport = list->viewport();
        const auto tipOver = [&](int row) {
            const QRect item = list->visualRect(list->model()->index(row, 0));
            const QPoint at = TranscriptList::textOrigin(item, row).toPoint() - QPoint(0, 8);
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QVERIFY(QFontMetricsF(Fonts::figtree(14, QFont::DemiBold)).horizontalAdvance(longName)
                > TranscriptList::textWidth(list->visualRect(list->model()->index(0, 0))));
        QCOMPARE(tipOver(1), QString());
        QCOMPARE(tipOver(0), longName + QStringLiteral(" \u00b7 ") + result.segments[0].timestamp);
        QToolTip::hideText();
    }

    // The transcript's words are selected as running text: from a word of one line to the end of the next, a
    // double-clicked word, or all of it; what is copied is the lines' text, never their times or speakers.
    void transcriptTextSelectsAcrossLines()
    {
        NativeTranscriptionResult result = MeetingRig::result();
        result.segments[0].text = QStringLiteral("The accounts are in the pack");
        result.segments[1].text = QStringLiteral("Agreed by all");
        NativeTranscriptSegment third;
        third.speaker = QStringLiteral("Bo");
        third.timestamp = QStringLiteral("00:02:00");
        third.text = QStringLiteral("Next item");
        result.segments.append(third);
        ViewRig rig({std::nullopt, result, QStringLiteral("Board"), QStringLiteral("transcript")});
        rig.loaded();
        TranscriptList* list = rig.page->transcriptTab()->list();
        QWidget* port = list->viewport();
        const QRect first = list->visualRect(list->model()->index(0, 0));
        const QRect second = list->visualRect(list->model()->index(1, 0));
        const QFontMetricsF text(Fonts::figtree(16));
        const QPointF start = TranscriptList::textOrigin(first, 0);
        const QPoint from(int(start.x() + text.horizontalAdvance(QStringLiteral("The ")) + 1), int(start.y() + 4));
        const QPoint to(second.right() - 2, int(TranscriptList::textOrigin(second, 1).y() + 4));
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QMouseEvent drag(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &drag);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        QCOMPARE(list->selectedText(), QStringLiteral("accounts are in the pack\nAgreed by all"));
        QTest::keySequence(list, QKeySequence::Copy);
        QCOMPARE(rig.clipboard.text(), QStringLiteral("accounts are in the pack\nAgreed by all"));
        QCOMPARE(list->selectedRange(2), (std::pair<int, int>(0, 0)));

        const QPoint pack(int(start.x() + text.horizontalAdvance(QStringLiteral("The accounts are in the p"))),
                          int(start.y() + 4));
        QTest::mouseDClick(port, Qt::LeftButton, {}, pack);
        QCOMPARE(list->selectedText(), QStringLiteral("pack"));

        QTest::keySequence(list, QKeySequence::SelectAll);
        QTest::keySequence(list, QKeySequence::Copy);
        QCOMPARE(rig.clipboard.text(), QStringLiteral("The accounts are in the pack\nAgreed by all\nNext item"));
    }

    void minutesTabStates()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        MinutesTab* tab = rig.page->minutesTab();
        QCOMPARE(tab->state(), MinutesTab::State::empty);
        QTest::mouseClick(tab->getMinutesButton(), Qt::LeftButton);
        QCOMPARE(rig.getMinutesShown, 1);
        rig.model().writeMinutes({});
        QCOMPARE(tab->state(), MinutesTab::State::writing);
        QCOMPARE(tab->titleLine(), QStringLiteral("Writing the minutes\u2026"));
        QCOMPARE(tab->stageLine(), QStringLiteral("Reading the whole meeting first"));
        rig.session->append(QStringLiteral("# Minutes\nPart"));
        QCOMPARE(tab->stageLine(), QStringLiteral("Writing the minutes\u2026"));
        QTest::mouseClick(tab->stopButton(), Qt::LeftButton);
        QCOMPARE(rig.session->log, QStringList{"cancelled: Generation cancelled"});
        QCOMPARE(tab->state(), MinutesTab::State::finished);
        QCOMPARE(tab->titleLine(), QStringLiteral("Draft \u00B7 standard format \u00B7 not saved"));

        rig.model().writeMinutes({});
        rig.session->append(QStringLiteral("# Minutes\nDone"));
        rig.session->finish(true);
        QTRY_COMPARE(tab->titleLine(), QStringLiteral("Draft \u00B7 standard format \u00B7 saved"));
        QCOMPARE(tab->paper()->paperSource(), QStringLiteral("# Minutes\nDone"));
    }

    void minutesTabLetterheadLineAndViewer()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        MinutesTab* tab = rig.page->minutesTab();
        QCOMPARE(tab->letterheadLine(), QString());
        rig.layouts.setLayout(MeetingRig::layoutData());
        QCOMPARE(tab->letterheadLine(), QStringLiteral("In Classic \u00B7 no letterhead"));
        QVERIFY(!tab->editButton()->isHidden());
        rig.people->set(QStringLiteral("view"));
        QVERIFY(tab->editButton()->isHidden());
        QVERIFY(tab->writeAgainButton()->isHidden());
        QCOMPARE(tab->letterheadLine(), QStringLiteral("In Classic \u00B7 no letterhead"));
        // The finished state prepares the editor's document once per identity.
        QCOMPARE(rig.editor->prefetched.size(), 1);
        QVERIFY(rig.editor->prefetched.at(0).key.startsWith(QStringLiteral("m1-")));
    }

    void editorWindowOpensAndCloses()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        QTest::mouseClick(rig.page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("editor"));
        // The window the shell lays over everything for this meeting.
        std::function<void()> retry;
        MinutesWordWindow shown(rig.page->state(), [&retry](MinutesEditor&, std::function<void()> again) {
            retry = std::move(again);
            return new QWidget;
        });
        MinutesWordWindow* window = &shown;
        window->resize(1000, 700);
        window->show();
        QTRY_COMPARE(rig.editor->opened.size(), 1);
        QCOMPARE(rig.editor->opened.at(0).transcriptId, std::optional<QString>("m1"));
        QCOMPARE(rig.editor->opened.at(0).title, QStringLiteral("Board"));
        // "Try again" opens what the model gives now, not the document of the failed try.
        rig.model().setTitle(QStringLiteral("Board, March"));
        QCOMPARE(rig.editor->opened.size(), 1);
        QVERIFY(retry);
        retry();
        QTRY_COMPARE(rig.editor->opened.size(), 2);
        QCOMPARE(rig.editor->opened.at(1).title, QStringLiteral("Board, March"));
        QCOMPARE(window->shownSaveState(), QStringLiteral("Saved"));
        rig.editor->setSaved(MinutesEditor::Saved::saving);
        QCOMPARE(window->shownSaveState(), QStringLiteral("Saving\u2026"));
        rig.editor->setSaved(MinutesEditor::Saved::failed);
        QCOMPARE(window->shownSaveState(), QStringLiteral("Not saved"));
        rig.editor->setStatus(MinutesEditor::Status::ready);
        QCOMPARE(rig.editor->meetings.size(), 1);
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QCOMPARE(rig.page->shownState(), QStringLiteral("loaded"));
        QTRY_COMPARE(rig.people->ends, 1);
    }

    // The editor window's header, left to right: back, the meeting's name, the OneDrive button, whether the minutes
    // are saved, and Save.
    void editorWindowHeaderReadsInOrder()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        QPointer<QWidget> oneDrive;
        MinutesWordWindow window(rig.page->state(), {}, nullptr, [&oneDrive](QWidget& host, MeetingModel&) {
            auto* button = new TextLink(QStringLiteral("Save to OneDrive"), Fonts::figtree(14, QFont::DemiBold),
                                        Palette::cobalt, &host);
            oneDrive = button;
            return button;
        });
        window.resize(1000, 700);
        window.show();
        QVERIFY(postedEventsHandled());
        const auto shownText = [&window](const QString& text) -> QWidget* {
            for (KitText* line : window.findChildren<KitText*>())
                if (line->text() == text && line->isVisible())
                    return line;
            return nullptr;
        };
        QWidget* name = shownText(QStringLiteral("Minutes"));
        QWidget* saved = shownText(QStringLiteral("Saved"));
        QVERIFY(name && saved && oneDrive && oneDrive->isVisible());
        const QList<QWidget*> row{window.backButton(), name, oneDrive, saved, window.saveButton()};
        for (qsizetype i = 1; i < row.size(); ++i) {
            const QRect before(row.at(i - 1)->mapTo(&window, QPoint()), row.at(i - 1)->size());
            const QRect after(row.at(i)->mapTo(&window, QPoint()), row.at(i)->size());
            QVERIFY2(before.right() < after.left(),
                     qPrintable(QStringLiteral("item %1 is not left of item %2").arg(i - 1).arg(i)));
            QVERIFY(qAbs(before.center().y() - after.center().y()) <= 2);
        }
    }

    // The window covers the content beside the Ask dock, 372 wide in the smallest window: the controls go under the
    // title, nothing runs off the window or over another, and a title cut short has its whole text on hover.
    void editorWindowHeaderFitsANarrowWindow()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        MinutesWordWindow window(rig.page->state(), {}, nullptr, [](QWidget& host, MeetingModel&) {
            return new TextLink(QStringLiteral("OneDrive not connected"), Fonts::figtree(14, QFont::DemiBold),
                                Palette::cobalt, &host);
        });
        window.resize(372, 640);
        window.show();
        QVERIFY(postedEventsHandled());
        QList<QWidget*> parts{window.backButton(), window.saveButton(), window.findChild<TextLink*>()};
        KitText* name = nullptr;
        for (KitText* line : window.findChildren<KitText*>()) {
            if (line->isVisible() && !line->text().isEmpty() && line->objectName().isEmpty())
                parts.append(line);
            if (line->text().startsWith(QStringLiteral(" \u00B7 ")))
                name = line;
        }
        QVERIFY(name);
        const QString whole = QStringLiteral("Minutes") + name->text();
        QVERIFY(name->width() >= name->sizeHint().width() || name->toolTip().contains(whole));
        for (QWidget* part : parts) {
            const QRect shown(part->mapTo(&window, QPoint()), part->size());
            QVERIFY2(window.rect().contains(shown), part->metaObject()->className());
            for (QWidget* other : parts) {
                const QRect there(other->mapTo(&window, QPoint()), other->size());
                QVERIFY2(other == part || !shown.intersects(there), part->metaObject()->className());
            }
            if (part != name)
                QVERIFY2(part->width() >= part->sizeHint().width(), part->metaObject()->className());
        }
    }

    // Before the session or the program ends: the editor's edits are saved, then the lock is given back; a save that
    // never ends holds that no longer than the limit.
    void lastWorkSavesTheEditsThenGivesTheLockBack()
    {
        QStringList journal; // outlives the page, which flushes as it goes
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        MeetingPageState& state = rig.page->state();
        LastWork work;
        work.setLimit(std::chrono::milliseconds(50));
        work.add(&state, [&state] { return state.hasLastWork(); }, [&state] { return state.finishEditing(); });
        QVERIFY(!work.pending()); // the editor is closed
        QTest::mouseClick(rig.page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.model().editing());
        QVERIFY(work.pending());
        rig.editor->journal = &journal;
        rig.people->journal = &journal;
        rig.editor->webView = true;
        await(work.run());
        QCOMPARE(journal, (QStringList{"flush started", "flush ended", "lock released"}));

        journal.clear();
        rig.editor->holdFlush = true;
        await(work.run());
        QCOMPARE(journal, QStringList{"flush started"});
        rig.editor->releaseFlush();
        QTRY_COMPARE(journal, (QStringList{"flush started", "flush ended", "lock released"}));
    }

    // The open kept an earlier unsaved edit aside: the window names the file and shows it in the file manager.
    void editorWindowSaysWhereAKeptAsideEditIs()
    {
        ViewRig rig({QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), QStringLiteral("minutes")});
        rig.loaded();
        rig.session->setText(QStringLiteral("Minutes"));
        QTest::mouseClick(rig.page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("editor"));
        MinutesWordWindow shown(rig.page->state(), {});
        shown.show();
        MinutesWordWindow* window = &shown;
        QVERIFY(window->keptAsideLine().isEmpty());
        QVERIFY(!window->showKeptAsideLink()->isVisible());
        rig.editor->kept = QStringLiteral("/home/u/Minutes/Board (unsaved changes).docx");
        rig.editor->setStatus(MinutesEditor::Status::ready);
        QVERIFY(window->keptAsideLine().contains(QStringLiteral("\u201cBoard (unsaved changes).docx\u201d in the Minutes folder")));
        QVERIFY(window->showKeptAsideLink()->isVisible());
        QTest::mouseClick(window->showKeptAsideLink(), Qt::LeftButton);
        QCOMPARE(rig.revealed, QStringList{rig.editor->kept});
    }

    // This page's minutes failed to save and someone else saved newer ones since: Edit opens the newer minutes, and
    // this page's go to a file the window names, so neither is lost. A second Edit keeps nothing aside again.
    void editAfterAFailedSaveOpensNewerMinutesAndKeepsThisPagesAside()
    {
        ViewRig rig({QStringLiteral("m1"), std::nullopt, std::nullopt, QStringLiteral("minutes")});
        rig.loaded();
        rig.server.script("PATCH", "/history/m1", Reply::text("down", 500));
        rig.model().writeMinutes({});
        rig.session->append(QStringLiteral("# Ours"));
        rig.session->finish(true);
        QTRY_COMPARE(rig.model().minutesSave(), MinutesSaveState::failed);
        await(rig.history.saveMinutes(QStringLiteral("m1"), QStringLiteral("# Theirs")));

        QTest::mouseClick(rig.page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("editor"));
        MinutesWordWindow window(rig.page->state(), {});
        window.show();
        QTRY_VERIFY(!rig.editor->opened.isEmpty());
        QCOMPARE(rig.editor->opened.constLast().text, QStringLiteral("# Theirs"));
        QVERIFY(window.keptAsideLine().contains(
            QStringLiteral("\u201cBoard meeting (unsaved changes).txt\u201d in the Minutes folder")));
        const QString kept
            = QDir(rig.minutesFolder.path()).filePath(QStringLiteral("Board meeting (unsaved changes).txt"));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("# Ours"));
        QCOMPARE(await(rig.history.fetch(QStringLiteral("m1"))).minutes, std::optional<QString>("# Theirs"));
        QTest::mouseClick(window.showKeptAsideLink(), Qt::LeftButton);
        QCOMPARE(rig.revealed, QStringList{kept});

        rig.page->state().closeEditor();
        QTRY_VERIFY(!rig.model().editing());
        QTest::mouseClick(rig.page->minutesTab()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(rig.model().editing());
        QCOMPARE(QDir(rig.minutesFolder.path()).entryList(QDir::Files), QStringList{QFileInfo(kept).fileName()});
    }

    // Lines the editor escaped so they stay paragraphs read back as their words, not as list items.
    void escapedListMarkersReadAsText()
    {
        QTextDocument document;
        MinutesPaperView::build(document, QStringLiteral("\\- not a bullet\n\n2\\. not numbered\n\n3\\) nor this"));
        const QString text = document.toPlainText();
        for (const QString& line : {QStringLiteral("- not a bullet"), QStringLiteral("2. not numbered"),
                                    QStringLiteral("3) nor this")})
            QVERIFY2(text.contains(line), qPrintable(text));
        QVERIFY(!text.contains(u'\\'));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            QVERIFY(!block.textList());
    }

    // Emphasis that opens a paragraph or an item is read as emphasis; only true block markers stay as typed.
    void paperReadsEmphasisAtTheStartOfALine_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bold");   // a word shown bold, if any
        QTest::addColumn<QString>("italic"); // a word shown in italics, if any
        QTest::newRow("bold label") << "**Present:** Ama Mensah" << "Present: Ama Mensah" << "Present:" << "";
        QTest::newRow("italic label") << "*Apologies:* none" << "Apologies: none" << "" << "Apologies:";
        QTest::newRow("underscore italic") << "_Noted_ by the chair" << "Noted by the chair" << "" << "Noted";
        QTest::newRow("bold item") << "- **Ama** to circulate" << "\u2022\u2002Ama to circulate" << "Ama" << "";
        QTest::newRow("ordered stays text") << "1. Opening" << "1. Opening" << "" << "";
        QTest::newRow("rule stays text") << "***" << "***" << "" << "";
        QTest::newRow("quote sign stays text") << "> noted" << "> noted" << "" << "";
    }
    void paperReadsEmphasisAtTheStartOfALine()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QString, bold);
        QFETCH(QString, italic);
        QTextDocument document;
        MinutesPaperView::build(document, source);
        QCOMPARE(document.toPlainText().replace(QChar::ParagraphSeparator, u'\n'), text);
        const auto formatOf = [&](const QString& word) {
            QTextCursor cursor(&document);
            cursor.setPosition(int(document.toPlainText().indexOf(word)) + 1);
            return cursor.charFormat();
        };
        if (!bold.isEmpty())
            QVERIFY(formatOf(bold).fontWeight() >= QFont::DemiBold);
        if (!italic.isEmpty())
            QVERIFY(formatOf(italic).fontItalic());
    }

    // Lines of one paragraph style are spaced alike whatever glyphs they hold: a paragraph with a naira sign, which
    // the paper face draws from a fallback font, took that font's taller lines.
    void paperLinesOfAStyleShareTheirPitch()
    {
        const QString plain = QStringLiteral("The board noted that the facility agreed with the bank last year was "
                                             "drawn in full, and that the repayments fall due in four equal parts.");
        const QString naira = QStringLiteral("The chief financial officer said the figure in the draft was "
                                             "corrected to \u20A62.5 billion, and \u20A6 amounts elsewhere follow.");
        QTextDocument document;
        MinutesPaperView::build(document,
                                QStringLiteral("Minutes\n\n") + plain + QStringLiteral("\n\n") + naira
                                    + QStringLiteral("\n\n") + plain);
        document.setTextWidth(260);
        (void)document.size(); // lays the whole document out
        QList<qreal> pitches; // between the lines of each paragraph, in its order
        QStringList shown;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.text() != plain && block.text() != naira)
                continue;
            const QTextLayout* layout = block.layout();
            QVERIFY2(layout->lineCount() >= 3, qPrintable(block.text()));
            for (int i = 1; i < layout->lineCount(); ++i) {
                pitches.append(layout->lineAt(i).y() - layout->lineAt(i - 1).y());
                shown.append(QString::number(pitches.last()));
            }
        }
        QVERIFY(!pitches.isEmpty());
        for (const qreal pitch : std::as_const(pitches))
            QVERIFY2(std::abs(pitch - pitches.first()) < 0.5, qPrintable(shown.join(QStringLiteral(", "))));
    }

    // Service text never becomes markup, and only web links open.
    void paperTextIsPlainAndLinksAreChecked()
    {
        QTextDocument document;
        MinutesPaperView::build(document, QStringLiteral("# Title\nA <img src=x> [site](https://example.com) "
                                                         "[bad](file:///etc/passwd) **bold**"));
        QVERIFY(document.toPlainText().contains(QStringLiteral("<img src=x>")));
        QVERIFY(document.toPlainText().startsWith(QStringLiteral("TITLE")));
        RecordingUrlOpener opener;
        MinutesPaperView view(&opener);
        view.setSource(QStringLiteral("[bad](file:///etc/passwd) [ok](https://example.com)"));
        Q_EMIT view.anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        Q_EMIT view.anchorClicked(QUrl(QStringLiteral("https://example.com")));
        QCOMPARE(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com"))});
    }
};

BOARDLYN_TEST(MeetingViewsTest)
#include "MeetingViewsTest.moc"

#include "BoxPicks.h"
#include "PackViewRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/BoardPackTexts.h"
#include "board/packs/views/ResolutionsCard.h"
#include "ui/FormMenu.h"
#include "ui/LineButton.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>

using standin::Reply;
using namespace packviews;

namespace {
// The fields of extra go in last and replace a default of the same name, so a test can override
// any field or add one such as closes_at or outcome.
QJsonObject packResolution(const char* id, const char* status, const QJsonObject& extra = {})
{
    QJsonObject r{{"id", id}, {"title", "Approve the budget"}, {"text", "the budget be approved"}, {"kind", "ordinary"},
                  {"status", status}, {"show_results", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

std::function<void(QJsonObject&)> withResolutions(const QString& status, const QJsonArray& resolutions)
{
    // Both values are captured by copy, so the edit can outlive the arguments it was made from.
    return [status, resolutions](QJsonObject& pack) {
        pack.insert("status", status);
        pack.insert("resolutions", resolutions);
    };
}

// Waits for the page to create the card and gives null if it never does. The card may exist before
// its rows, so callers wait for the row separately.
ResolutionsCard* cardOf(ViewRig& rig)
{
    return QTest::qWaitFor([&] { return rig.view->resolutions() != nullptr; }) ? rig.view->resolutions() : nullptr;
}
} // namespace

class ResolutionsCardTest : public QObject {
    Q_OBJECT
private slots:
    // A refused switch once stayed as clicked; it goes back to what the service keeps.
    void aRefusedRemindersSwitchGoesBack()
    {
        ViewRig rig(withResolutions("published", QJsonArray{packResolution("rs-1", "open")}));
        QVERIFY(rig.loaded());
        ResolutionsCard* card = cardOf(rig);
        QVERIFY(card);
        // Looks the switch up on each use, so the checks do not depend on the row's widgets
        // outliving a reply.
        auto reminders = [&] { return card->row("rs-1")->findChild<CheckLine*>("reminders"); };
        QTRY_VERIFY(card->row("rs-1"));
        QVERIFY(reminders()->isOn());
        // The refusal serves one request: the second click below gets the ordinary reply and stays
        // off.
        rig.server.script("POST", "/pelmar/board-resolutions/*/reminders", Reply::detail(503, "Try later."));
        reminders()->click();
        QVERIFY(!reminders()->isOn()); // at once
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-resolutions/*/reminders"), 1);
        QCOMPARE(rig.server.last().target, QByteArray("/pelmar/board-resolutions/rs-1/reminders?on=false"));
        // The click has already turned the switch off, so only the handled refusal can turn it on
        // again.
        QTRY_VERIFY(reminders()->isOn());
        QCOMPARE(card->errorText(), QString());
        reminders()->click();
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-resolutions/*/reminders"), 2);
        // The switch is off from the click alone, so the reply must be handled before the check
        // can show that an accepted change stays.
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(!reminders()->isOn());
    }

    // The reminders switch turned from the keyboard keeps the focus.
    void remindersTurnedFromTheKeyboardKeepTheFocus()
    {
        ViewRig rig(withResolutions("published", QJsonArray{packResolution("rs-1", "open")}));
        QVERIFY(rig.loaded());
        ResolutionsCard* card = cardOf(rig);
        QVERIFY(card);
        QTRY_VERIFY(card->row("rs-1"));
        // A widget gets the keyboard focus only in an active window, so this has to come before
        // setFocus.
        QVERIFY(QTest::qWaitForWindowActive(rig.view.get()));
        // Becomes null if the row is rebuilt and the switch destroyed, so the later check proves
        // that the very same widget is still there with the focus.
        const QPointer<CheckLine> reminders = card->row("rs-1")->findChild<CheckLine*>("reminders");
        reminders->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), reminders.data());
        QTest::keyClick(reminders, Qt::Key_Space);
        QTRY_COMPARE(rig.server.count("POST", "/pelmar/board-resolutions/*/reminders"), 1);
        QVERIFY(repliesHandled(rig.network, rig.server.baseUrl()));
        QVERIFY(reminders);
        QVERIFY(!reminders->isOn());
        QCOMPARE(QApplication::focusWidget(), reminders.data());
    }

    void rowsFollowTheirState_data()
    {
        QTest::addColumn<QString>("packStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("openEnabled");
        // This row and the next differ only in the pack's status, which alone decides whether Open
        // voting can be pressed.
        QTest::newRow("draft, pack unpublished") << "draft" << "draft" << "Draft" << QStringList{"Open voting"} << false;
        QTest::newRow("draft, pack published") << "published" << "draft" << "Draft" << QStringList{"Open voting"} << true;
        QTest::newRow("open") << "published" << "open" << "Voting open" << QStringList{"Close voting", "Voting record"} << true;
        // The seeded resolution has no outcome, and a closed one without an outcome reads as not
        // passed.
        QTest::newRow("closed") << "published" << "closed" << "Not passed" << QStringList{"Voting record"} << true;
    }
    void rowsFollowTheirState()
    {
        QFETCH(QString, packStatus);
        QFETCH(QString, status);
        QFETCH(QString, chip);
        QFETCH(QStringList, buttons);
        QFETCH(bool, openEnabled);
        ViewRig rig(withResolutions(packStatus, QJsonArray{packResolution("rs-1", status.toLatin1().constData())}));
        QVERIFY(rig.loaded());
        ResolutionsCard* card = cardOf(rig);
        QTRY_VERIFY(card->row("rs-1"));
        QWidget* row = card->row("rs-1");
        QCOMPARE(row->findChild<TextChip*>("resolutionChip")->text(), chip);
        QStringList titles;
        for (PmButton* button : row->findChildren<PmButton*>())
            titles << button->title();
        // Compares the order of the buttons too, and fails on an extra one.
        QCOMPARE(titles, buttons);
        // Rows past the draft state have no such button, so their openEnabled value goes unread.
        if (auto* open = row->findChild<PmButton*>("openVoting")) {
            QCOMPARE(open->isEnabled(), openEnabled);
            QCOMPARE(open->toolTip(), openEnabled ? QString() : QStringLiteral("Publish the pack first"));
        }
    }

    // The day is the clock's, a day behind UTC here; the device is at UTC.
    void theSheetShowsTheStoredDayAndKeepsItOnFailure()
    {
        // 04:59 UTC on 1 July is 23:59 on 30 June five hours behind UTC, so the sheet has to show
        // 30 June although the stored text says July.
        ViewRig rig(withResolutions("published", QJsonArray{packResolution("rs-1", "draft", {{"closes_at", "2027-07-01T04:59:00Z"}})}));
        // The sign in Etc zone names is reversed: GMT+5 is five hours behind UTC, not ahead.
        rig.clock.setTimeZone(QTimeZone("Etc/GMT+5"));
        QVERIFY(rig.loaded());
        ResolutionsCard* card = cardOf(rig);
        QTRY_VERIFY(card->row("rs-1"));
        chooseEntry(card->row("rs-1")->findChild<RowMenu*>("resolutionMenu"), "Edit");
        auto* sheet = qobject_cast<ResolutionSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->closes(), QStringLiteral("2027-06-30"));
        QCOMPARE(sheet->closesBox()->shownText(), QStringLiteral("30 Jun 2027"));
        // Refuses the first save only, which lets the second press below go through and close the
        // sheet.
        rig.server.script("PATCH", "/pelmar/board-resolutions/*", Reply::detail(409, "Voting has opened meanwhile."));
        sheet->titleInput()->setText(QStringLiteral("Approve the 2027 budget"));
        sheet->primaryButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Voting has opened meanwhile."));
        // The same sheet is still open with the typed title, so a refused save loses nothing.
        QCOMPARE(rig.dialogs.content(), sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("Approve the 2027 budget"));
        // Saved unchanged, the closing time is the one stored.
        QCOMPARE(rig.server.last().json().toObject().value("closes_at").toString(), QStringLiteral("2027-07-01T04:59:00Z"));
        sheet->primaryButton()->click();
        QTRY_VERIFY(!rig.dialogs.isOpen());
    }

    // "Written" states the pass rule of the company's rule book; the other kinds theirs.
    void theTypeShowsItsPassRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withBook");
        QTest::addColumn<QString>("hint");
        QTest::newRow("ordinary") << "ordinary" << true << "Passes with more votes for than against.";
        QTest::newRow("special") << "special" << true << "Passes with three-quarters of the votes cast.";
        // The expected hint is the book's writtenNote and recusalNote joined by a space.
        QTest::newRow("written") << "written" << true
                                 << "Signed by every director entitled to vote. A director with an interest does not vote.";
        // Without a rule book there is no pass rule to state, and the check reads a missing hint
        // as an empty one.
        QTest::newRow("written, no book") << "written" << false << "";
    }
    void theTypeShowsItsPassRule()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withBook);
        QFETCH(QString, hint);
        ViewRig rig(withResolutions("published", QJsonArray{}));
        if (withBook) {
            PelmarJurisdiction book;
            // The board part has to exist before its notes can be written through it.
            book.board = PelmarJurisdiction::Board{};
            book.board->writtenNote = QStringLiteral("Signed by every director entitled to vote.");
            book.board->recusalNote = QStringLiteral("A director with an interest does not vote.");
            rig.rules = book;
        }
        QVERIFY(rig.loaded());
        QTRY_VERIFY(cardOf(rig)->findChild<PlainPress*>("addResolution"));
        cardOf(rig)->findChild<PlainPress*>("addResolution")->click();
        auto* sheet = qobject_cast<ResolutionSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        // The names stand in the order of the sheet's segments, so a kind's place in this list is
        // the segment to press.
        const int index = QStringList{"ordinary", "special", "written"}.indexOf(kind);
        sheet->kindChoice()->segment(index)->click();
        QCOMPARE(sheet->kindField()->hint().value_or(QString()), hint);
    }

    // Today picked from the empty "Voting closes" box is a closing day, sent as its last minute.
    void pickingTodayAsTheClosingDayCounts()
    {
        ViewRig rig(withResolutions("published", QJsonArray{}));
        QVERIFY(rig.loaded());
        QTRY_VERIFY(cardOf(rig)->findChild<PlainPress*>("addResolution"));
        cardOf(rig)->findChild<PlainPress*>("addResolution")->click();
        auto* sheet = qobject_cast<ResolutionSheet*>(rig.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(sheet->closesBox()->looksEmpty());
        // The empty box says so in its own words, which a reader hears too.
        QCOMPARE(sheet->closesBox()->placeholder(), QStringLiteral("Not set"));
        QCOMPARE(sheet->closesBox()->accessibleDescription(), QStringLiteral("Not set"));
        QCOMPARE(sheet->itemMenu()->currentText(), QStringLiteral("None"));
        // Asked of the box itself, so the day picked and the day expected come from the same
        // clock.
        const QDate today = sheet->closesBox()->today();
        pickDay(sheet->closesBox(), today);
        QCOMPARE(sheet->closes(), DateBox::formatDay(today));
        QCOMPARE(sheet->closesBox()->accessibleDescription(), sheet->closesBox()->shownText());
        QTest::keyClicks(sheet->titleInput()->lineEdit(), QStringLiteral("Approve the budget"));
        sheet->textArea()->setText(QStringLiteral("the budget be approved"));
        QVERIFY(sheet->body().closesAt.has_value());
        // The expected instant uses the rig clock's zone, as the sheet must, because the same day
        // closes at a different instant in another zone.
        QCOMPARE(sheet->body().closesAt, boardpack::closingInstant(DateBox::formatDay(today), rig.clock.timeZone()));
    }

    // The confirmer says no until told otherwise, so the first Delete is asked about and dropped,
    // and the second, after answer is set, removes the row.
    void deletingAsksFirst()
    {
        ViewRig rig(withResolutions("published", QJsonArray{packResolution("rs-1", "closed", {{"outcome", "passed"}})}));
        QVERIFY(rig.loaded());
        ResolutionsCard* card = cardOf(rig);
        QTRY_VERIFY(card->row("rs-1"));
        // The seeded outcome is passed, so the menu offers the opposite mark, along with reopening
        // and deleting.
        QCOMPARE(menuLabels(card->row("rs-1")->findChild<RowMenu*>("resolutionMenu")),
                 (QStringList{"Mark not passed", "Reopen voting", "Delete"}));
        chooseEntry(card->row("rs-1")->findChild<RowMenu*>("resolutionMenu"), "Delete");
        QTRY_COMPARE(rig.confirmer.asked, QStringList{"Delete this resolution and its votes? / Delete"});
        // The question has been answered no by now, and no request may have gone out.
        QCOMPARE(rig.server.count("DELETE", "/pelmar/board-resolutions/*"), 0);
        rig.confirmer.answer = true;
        chooseEntry(card->row("rs-1")->findChild<RowMenu*>("resolutionMenu"), "Delete");
        QTRY_VERIFY(!card->row("rs-1"));
    }
};

BOARDLYN_TEST(ResolutionsCardTest)
#include "ResolutionsCardTest.moc"

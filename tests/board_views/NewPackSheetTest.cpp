#include "board/views/NewPackSheet.h"
#include "BoxPicks.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/CompanyBoardModel.h"
#include "board/packs/views/BoardPackEditorView.h"
#include "board/views/CompanyBoard.h"
#include "routes/Routes.h"
#include "ui/DateTimeBox.h"
#include "ui/DeskDialogs.h"
#include "ui/FormMenu.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using standin::Reply;

namespace {

// A venue or business left out stays without a value, which is different from an empty string;
// linkedMeetings relies on this for an AGM that has no venue.
PelmarMeeting sheetMeeting(const QString& id, const QString& kind, const QString& date,
                           std::optional<QString> venue = std::nullopt, std::optional<QString> business = std::nullopt)
{
    PelmarMeeting meeting;
    meeting.id = id;
    meeting.kind = kind;
    meeting.meetingDate = date;
    meeting.venue = std::move(venue);
    meeting.business = std::move(business);
    return meeting;
}

// Clearing first matters because the sheet may have filled the field from a meeting, and the key
// clicks would otherwise add to that text.
void typeInto(PmInput* input, const QString& text)
{
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

void typeInto(PmTextArea* area, const QString& text)
{
    area->setText(text); // several lines: read when the pack is created
}

// The board tab of co-1 against the stand-in, with the company's meetings as given; the clock at 10 March 2026.
struct PackRig {
    // Members are destroyed in reverse order, so the board goes before the dialogs and services it
    // was built with. Keep it declared last.
    ServicesRig rig;
    DeskDialogs dialogs;
    std::unique_ptr<CompanyBoard> board;

    explicit PackRig(QList<PelmarMeeting> meetings)
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        rig.clock->set(QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc()));
        standin::setBoard(rig.server, "co-1", QJsonObject{});
        PelmarCompanyDetail detail;
        detail.meetings = std::move(meetings);
        board = std::make_unique<CompanyBoard>(*rig.services, dialogs, detail, "co-1");
        board->resize(1100, 800);
        board->show();
    }

    NewPackSheet* openSheet()
    {
        // The list arrives asynchronously, so the button is pressed only when packs are present
        // and no load is running. A timeout gives null, as does a dialog of another type, so
        // callers must check the result.
        if (!QTest::qWaitFor([this] { return board->model().packs().has_value() && !board->model().isLoading(); }))
            return nullptr;
        QTest::mouseClick(board->findChild<PmButton*>("BoardNewPack"), Qt::LeftButton);
        auto* sheet = qobject_cast<NewPackSheet*>(dialogs.content());
        if (sheet) {
            // The rig itself puts no dialog layer around the sheet, so it is sized and shown by
            // hand; simulated clicks and visibility checks then work on a laid-out widget.
            sheet->resize(560, 760);
            sheet->show();
        }
        return sheet;
    }

    // Call this only after a create has reached the server: last() on an empty list is invalid.
    // Waiting for the dialog to close first, as the callers do, ensures it.
    QJsonObject lastBody() const
    {
        return rig.server.requests("POST", "/pelmar/companies/co-1/board-packs").last().json().toObject();
    }
};

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data is not a test but supplies
// the rows for the slot of the same name.
class NewPackSheetTest : public QObject {
    Q_OBJECT
private slots:
    // Without planned meetings: no meeting picker, empty fields, and a pack made from the title alone opens at once.
    void withoutPlannedMeetings()
    {
        // A written resolution is passed rather than an empty list, to show that this kind does
        // not count as a planned meeting even with a date after the clock's today.
        PackRig r({sheetMeeting("w-1", "written", "2026-04-01")});
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->meetingMenu());
        QCOMPARE(sheet->titleInput()->text(), QString());
        QVERIFY(!sheet->primaryButton()->isEnabled());
        typeInto(sheet->titleInput(), "   ");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        typeInto(sheet->titleInput(), "  Spring meeting  ");
        QVERIFY(sheet->primaryButton()->isEnabled());
        typeInto(sheet->venueInput(), "   ");
        // Covers the numbering forms that are stripped: "1. ", "2) " and an indented "3." with no
        // space after it. The blank line is dropped, and "2026 budget" keeps its number because
        // neither a dot nor a bracket follows it.
        typeInto(sheet->agendaInput(), "1. Welcome\n\n2) Minutes of the last meeting\n  3.Reports\n2026 budget");
        typeInto(sheet->noteInput(), "  \n ");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        // The whole object is compared, so an unexpected key fails too: the blank note, the date
        // and the meeting link must all be absent, while the venue's spaces go out as typed.
        QCOMPARE(r.lastBody(), QJsonObject({{"title", "Spring meeting"},
                                            {"venue", "   "},
                                            {"agenda", QJsonArray{"Welcome", "Minutes of the last meeting", "Reports",
                                                                  "2026 budget"}}}));
        // The new pack opens in the editor, from the same store as the list.
        QTRY_VERIFY(r.board->editorView());
        QCOMPARE(r.board->model().openPack(), std::optional<QString>("bp-new-1"));
        // The editor view can exist before its pack has loaded, so the pack is waited for
        // separately before its title is read.
        QTRY_VERIFY(r.board->editorView()->editor().pack());
        QCOMPARE(r.board->editorView()->editor().pack()->title, QStringLiteral("Spring meeting"));
        QVERIFY(r.board->editorView()->editor().error().isEmpty());
    }

    // The newest planned meeting is linked at once; choosing another refills title, date and venue; unlinking keeps
    // them but sends no link.
    void linkedMeetings()
    {
        // The older meeting is listed first and lies before the clock's 10 March, so the checks
        // below show that the menu sorts newest first and still offers past meetings.
        PackRig r({sheetMeeting("m-old", "board", "2026-03-01", QString("Boardroom")),
                   sheetMeeting("m-agm", "agm", "2026-11-20", std::nullopt, QString("Accounts; auditors"))});
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet && sheet->meetingMenu());
        QCOMPARE(sheet->meetingMenu()->itemData(0).toString(), QStringLiteral("m-agm"));
        // Two meetings plus the entry for no link.
        QCOMPARE(sheet->meetingMenu()->count(), 3);
        QCOMPARE(sheet->meetingMenu()->itemText(2), QStringLiteral("Not linked to a planned meeting"));
        QCOMPARE(sheet->titleInput()->text(), QString::fromUtf8("Annual General Meeting \u2014 20 Nov 2026"));
        QVERIFY(!sheet->agendaField()->isVisibleTo(sheet)); // the AGM brings its own business
        QCOMPARE(sheet->whenBox()->dayBox()->shownText(), QStringLiteral("20 Nov 2026"));
        // A meeting carries only a date, so the sheet supplies 10:00 as the time.
        QCOMPARE(sheet->whenBox()->timeBox()->shownText(), QStringLiteral("10:00"));

        sheet->meetingMenu()->choose("m-old");
        QCOMPARE(sheet->titleInput()->text(), QString::fromUtf8("Board Meeting \u2014 1 Mar 2026"));
        QCOMPARE(sheet->venueInput()->text(), QStringLiteral("Boardroom"));
        QVERIFY(sheet->agendaField()->isVisibleTo(sheet));
        sheet->meetingMenu()->choose("m-agm");
        QCOMPARE(sheet->venueInput()->text(), QString()); // a meeting without a venue empties it
        sheet->meetingMenu()->choose("");
        QCOMPARE(sheet->titleInput()->text(), QString::fromUtf8("Annual General Meeting \u2014 20 Nov 2026"));
        QVERIFY(sheet->agendaField()->isVisibleTo(sheet));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.lastBody();
        // London is on UTC in November, so 10:00 is sent unchanged.
        QCOMPARE(body.value("meeting_at").toString(), QStringLiteral("2026-11-20T10:00:00Z"));
        QVERIFY(!body.contains("pelmar_meeting_id"));
        QVERIFY(!body.contains("venue"));
        QVERIFY(!body.contains("note"));
    }

    // A linked pack says which meeting it is for; a date the user picks is sent as picked, in the clock's zone
    // (London, an hour ahead of UTC in May).
    void linkedPackSendsItsMeeting()
    {
        PackRig r({sheetMeeting("m-1", "board", "2026-05-04", QString("Online"))});
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet);
        // The sheet starts on the meeting's 4 May; both picks must replace what was filled in,
        // giving 5 May at 14:30, which is 13:30 UTC.
        pickDay(sheet->whenBox()->dayBox(), QDate(2026, 5, 5));
        pickTime(sheet->whenBox()->timeBox(), QStringLiteral("14:30"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.lastBody();
        QCOMPARE(body.value("pelmar_meeting_id").toString(), QStringLiteral("m-1"));
        QCOMPARE(body.value("meeting_at").toString(), QStringLiteral("2026-05-05T13:30:00Z"));
        QCOMPARE(body.value("venue").toString(), QStringLiteral("Online"));
    }

    // Without a linked meeting the pack has no date until one is picked; the calendar opens on the clock's today in
    // the clock's zone, which may be another day than the device's (UTC here), and a time picked alone falls on it.
    void aDateComesFromTheClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("sent");
        QTest::newRow("the device's day") << QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc())
                                          << "Europe/London" << QDate(2026, 3, 10) << "2026-03-10T09:00:00Z";
        // Auckland is 13 hours ahead in March: 23:30 UTC is already 12:30 on the 11th there, and
        // 09:00 on the 11th is 20:00 UTC on the 10th.
        QTest::newRow("a day ahead") << QDateTime(QDate(2026, 3, 10), QTime(23, 30), QTimeZone::utc())
                                     << "Pacific/Auckland" << QDate(2026, 3, 11) << "2026-03-10T20:00:00Z";
        // Los Angeles is 7 hours behind, with summer time already begun: 03:00 UTC is 20:00 on the
        // 9th there, and 09:00 on the 9th is 16:00 UTC.
        QTest::newRow("a day behind") << QDateTime(QDate(2026, 3, 10), QTime(3, 0), QTimeZone::utc())
                                      << "America/Los_Angeles" << QDate(2026, 3, 9) << "2026-03-09T16:00:00Z";
    }
    void aDateComesFromTheClock()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, zone);
        QFETCH(QDate, today);
        QFETCH(QString, sent);
        PackRig r({});
        // Replaces the time the rig set. It must happen before the sheet opens, though the board
        // already exists.
        r.rig.clock->set(now);
        r.rig.clock->setTimeZone(QTimeZone(zone.toUtf8()));
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet);
        DateTimeBox* when = sheet->whenBox();
        QVERIFY(when->dayBox()->looksEmpty());
        QVERIFY(when->timeBox()->looksEmpty());
        QTest::mouseClick(when->dayBox(), Qt::LeftButton);
        QVERIFY(when->dayBox()->calendar());
        QCOMPARE(when->dayBox()->calendar()->highlighted(), today);
        // Leaves the calendar without choosing a day, so the day shown next can come only from
        // picking the time.
        QTest::keyClick(when->dayBox()->calendar(), Qt::Key_Escape);
        pickTime(when->timeBox(), QStringLiteral("09:00"));
        // The C locale gives English month names whatever the machine's settings.
        QCOMPARE(when->dayBox()->shownText(), QLocale::c().toString(today, QStringLiteral("d MMM yyyy")));
        typeInto(sheet->titleInput(), "Spring meeting");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.lastBody().value("meeting_at").toString(), sent);
    }

    // A refusal keeps the sheet and what was typed; a second press sends again.
    void refusalKeepsTheSheet()
    {
        PackRig r({});
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-packs", Reply::detail(500, "Packs are down."));
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet);
        typeInto(sheet->titleInput(), "Q2");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Packs are down."));
        QCOMPARE(r.dialogs.content(), sheet);
        QCOMPARE(sheet->titleInput()->text(), QStringLiteral("Q2"));
        QVERIFY(!r.board->model().openPack());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/board-packs"), 2);
    }

    // A create that ends after the user opened another dialog leaves that dialog; a tab gone by then is not touched.
    void aLateCreate_data()
    {
        QTest::addColumn<bool>("tabGone");
        QTest::newRow("tab still there") << false;
        QTest::newRow("tab gone") << true;
    }
    void aLateCreate()
    {
        QFETCH(bool, tabGone);
        PackRig r({});
        // The delay leaves time to cancel the sheet, open another dialog and perhaps destroy the
        // tab before the create is answered.
        r.rig.server.script("POST", "/pelmar/companies/co-1/board-packs",
                            Reply::json(QJsonObject{{"pack", QJsonObject{{"id", "bp-late"}, {"title", "Late"},
                                                                         {"status", "draft"}, {"items", QJsonArray()},
                                                                         {"documents", QJsonArray()},
                                                                         {"comments", QJsonArray()}}}})
                                .after(150));
        NewPackSheet* sheet = r.openSheet();
        QVERIFY(sheet);
        typeInto(sheet->titleInput(), "Late");
        // Set up before the click so that the create's reply cannot be missed.
        QSignalSpy finished(&r.rig.services->network(), &QNetworkAccessManager::finished);
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QCOMPARE(sheet->primaryButton()->title(), QString::fromUtf8("Creating\u2026"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        auto* other = new QWidget;
        r.dialogs.open(other);
        if (tabGone)
            r.board.reset();
        QTRY_VERIFY(finished.count() >= 1); // the create's reply; the editor's load of the new pack may follow
        // The spy may count a reply before the code waiting for it has run. Without this step, the
        // final checks could pass before a late handler had its chance to disturb the other
        // dialog.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        // Cancelling the sheet neither withdraws the create nor sends it again.
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/board-packs"), 1);
        if (!tabGone)
            QTRY_COMPARE(r.board->model().openPack(), std::optional<QString>("bp-late"));
        QCOMPARE(r.dialogs.content(), other);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
BOARDLYN_TEST(NewPackSheetTest)
#include "NewPackSheetTest.moc"

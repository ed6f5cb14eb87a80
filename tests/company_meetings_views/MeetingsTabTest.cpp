#include "BoxPicks.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/views/CompanyDocSheet.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/meetings/views/DeskCompanyMeetings.h"
#include "companies/meetings/views/MeetingCard.h"
#include "companies/meetings/views/MeetingSheets.h"
#include "companies/meetings/views/PlanMeetingSheet.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/QuietControls.h"
#include "ui/Segmented.h"
#include "ui/TimeBox.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QTest>
#include <QTimeEdit>
#include <QtTest/qtestspontaneevent.h>

using standin::Reply;

namespace {

// Today on the rig's clock is Thursday 15 January 2026.
QString dayAfterToday(int days)
{
    // This day has to agree with the rig's clock. Negative offsets give past days: -1 is 14
    // January, -40 is 6 December 2025. The ISO text is the form used in the request bodies too.
    return QDate(2026, 1, 15).addDays(days).toString(Qt::ISODate);
}

// Builds one meeting. The id, kind and date replace the same keys in `more`, which brings the
// optional ones such as `notice`, `minutes` or `venue`; a missing `resolutions` becomes an empty
// list.
QJsonObject meetingJson(const char* id, const char* kind, int days, QJsonObject more = {})
{
    more.insert("id", id);
    more.insert("kind", kind);
    more.insert("meeting_date", dayAfterToday(days));
    if (!more.contains("resolutions"))
        more.insert("resolutions", QJsonArray());
    return more;
}

// The app's services against the stand-in, signed in, with one Nigerian company and its meetings.
struct MeetingsRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    // Goes up by one for an announced change. A test that saves once expects exactly 1, whichever
    // sheet is open by then.
    int posted = 0;

    explicit MeetingsRig(const QJsonArray& meetings, const char* country = "NG")
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        standin::setBookCompanies(rig.server, QString(),
                                  QJsonArray{QJsonObject{{"id", "co-1"},
                                                         {"name", "Northwind Trading Ltd"},
                                                         {"standing", QJsonObject{{"status", "good"},
                                                                                  {"reasons", QJsonArray()},
                                                                                  {"missing_facts", QJsonArray()}}},
                                                         {"facts", QJsonObject{{"country", QJsonObject{{"value", country}}}}}}});
        standin::setCompanyExtras(rig.server, "co-1", QJsonObject{{"meetings", meetings}});
        QObject::connect(&rig.services->events(), &AppEvents::posted, [this](const QString& name) {
            if (name == AppEventName::pelmarChanged)
                ++posted;
        });
    }

    // `route` can carry more than the tab: "meetings/agm" also asks for the plan sheet. Pass false
    // for `withRules` when the server has no rule book, or the wait for it would run until the
    // timeout.
    std::unique_ptr<DeskCompanyPage> open(const QString& route = QStringLiteral("meetings"), bool withRules = true)
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", route);
        // Some tests check isVisible() or the keyboard focus inside a sheet, and both need the
        // sheet to sit in a shown window.
        new DeskDialogLayer(page.get(), dialogs); // sheets show over the page, as in the window
        page->resize(1280, 900);
        page->show();
        if (!QTest::qWaitFor([&] { return page->meetings() != nullptr && (!withRules || page->model().jurisdiction()); }))
            qWarning("the meetings tab did not appear with its rule book");
        return page;
    }

    // With no matching request this gives an empty object, so the comparison fails in the usual
    // way; last() must not be called on an empty list.
    QJsonObject lastBody(const char* method, const char* path) const
    {
        const QList<standin::Request> sent = rig.server.requests(method, QString::fromLatin1(path));
        return sent.isEmpty() ? QJsonObject() : sent.last().json().toObject();
    }
};

// The words the user sees in `root`: its text lines and labels.
QStringList shownTexts(QWidget* root)
{
    QStringList out;
    for (KitText* text : root->findChildren<KitText*>()) {
        // Text in hidden parts is dropped, which the check that a line does not show depends on.
        if (text->isVisibleTo(root))
            out.append(text->text());
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root))
            out.append(label->text());
    }
    return out;
}

QStringList cardIds(DeskCompanyMeetings* tab)
{
    QStringList out;
    // Keeps the order of tab->cards(), which has the upcoming meetings first and then the held
    // ones.
    for (MeetingCard* card : tab->cards())
        out << card->meeting().id;
    return out;
}

// Takes ISO text so that a test can use the same dayAfterToday() value for the picking and for the
// expected body.
void pickDate(FutureDateBox* box, const QString& day)
{
    pickDay(box, QDate::fromString(day, Qt::ISODate));
}

} // namespace

// The tests run from the list through planning, notices, minutes and approval to the extracts.
// Each makes its own rig, so a meeting saved in one does not show in the next.
class MeetingsTabTest : public QObject {
    Q_OBJECT
private slots:
    void listsUpcomingByDateThenHeld()
    {
        // The digits in `m5`, `m12` and `m20` are the February days their offsets give: 15 January
        // plus 21 is 5 February, plus 28 the 12th, plus 36 the 20th. They are sent out of order,
        // so the tab has to sort them.
        MeetingsRig r(QJsonArray{meetingJson("m20", "board", 36), meetingJson("h1", "board", -40),
                                 meetingJson("m5", "board", 21), meetingJson("yest", "egm", -1),
                                 meetingJson("m12", "agm", 28), meetingJson("today", "board", 0)});
        auto page = r.open();
        DeskCompanyMeetings* tab = page->meetings();
        QCOMPARE(tab->sectionLabels(), (QStringList{"UPCOMING", "HELD"}));
        // A meeting dated today still counts as upcoming and leads the list. Among the held ones 6
        // December comes before 14 January.
        QCOMPARE(cardIds(tab), (QStringList{"today", "m5", "m12", "m20", "h1", "yest"}));
        // The minutes line follows the same split: today's meeting is not asked for minutes yet,
        // yesterday's is.
        QCOMPARE(tab->card("today")->minutesText(), QStringLiteral("After the meeting"));
        QCOMPARE(tab->card("yest")->minutesText(), QStringLiteral("Not added yet"));
        QVERIFY(tab->card("yest")->button("Add minutes"));
        QVERIFY(!r.dialogs.isOpen()); // no intent, nothing opens
    }

    void onlyHeldOrEmpty()
    {
        {
            MeetingsRig r(QJsonArray{meetingJson("h1", "board", -3)});
            auto page = r.open();
            QCOMPARE(page->meetings()->sectionLabels(), QStringList{"HELD"});
        }
        MeetingsRig r(QJsonArray{});
        // The rule books are emptied before the page opens, so the page has no registry to name
        // and the invitation below speaks of "registry filings" in general.
        r.rig.server.data().insert(QStringLiteral("pelmar.jurisdictions"), QJsonObject{{"jurisdictions", QJsonArray()}});
        auto page = r.open(QStringLiteral("meetings"), false); // no rule book at all
        DeskCompanyMeetings* tab = page->meetings();
        QVERIFY(tab->findChild<QWidget*>("meetingsEmpty"));
        QVERIFY2(shownTexts(tab).contains(
                     "Plan a board meeting or AGM. We draft the notice, track the notice period for general meetings, "
                     "and turn approved minutes into register updates and registry filings."),
                 qPrintable(shownTexts(tab).join('|')));
        QTest::mouseClick(tab->findChild<PmButton*>("planMeeting"), Qt::LeftButton);
        auto* sheet = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // Opened from the button, the sheet starts as a board meeting with date, time and business
        // blank; the AGM intent further down fills in the business. The missing day is what keeps
        // the plan button grey.
        QCOMPARE(sheet->kind(), QStringLiteral("board"));
        QVERIFY(sheet->dateBox()->looksEmpty());
        QVERIFY(sheet->timeBox()->looksEmpty());
        QVERIFY(sheet->businessArea()->text().isEmpty());
        QVERIFY(!sheet->primaryButton()->isEnabled());
    }

    // With no day the grey button, clicked, says at the date what it waits for; a day picked takes the words away.
    void theGreyPlanButtonSaysWhatItWaitsFor()
    {
        MeetingsRig r(QJsonArray{});
        auto page = r.open();
        QTest::mouseClick(page->meetings()->planButton(), Qt::LeftButton);
        auto* sheet = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        PmField* date = fieldHolding(sheet->dateBox());
        QVERIFY(date && !date->hasProblem());
        // The click below is aimed at the button's place on screen, so the sheet has to be shown
        // first.
        QTRY_VERIFY(sheet->primaryButton()->isVisible());
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // hint() gives an optional, and QCOMPARE wants the same type on both sides, hence the
        // wrapped string.
        QCOMPARE(date->hint(), std::optional<QString>("Choose the day of the meeting."));
        QVERIFY(date->hintIsRed());
        // Ten days on is 25 January. Picking it is enough to clear the problem, with no second
        // click on the button.
        pickDate(sheet->dateBox(), dayAfterToday(10));
        QVERIFY(!date->hasProblem());
        QVERIFY(sheet->primaryButton()->isEnabled());
    }

    // A reloaded record keeps the cards of the meetings that stay: a card and the button the keyboard is on survive
    // another meeting's change, a new meeting builds one card, and a section goes with its last meeting.
    void reloadKeepsTheCardsOfMeetingsThatStay()
    {
        // Two upcoming meetings, on 20 and 24 January, and one held on the 12th that the reload
        // will drop.
        MeetingsRig r(
            QJsonArray{meetingJson("m1", "board", 5), meetingJson("m2", "board", 9), meetingJson("h1", "board", -3)});
        auto page = r.open();
        DeskCompanyMeetings* tab = page->meetings();
        QCOMPARE(tab->sectionLabels(), (QStringList{"UPCOMING", "HELD"}));
        // Destroying a card would turn its pointer null, so the comparisons after the reload prove
        // that the very same objects are still in use.
        const QPointer<MeetingCard> m1 = tab->card("m1");
        const QPointer<MeetingCard> m2 = tab->card("m2");
        QVERIFY(m1 && m2);
        // Whichever small button comes first will do; it stands for the place where the keyboard
        // is.
        PmSmallButton* step = m1->findChild<PmSmallButton*>();
        QVERIFY(step);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        step->setFocus(Qt::TabFocusReason);
        QVERIFY(step->hasFocus());

        // `m1` comes back unchanged, `m2` gains a venue, `m3` is new and `h1` is missing.
        standin::setCompanyExtras(r.rig.server, "co-1",
                                  QJsonObject{{"meetings",
                                               QJsonArray{meetingJson("m1", "board", 5),
                                                          meetingJson("m2", "board", 9, {{"venue", "Lagos office"}}),
                                                          meetingJson("m3", "agm", 12)}}});
        await(page->model().load());
        QCOMPARE(page->meetings(), tab);
        QCOMPARE(cardIds(tab), (QStringList{"m1", "m2", "m3"}));
        QCOMPARE(tab->sectionLabels(), QStringList{"UPCOMING"});
        QCOMPARE(tab->card("m1"), m1.data());
        QCOMPARE(tab->card("m2"), m2.data());
        QVERIFY(step->hasFocus());
        // The kept card must also show the change: its line now ends with the venue.
        QVERIFY(m2->findChild<KitText*>("meetingLine")->text().endsWith(QString::fromUtf8(" \u00B7 Lagos office")));
        QVERIFY(m2->findChild<KitText*>("meetingLine")->isVisibleTo(tab));
        // Only the new meeting was built: the tab holds three cards, none of them waiting to go.
        QCOMPARE(tab->findChildren<MeetingCard*>().size(), 3);
        QVERIFY(!tab->planButton()->isHidden());
        // The empty notice can exist while it is hidden, so its visibility is tested and not its
        // presence.
        QVERIFY(!tab->findChild<QWidget*>("meetingsEmpty")->isVisibleTo(tab));
    }

    // The deadline that asks for an AGM opens the plan sheet each time the tab comes on screen.
    void theAgmIntentOpensThePlanSheetEachTime()
    {
        MeetingsRig r(QJsonArray{meetingJson("h1", "board", -3)});
        // The part after the slash is the intent. With the plain "meetings" route no sheet opens,
        // as the first test checks.
        auto page = r.open(QStringLiteral("meetings/agm"));
        QTRY_VERIFY(qobject_cast<PlanMeetingSheet*>(r.dialogs.content()));
        auto* sheet = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
        QCOMPARE(sheet->kind(), QStringLiteral("agm"));
        QCOMPARE(sheet->kindChoice()->selection().toString(), QStringLiteral("agm"));
        QCOMPARE(sheet->businessArea()->text(), QStringLiteral("To receive the financial statements; to re-elect "
                                                               "directors; to appoint auditors and fix their remuneration."));
        // A window restored from the task bar shows the tab again: the half-filled sheet stays as typed.
        sheet->venueInput()->lineEdit()->insert(QStringLiteral("Head office"));
        QShowEvent restored;
        QSpontaneKeyEvent::setSpontaneous(&restored);
        QApplication::sendEvent(page->meetings(), &restored);
        QCOMPARE(r.dialogs.content(), sheet);
        // Shown again by the program while its sheet is still up: the same sheet, once.
        page->hide();
        page->show();
        QCOMPARE(r.dialogs.content(), sheet);
        // The same pointer could still be a sheet that was reset, so the typed venue is read back
        // as well.
        QCOMPARE(sheet->venueInput()->text(), QStringLiteral("Head office"));
        r.dialogs.close();
        // Going to People and back shows the Meetings tab afresh. With the sheet closed in
        // between, the intent is acted on a second time.
        QTest::mouseClick(page->tabButton("people"), Qt::LeftButton);
        QTRY_VERIFY(page->people());
        QVERIFY(!r.dialogs.isOpen());
        QTest::mouseClick(page->tabButton("meetings"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PlanMeetingSheet*>(r.dialogs.content()));
    }

    // Planning an AGM inside its notice period warns but does not stop it; the business typed for the AGM goes with
    // the board meeting it became; the page reloads in place and the new meeting is listed.
    void plansWithTheNoticeWarning()
    {
        MeetingsRig r(QJsonArray{meetingJson("h1", "board", -3)});
        auto page = r.open();
        DeskCompanyMeetings* tab = page->meetings();
        tab->openPlanMeeting(QStringLiteral("agm"));
        auto* sheet = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // 25 January is 10 days away and 21 are needed, so the warning quotes both numbers. The
        // plan button stays enabled all the same.
        pickDate(sheet->dateBox(), dayAfterToday(10));
        QCOMPARE(sheet->warningText(),
                 QString::fromUtf8("General meetings need 21 days' notice (s. 243 CAMA 2020). This date is 10 days away "
                                   "\u2014 unless members agree to short notice, pick a later date."));
        QVERIFY(sheet->findChild<QWidget*>("warningNote")->isVisibleTo(sheet));
        QVERIFY(sheet->primaryButton()->isEnabled());
        sheet->kindChoice()->segment(0)->click(); // Board: no warning, the business stays
        QVERIFY(sheet->warningText().isEmpty());
        QCOMPARE(sheet->venueField()->label(), QStringLiteral("Venue"));
        // For the fourth kind the same field asks how the paper is circulated instead of where
        // people meet, so its label is checked on both sides of the switch.
        sheet->kindChoice()->segment(3)->click();
        QCOMPARE(sheet->venueField()->label(), QStringLiteral("Circulated via"));
        QVERIFY(!sheet->venueField()->hint());
        sheet->kindChoice()->segment(0)->click();
        pickTime(sheet->timeBox(), QStringLiteral("14:30"));
        // Two blanks are not a venue: the body below has no such key.
        QTest::keyClicks(sheet->venueInput()->lineEdit(), "  ");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.lastBody("POST", "/pelmar/companies/co-1/meetings"),
                 (QJsonObject{{"kind", "board"}, {"meeting_date", dayAfterToday(10)}, {"meeting_time", "14:30"},
                              {"business", "To receive the financial statements; to re-elect directors; to appoint "
                                           "auditors and fix their remuneration."}}));
        QCOMPARE(page->meetings(), tab); // taken in place
        QTRY_COMPARE(cardIds(tab), (QStringList{"mt-new-1", "h1"}));
        QCOMPARE(r.posted, 1);
    }

    void aRefusedPlanKeepsTheSheet()
    {
        MeetingsRig r(QJsonArray{});
        auto page = r.open();
        page->meetings()->openPlanMeeting();
        auto* sheet = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
        // A day is all the sheet needs before it can be sent; the venue typed next is there to
        // show that a refusal loses nothing.
        pickDate(sheet->dateBox(), dayAfterToday(3));
        QTest::keyClicks(sheet->venueInput()->lineEdit(), "Boardroom");
        r.rig.server.script("POST", "/pelmar/companies/*/meetings", Reply::detail(409, "A meeting is already planned that day"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("A meeting is already planned that day"));
        // The same sheet object, its text and an enabled button together mean that the user can
        // change the date and send again.
        QCOMPARE(r.dialogs.content(), sheet);
        QCOMPARE(sheet->venueInput()->text(), QStringLiteral("Boardroom"));
        QVERIFY(sheet->primaryButton()->isEnabled());
    }

    // A notice not sent by its last day shows red on a general meeting still to come; it is recorded from the notice.
    void recordsTheNoticeSent()
    {
        // The notice should have gone out by 14 January, one day before the rig's today, for a
        // meeting on the 25th that is still ahead.
        MeetingsRig r(QJsonArray{meetingJson("agm1", "agm", 10, {{"notice_send_by", dayAfterToday(-1)}, {"notice", "NOTICE"}})});
        auto page = r.open();
        MeetingCard* card = page->meetings()->card("agm1");
        QCOMPARE(card->noticeText(), QString::fromUtf8("Send by 14 Jan 2026 \u00B7 1 day overdue"));
        auto* state = card->findChild<KitText*>("noticeState");
        QCOMPARE(state->color(), QColor(0xB9, 0x1C, 0x1C));
        QTest::mouseClick(card->button("View notice"), Qt::LeftButton);
        auto* notice = qobject_cast<CompanyDocSheet*>(r.dialogs.content());
        QVERIFY(notice);
        QVERIFY(shownTexts(notice).contains(QString::fromUtf8("Notice \u2014 Annual general meeting")));
        // This click puts another sheet in the dialog's place, so content() is read again and
        // `notice` is not used after it.
        QTest::mouseClick(notice->findChild<PmButton*>("markNoticeSent"), Qt::LeftButton);
        auto* sheet = qobject_cast<NoticeSentSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // The third choice is sent as "hand", as the body and the card's text below show.
        sheet->channelChoice()->segment(2)->click();
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.lastBody("POST", "/pelmar/meetings/agm1/notice-sent"), (QJsonObject{{"channel", "hand"}}));
        // The card is looked up anew on each try, so the check does not depend on the reload
        // keeping the same widget.
        QTRY_VERIFY(page->meetings()->card("agm1")->noticeText().endsWith(" by hand"));
        card = page->meetings()->card("agm1");
        QTRY_VERIFY(card->button("View notice")->isVisible()); // the redrawn card is laid out
        QTest::mouseClick(card->button("View notice"), Qt::LeftButton);
        QVERIFY(qobject_cast<CompanyDocSheet*>(r.dialogs.content()));
        // Once the sending is recorded the notice can still be read, but the offer to mark it as
        // sent is gone.
        QVERIFY(!r.dialogs.content()->findChild<PmButton*>("markNoticeSent"));
    }

    // The kit's text areas let Tab go: Tab from one reaches the control after it, Shift+Tab from there comes back,
    // and the text holds no tab character.
    void textAreasLetTabGo_data()
    {
        // Both rows run the same steps on different sheets. The value is a plain key that the test
        // turns into the sheet to open.
        QTest::addColumn<QString>("sheet");
        QTest::newRow("plan a meeting") << QStringLiteral("plan");
        QTest::newRow("minutes") << QStringLiteral("minutes");
    }

    void textAreasLetTabGo()
    {
        QFETCH(QString, sheet);
        // Held on 13 January and without minutes, so its card offers "Add minutes". The plan sheet
        // needs nothing from it.
        MeetingsRig r(QJsonArray{meetingJson("b1", "board", -2)});
        auto page = r.open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        PmTextArea* area = nullptr;
        // The control expected next in the tab order, the Cancel button on both sheets.
        QWidget* after = nullptr;
        if (sheet == QLatin1String("plan")) {
            QTest::mouseClick(page->meetings()->findChild<PmButton*>("planMeeting"), Qt::LeftButton);
            auto* plan = qobject_cast<PlanMeetingSheet*>(r.dialogs.content());
            QVERIFY(plan);
            area = plan->businessArea();
            after = plan->cancelButton();
        } else {
            QTest::mouseClick(page->meetings()->card("b1")->button("Add minutes"), Qt::LeftButton);
            auto* minutes = qobject_cast<MinutesTextSheet*>(r.dialogs.content());
            QVERIFY(minutes);
            area = minutes->textArea();
            after = minutes->cancelButton();
        }
        // Keys go to the inner editor, the widget that holds the focus, while the text is read
        // through the PmTextArea around it.
        area->editor()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), area->editor());
        QTest::keyClicks(area->editor(), QStringLiteral("Resolved"));
        QTest::keyClick(area->editor(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift held.
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), area->editor());
        // A Qt text edit left at its defaults would have put a tab character after the word.
        QCOMPARE(area->text(), QStringLiteral("Resolved"));
    }

    void savesMinutesAsTyped()
    {
        MeetingsRig r(QJsonArray{meetingJson("b1", "board", -2)});
        auto page = r.open();
        QTest::mouseClick(page->meetings()->card("b1")->button("Add minutes"), Qt::LeftButton);
        auto* sheet = qobject_cast<MinutesTextSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(shownTexts(sheet).contains(QString::fromUtf8("Minutes \u2014 Board meeting, 13 Jan 2026")));
        QVERIFY(!sheet->primaryButton()->isEnabled());
        // Blanks and a line break alone do not count as minutes, so the button must stay grey
        // after them.
        QTest::keyClicks(sheet->textArea()->editor(), "  ");
        QTest::keyClick(sheet->textArea()->editor(), Qt::Key_Return);
        QTest::keyClicks(sheet->textArea()->editor(), " ");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        // The field is emptied and begun again with a line break, so that the real text has white
        // space at both ends.
        sheet->textArea()->editor()->selectAll();
        QTest::keyClick(sheet->textArea()->editor(), Qt::Key_Delete);
        QTest::keyClick(sheet->textArea()->editor(), Qt::Key_Return);
        QTest::keyClicks(sheet->textArea()->editor(), "Present: all.");
        QTest::keyClick(sheet->textArea()->editor(), Qt::Key_Return);
        QTest::keyClicks(sheet->textArea()->editor(), "RESOLVED that the accounts be approved.  ");
        // The leading line break and the two trailing spaces belong to the expected text: minutes
        // are sent unchanged, while a chair's name is trimmed.
        const QString minutes = "\nPresent: all.\nRESOLVED that the accounts be approved.  ";
        QCOMPARE(sheet->textArea()->text(), minutes);
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.lastBody("POST", "/pelmar/meetings/b1/minutes"), (QJsonObject{{"minutes", minutes}}));
        QTRY_COMPARE(page->meetings()->card("b1")->minutesText(), QString::fromUtf8("Drafted \u2014 awaiting approval"));
        MeetingCard* card = page->meetings()->card("b1");
        // The buttons follow the state of the minutes: Edit and Approve come with a draft, and
        // Read takes over once it is approved.
        QVERIFY(card->button("Edit") && card->button("Approve"));
        QTRY_VERIFY(card->button("Edit")->isVisible()); // the redrawn card is laid out
        QTest::mouseClick(card->button("Edit"), Qt::LeftButton);
        auto* again = qobject_cast<MinutesTextSheet*>(r.dialogs.content());
        QVERIFY(again);
        // The text comes back from the reloaded record, so this shows that the white space
        // survived the whole round trip.
        QCOMPARE(again->textArea()->text(), minutes);
    }

    // A step's button pressed from the keyboard opens its sheet; once it is saved and the changed meeting comes
    // back, the focus is still on that button, the same widget, and the card shows the change.
    void theButtonPressedKeepsTheFocusThroughTheChange_data()
    {
        // The rows take different paths: Edit saves from the first sheet, while View notice leads
        // to a second sheet before anything is sent.
        QTest::addColumn<QString>("button");
        QTest::newRow("Edit minutes") << "Edit";
        QTest::newRow("View notice, then Mark as sent") << "View notice";
    }
    void theButtonPressedKeepsTheFocusThroughTheChange()
    {
        QFETCH(QString, button);
        // Drafted minutes give the card its Edit button, and a notice to be sent by 6 January
        // gives it View notice, so one meeting serves both rows.
        MeetingsRig r(QJsonArray{
            meetingJson("b1", "board", -2,
                        {{"notice", "NOTICE"}, {"notice_send_by", dayAfterToday(-9)}, {"minutes", "Present: all."}})});
        auto page = r.open();
        MeetingCard* card = page->meetings()->card("b1");
        QVERIFY(card);
        // Kept for comparison, as the test asks whether the notice line changed and not for its
        // exact new words.
        const QString noticeBefore = card->noticeText();
        QApplication::setActiveWindow(page.get());
        QTRY_VERIFY(page->isActiveWindow());
        QPointer<PmSmallButton> pressed = card->button(button);
        QVERIFY(pressed);
        QTRY_VERIFY(pressed->isVisible());
        pressed->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(pressed->hasFocus());
        // Space goes through the button's own key handling, which a mouse click would pass by.
        QTest::keyClick(pressed, Qt::Key_Space);

        if (button == QLatin1String("Edit")) {
            auto* sheet = qobject_cast<MinutesTextSheet*>(r.dialogs.content());
            QVERIFY(sheet);
            QTest::keyClicks(sheet->textArea()->editor(), " Apologies: none.");
            QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
            QTRY_VERIFY(!r.dialogs.isOpen());
            // `minutes` is optional, so a missing value reads as empty. contains() is enough
            // because the typed words may land before or after the old text. The card pointer from
            // before the save is used on purpose, as the card must be kept.
            QTRY_VERIFY(card->meeting().minutes.value_or(QString()).contains(QStringLiteral("Apologies: none.")));
        } else {
            auto* notice = qobject_cast<CompanyDocSheet*>(r.dialogs.content());
            QVERIFY(notice);
            QTest::mouseClick(notice->findChild<PmButton*>("markNoticeSent"), Qt::LeftButton);
            auto* sheet = qobject_cast<NoticeSentSheet*>(r.dialogs.content());
            QVERIFY(sheet);
            QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
            QTRY_VERIFY(!r.dialogs.isOpen());
            QTRY_VERIFY(card->noticeText() != noticeBefore);
        }
        QCOMPARE(page->meetings()->card("b1"), card);
        QVERIFY(pressed);
        // Asking by title must give the object that was pressed, not a new button with the same
        // words.
        QCOMPARE(card->button(button), pressed.data());
        QVERIFY(pressed->isVisible());
        QCOMPARE(QApplication::focusWidget(), pressed.data());
    }

    // The preview's changes start ticked; only the ticked ones are sent, with the fields they came with.
    void approvesWithTheTickedEffects()
    {
        MeetingsRig r(QJsonArray{meetingJson("b1", "board", -2, {{"minutes", "RESOLVED a\nRESOLVED b"}})});
        auto page = r.open();
        // The three effects carry different fields, so a body put together from one fixed set of
        // fields would not match them.
        const QJsonArray effects{QJsonObject{{"effect", "appoint"}, {"role", "director"}, {"name", "Ada"}, {"label", "Appoint Ada as director"}},
                                 QJsonObject{{"effect", "cease"}, {"name", "Bo"}, {"label", "Bo leaves"}},
                                 QJsonObject{{"effect", "address"}, {"detail", "1 Marina"}, {"effective", "2026-02-01"}, {"resolution", 1}, {"label", "New address"}}};
        // The preview is held back for 100 ms, which leaves time to look at the sheet while it is
        // still reading.
        r.rig.server.script("POST", "/pelmar/meetings/*/approval-preview",
                            Reply::json(QJsonObject{{"resolutions", QJsonArray{"RESOLVED a", "RESOLVED b"}}, {"effects", effects}}).after(100));
        QTest::mouseClick(page->meetings()->card("b1")->button("Approve"), Qt::LeftButton);
        auto* sheet = qobject_cast<ApproveMinutesSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // Typed with blanks at both ends; the body must hold "Jane Chair".
        QTest::keyClicks(sheet->byInput()->lineEdit(), "  Jane Chair ");
        QVERIFY(sheet->reading());
        QVERIFY(!sheet->primaryButton()->isEnabled()); // a name, but the preview is still being read
        QTRY_VERIFY(!sheet->reading());
        QVERIFY(sheet->primaryButton()->isEnabled());
        QCOMPARE(sheet->effectRows().size(), 3);
        for (EffectRow* row : sheet->effectRows())
            QVERIFY(row->ticked());
        QTRY_VERIFY(shownTexts(sheet).contains("2 resolutions found"));
        // The row that sets the last AGM date appears for an AGM, as the next test shows, and this
        // is a board meeting.
        QVERIFY(!sheet->agmRow());
        // Takes the tick from the second change, which leaves those at 0 and 2 to be sent.
        QTest::mouseClick(sheet->effectRows().at(1), Qt::LeftButton);
        QVERIFY(!sheet->effectRows().at(1)->ticked());
        // Refusing the first attempt shows that the ticks outlive an error and that the second try
        // sends the same body.
        r.rig.server.script("POST", "/pelmar/meetings/*/approve", Reply::detail(422, "The chair must be a director"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("The chair must be a director"));
        QVERIFY(!sheet->effectRows().at(1)->ticked());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QList<standin::Request> sent = r.rig.server.requests("POST", "/pelmar/meetings/b1/approve");
        QCOMPARE(sent.size(), 2);
        // Ticked effects go back as the very objects the preview gave, with `label` and the
        // `resolution` number included. The resolutions go along in full.
        const QJsonObject expected{{"approved_by", "Jane Chair"},
                                   {"resolutions", QJsonArray{"RESOLVED a", "RESOLVED b"}},
                                   {"effects", QJsonArray{effects.at(0), effects.at(2)}}};
        QCOMPARE(sent.at(0).json().toObject(), expected);
        QCOMPARE(sent.at(1).json().toObject(), expected);
        // The rest of the line holds the approval day, so the beginning alone is compared.
        QTRY_VERIFY(page->meetings()->card("b1")->minutesText().startsWith("Approved "));
    }

    void approvesAnAgmWithoutEffects()
    {
        MeetingsRig r(QJsonArray{meetingJson("a1", "agm", -2, {{"minutes", "Nothing resolved."}})});
        auto page = r.open();
        QTest::mouseClick(page->meetings()->card("a1")->button("Approve"), Qt::LeftButton);
        auto* sheet = qobject_cast<ApproveMinutesSheet*>(r.dialogs.content());
        QTRY_VERIFY(!sheet->reading());
        QTRY_VERIFY(shownTexts(sheet).contains("No resolutions found"));
        // The AGM date follows from the meeting itself and not from a resolution: held two days
        // ago, it was on 13 January. The row is ticked and disabled, so the click below cannot
        // take the tick away.
        QVERIFY(sheet->agmRow());
        QCOMPARE(sheet->agmRow()->label(), QStringLiteral("Set the last AGM date to 13 Jan 2026"));
        QVERIFY(!sheet->agmRow()->isEnabled());
        QTest::mouseClick(sheet->agmRow(), Qt::LeftButton);
        QVERIFY(sheet->agmRow()->ticked());
        // Setting the AGM date is a change to the record, so the line that says there is none must
        // not show.
        QVERIFY(!shownTexts(sheet).contains(QString::fromUtf8("Nothing on the record \u2014 the resolutions are kept with the minutes.")));
        // Blanks do not count as a name, and they are trimmed off "Chair" when it is sent.
        QTest::keyClicks(sheet->byInput()->lineEdit(), " \t ");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->byInput()->lineEdit(), "Chair");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        // A preview that was read and found nothing sends both lists, empty. A failed preview, in
        // the next test, leaves the two keys out.
        QCOMPARE(r.lastBody("POST", "/pelmar/meetings/a1/approve"),
                 (QJsonObject{{"approved_by", "Chair"}, {"resolutions", QJsonArray()}, {"effects", QJsonArray()}}));
    }

    void aFailedPreviewStillApproves()
    {
        MeetingsRig r(QJsonArray{meetingJson("b1", "board", -2, {{"minutes", "RESOLVED a"}})});
        auto page = r.open();
        r.rig.server.script("POST", "/pelmar/meetings/*/approval-preview", Reply::detail(503, "Busy"));
        QTest::mouseClick(page->meetings()->card("b1")->button("Approve"), Qt::LeftButton);
        auto* sheet = qobject_cast<ApproveMinutesSheet*>(r.dialogs.content());
        QTRY_VERIFY(sheet->readFailed());
        QVERIFY(sheet->findChild<QWidget*>("warningNote")->isVisibleTo(sheet));
        QVERIFY(!sheet->findChild<QWidget*>("approvalPreview"));
        QTest::keyClicks(sheet->byInput()->lineEdit(), "Chair");
        // A name is enough here, since the approval does not wait for a preview that failed.
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        // Leaving out `resolutions` and `effects` keeps "could not be read" apart from "read and
        // empty".
        QCOMPARE(r.lastBody("POST", "/pelmar/meetings/b1/approve"), (QJsonObject{{"approved_by", "Chair"}}));
    }

    // A sheet the user opened while an earlier save was on its way stays open when that save succeeds.
    void aLateSuccessClosesOnlyItsOwnSheet()
    {
        MeetingsRig r(QJsonArray{meetingJson("b1", "board", -2), meetingJson("b2", "board", -5)});
        auto page = r.open();
        // The 150 ms leave time to cancel the first sheet and open another before the save is
        // answered.
        r.rig.server.script("POST", "/pelmar/meetings/*/minutes", Reply::json(QJsonObject{}).after(150));
        QTest::mouseClick(page->meetings()->card("b1")->button("Add minutes"), Qt::LeftButton);
        auto* first = qobject_cast<MinutesTextSheet*>(r.dialogs.content());
        QTest::keyClicks(first->textArea()->editor(), "Minutes one");
        QTest::mouseClick(first->primaryButton(), Qt::LeftButton);
        // Cancel closes the sheet but does not call back the request already sent. `first` is not
        // used after this.
        QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
        page->meetings()->openPlanMeeting();
        QWidget* later = r.dialogs.content();
        // The save is announced even though the sheet that sent it has gone.
        QTRY_COMPARE(r.posted, 1);
        // The comparison has to come after the replies are through; made earlier, it would hold
        // before the late success had a chance to close the newer sheet.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.dialogs.content(), later);
    }

    // Certified extracts are offered once the minutes are approved, one per resolution, each asking for its own.
    void certifiedExtracts()
    {
        // `d1` has minutes without an approval and `a1` has both. Resolutions alone bring the box,
        // and the approval brings the links.
        MeetingsRig r(QJsonArray{
            meetingJson("d1", "board", -5, {{"minutes", "x"}, {"resolutions", QJsonArray{"R1", "R2", "R3"}}}),
            meetingJson("a1", "board", -9, {{"minutes", "x"}, {"minutes_approved_at", "2026-01-10"}, {"approved_by", "Jane"},
                                            {"resolutions", QJsonArray{"RESOLVED one", "RESOLVED two", "RESOLVED three"}}})});
        auto page = r.open();
        QVERIFY(page->meetings()->card("d1")->findChild<QWidget*>("resolutionsBox"));
        QVERIFY(page->meetings()->card("d1")->extractLinks().isEmpty());
        MeetingCard* card = page->meetings()->card("a1");
        QCOMPARE(card->minutesText(), QStringLiteral("Approved 10 Jan 2026 by Jane"));
        QVERIFY(card->button("Read") && !card->button("Approve"));
        QCOMPARE(card->extractLinks().size(), 3);
        // The third link asks for n = 2, so the number counts from zero.
        QTest::mouseClick(card->extractLinks().at(2), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<CompanyDocSheet*>(r.dialogs.content()));
        QCOMPARE(r.rig.server.requests("GET", "/pelmar/meetings/a1/extract").last().query().queryItemValue("n"),
                 QStringLiteral("2"));
        // 6 January is nine days before the rig's today, the day of the meeting; the approval on
        // the 10th does not enter the title.
        QVERIFY(shownTexts(r.dialogs.content()).contains(QString::fromUtf8("Extract of resolution \u2014 6 Jan 2026")));
        // A slow extract does not replace a dialog the user opened meanwhile.
        r.dialogs.close();
        r.rig.server.script("GET", "/pelmar/meetings/*/extract", Reply::json(QJsonObject{{"extract", "late"}}).after(150));
        int lateSent = 0;
        // An extract that arrives too late leaves nothing on screen to wait for, so the server's
        // own signal tells when its reply has gone out.
        QObject::connect(&r.rig.server, &standin::StandIn::replySent, [&](const standin::Request& request, int) {
            if (request.path().endsWith("/extract"))
                ++lateSent;
        });
        QTest::mouseClick(card->extractLinks().at(0), Qt::LeftButton);
        page->meetings()->openPlanMeeting();
        QWidget* newer = r.dialogs.content();
        QTRY_COMPARE(lateSent, 1);
        // The dialog is compared after the reply was sent, the replies were handled and the posted
        // events ran, so that a replacement would have shown by then.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QCOMPARE(r.dialogs.content(), newer);
    }
};

BOARDLYN_TEST(MeetingsTabTest)
#include "MeetingsTabTest.moc"

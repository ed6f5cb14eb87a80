/*
 * Drives the invite dialog with simulated clicks and keys, and checks both what the user reads and
 * what is sent to the service. An InviteRig gives a test its own server holding a sharing state
 * written as JSON, a store that has loaded that state, and the dialog open over a window. A click
 * or a menu choice becomes a request, and the reply then updates the store and the dialog, so
 * results that depend on a reply are awaited with the QTRY macros. The invited sentence is a
 * static function and is tested without a rig.
 */
#include "NetFixture.h"
#include "routes/Routes.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/MeetingPeopleStore.h"
#include "sharing/views/MeetingInviteDialog.h"
#include "sharing/views/ShareControls.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/PmButton.h"
#include "ui/PlainPress.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <cmath>

using standin::Reply;
using namespace std::chrono_literals;

namespace {
QJsonObject mateJson(const QString& user, const QString& name, const QString& access = QStringLiteral("edit"))
{
    return QJsonObject{{"user_id", user}, {"name", name}, {"email", user + "@x.test"}, {"team_access", access}};
}

// The owner is the user at the screen and is not part of people. That is why the name lists
// expected below begin with Dana Demo even when the meeting is shared with nobody.
QJsonObject meetingJson(const QJsonArray& people, const QJsonArray& mates)
{
    return QJsonObject{{"access", "owner"},
                       {"owner", QJsonObject{{"user_id", "u-you"}, {"name", "Dana Demo"}, {"you", true}}},
                       {"people", people},
                       {"teammates", mates}};
}

// Members are built from top to bottom and destroyed in reverse. The store takes f.minutes, so f
// has to stay above it. The dialog is watched through a QPointer, which turns null if the dialog
// is deleted.
struct InviteRig {
    NetFixture f;
    MeetingPeopleStore store{*f.minutes, {10s, 10s}};
    DeskDialogs dialogs;
    QWidget window;
    QPointer<MeetingInviteDialog> dialog;
    explicit InviteRig(const QJsonObject& sharing)
    {
        standin::installSharingRoutes(f.server);
        // The id contains a space, which has to be escaped on its way into a path: the requests
        // checked below go to /history/m%201/people. The state is set before the store opens the
        // meeting, so the first load already finds it.
        standin::setMeetingSharing(f.server, QStringLiteral("m 1"), sharing);
        store.open(QStringLiteral("m 1"));
        QTRY_VERIFY(store.data().has_value());
        window.resize(900, 1000);
        new DeskDialogLayer(&window, dialogs);
        window.show();
        // Created only once the store has data, so the rows can be read as soon as the constructor
        // is done.
        dialog = new MeetingInviteDialog(store, *f.minutes);
        dialogs.open(dialog);
        QTRY_VERIFY(dialog->isVisible());
    }
    // The question shown over the invite dialog, if any.
    ConfirmDialog* question() const { return qobject_cast<ConfirmDialog*>(dialogs.content()); }
    // Triggers the entry directly, without opening the menu on screen. The index leaves out the
    // owner: 0 is Ann Lee, although peopleNames() lists her second. An entry that is not in the
    // menu triggers nothing, which shows up only in the checks that follow the call.
    void chooseFromMenu(int person, const QString& entry)
    {
        for (QAction* action : dialog->accessMenu(person)->menu()->actions())
            if (action->text() == entry)
                action->trigger();
    }
};
} // namespace

// Qt Test calls the slot ending in _data first, then runs the slot of the same name once per row,
// with QFETCH reading the columns by name. A new row needs its values in the order in which the
// columns were added.
class InviteDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ending follows the number of names: "them" for one, "them both" for two, "them all" for
    // three. The names are joined by "and" throughout, without commas.
    void sentence_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("one") << QStringList{"Ann"} << "Invited Ann. We emailed them.";
        QTest::newRow("two") << QStringList{"Ann", "Bob"} << "Invited Ann and Bob. We emailed them both.";
        QTest::newRow("three") << QStringList{"Ann", "Bob", "Cat"} << "Invited Ann and Bob and Cat. We emailed them all.";
    }
    void sentence()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, sentence);
        QCOMPARE(MeetingInviteDialog::invitedSentence(names), sentence);
    }

    // Ticking shows the access choice, the note and Send; the ids go in tick order, the sentence in list order; the
    // reply's people show at once, in the page's store too.
    void invitingTwoInTickOrder()
    {
        InviteRig rig(meetingJson({}, QJsonArray{mateJson("u-ann", "Ann Lee"), mateJson("u-bob", "Bob Stone", "view")}));
        MeetingInviteDialog& d = *rig.dialog;
        QCOMPARE(d.teammateNames(), (QStringList{"Ann Lee", "Bob Stone"}));
        QCOMPARE(d.peopleHeading(), QStringLiteral("People with access"));
        QVERIFY(d.sendButton()->isHidden());
        QCOMPARE(d.closeButtonOfFoot()->title(), QStringLiteral("Done"));
        // Bob's row is clicked before Ann's, so tick order is the reverse of list order and the
        // two can be told apart: the request carries u-bob first, while the sentence names Ann
        // first.
        QTest::mouseClick(d.teammateRow(1), Qt::LeftButton);
        QTest::mouseClick(d.teammateRow(0), Qt::LeftButton);
        QCOMPARE(d.picked(), (QStringList{"u-bob", "u-ann"}));
        QVERIFY(d.sendButton()->isVisible());
        QVERIFY(d.noteBox()->isVisible());
        QCOMPARE(d.closeButtonOfFoot()->title(), QStringLiteral("Cancel"));
        // The second segment stands for "view", as the request body below shows. One access level
        // goes out for both people, even though Ann's team access is "edit".
        QTest::mouseClick(d.accessChoice()->segment(1), Qt::LeftButton);
        // A note of nothing but blanks and line breaks is sent as an empty one.
        d.noteBox()->setText(QStringLiteral("  \n  "));

        QTest::mouseClick(d.sendButton(), Qt::LeftButton);
        QTRY_COMPARE(d.sentText(), QStringLiteral("Invited Ann and Bob. We emailed them both."));
        const QJsonObject body = rig.f.server.requests("POST", "/history/*/people").last().json().toObject();
        // The whole body is compared, so a missing key or an additional one fails the test as
        // well.
        QCOMPARE(body, (QJsonObject{{"userIds", QJsonArray{"u-bob", "u-ann"}}, {"access", "view"}, {"note", ""}}));
        QCOMPARE(rig.f.server.requests("POST", "/history/*/people").last().target, QByteArray("/history/m%201/people"));
        QVERIFY(d.picked().isEmpty());
        QVERIFY(d.sendButton()->isHidden());
        // The new people are listed in the order the ids were sent, after the owner. The heading
        // counts the owner too, hence 3, whereas the store's people holds just the two who were
        // invited. With the owner alone the heading has no number.
        QCOMPARE(d.peopleNames(), (QStringList{"Dana Demo", "Bob Stone", "Ann Lee"}));
        QCOMPARE(d.peopleHeading(), QStringLiteral("People with access \u00B7 3"));
        QCOMPARE(rig.store.data()->people.size(), 2);
        QVERIFY(rig.store.isShared());
    }

    // The note starts two lines tall and grows with what is typed up to four, then scrolls; it shrinks back.
    void noteGrowsFromTwoToFourLines()
    {
        InviteRig rig(meetingJson({}, QJsonArray{mateJson("u-ann", "Ann Lee")}));
        MeetingInviteDialog& d = *rig.dialog;
        QTest::mouseClick(d.teammateRow(0), Qt::LeftButton);
        ShareTextBox* note = d.noteBox();
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->editor()->font().pixelSize(), Fonts::figtree(15).pixelSize());
        // Taken while the note is empty, as the measure for the growth checked below and for the
        // height it must return to.
        const int two = note->height();
        QCOMPARE(note->shownLines(), 2);
        QTest::keyClicks(note->editor(), QStringLiteral("one"));
        for (const char* line : {"two", "three", "four"}) {
            QTest::keyClick(note->editor(), Qt::Key_Return);
            QTest::keyClicks(note->editor(), QString::fromLatin1(line));
        }
        QTRY_COMPARE(note->shownLines(), 4);
        const int four = note->height();
        QVERIFY(four > two);
        const qreal line = QFontMetricsF(note->editor()->font()).lineSpacing();
        // Going from two lines to four must add two line spacings. The widget's height is a whole
        // number of pixels and the spacing may be a fraction, so one pixel of difference is
        // allowed: a spacing of 18.4 asks for 36.8, and 36 or 37 both pass.
        QVERIFY(std::abs((four - two) - 2 * line) <= 1);
        QTest::keyClick(note->editor(), Qt::Key_Return);
        QTest::keyClicks(note->editor(), QStringLiteral("five"));
        QCOMPARE(note->shownLines(), 4);
        QCOMPARE(note->height(), four);
        note->setText(QString());
        QCOMPARE(note->shownLines(), 2);
        QCOMPARE(note->height(), two);
    }

    // Changing access applies the reply; removing asks first and only then sends; a refusal shows its words and keeps
    // the row.
    void changingAndRemovingAccess()
    {
        // The slash in the share id must be escaped, or it would split the id into two path
        // segments. The request checked below ends in s%2F1.
        const QJsonObject ann{{"share_id", "s/1"}, {"user_id", "u-ann"}, {"name", "Ann Lee"},
                              {"email", "a@x.test"}, {"access", "edit"},  {"you", false}};
        InviteRig rig(meetingJson(QJsonArray{ann}, {}));
        MeetingInviteDialog& d = *rig.dialog;
        // With no teammates left to invite, the text depends on whether the meeting is shared.
        // Here Ann has access; once she is removed, the end of this test expects the advice to
        // build a team first.
        QCOMPARE(d.emptyTeamText(), QStringLiteral("Everyone on your team already has access."));
        QCOMPARE(d.accessMenu(0)->text(), QStringLiteral("Can edit"));
        QCOMPARE(d.accessMenu(0)->accessibleName(), QStringLiteral("Access for Ann Lee"));

        rig.chooseFromMenu(0, QStringLiteral("Can view"));
        QTRY_COMPARE(d.accessMenu(0)->text(), QStringLiteral("Can view"));
        QCOMPARE(rig.f.server.last().target, QByteArray("/history/m%201/people/s%2F1"));

        // Asked over the invite dialog, which comes back with the answer; Cancel sends nothing.
        rig.chooseFromMenu(0, QStringLiteral("Remove access"));
        QTRY_VERIFY(rig.question());
        QCOMPARE(rig.question()->titleLabel()->text(), QStringLiteral("Remove Ann Lee\u2019s access to this meeting?"));
        // The question takes the dialog's place in the layer, so the dialog is hidden rather than
        // closed, and the same object is expected back after the answer.
        QVERIFY(!d.isVisible());
        QTest::mouseClick(rig.question()->cancelButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.dialogs.content(), static_cast<QWidget*>(rig.dialog.data()));
        QTRY_VERIFY(d.isVisible());
        QCOMPARE(d.peopleNames(), (QStringList{"Dana Demo", "Ann Lee"}));
        // The one PATCH is the earlier change to "Can view"; the cancelled removal has added none.
        QCOMPARE(rig.f.server.count("PATCH", "/history/*/people/*"), 1);

        // The scripted refusal answers the next PATCH only. The removal tried again further down
        // gets the ordinary reply and succeeds.
        rig.f.server.script("PATCH", "/history/*/people/*", Reply::detail(403, QStringLiteral("Not yours to change.")));
        rig.chooseFromMenu(0, QStringLiteral("Remove access"));
        QTRY_VERIFY(rig.question());
        QTest::mouseClick(rig.question()->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(d.errorText(), QStringLiteral("Not yours to change."));
        QCOMPARE(rig.dialogs.content(), static_cast<QWidget*>(rig.dialog.data()));
        QCOMPARE(d.peopleNames(), (QStringList{"Dana Demo", "Ann Lee"}));

        rig.chooseFromMenu(0, QStringLiteral("Remove access"));
        QTRY_VERIFY(rig.question());
        QTest::mouseClick(rig.question()->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(d.peopleNames(), QStringList{"Dana Demo"});
        QVERIFY(d.errorText().isEmpty());
        QCOMPARE(d.peopleHeading(), QStringLiteral("People with access"));
        QCOMPARE(d.emptyTeamText(), QStringLiteral("Invite people to your team in Profile \u2192 Team first."));
        // A removal is a PATCH with the access "remove", sent to the same path as a change of
        // level.
        QCOMPARE(rig.f.server.requests("PATCH", "/history/*/people/*").last().json().toObject(),
                 (QJsonObject{{"access", "remove"}}));
    }

    void focusSurvivesAnUpdate_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("people");
        QTest::newRow("a teammate ticked from the keyboard") << "tick"
                                                             << "Cat Moss" << QStringList{"Dana Demo", "Ann Lee"};
        QTest::newRow("a poll brings a new person")
            << "poll"
            << "Access for Ann Lee" << QStringList{"Dana Demo", "Ann Lee", "Bob Stone"};
    }
    // The keyboard's place stays where it was when the dialog follows a change: a tick or a poll's new people.
    void focusSurvivesAnUpdate()
    {
        QFETCH(QString, change);
        const auto person = [](const QString& share, const QString& user, const QString& name) {
            return QJsonObject{{"share_id", share},         {"user_id", user},  {"name", name},
                               {"email", user + "@x.test"}, {"access", "edit"}, {"you", false}};
        };
        const QJsonArray mates{mateJson("u-bob", "Bob Stone"), mateJson("u-cat", "Cat Moss")};
        InviteRig rig(meetingJson(QJsonArray{person("s1", "u-ann", "Ann Lee")}, mates));
        MeetingInviteDialog& d = *rig.dialog;
        // Without an active window QApplication::focusWidget() is null, so the focus checks would
        // have nothing to compare.
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        QWidget* target = change == "tick" ? static_cast<QWidget*>(d.teammateRow(1)) : d.accessMenu(0);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (change == "tick") {
            QTest::keyClick(target, Qt::Key_Space);
            QCOMPARE(d.picked(), QStringList{"u-cat"});
        } else {
            // Bob moves from the teammates to the people, and mates.at(1), Cat, is the only
            // teammate left. The state is decoded and applied to the store directly, so no request
            // or timer is needed to play the poll.
            const QJsonObject later
                = meetingJson(QJsonArray{person("s1", "u-ann", "Ann Lee"), person("s2", "u-bob", "Bob Stone")},
                              QJsonArray{mates.at(1)});
            rig.store.apply(MinutesAPI::decodeReply<MeetingPeopleData>(QJsonDocument(later).toJson()));
        }
        QTEST(d.peopleNames(), "people");
        QVERIFY(QApplication::focusWidget());
        // Compared by accessible name and not by pointer, so the check also holds if the update
        // replaces the focused widget with a new one for the same person.
        QTEST(QApplication::focusWidget()->accessibleName(), "focused");
    }

    void refusedInvitation_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the service's words") << "Ann has left the team." << "Ann has left the team.";
        QTest::newRow("no words") << "" << "Something went wrong. Try again.";
    }
    // A refused invitation says so under the form (in general words when the service gives none) and keeps the ticks
    // and the note; sending again clears it and goes through.
    void refusedInvitation()
    {
        QFETCH(QString, detail);
        InviteRig rig(meetingJson({}, QJsonArray{mateJson("u-ann", "Ann Lee")}));
        MeetingInviteDialog& d = *rig.dialog;
        QTest::mouseClick(d.teammateRow(0), Qt::LeftButton);
        d.noteBox()->setText(QStringLiteral("Please read the papers"));
        rig.f.server.script("POST", "/history/*/people", Reply::detail(409, detail));
        QTest::mouseClick(d.sendButton(), Qt::LeftButton);
        // Read without a wait: the dialog must be busy as soon as the click is handled, before the
        // refusal is processed.
        QVERIFY(d.isBusy());
        QCOMPARE(d.sendButton()->title(), QStringLiteral("Sending\u2026"));
        QTRY_VERIFY(!d.isBusy());
        QTEST(d.errorText(), "shown");
        QCOMPARE(d.sendButton()->title(), QStringLiteral("Send invite"));
        QVERIFY(d.sendButton()->isEnabled());
        QCOMPARE(d.picked(), QStringList{"u-ann"});
        QCOMPARE(d.noteBox()->text(), QStringLiteral("Please read the papers"));
        QVERIFY(d.sentText().isEmpty());

        // The refusal was scripted for one request, so this POST is accepted. The old error must
        // go at the click itself and must not return with the reply, which is why it is checked
        // twice.
        QTest::mouseClick(d.sendButton(), Qt::LeftButton);
        QVERIFY(d.errorText().isEmpty());
        QTRY_COMPARE(d.sentText(), QStringLiteral("Invited Ann. We emailed them."));
        QVERIFY(d.errorText().isEmpty());
        QCOMPARE(d.peopleNames(), (QStringList{"Dana Demo", "Ann Lee"}));
    }
};
// The class uses Q_OBJECT inside a .cpp file, so the .moc file has to be included here, after the
// class; without it the meta-object code is not built in and the test does not link.
BOARDLYN_TEST(InviteDialogTest)
#include "InviteDialogTest.moc"

/*
 * Drives the views for assigned actions and shared meetings with real clicks and key presses,
 * against stores fed by a test server. Data goes from the server's list through a store into the
 * view; a tick or a sent note goes back as a POST, and the reload that follows updates the rows.
 * Because those steps run through the event loop, results are mostly waited for rather than read
 * at once. A fake clock with 2026-01-15 as today keeps the day labels and overdue marks steady.
 */
#include "NetFixture.h"
#include "routes/Routes.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "sharing/AssignedStore.h"
#include "sharing/SharedMeetingsStore.h"
#include "sharing/SharingText.h"
#include "sharing/views/AssignedDialog.h"
#include "sharing/views/AssignedToYou.h"
#include "sharing/views/ShareControls.h"
#include "sharing/views/SharedMeetingsList.h"
#include "team/DeskTeam.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

using standin::Reply;

namespace {
// An empty due leaves the key out altogether, so the action decodes with no due date rather than
// an empty one. The sender has three names, which shows that the dialog addresses her by the first
// alone.
QJsonObject action(const QString& id, const QString& due = {}, bool done = false)
{
    QJsonObject out{{"id", id},           {"text", "Action " + id}, {"done", done},
                    {"meeting", "Board"}, {"meeting_date", "2026-01-05"}, {"from", "Grace Ama Mensah"}};
    if (!due.isEmpty())
        out.insert("due", due);
    return out;
}

// The views keep using the stores, dialogs and clock, so in a test the rig is declared before the
// view and outlives it. With withTeam false the server still has the actions but DeskTeam never
// gets a team, which is the case where nothing may be asked or shown.
struct AssignedRig {
    NetFixture f;
    DeskTeam team{*f.minutes};
    AssignedStore store{*f.minutes, team};
    SharedMeetingsStore shared{*f.minutes, team};
    DeskDialogs dialogs;
    AssignedRig(const QJsonArray& items, bool withTeam = true)
    {
        standin::installTeamRoutes(f.server);
        standin::installSharingRoutes(f.server);
        standin::setAssignedActions(f.server, items);
        if (withTeam) {
            standin::setTeam(f.server, QJsonObject{{"role", "member"}, {"org_id", "o"}, {"name", "Acme"}, {"active", true}});
            await(team.refresh());
        }
    }
};

// Goes through the client's own reply decoder, so the label code sees an action just as a server
// reply would give it.
AssignedAction decodedAction(const QJsonObject& object)
{
    return MinutesAPI::decodeReply<AssignedAction>(QJsonDocument(object).toJson());
}
} // namespace

class AssignedViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dueLabels_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("overdue");
        // The fake clock's today is 2026-01-15.
        QTest::newRow("none") << "" << "" << false;
        QTest::newRow("today") << "2026-01-15" << "Due 15 Jan" << false;
        // Overdue starts the day after the due date: 14 Jan is overdue on 15 Jan, while an action
        // due on the 15th itself is not.
        QTest::newRow("yesterday") << "2026-01-14" << "Overdue \u00B7 14 Jan" << true;
        QTest::newRow("tomorrow") << "2026-01-16" << "Due 16 Jan" << false;
        // Only the day counts. A due time of 08:00 does not make the action overdue during that
        // same day.
        QTest::newRow("today with a time") << "2026-01-15T08:00:00Z" << "Due 15 Jan" << false;
        // As text, 2025-xx sorts before 2026-01-15. The action is marked overdue, but no day can
        // be formed, so nothing follows the dot.
        QTest::newRow("unreadable, before") << "2025-xx" << "Overdue \u00B7 " << true;
    }
    void dueLabels()
    {
        QFETCH(QString, due);
        QFETCH(QString, label);
        QFETCH(bool, overdue);
        NetFixture f;
        const std::optional<sharing::DueLabel> got = sharing::dueLabel(decodedAction(action("a", due)), f.clock);
        // An empty label in the row means that no label is returned at all; the overdue flag is
        // then not compared.
        QCOMPARE(got.has_value(), !label.isEmpty());
        if (got) {
            QCOMPARE(got->text, label);
            QCOMPARE(got->overdue, overdue);
        }
    }

    // Three rows at first; the fourth behind "See all"; the count counts every open action; a tick marks one done
    // and the reload drops it; without a team nothing shows.
    void assignedToYouOnHome()
    {
        // Five actions with a5 done leave four open: three rows shown and one behind the toggle.
        AssignedRig rig(QJsonArray{action("a1"), action("a2", "2026-01-10"), action("a3"), action("a4"), action("a5", {}, true)});
        AssignedToYou section(rig.store, rig.team, rig.dialogs, rig.f.clock);
        section.resize(900, 600);
        section.show();
        // The test calls no load itself, so the heading fills in when the reply arrives and has to
        // be waited for.
        QTRY_COMPARE(section.headingText(), QStringLiteral("Assigned to you \u00B7 4"));
        QCOMPARE(section.rowTexts(), (QStringList{"Action a1", "Action a2", "Action a3"}));
        QVERIFY(section.toggleButton()->isVisible());
        QTest::mouseClick(section.toggleButton(), Qt::LeftButton);
        QCOMPARE(section.rowTexts().size(), 4);
        QCOMPARE(section.toggleButton()->findChild<KitText*>()->text(), QStringLiteral("Show fewer"));
        QTest::mouseClick(section.toggleButton(), Qt::LeftButton);
        QCOMPARE(section.rowTexts().size(), 3);

        QCOMPARE(section.tick(1)->accessibleName(), QStringLiteral("Mark done: Action a2"));
        // Row index 1 is a2. Once it is done, a4 moves up into the third place, and with three
        // open actions left the toggle has nothing more to show and hides.
        QTest::mouseClick(section.tick(1), Qt::LeftButton);
        QTRY_COMPARE(section.headingText(), QStringLiteral("Assigned to you \u00B7 3"));
        QCOMPARE(section.rowTexts(), (QStringList{"Action a1", "Action a3", "Action a4"}));
        QVERIFY(section.toggleButton()->isHidden());
        // The last request is the reload, which shows that the list was read again after the POST
        // rather than only edited locally.
        QCOMPARE(rig.f.server.last().method, QByteArray("GET"));

        // A failed tick leaves the row.
        rig.f.server.script("POST", "/actions/assigned/*", Reply::detail(500, "down"));
        QTest::mouseClick(section.tick(0), Qt::LeftButton);
        // The count rises as soon as the server has the request, which may be before the section
        // has dealt with the reply. Events are therefore handled once more before the row is
        // checked.
        QTRY_COMPARE(rig.f.server.count("POST", "/actions/assigned/a1"), 1);
        QVERIFY(postedEventsHandled());
        QCOMPARE(section.rowTexts().first(), QStringLiteral("Action a1"));

        // Leaving the team hides the section although the store still holds items.
        rig.team.clearStatus();
        QVERIFY(section.headingText().isEmpty());
        QVERIFY(section.rowTexts().isEmpty());
    }

    // A reload keeps each row whose action stays, with the keyboard on it: a changed action is redrawn in place, a
    // new one builds one row, a done one's row goes.
    void assignedRowsKeptByAction()
    {
        AssignedRig rig(QJsonArray{action("a1"), action("a2"), action("a3"), action("a4")});
        AssignedToYou section(rig.store, rig.team, rig.dialogs, rig.f.clock);
        section.resize(900, 600);
        section.show();
        QVERIFY(QTest::qWaitForWindowActive(&section));
        QTRY_COMPARE(section.rowTexts().size(), 3);
        // Expanded first, so that all four rows exist as widgets and can be compared after the
        // reload.
        QTest::mouseClick(section.toggleButton(), Qt::LeftButton);
        QCOMPARE(section.rowTexts().size(), 4);
        QList<QWidget*> before;
        for (int i = 0; i < 4; ++i)
            before.append(section.row(i));
        // A QPointer turns null when its widget is deleted. The plain pointers in the list do not,
        // so the one for a3 may only be compared, never used, after the reload.
        const QPointer<QWidget> done(before.at(2));
        // The focus goes to a4, the row behind the one about to disappear. It moves from index 3
        // to index 2, and the focus has to move with it.
        section.textButton(3)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(section.textButton(3)->hasFocus());

        // The same id with a new text, meeting and due date: the row must be recognised by id and
        // take on all three changes.
        QJsonObject renamed = action("a1", "2026-01-10");
        renamed.insert("text", "Renamed a1");
        renamed.insert("meeting", "Audit");
        standin::setAssignedActions(
            rig.f.server, QJsonArray{renamed, action("a2"), action("a3", {}, true), action("a4"), action("a5")});
        await(rig.store.load());
        QCOMPARE(section.rowTexts(), (QStringList{"Renamed a1", "Action a2", "Action a4", "Action a5"}));
        QCOMPARE(section.headingText(), QStringLiteral("Assigned to you \u00B7 4"));
        // Compared, never printed: a row made again leaves its old one deleted.
        QVERIFY(section.row(0) == before.at(0));
        QVERIFY(section.row(1) == before.at(1));
        // With a3 gone, the widget that was at index 3 is now at index 2. Only a5, at index 3, may
        // have a widget that was not there before.
        QVERIFY(section.row(2) == before.at(3));
        QVERIFY(!before.contains(section.row(3)));
        QVERIFY(section.textButton(2)->hasFocus());
        QCOMPARE(section.tick(0)->accessibleName(), QStringLiteral("Mark done: Renamed a1"));
        QVERIFY(section.row(0)->findChild<QWidget*>(QStringLiteral("AssignedMeta"))->isVisible());
        // Waited for, because the removed row need not be deleted by the time the load returns.
        QTRY_VERIFY(!done);

        // The text opens the action as it is now.
        QTest::mouseClick(section.textButton(0), Qt::LeftButton);
        auto* dialog = qobject_cast<AssignedDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        // The dialog must name Audit, the meeting after the reload; a row that kept the action it
        // was built with would still say Board.
        QVERIFY2(dialog->originText().startsWith(QStringLiteral("From the Audit meeting")),
                 qPrintable(dialog->originText()));
    }

    void noTeamNoSection()
    {
        AssignedRig rig(QJsonArray{action("a1")}, false);
        AssignedToYou section(rig.store, rig.team, rig.dialogs, rig.f.clock);
        section.show();
        // Gives a mistaken request or heading the chance to appear before the checks that there is
        // none.
        QVERIFY(postedEventsHandled());
        QVERIFY(section.headingText().isEmpty());
        QVERIFY(section.height() == 0 || section.sizeHint().height() <= 0);
        QCOMPARE(rig.f.server.count("GET", "/actions/assigned"), 0);
    }

    // The origin names the meeting once, whether or not its title ends in "meeting".
    void originNamesTheMeetingOnce_data()
    {
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<QString>("start");
        QTest::newRow("plain title") << "Board" << "From the Board meeting on 5 Jan.";
        // The word is added only when the title does not already end in it: "Board" becomes "Board
        // meeting", while this title stays as it is.
        QTest::newRow("ends in meeting") << "Halden Foods \u2013 Board meeting"
                                         << "From the Halden Foods \u2013 Board meeting on 5 Jan.";
        // The ending is matched whatever its capitals, and the title keeps its own spelling.
        QTest::newRow("capitalised") << "Strategy Meeting" << "From the Strategy Meeting on 5 Jan.";
        // "Meetings" at the start does not count as an ending, so the word is still added.
        QTest::newRow("meeting inside") << "Meetings review" << "From the Meetings review meeting on 5 Jan.";
    }
    void originNamesTheMeetingOnce()
    {
        QFETCH(QString, meeting);
        QFETCH(QString, start);
        QJsonObject item = action("a1");
        item.insert("meeting", meeting);
        AssignedRig rig(QJsonArray{item});
        AssignedToYou section(rig.store, rig.team, rig.dialogs, rig.f.clock);
        section.show();
        QTRY_COMPARE(section.rowTexts().size(), 1);
        QTest::mouseClick(section.textButton(0), Qt::LeftButton);
        auto* dialog = qobject_cast<AssignedDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        QVERIFY2(dialog->originText().startsWith(start), qPrintable(dialog->originText()));
    }

    // The text opens the dialog: "Send update" only with a note; a success closes it after the reload; a failure
    // keeps the note and says why where the user pressed.
    void assignedDialog()
    {
        AssignedRig rig(QJsonArray{action("a1", "2026-01-20")});
        AssignedToYou section(rig.store, rig.team, rig.dialogs, rig.f.clock);
        section.show();
        QTRY_COMPARE(section.rowTexts().size(), 1);
        QTest::mouseClick(section.textButton(0), Qt::LeftButton);
        auto* dialog = qobject_cast<AssignedDialog*>(rig.dialogs.content());
        QVERIFY(dialog);
        dialog->resize(700, 600);
        dialog->show();
        QCOMPARE(dialog->originText(), QStringLiteral("From the Board meeting on 5 Jan. You can see this action, not the "
                                                      "meeting. Ask Grace to invite you if you need the rest."));
        QVERIFY(dialog->sendButton()->isHidden());
        dialog->noteBox()->editor()->setFocus();
        // Two spaces, a line break and another space make a note of blanks only, which does not
        // bring up the send button. The first visible text does.
        QTest::keyClicks(dialog->noteBox()->editor(), QStringLiteral("  "));
        QTest::keyClick(dialog->noteBox()->editor(), Qt::Key_Return);
        QTest::keyClicks(dialog->noteBox()->editor(), QStringLiteral(" "));
        QVERIFY(dialog->sendButton()->isHidden());
        QTest::keyClicks(dialog->noteBox()->editor(), QStringLiteral("Sent to the auditor"));
        QVERIFY(dialog->sendButton()->isVisible());

        // The refusal carries no detail text, so the dialog falls back to its own wording.
        rig.f.server.script("POST", "/actions/assigned/*", Reply::detail(409, QString()));
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog->errorText().isEmpty());
        QCOMPARE(dialog->errorText(), QStringLiteral("Could not save."));
        QVERIFY(!dialog->isBusy());
        // The failed attempt leaves the note exactly as typed, including the leading blanks, so
        // the user can press send again.
        QCOMPARE(dialog->noteBox()->text(), QStringLiteral("  \n Sent to the auditor"));
        QCOMPARE(rig.dialogs.content(), dialog);

        // The scripted refusal has been used up, so this second press gets the normal answer. The
        // dialog closes without any further action by the test.
        QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialogs.isOpen());
        const QJsonObject sent = rig.f.server.requests("POST", "/actions/assigned/*").last().json().toObject();
        // The blanks around the note are trimmed in the request but not in the box. Sending a note
        // alone posts done as false, so the action stays open.
        QCOMPARE(sent, (QJsonObject{{"done", false}, {"note", "Sent to the auditor"}}));
        // Still open, now with the update.
        QCOMPARE(rig.store.openItems().size(), 1);
        QVERIFY(rig.store.openItems().first().update.has_value());
    }

    void noteBoxCapsAtAThousandCharacters()
    {
        ShareTextBox box(QStringLiteral("e.g. note"));
        box.show();
        const QString flag = QStringLiteral("\U0001F1EC\U0001F1ED"); // one character, four UTF-16 units
        // 1499 letters and one flag make 1500 characters, well over the limit, without the box
        // cutting them.
        const QString longText = QString(1499, u'a') + flag;
        box.setText(longText);
        QCOMPARE(box.text(), longText); // the caller's text stays whole until the user changes it
        box.editor()->setFocus();
        box.editor()->moveCursor(QTextCursor::End);
        // The first key press by the user applies the limit to the whole text, so the new letter
        // and everything past the thousandth character go, including the flag.
        QTest::keyClicks(box.editor(), QStringLiteral("b"));
        QCOMPARE(box.text(), QString(1000, u'a'));
        // At exactly 1000 characters another letter changes nothing.
        QTest::keyClicks(box.editor(), QStringLiteral("c"));
        QCOMPARE(box.text(), QString(1000, u'a'));

        box.setText(QString(999, u'a'));
        box.editor()->moveCursor(QTextCursor::End);
        box.editor()->insertPlainText(flag); // typed: keyClicks takes Latin-1 only
        // 999 letters and the flag are 1000 characters but 1003 UTF-16 units. A limit counted in
        // units would refuse or split the flag.
        QCOMPARE(box.text(), QString(999, u'a') + flag);
    }

    void sharedList_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("none") << "" << QStringList{"Orchid board", "Kestrel AGM"};
        QTest::newRow("capitals") << "ORCHID" << QStringList{"Orchid board"};
        QTest::newRow("sharer only") << "kofi" << QStringList{"Kestrel AGM"};
        // The query runs over the end of the title and the start of the sharer's name, so the two
        // are searched as one text, title first: "Kestrel AGM" followed by "Kofi".
        QTest::newRow("title into sharer") << "agm kof" << QStringList{"Kestrel AGM"};
        QTest::newRow("nothing") << "zz" << QStringList{};
    }
    void sharedList()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        AssignedRig rig({});
        QJsonObject orchid{{"id", "sh-1"},       {"title", "Orchid board"}, {"created_at", "2026-01-14T10:00:00Z"},
                           {"has_minutes", true}, {"access", "edit"},        {"shared_by", "Grace Mensah"}};
        // An access value the list does not know is shown as "Can view", the lesser of the two
        // rights.
        QJsonObject kestrel{{"id", "sh-2"},        {"title", "Kestrel AGM"}, {"created_at", "2026-01-02T10:00:00Z"},
                            {"has_minutes", false}, {"access", "owner?"},    {"shared_by", "Kofi Asante"}};
        standin::setSharedMeetings(rig.f.server, QJsonArray{orchid, kestrel});
        QStringList opened;
        SharedMeetingsList list(rig.shared, rig.f.clock, [&](const QString& id, const QString&) { opened.append(id); });
        list.resize(1000, 700);
        // Set before any rows exist, so the query has to be kept and applied when the reply
        // arrives.
        list.setQuery(query);
        QVERIFY(list.showsSpinner());
        list.show();
        QTRY_VERIFY(!list.showsSpinner());
        QCOMPARE(list.rowTitles(), titles);
        // The text for no matches appears only when the query leaves no rows; otherwise the empty
        // text is blank.
        QCOMPARE(list.emptyText(), titles.isEmpty() ? QStringLiteral("No shared meetings match.") : QString());
        if (titles.size() == 2) {
            // What each painted row shows.
            const auto shown = [&](int row) {
                const QModelIndex at = list.view()->model()->index(row, 0);
                QStringList out{at.data().toString()};
                for (int role : {SharedMeetingsList::SharerRole, SharedMeetingsList::DayRole,
                                 SharedMeetingsList::DurationRole, SharedMeetingsList::ChipRole})
                    out.append(at.data(role).toString());
                return out;
            };
            // The fake today is 15 Jan, so a meeting made on 14 Jan reads "Yesterday" and one from
            // 2 Jan shows its date. Neither has a duration, which is shown as a dash.
            QCOMPARE(shown(0), (QStringList{"Orchid board", "Shared by Grace \u00B7 Can edit", "Yesterday", "\u2014",
                                            "Minutes ready"}));
            QCOMPARE(shown(1), (QStringList{"Kestrel AGM", "Shared by Kofi \u00B7 Can view", "2 Jan", "\u2014",
                                            "No minutes yet"}));
            QWidget* rows = list.view()->viewport();
            QVERIFY(!list.dayRect(0).isEmpty());
            QTest::mouseClick(rows, Qt::LeftButton, {}, list.dayRect(0).center());
            QTest::mouseClick(rows, Qt::LeftButton, {}, list.titleRect(0).topLeft() + QPoint(4, 4));
            QTest::mouseClick(rows, Qt::LeftButton, {}, list.chipRect(1).center());
            // Three clicks give two openings: the chip on row 1 opens sh-2, and the two clicks on
            // row 0, on its day and on its title, open sh-1 once between them.
            QCOMPARE(opened, (QStringList{"sh-1", "sh-2"}));
        }
    }

    // A reload keeps the list's rows by meeting: a changed one is redrawn where it is, a new one is inserted, a gone
    // one removed, and the list is not shown anew, so the view keeps its place.
    void sharedRowsKeptByMeeting()
    {
        AssignedRig rig({});
        // The number gives both the id and the title, so meeting n sits at row n - 1 in the first
        // reply.
        const auto meeting = [](int n, bool minutes) {
            return QJsonObject{{"id", QStringLiteral("sh-%1").arg(n)},
                               {"title", QStringLiteral("Meeting %1").arg(n)},
                               {"created_at", "2026-01-14T10:00:00Z"},
                               {"has_minutes", minutes},
                               {"access", "view"},
                               {"shared_by", "Grace Mensah"}};
        };
        QJsonArray meetings;
        for (int n = 1; n <= 40; ++n)
            meetings.append(meeting(n, false));
        standin::setSharedMeetings(rig.f.server, meetings);
        SharedMeetingsList list(rig.shared, rig.f.clock, {});
        list.resize(900, 500);
        list.show();
        QTRY_COMPARE(list.rowTitles().size(), 40);
        QAbstractItemModel* model = list.view()->model();
        // The view sets its scroll range once it has laid the rows out, after they are in.
        QTRY_VERIFY(list.view()->verticalScrollBar()->maximum() > 0);
        // Halfway down, the list has room to move in either direction, so a jump to the top or the
        // bottom would be noticed.
        list.view()->verticalScrollBar()->setValue(list.view()->verticalScrollBar()->maximum() / 2);
        const int place = list.view()->verticalScrollBar()->value();
        QVERIFY(place > 0);
        // A persistent index follows its row through inserts and removals but becomes invalid on a
        // model reset. Row 20 is Meeting 21.
        const QPersistentModelIndex kept(model->index(20, 0));
        // The spies start after the first fill, so they record only what the reload does.
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        // Three changes in one reply: Meeting 31 at index 30 gets minutes, Meeting 36 at index 35
        // goes, and Meeting 41 joins at the end. The total stays at 40, with Meeting 37 now at
        // index 35.
        meetings.replace(30, meeting(31, true));
        meetings.removeAt(35);
        meetings.append(meeting(41, false));
        standin::setSharedMeetings(rig.f.server, meetings);
        await(rig.shared.load());
        QCOMPARE(list.rowTitles().size(), 40);
        QCOMPARE(list.rowTitles().at(35), QStringLiteral("Meeting 37"));
        QCOMPARE(list.rowTitles().last(), QStringLiteral("Meeting 41"));
        QCOMPARE(model->index(30, 0).data(SharedMeetingsList::ChipRole).toString(), QStringLiteral("Minutes ready"));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), inserted.first().at(2).toInt()); // one row
        QCOMPARE(removed.size(), 1);
        // One signal for the one changed meeting; the rows that stayed the same are not announced.
        QCOMPARE(changed.size(), 1);
        QVERIFY(kept.isValid());
        QCOMPARE(kept.data().toString(), QStringLiteral("Meeting 21"));
        QCOMPARE(list.view()->verticalScrollBar()->value(), place);

        // Another order is shown anew, in that order.
        QJsonArray reversed;
        for (const QJsonValue& one : std::as_const(meetings))
            reversed.prepend(one);
        standin::setSharedMeetings(rig.f.server, reversed);
        await(rig.shared.load());
        // The new order has to win over keeping the rows, so Meeting 41 now comes first and
        // Meeting 1 last.
        QCOMPARE(list.rowTitles().first(), QStringLiteral("Meeting 41"));
        QCOMPARE(list.rowTitles().last(), QStringLiteral("Meeting 1"));
    }

    // A narrow list cuts a long title short; the row's tooltip then gives the whole title and who shared it.
    void sharedTitleCutIsInTheTooltip()
    {
        AssignedRig rig({});
        const QString title = QStringLiteral("Quarterly review of the pension fund's investment committee");
        standin::setSharedMeetings(rig.f.server,
                                   QJsonArray{QJsonObject{{"id", "sh-1"},
                                                          {"title", title},
                                                          {"created_at", "2026-01-14T10:00:00Z"},
                                                          {"has_minutes", true},
                                                          {"access", "edit"},
                                                          {"shared_by", "Grace Mensah"}}});
        SharedMeetingsList list(rig.shared, rig.f.clock, {});
        list.resize(362, 500);
        list.show();
        QTRY_COMPARE(list.rowTitles().size(), 1);
        // Confirms that the title really is wider than its space, measured in 16 pt medium; if it
        // fitted, the tooltip check would say nothing about a cut title.
        QVERIFY(QFontMetricsF(Fonts::figtree(16, QFont::Medium)).horizontalAdvance(title) > list.titleRect(0).width());
        const QString tip = list.view()->model()->index(0, 0).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.contains(title) && tip.contains(QStringLiteral("Shared by Grace")), qPrintable(tip));
    }

    void sharedListEmpty()
    {
        AssignedRig rig({});
        // The very first load fails, and the list must still stop its spinner and settle on a
        // text.
        rig.f.server.script("GET", "/history/shared", Reply::detail(503, "busy"));
        SharedMeetingsList list(rig.shared, rig.f.clock, {});
        list.show();
        QTRY_VERIFY(!list.showsSpinner());
        // With no query set, the empty list explains how meetings get here instead of saying that
        // none match.
        QCOMPARE(list.emptyText(), QStringLiteral("Nothing shared with you yet. When a teammate invites you to a meeting, "
                                                  "it shows here."));
    }
};
BOARDLYN_TEST(AssignedViewsTest)
#include "AssignedViewsTest.moc"

/*
 * Checks how a meeting page shows sharing: the bar of faces, the chips that assign action items,
 * the banner and lock around editing the minutes, and the letterhead on the sheet. SharingRig puts
 * a loaded page over fakes; a test pushes a new state into the fake people or layouts and reads
 * the widgets, often without waiting, because the fakes pass a change on at once. Saved action
 * items go to a test server, so those results are awaited. The test of faces beside the Ask dock
 * runs a whole shell on served JSON instead, and the face, the chip and the narrow bar are also
 * built on their own.
 */
#include "MeetingRig.h"
#include "MemoryClipboard.h"
#include "RecordingMeetingServices.h"
#include "RecordingUrlOpener.h"
#include "ShellRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"

#include "meeting/MeetingPageState.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MeetingTabs.h"
#include "meeting/views/MinutesTab.h"
#include "routes/Routes.h"
#include "sharing/views/ActionAssignChip.h"
#include "sharing/views/MeetingEditingBanner.h"
#include "sharing/views/MeetingPeopleBar.h"
#include "sharing/views/ShareFace.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainPress.h"
#include "ui/TitledPress.h"

#include <QHBoxLayout>
#include <QSignalSpy>

namespace {
// Ids are made from names, so "Tunde Bello" gets the user id "u-Tunde Bello" and the share id
// "s-Tunde Bello". The owner is Amara Obi whatever the access; her last flag is set only when
// access is "owner", that is, when the user at the screen is the owner.
MeetingPeopleData peopleData(const QString& access, const QStringList& people,
                             const std::optional<QString>& editing = std::nullopt)
{
    MeetingPeopleData data;
    data.access = access;
    data.owner = {QStringLiteral("u-o"), QStringLiteral("Amara Obi"), access == QLatin1String("owner")};
    for (const QString& name : people) {
        MeetingPerson person;
        person.shareId = "s-" + name;
        person.userId = "u-" + name;
        person.name = name;
        person.access = QStringLiteral("edit");
        data.people.append(person);
    }
    // The editor's id is built the same way as a person's, so naming someone from people marks
    // that same person as editing. The time is the one the banner shows as "Since 09:05".
    if (editing)
        data.editor = MeetingEditor{"u-" + *editing, *editing, false, QStringLiteral("2026-03-02T09:05:00.250Z")};
    return data;
}

// The order of the members matters: app takes references to opener and clipboard and so comes
// after them, and page comes last so that it is destroyed first, while the services it was given
// still exist.
struct SharingRig : MeetingRig {
    MemoryClipboard clipboard;
    RecordingUrlOpener opener;
    QPointer<FakeMeetingPeople> people = new FakeMeetingPeople;
    RecordingMeetingServices app{opener, clipboard, clock, layouts};
    std::unique_ptr<MeetingPage> page;

    // The team flag is set before the page is built, so the page starts out with the right answer.
    // The constructor then waits for the "loaded" state, which lets tests look for tabs and chips
    // straight away.
    SharingRig(bool hasTeam, const QString& tab = QStringLiteral("summary"))
    {
        MeetingRef ref{QStringLiteral("m1"), MeetingRig::result(), QStringLiteral("Board"), tab};
        app.team = hasTeam;
        auto* state = new MeetingPageState(new MeetingModel(ref, services()), people);
        page = std::make_unique<MeetingPage>(state, app);
        page->resize(1100, 760);
        page->show();
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
    }
    MeetingModel& meeting() { return page->model(); }
};

// owner is the name shown, assignee the id of a team member, and doneBy the name of whoever
// finished the item. Each may be missing, and an owner without an assignee is a name that is tied
// to no account.
NativeActionItem item(const std::optional<QString>& owner, const std::optional<QString>& assignee = std::nullopt,
                      const std::optional<QString>& doneBy = std::nullopt)
{
    NativeActionItem out;
    out.text = QStringLiteral("Send the pack");
    out.owner = owner;
    out.assigneeId = assignee;
    out.doneBy = doneBy;
    return out;
}

// Finds the rows by their object name, "AssignRow", so renaming it in the picker leaves this list
// empty. The "No one" entry is such a row too and is included.
QStringList rowNames(QWidget* picker)
{
    QStringList names;
    for (PlainPress* row : picker->findChildren<PlainPress*>(QStringLiteral("AssignRow")))
        names.append(row->accessibleName());
    return names;
}
} // namespace

class SharingViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void peopleBarFollowsTheStore()
    {
        SharingRig own(false);
        own.people->setData(peopleData(QStringLiteral("owner"), {QStringLiteral("Tunde Bello")}));
        // Tunde is in the data, but the user owns the meeting and has no team, so there is no bar.
        // Below, the same lack of a team with the access "edit" does give one, because the meeting
        // is then someone else's.
        QVERIFY(!own.page->peopleBar()); // the user's own meeting, no team

        SharingRig shared(false);
        QVERIFY(!shared.page->peopleBar());
        const QStringList five{"Tunde Bello", "Grace Mensah", "Kofi Asante", "Ife Ade", "Bola Tinubu"};
        shared.people->setData(peopleData(QStringLiteral("edit"), five, QStringLiteral("Grace Mensah")));
        MeetingPeopleBar* bar = shared.page->peopleBar();
        QVERIFY(bar);
        // The owner and five people make six. The bar shows four, namely Amara, Tunde, Grace and
        // Kofi, and counts Ife and Bola as "+2". Grace is at index 2, which is also her tone, and
        // she is the editor.
        QCOMPARE(bar->faces().size(), 4);
        QCOMPARE(bar->faces().at(0).name, QStringLiteral("Amara Obi"));
        QVERIFY(bar->faces().at(0).owner);
        QCOMPARE(bar->faces().at(2).tone, 2);
        QVERIFY(bar->faces().at(2).editing && !bar->faces().at(1).editing);
        QCOMPARE(bar->moreText(), QStringLiteral("+2"));
        // The label names all six, including the two who have no face of their own, so a screen
        // reader gets the full list.
        QCOMPARE(bar->peopleLabel(), "People with access: Amara Obi, " + five.join(", "));
        QVERIFY(bar->facesButton()->isVisible());
        // Without the right to invite a click on the faces asks for nothing.
        QSignalSpy invites(bar, &MeetingPeopleBar::inviteRequested);
        QTest::mouseClick(bar->facesButton(), Qt::LeftButton);
        QCOMPARE(invites.size(), 0);

        // Only the owner left: no faces.
        shared.people->setData(peopleData(QStringLiteral("edit"), {}));
        // The pointer is the one taken before the update: the bar stays in place when the people
        // go, and only its faces are hidden.
        QVERIFY(bar->facesButton()->isHidden());
    }

    // A meeting shared with the whole team, in the window with the Ask dock open: every face of the people bar is
    // drawn whole beside the dock, whatever the title's length leaves the row.
    // A face's disc takes the colour of its tone, counted round the four either way; the owner's is cobalt.
    void faceDiscs_data()
    {
        // Tones wrap round four colours in both directions: 5 counts as 5 - 4 = 1, orange, and -1
        // as -1 + 4 = 3, soft cobalt. A plain % would leave -1 negative in C++. The owner row has
        // tone 2 and still expects full cobalt, so being the owner overrides the tone.
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QColor>("disc");
        QTest::newRow("first") << 0 << false << QColor(Palette::tealSoft);
        QTest::newRow("third") << 2 << false << QColor(Palette::violetSoft);
        QTest::newRow("past the four") << 5 << false << QColor(Palette::orangeSoft);
        QTest::newRow("below zero") << -1 << false << QColor(Palette::cobaltSoft);
        QTest::newRow("owner") << 2 << true << QColor(Palette::cobalt);
    }
    void faceDiscs()
    {
        QFETCH(int, tone);
        QFETCH(bool, owner);
        ShareFace face({QStringLiteral("Ada Obi"), tone, owner, false, 30});
        // The sampled point is a fraction of the grabbed image and not a fixed pixel, so it stays
        // in the same part of the disc when the screen's pixel ratio makes the image larger.
        const QImage shot = face.grab().toImage();
        // Inside the disc, above the initials.
        QTEST(shot.pixelColor(shot.width() / 2, shot.height() / 5), "disc");
    }

    void everyFaceShowsBesideTheDock_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("1380, short title") << QSize(1380, 860) << QStringLiteral("Board meeting");
        QTest::newRow("1380, long title") << QSize(1380, 860) << QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
        QTest::newRow("1100, short title") << QSize(1100, 860) << QStringLiteral("Board meeting");
        QTest::newRow("980, long title") << QSize(980, 640)
                                         << QStringLiteral("Board meeting \u2014 Acacia Holdings Plc");
    }
    void everyFaceShowsBesideTheDock()
    {
        QFETCH(QSize, window);
        QFETCH(QString, title);
        ShellRig r;
        // Team, history and sharing are all in place before the shell is shown, so what it loads
        // on starting is already complete.
        standin::installTeamRoutes(r.rig.server);
        standin::setTeam(r.rig.server, QJsonObject{{"role", "owner"}, {"org_id", "o-1"}, {"name", "Obi & Co"},
                                                   {"active", true}});
        const QJsonObject line{{"speaker", "Ama"}, {"timestamp", "00:41:00"}, {"text", "We close."}, {"part", ""}};
        standin::setHistory(r.rig.server, QJsonArray{QJsonObject{{"id", "m-1"}, {"title", title}, {"fileName", ""},
                                                                 {"createdAt", "2026-11-18T10:00:00Z"},
                                                                 {"segments", QJsonArray{line}}}});
        // Four people and the owner make five, one more than the bar has faces for, which brings
        // in the "+1" disc.
        QJsonArray people;
        for (const char* name : {"Tunde Bello", "Grace Mensah", "Kofi Asante", "Amara Nwosu"})
            people.append(QJsonObject{{"share_id", QString("s-") + name}, {"user_id", QString("u-") + name},
                                      {"name", name}, {"email", "x@y"}, {"access", "view"}});
        standin::setMeetingSharing(r.rig.server, "m-1",
                                   QJsonObject{{"access", "owner"},
                                               {"owner", QJsonObject{{"user_id", "u-you"}, {"name", "Ann"}, {"you", true}}},
                                               {"people", people}});
        r.show(window);
        QTRY_VERIFY(r.s->team().hasTeam());
        r.s->model().setMeeting(TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt, std::nullopt});
        MeetingPage* page = nullptr;
        // The search is repeated until the shell has created the page, and the assignment keeps
        // what the last attempt found.
        QTRY_VERIFY((page = r.view->findChild<MeetingPage*>()));
        QTRY_COMPARE(page->shownState(), QStringLiteral("loaded"));
        QTRY_VERIFY(page->peopleBar());
        MeetingPeopleBar* bar = page->peopleBar();
        // faces() holds only the faces the bar has room to draw, so waiting for four also
        // establishes that none was dropped for lack of width.
        QTRY_COMPARE(bar->faces().size(), 4);
        QTRY_VERIFY(bar->inviteButton()->isVisible());
        // Qt carries out layout changes through posted events, so positions are read only after
        // these have been handled.
        QVERIFY(postedEventsHandled());
        for (int face = 0; face < 5; ++face) { // four faces and "+1"
            const QRect drawn = bar->faceRect(face);
            // What is left of the face after taking away the visible part of the button must be
            // nothing. A face from 60 to 94 in a button visible up to 80 would leave a strip 14
            // wide and fail.
            QVERIFY2((QRegion(drawn) - bar->facesButton()->visibleRegion()).isEmpty(),
                     qPrintable(QStringLiteral("face %1 cut: %2 wide").arg(face).arg(bar->facesButton()->width())));
            QVERIFY(r.besideTheDock(bar->facesButton(), drawn));
            // Nothing beside the faces is laid over them.
            const QRect shown(bar->facesButton()->mapTo(page, drawn.topLeft()), drawn.size());
            for (QWidget* other : QList<QWidget*>{bar->inviteButton(), page->shareButton()}) {
                // Both rectangles are mapped to the page, since positions inside two different
                // widgets cannot be compared directly.
                const QRect at(other->mapTo(page, QPoint()), other->size());
                QVERIFY2(!at.intersects(shown),
                         qPrintable(QStringLiteral("face %1 under %2").arg(face).arg(other->objectName())));
            }
        }
        QVERIFY(r.besideTheDock(page->shareButton(), page->shareButton()->rect()));
        // The date and length beside them are not cut to make room either.
        KitText* detail = page->detailText();
        QVERIFY(!detail->text().isEmpty());
        // A width below the size hint would mean that the text has been shortened. At these window
        // sizes the detail line must keep its full width, unlike on the narrow page in the next
        // test.
        QVERIFY2(detail->width() >= detail->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(detail->width()).arg(detail->sizeHint().width())));
    }

    // Beside the open Ask dock a 1100-wide window leaves the page about 490 wide: with the people bar and its Invite
    // the page still fits (the detail line gives way) rather than widen the window.
    void narrowPageWithPeopleFits()
    {
        // A team and the access "owner" together give both the bar and its Invite button, the
        // widest case for this row.
        SharingRig rig(true);
        rig.people->setData(peopleData(QStringLiteral("owner"), {QStringLiteral("Tunde Bello")}));
        rig.page->resize(492, 760);
        QVERIFY(postedEventsHandled());
        QVERIFY(rig.page->peopleBar());
        // Checking the resized width alone would not be enough: a minimum above 492 would make a
        // window that contains the page grow. The right edge of the share button is checked as
        // well, since it could still be placed beyond the page.
        QVERIFY2(rig.page->minimumSizeHint().width() <= 492,
                 qPrintable(QString::number(rig.page->minimumSizeHint().width())));
        QWidget* share = rig.page->shareButton();
        QVERIFY(share->mapTo(rig.page.get(), QPoint(share->width(), 0)).x() <= 492);
    }

    // A bar given less than its width draws the faces that fit, each whole, and counts the rest in its "+N" disc.
    void narrowBarCountsTheFacesItHides_data()
    {
        // discs counts the "+N" disc too, so the faces are one fewer, and N is the six people less
        // the faces. With room for 4 discs there are 3 faces and "+3"; with room for 2 there is
        // the owner and "+5".
        QTest::addColumn<int>("discs");
        QTest::addColumn<int>("faces");
        QTest::addColumn<QString>("more");
        QTest::newRow("room for all") << 5 << 4 << QStringLiteral("+2");
        QTest::newRow("room for three") << 4 << 3 << QStringLiteral("+3");
        QTest::newRow("room for two") << 3 << 2 << QStringLiteral("+4");
        QTest::newRow("the owner and the rest") << 2 << 1 << QStringLiteral("+5");
    }
    void narrowBarCountsTheFacesItHides()
    {
        QFETCH(int, discs);
        QFETCH(int, faces);
        QFETCH(QString, more);
        // Declared before host, so that the bar, a child of host, is destroyed before the people
        // it refers to.
        FakeMeetingPeople people;
        people.setData(
            peopleData(QStringLiteral("owner"),
                       {QStringLiteral("Tunde Bello"), QStringLiteral("Grace Mensah"), QStringLiteral("Kofi Asante"),
                        QStringLiteral("Amara Nwosu"), QStringLiteral("Ada Obi")}));
        QWidget host;
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        auto* bar = new MeetingPeopleBar(people, false, &host);
        row->addWidget(bar);
        row->addStretch(1);
        // Only the bar is made narrow. The host stays 600 wide and the stretch takes up the rest,
        // so the number of faces follows from the bar's own width.
        bar->setFixedWidth(MeetingPeopleBar::discsWidth(discs));
        host.resize(600, 60);
        host.show();
        QVERIFY(postedEventsHandled());
        QCOMPARE(bar->faces().size(), faces);
        QCOMPARE(bar->moreText(), more);
        // The loop runs up to and including faces, because that index is the "+N" disc, which must
        // be drawn whole as well.
        for (int face = 0; face <= faces; ++face)
            QVERIFY2(bar->facesButton()->rect().contains(bar->faceRect(face)), qPrintable(QString::number(face)));
    }

    void assignChipWords_data()
    {
        QTest::addColumn<NativeActionItem>("it");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("canAssign");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("choice");
        // For a finished item the person who did it wins over the owner: the text gives the first
        // word of "Tunde Ade Bello", and no choice is offered although canAssign is true. The next
        // row has no doneBy and falls back to the owner, with the choice kept.
        QTest::newRow("done by") << item("Ann Lee", "u1", "Tunde Ade Bello") << true << true << "Done by Tunde" << false;
        QTest::newRow("done, owner") << item("Ann Lee") << true << true << "Ann Lee" << true;
        QTest::newRow("done, nobody") << item(std::nullopt) << true << false << "" << false;
        // "on their Home" appears because the item has an assignee id. The row after the next one,
        // with the owner's name alone, shows just the name.
        QTest::newRow("owner, assigned") << item("Ann Lee", "u1") << false << false << "Ann Lee \u00B7 on their Home"
                                         << false;
        QTest::newRow("owner only") << item("Ann Lee") << false << true << "Ann Lee" << true;
        // An owner that is present but empty is treated as no owner, and the chip shows the words
        // for an unowned item.
        QTest::newRow("empty owner") << item(QString()) << false << true << "No owner yet" << true;
    }
    void assignChipWords()
    {
        QFETCH(NativeActionItem, it);
        QFETCH(bool, done);
        QFETCH(bool, canAssign);
        QFETCH(QString, text);
        QFETCH(bool, choice);
        ActionAssignChip chip(it, done, {}, canAssign, [](auto, auto) {});
        QCOMPARE(chip.text(), text);
        QCOMPARE(chip.offersChoice(), choice);
    }

    void assignChipPicker()
    {
        // Declared before the chip because the chip's callback writes into it by reference.
        QList<std::pair<std::optional<QString>, std::optional<QString>>> choices;
        // Kofi is listed twice with the same id, and the picker is expected to show one row per
        // entry, in the order given, without merging them.
        const QList<MeetingPeople::Assignee> team{{"u-k", "Kofi"}, {"u-t", "Tunde"}, {"u-k", "Kofi"}};
        ActionAssignChip chip(item("Kofi", "u-k"), false, team, true,
                              [&](const auto& id, const auto& name) { choices.append({id, name}); });
        chip.show();
        QTest::mouseClick(chip.button(), Qt::LeftButton);
        QVERIFY(chip.picker());
        QCOMPARE(rowNames(chip.picker()), (QStringList{"Kofi", "Tunde", "Kofi", "No one"}));
        auto rows = chip.picker()->findChildren<PlainPress*>(QStringLiteral("AssignRow"));
        // Row 1 is Tunde, so the callback must receive his id and name together. The choice is
        // awaited, since it need not arrive within the click itself, and the picker then goes
        // away.
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        QTRY_COMPARE(choices.size(), 1);
        QCOMPARE(choices.at(0).first, std::optional<QString>("u-t"));
        QCOMPARE(choices.at(0).second, std::optional<QString>("Tunde"));
        QTRY_VERIFY(!chip.picker());

        chip.openPicker();
        // The earlier row pointers belonged to the picker that has closed, so the rows are looked
        // up again in the new one.
        rows = chip.picker()->findChildren<PlainPress*>(QStringLiteral("AssignRow"));
        QTest::mouseClick(rows.last(), Qt::LeftButton);
        QTRY_COMPARE(choices.size(), 2);
        // "No one" is reported as two missing values, not as empty strings, which lets the
        // receiver tell clearing an owner from setting one.
        QVERIFY(!choices.at(1).first && !choices.at(1).second);

        // Nobody owns it yet: no "No one" row.
        ActionAssignChip fresh(item(std::nullopt), false, team, true, [](auto, auto) {});
        fresh.show();
        fresh.openPicker();
        QCOMPARE(rowNames(fresh.picker()), (QStringList{"Kofi", "Tunde", "Kofi"}));
    }

    void actionsTabAssignsThroughTheModel()
    {
        SharingRig rig(true, QStringLiteral("actions"));
        rig.people->setAssignees({{QStringLiteral("u-k"), QStringLiteral("Kofi Asante")}});
        // The chip is looked up again after each change in this test, because the tab may build
        // new chips when its data changes, and an old pointer must not be used then.
        auto* chip = rig.page->currentTab()->findChild<ActionAssignChip*>();
        QVERIFY(chip);
        QVERIFY(chip->offersChoice());
        chip->openPicker();
        QTest::mouseClick(chip->picker()->findChild<PlainPress*>(QStringLiteral("AssignRow")), Qt::LeftButton);
        // The choice goes from the chip through the page into the model, which holds both the name
        // and the id. The save follows as one PATCH to the meeting.
        QTRY_COMPARE(rig.meeting().result()->actionItems.at(0).owner, std::optional<QString>("Kofi Asante"));
        QCOMPARE(rig.meeting().result()->actionItems.at(0).assigneeId, std::optional<QString>("u-k"));
        // Saved with the meeting's action items.
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 1);

        // A save that fails says so on the actions tab and the chip goes back to the owner the service has.
        rig.people->setAssignees({{QStringLiteral("u-k"), QStringLiteral("Kofi Asante")},
                                  {QStringLiteral("u-t"), QStringLiteral("Tunde Bello")}});
        // Scripted before the second choice, so the first save has already succeeded and Kofi is
        // the owner the service holds.
        rig.server.script("PATCH", "/history/m1", standin::Reply::detail(500, QStringLiteral("Could not save the items.")));
        chip = rig.page->currentTab()->findChild<ActionAssignChip*>();
        chip->openPicker();
        QTest::mouseClick(chip->picker()->findChildren<PlainPress*>(QStringLiteral("AssignRow")).at(1), Qt::LeftButton);
        QTRY_COMPARE(rig.server.count("PATCH", "/history/m1"), 2);
        auto* actions = rig.page->findChild<ActionsTab*>();
        QTRY_VERIFY(actions->listErrorLine()->isVisible());
        // The tab shows its own sentence here and not the detail sent with the 500 reply.
        QCOMPARE(actions->listErrorLine()->text(), QStringLiteral("Unable to save the action items"));
        chip = rig.page->currentTab()->findChild<ActionAssignChip*>();
        // Both parts of the first assignment are back: the name, and the assignee id that adds "on
        // their Home".
        QCOMPARE(chip->text(), QStringLiteral("Kofi Asante \u00B7 on their Home"));

        // A viewer is offered no choice.
        rig.people->set(QStringLiteral("view"));
        chip = rig.page->currentTab()->findChild<ActionAssignChip*>();
        QVERIFY(chip && !chip->offersChoice());
    }

    void editingBannerAndItsWish()
    {
        SharingRig rig(false, QStringLiteral("minutes"));
        rig.session->setText(QStringLiteral("# Minutes"));
        // The user may edit, but Tunde holds the editing place, which is the case the banner is
        // for. The banner gives his full name and the pill only the first.
        rig.people->setData(peopleData(QStringLiteral("edit"), {QStringLiteral("Tunde Bello")}, QStringLiteral("Tunde Bello")));
        MeetingEditingBanner* banner = rig.page->minutesTab()->editingBanner();
        QVERIFY(banner && banner->isVisible());
        QCOMPARE(banner->title(), QStringLiteral("Tunde Bello is editing these minutes"));
        QCOMPARE(banner->subtitle(), QStringLiteral("Since 09:05. You can read along; Edit opens for you when they're done."));
        QCOMPARE(rig.page->minutesTab()->editingPill(), QStringLiteral("Tunde is editing"));
        QTest::mouseClick(banner->notifyButton(), Qt::LeftButton);
        // The wish is kept in the people store, and the button changes its words and is disabled,
        // so it cannot be asked for a second time.
        QVERIFY(rig.people->notifyFree());
        QCOMPARE(banner->notifyButton()->title(), QStringLiteral("We'll tell you here"));
        QVERIFY(!banner->notifyButton()->isEnabled());

        // While the user edits, no banner.
        rig.meeting().setEditing(true);
        // Tunde is still the editor in the fake's data at this point, so it is the user's own
        // editing state that hides the banner.
        QVERIFY(banner->isHidden());
    }

    // Beside the Ask dock the page is 362 to 770 wide: the banner's texts wrap whole and its button goes under them
    // when the row has no room for both, rather than squeezing the texts to nothing.
    void editingBannerReadsWholeOnANarrowPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("smallest window, dock open") << 362;
        QTest::newRow("1100 window, dock open") << 490;
        QTest::newRow("1380 window, dock open") << 770;
    }
    void editingBannerReadsWholeOnANarrowPage()
    {
        QFETCH(int, width);
        SharingRig rig(false, QStringLiteral("minutes"));
        rig.session->setText(QStringLiteral("# Minutes"));
        rig.people->setData(
            peopleData(QStringLiteral("edit"), {QStringLiteral("Tunde Bello")}, QStringLiteral("Tunde Bello")));
        // Resized after the banner has appeared, so the test covers a banner that has to rearrange
        // itself as well as one that is laid out once.
        rig.page->resize(width, 760);
        MeetingEditingBanner* banner = rig.page->minutesTab()->editingBanner();
        QVERIFY(banner && banner->isVisible());
        // wordsCutIn() is expected to return an empty string, meaning that no words are cut. The
        // comparison is retried to give the wrapped texts time to settle at the new width.
        QTRY_COMPARE(wordsCutIn(banner), QString());
        DSButton* notify = banner->notifyButton();
        const QRect button(notify->mapTo(banner, QPoint(0, 0)), notify->size());
        QVERIFY(banner->rect().contains(button));
        QVERIFY(notify->width() >= notify->sizeHint().width());
        for (KitText* text : banner->findChildren<KitText*>()) {
            const QRect shown(text->mapTo(banner, QPoint(0, 0)), text->size());
            // A text squeezed to nothing would not overlap the button either, so the next check
            // also asks for a width above zero and a place inside the banner.
            QVERIFY2(!shown.intersects(button), qPrintable(text->text()));
            QVERIFY2(text->width() > 0 && banner->rect().contains(shown), qPrintable(text->text()));
        }
    }

    // Edit waits, saying so, while the lock is asked for; a lock lost while editing is told in the editor window.
    void editWaitsForTheLockAndALostLockIsTold()
    {
        SharingRig rig(false, QStringLiteral("minutes"));
        rig.session->setText(QStringLiteral("# Minutes"));
        auto* edit = qobject_cast<DSButton*>(rig.page->minutesTab()->editButton());
        QVERIFY(edit && edit->isVisible());
        QCOMPARE(edit->title(), QStringLiteral("Edit"));
        QVERIFY(edit->isEnabled());
        // Setting taking changes only the fake's field; the set() call after it tells the page to
        // look again. The access stays "owner", so the change in the button comes from taking
        // alone.
        rig.people->taking = true;
        rig.people->set(QStringLiteral("owner"));
        QCOMPARE(edit->title(), QStringLiteral("Checking who\u2019s editing\u2026"));
        QVERIFY(!edit->isEnabled());
        rig.people->taking = false;
        rig.people->set(QStringLiteral("owner"));
        QVERIFY(edit->isEnabled());

        rig.meeting().setEditing(true);
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("editor"));
        // The editor window is built here on the page's own state, so it follows the same lock as
        // the page and can be read without searching for it.
        MinutesWordWindow shown(rig.page->state(), {});
        auto* window = &shown;
        QVERIFY(window->lockLostLine().isEmpty());
        rig.people->lost = QStringLiteral("Tunde Bello is editing these minutes now. What you typed stays in the editor.");
        rig.people->set(QStringLiteral("owner"));
        // The line shows the store's message word for word, and the page stays in the editor, so
        // losing the lock does not discard the text on screen.
        QCOMPARE(window->lockLostLine(), rig.people->lost);
        QCOMPARE(rig.page->shownState(), QStringLiteral("editor")); // the editor and its text stay
        // Read-only from now on: going back saves nothing of it.
        QVERIFY(rig.editor->readOnly());
        rig.editor->webView = true;
        QTest::mouseClick(window->backButton(), Qt::LeftButton);
        // Going back still ends the editing once, although nothing is flushed from the editor:
        // giving up the lock and saving the text are separate steps.
        QTRY_COMPARE(rig.people->ends, 1);
        QCOMPARE(rig.editor->flushes, 0);
        // Taking the lock again makes it editable.
        rig.people->lost.clear();
        // The lost message is cleared before edit() is called, so the new attempt starts without
        // it. Read-only must end together with the regained editing state.
        rig.page->state().edit();
        QTRY_VERIFY(rig.meeting().editing());
        QVERIFY(!rig.editor->readOnly());
    }

    void lockTimes_data()
    {
        // The expected time is the hour and minute as written, for a time ending in Z as well as
        // for one without a zone. A bare date reads as midnight, and text that is no date gives an
        // empty string and not a made-up time.
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("time");
        QTest::newRow("fraction") << "2026-03-02T09:05:00.123Z" << "09:05";
        QTest::newRow("whole seconds") << "2026-03-02T09:05:00Z" << "09:05";
        QTest::newRow("zone-less, local") << "2026-03-02T14:30:00" << "14:30";
        QTest::newRow("a day") << "2026-03-02" << "00:00";
        QTest::newRow("unreadable") << "soon" << "";
    }
    void lockTimes()
    {
        QFETCH(QString, since);
        QFETCH(QString, time);
        QCOMPARE(MeetingEditingBanner::lockTime(since), time);
    }

    void letterheadOnTheSheet()
    {
        SharingRig rig(false, QStringLiteral("minutes"));
        rig.session->setText(QStringLiteral("# Minutes"));
        MinutesTab* tab = rig.page->minutesTab();
        // There are three steps to a letterhead: no layout yet, a layout to which none applies,
        // and then one with a typed letterhead. The header must appear only at the last.
        QVERIFY(!tab->letterheadHeader());
        MinutesLayoutData layout = MeetingRig::layoutData();
        rig.layouts.setLayout(layout);
        QVERIFY(!tab->letterheadHeader()); // no letterhead applies

        // These changes are made to a local layout and reach the page only through the second
        // setLayout() call, so the tab sees the mode, the source and the preview lines together
        // and never a half-filled letterhead.
        layout.letterheadMode = QStringLiteral("own");
        layout.letterhead.source = QStringLiteral("typed");
        LetterheadPreview preview;
        preview.kind = QStringLiteral("typed");
        preview.header.lines = QList<QString>{QStringLiteral("Acme Holdings Ltd"), QStringLiteral("1 Marina, Lagos")};
        layout.letterhead.preview = preview;
        rig.layouts.setLayout(layout);
        QCOMPARE(tab->letterheadLine(), QStringLiteral("In Classic \u00B7 on your letterhead"));
        QWidget* header = tab->letterheadHeader();
        QVERIFY(header);
        QVERIFY(header->isVisible());
        // A visible widget can still have no height, so this makes sure that the typed lines take
        // up room on the sheet.
        QVERIFY(header->height() > 0);

        // While writing, the sheet shows no letterhead.
        rig.session->generate({});
        // The layout is unchanged since the header was shown, so the running generation alone
        // removes it. The tab is asked again because the earlier header pointer may no longer be
        // valid.
        QVERIFY(!tab->letterheadHeader());
    }
};
BOARDLYN_TEST(SharingViewsTest)
#include "SharingViewsTest.moc"

#include "BoxPicks.h"
#include "RecordingUrlOpener.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/filings/views/DeskCompanyFilings.h"
#include "companies/filings/views/FilingSheets.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/PmTextArea.h"

#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using standin::Reply;

namespace {

// Builds one filing as the service would send it. `id` and `status` replace the same keys in
// `more`, while a `kind` given there stays; without one the filing is an annual return.
QJsonObject filingJson(const char* id, const char* status, QJsonObject more = {})
{
    more.insert("id", id);
    more.insert("status", status);
    if (!more.contains("kind"))
        more.insert("kind", "annual_return");
    return more;
}

// The app's services against the stand-in, signed in, with one company (Nigerian unless told) and its filings.
struct FilingsRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    // Counts the pelmarChanged events since the rig was built, which tells a change that went
    // through from a refused one.
    int posted = 0;

    FilingsRig(const QJsonArray& filings, const char* country = "NG", const QJsonArray& people = {})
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
        standin::setCompanyExtras(rig.server, "co-1", QJsonObject{{"filings", filings}, {"people", people}});
        // The lambda captures `this` and the connection has no context object, so a rig has to
        // stay where it was built.
        QObject::connect(&rig.services->events(), &AppEvents::posted, [this](const QString& name) {
            if (name == AppEventName::pelmarChanged)
                ++posted;
        });
    }

    // Opens the page straight on the Filings tab. A timeout logs a warning and still returns the
    // page. Pass false when the server holds no rule book, or the wait for one would run until the
    // timeout. The page works with the rig's services, so tests declare it after the rig and it is
    // destroyed first.
    std::unique_ptr<DeskCompanyPage> open(bool withRules = true)
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", QStringLiteral("filings"));
        page->resize(1280, 900);
        page->show();
        // The rule book comes with the jurisdictions store, after the record.
        if (!QTest::qWaitFor([&] { return page->filings() != nullptr && (!withRules || page->model().jurisdiction()); }))
            qWarning("the filings tab did not appear with its rule book");
        return page;
    }
};

// The words the user sees in `root`: its text lines and labels.
QStringList visibleTexts(QWidget* root)
{
    QStringList out;
    for (KitText* text : root->findChildren<KitText*>()) {
        // isVisibleTo(root) asks whether a widget would show if `root` did, so the result does not
        // depend on the window being on screen, and text in hidden parts is left out.
        if (text->isVisibleTo(root))
            out.append(text->text());
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root))
            out.append(label->text());
    }
    return out;
}

// Finds a button by its exact title, hidden or not, and gives null when the row has none. A
// draft's "Open pack" and a filed row's "Pack" are therefore two different titles.
PmSmallButton* rowButton(QWidget* row, const QString& title)
{
    for (PmSmallButton* button : row->findChildren<PmSmallButton*>()) {
        if (button->title() == title)
            return button;
    }
    return nullptr;
}

// Whether the part named `name` shows in `root`.
bool shows(QWidget* root, const char* name)
{
    // A part that was not built and one that is hidden both count as not showing, so `!shows(...)`
    // accepts either way of leaving it out.
    auto* part = root->findChild<QWidget*>(QString::fromLatin1(name));
    return part && part->isVisibleTo(root);
}

// A missing text gives an empty string, so a comparison with the expected words fails without a
// null pointer being followed. Visibility is not checked here.
QString rowText(QWidget* row, const char* name)
{
    auto* text = row->findChild<KitText*>(QString::fromLatin1(name));
    return text ? text->text() : QString();
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot with the suffix `_data` supplies
// the rows for its namesake. Each test builds its own rig, so no state passes between them.
class FilingsTabTest : public QObject {
    Q_OBJECT
private slots:
    // Drafts come by due date with the undated one last: sent as march, undated, late, they are
    // listed as late, march, undated. Filed ones stand newest first, 3 March 2025 before 1
    // February 2025.
    void listsDraftsByDueThenFiled()
    {
        FilingsRig r(QJsonArray{filingJson("march", "draft", {{"due_date", "2026-03-01"}}),
                                filingJson("f2", "filed", {{"filed_on", "2025-03-03"}}),
                                filingJson("undated", "draft", {{"kind", "beneficial_owners"}, {"created_at", "2026-01-02"}}),
                                filingJson("late", "draft", {{"due_date", "2026-01-14"}}),
                                filingJson("f1", "filed", {{"filed_on", "2025-02-01"}, {"filed_by", "Ada"}, {"cac_reference", "RC-1"}})});
        auto page = r.open();
        DeskCompanyFilings* tab = page->filings();
        QCOMPARE(tab->rowIds("toFile"), (QStringList{"late", "march", "undated"}));
        QCOMPARE(tab->rowIds("filed"), (QStringList{"f2", "f1"}));
        QVERIFY(visibleTexts(tab).contains(QString::fromUtf8(
            "Packs are prepared here and filed by you on the CAC portal \u2014 nothing is submitted automatically.")));
        QCOMPARE(rowText(tab->row("late"), "filingTitle"), QStringLiteral("Annual return"));
        // Due on 14 January with today at the 15th makes one day overdue, in red. The draft due on
        // 1 March is 45 days off and amber.
        QCOMPARE(rowText(tab->row("late"), "filingDue"), QStringLiteral("1 day overdue"));
        QCOMPARE(tab->row("late")->findChild<KitText*>("filingDue")->color(), QColor(0xB9, 0x1C, 0x1C));
        QCOMPARE(tab->row("march")->findChild<KitText*>("filingDue")->color(), QColor(0xB4, 0x53, 0x09));
        QCOMPARE(rowText(tab->row("undated"), "filingTitle"), QStringLiteral("Beneficial Owners"));
        QCOMPARE(rowText(tab->row("undated"), "filingLine"), QStringLiteral("Prepared 2 Jan 2026"));
        QCOMPARE(rowText(tab->row("f2"), "filingLine"), QStringLiteral("Filed 3 Mar 2025 by "));
        QCOMPARE(rowText(tab->row("f1"), "filingLine"), QString::fromUtf8("Filed 1 Feb 2025 by Ada \u00B7 Ref RC-1"));
        // The badge counts the drafts alone, three of the five filings.
        auto* badge = tab->findChild<QWidget*>("toFile")->findChild<CountBadge*>();
        QCOMPARE(badge->text(), QStringLiteral("3"));
    }

    void emptyAndUnknownStatuses()
    {
        {
            FilingsRig r(QJsonArray{});
            // Replaced before open(), so the page finds an empty list and has no registry to name:
            // the line says "the registry portal" where the test above reads "the CAC portal".
            r.rig.server.data().insert(QStringLiteral("pelmar.jurisdictions"), QJsonObject{{"jurisdictions", QJsonArray()}});
            auto page = r.open(false); // no rule book at all
            QVERIFY(shows(page->filings(), "filingsEmpty"));
            QVERIFY2(visibleTexts(page->filings()).contains(QString::fromUtf8(
                         "Packs are prepared here and filed by you on the registry portal \u2014 nothing is submitted automatically.")),
                     qPrintable(visibleTexts(page->filings()).join('|')));
        }
        // A withdrawn filing is neither a draft nor filed, so it gets no card; the record is not
        // empty either, so the empty notice stays away too.
        FilingsRig r(QJsonArray{filingJson("w", "withdrawn")});
        auto page = r.open();
        QVERIFY(!shows(page->filings(), "filingsEmpty"));
        QVERIFY(!shows(page->filings(), "toFile"));
        QVERIFY(!shows(page->filings(), "filed"));
    }

    // The pack of a draft offers the registry's portal; the browser gets only its web address.
    void packsOfferThePortalForDrafts()
    {
        FilingsRig r(QJsonArray{filingJson("d", "draft", {{"pack", "PACK TEXT"}}), filingJson("f", "filed", {{"filed_on", "2025-01-01"}})});
        auto page = r.open();
        DeskCompanyFilings* tab = page->filings();
        QTest::mouseClick(rowButton(tab->row("d"), "Open pack"), Qt::LeftButton);
        auto* sheet = qobject_cast<CompanyDocSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QVERIFY(visibleTexts(sheet).contains("PACK TEXT"));
        auto* portal = sheet->findChild<PmButton*>("registryPortal");
        QVERIFY(portal);
        QCOMPARE(portal->title(), QStringLiteral("CAC portal"));
        QTest::mouseClick(portal, Qt::LeftButton);
        // Comparing the whole list checks the address and also that one click opened it once. The
        // recording opener takes the browser's place.
        QCOMPARE(r.rig.opener->opened, (QList<QUrl>{QUrl("https://post.cac.gov.ng")}));
        r.dialogs.close();
        QTest::mouseClick(rowButton(tab->row("f"), "Pack"), Qt::LeftButton);
        QVERIFY(!r.dialogs.content()->findChild<PmButton*>("registryPortal"));
    }

    void aPortalThatIsNoWebAddressIsNotOffered()
    {
        FilingsRig r(QJsonArray{filingJson("d", "draft")});
        // The rule books are the service's: a portal address that is no web address must not become a button.
        QJsonObject books = QJsonDocument::fromJson(standin::demoBookFile(QStringLiteral("jurisdictions"))).object();
        // Qt's JSON classes hand out copies, so a changed rule book must be written back into
        // `list`, and `list` into `books`, or the server would still serve the old portal.
        QJsonArray list = books.value("jurisdictions").toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject rules = list.at(i).toObject();
            rules.insert("portal", QJsonObject{{"url", "javascript:alert(1)"}, {"label", "CAC portal"}});
            list.replace(i, rules);
        }
        books.insert("jurisdictions", list);
        r.rig.server.data().insert(QStringLiteral("pelmar.jurisdictions"), books);
        auto page = r.open();
        // open() only warns when the rule book does not come, so it is required here: without one,
        // a missing button would prove nothing about the address.
        QTRY_VERIFY(page->filings() && page->model().jurisdiction());
        QTest::mouseClick(rowButton(page->filings()->row("d"), "Open pack"), Qt::LeftButton);
        QVERIFY(qobject_cast<CompanyDocSheet*>(r.dialogs.content()));
        QVERIFY(!r.dialogs.content()->findChild<PmButton*>("registryPortal"));
    }

    void preparesAPackInTwoSteps()
    {
        FilingsRig r(QJsonArray{}, "NG",
                     QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Ada & Co"}, {"role", "director"}},
                                QJsonObject{{"id", "p2"}, {"name", "Gone"}, {"role", "director"}, {"ceased_on", "2025-01-01"}}});
        auto page = r.open();
        QTest::mouseClick(page->filings()->findChild<PmButton*>("prepareFiling"), Qt::LeftButton);
        auto* sheet = qobject_cast<PrepareFilingSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->chooser()->subtitle(), QStringLiteral("Choose what you're filing with CAC."));
        QStringList tiles;
        for (PlainPress* tile : sheet->kindTiles())
            tiles << tile->objectName();
        // The order matters to the clicks below, which pick by position: 0 is the annual return
        // and 1 the change of director.
        QCOMPARE(tiles, (QStringList{"kind-annual_return", "kind-change_director", "kind-change_address"}));
        QTest::mouseClick(sheet->kindTiles().at(1), Qt::LeftButton);
        PrepareFilingForm* form = sheet->form();
        QVERIFY(form);
        QVERIFY(!form->primaryButton()->isEnabled());
        // The second director ceased on 1 January 2025, so of two people the menu proposes one.
        QCOMPARE(form->peopleMenu()->actions().size(), 1);
        form->peopleMenu()->actions().first()->trigger();
        // In a menu action's text a single & marks a shortcut letter. A name that holds one shows
        // that the field gets the person's name unchanged.
        QCOMPARE(form->personInput()->text(), QStringLiteral("Ada & Co"));
        QVERIFY(!form->primaryButton()->isEnabled()); // the effective date is still missing
        pickDay(form->effectiveBox(), QDate(2026, 2, 1)); // a later day can be chosen
        QVERIFY(form->primaryButton()->isEnabled());
        r.rig.server.script("POST", "/pelmar/companies/*/filings", Reply::detail(409, "A pack is already open."));
        QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(form->errorText(), QStringLiteral("A pack is already open."));
        // Back keeps what was typed and the failure line; a kind that needs no person still sends the name.
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->kindTiles().isEmpty());
        QTest::mouseClick(sheet->kindTiles().at(0), Qt::LeftButton);
        form = sheet->form();
        QCOMPARE(form->errorText(), QStringLiteral("A pack is already open."));
        QVERIFY(form->primaryButton()->isEnabled());
        QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.rig.server.requests("POST", "/pelmar/companies/co-1/filings").last().json().toObject();
        // Compared as a whole object, so a key too many would fail as well.
        QCOMPARE(body, (QJsonObject{{"kind", "annual_return"}, {"person", "Ada & Co"}, {"effective", "2026-02-01"}}));
        QTRY_COMPARE(page->filings()->rowIds("toFile").size(), 1);
        // Two attempts but one event: the refused one announces nothing.
        QCOMPARE(r.posted, 1);
    }

    // Back while the pack is being prepared leaves the request running: its success still closes the dialog and
    // reloads the page, its failure is shown on the step that is up; no second pack can be sent meanwhile.
    void backWhilePreparing_data()
    {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("succeeds") << true;
        QTest::newRow("fails") << false;
    }
    void backWhilePreparing()
    {
        QFETCH(bool, succeeds);
        FilingsRig r(QJsonArray{});
        auto page = r.open();
        QTest::mouseClick(page->filings()->findChild<PmButton*>("prepareFiling"), Qt::LeftButton);
        auto* sheet = qobject_cast<PrepareFilingSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QTest::mouseClick(sheet->kindTiles().at(0), Qt::LeftButton);
        PrepareFilingForm* form = sheet->form();
        QVERIFY(form && form->primaryButton()->isEnabled());
        // The 300 ms delay keeps the answer on its way while the form is left and, in the failing
        // row, chosen again.
        r.rig.server.script("POST", "/pelmar/companies/*/filings",
                            (succeeds ? Reply::json(QJsonObject{{"id", "f-new"}}) : Reply::detail(409, "A pack is already open."))
                                .after(300));
        QTest::mouseClick(form->primaryButton(), Qt::LeftButton);
        QVERIFY(form->busy());
        QVERIFY(form->backButton()->isEnabled());
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->kindTiles().isEmpty());
        // The sheet closes although the step that sent the request is no longer up, and the change
        // is announced once.
        if (succeeds) {
            QTRY_VERIFY(!r.dialogs.isOpen());
            QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/filings"), 1);
            QTRY_COMPARE(r.posted, 1);
            return;
        }
        // Chosen again while the first request runs: held back until it answers.
        QTest::mouseClick(sheet->kindTiles().at(0), Qt::LeftButton);
        form = sheet->form();
        // An annual return needs nothing filled in, so the running request is what holds the
        // button back. The failure then lands on this second form and frees its button.
        QVERIFY(!form->primaryButton()->isEnabled());
        QTRY_COMPARE(form->errorText(), QStringLiteral("A pack is already open."));
        QVERIFY(form->primaryButton()->isEnabled());
        QCOMPARE(r.dialogs.content(), sheet);
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!sheet->kindTiles().isEmpty());
        // Returns the visible lines as a list, so a second copy of the message would fail the
        // comparison too. QTRY_COMPARE calls it again until the step is up.
        const auto shownErrors = [sheet] {
            QStringList shown;
            for (KitText* line : sheet->findChildren<KitText*>("kindsError"))
                if (line->isVisibleTo(sheet))
                    shown << line->text();
            return shown;
        };
        QTRY_COMPARE(shownErrors(), QStringList{"A pack is already open."});
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/filings"), 1);
        QCOMPARE(r.posted, 0);
    }

    // A reloaded record keeps the rows of the filings that stay: the row and the button the keyboard is on survive
    // another filing's change, a new filing builds one row, and the filed card goes with its last filing.
    void reloadKeepsTheRowsOfFilingsThatStay()
    {
        FilingsRig r(QJsonArray{filingJson("a", "draft", {{"due_date", "2026-03-01"}}),
                                filingJson("b", "draft", {{"due_date", "2026-02-01"}}),
                                filingJson("f", "filed", {{"filed_on", "2025-02-01"}})});
        auto page = r.open();
        DeskCompanyFilings* tab = page->filings();
        QCOMPARE(tab->rowIds("toFile"), (QStringList{"b", "a"}));
        // QPointer turns null when its widget is destroyed, so a rebuilt row cannot pass for the
        // old one through a reused address.
        const QPointer<QWidget> a = tab->row("a");
        const QPointer<QWidget> b = tab->row("b");
        PmSmallButton* mark = rowButton(a, "Mark filed");
        // A widget has focus only in the active window, so the window is activated before the
        // focus is set.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        mark->setFocus(Qt::TabFocusReason);
        QVERIFY(mark->hasFocus());

        // The new record leaves `a` as it was, moves `b` from 1 February to 14 January, adds an
        // undated `c` and drops the filed `f`.
        standin::setCompanyExtras(r.rig.server, "co-1",
                                  QJsonObject{{"filings",
                                               QJsonArray{filingJson("a", "draft", {{"due_date", "2026-03-01"}}),
                                                          filingJson("b", "draft", {{"due_date", "2026-01-14"}}),
                                                          filingJson("c", "draft", {{"created_at", "2026-01-10"}})}}});
        await(page->model().load());
        QCOMPARE(page->filings(), tab);
        QCOMPARE(tab->rowIds("toFile"), (QStringList{"b", "a", "c"}));
        QCOMPARE(tab->row("a"), a.data());
        QCOMPARE(tab->row("b"), b.data());
        QVERIFY(mark->hasFocus());
        // Only the new filing was built: the tab holds three rows, none of them waiting to go.
        QCOMPARE(tab->findChildren<QWidget*>(QRegularExpression("^filing-")).size(), 3);
        // The kept row has taken in the new date, with the words and the red that a freshly built
        // overdue row has.
        QCOMPARE(rowText(b, "filingDue"), QStringLiteral("1 day overdue"));
        QCOMPARE(b->findChild<KitText*>("filingDue")->color(), QColor(0xB9, 0x1C, 0x1C));
        QVERIFY(!shows(tab->row("c"), "filingDue"));
        QCOMPARE(rowText(tab->row("c"), "filingLine"), QStringLiteral("Prepared 10 Jan 2026"));
        QCOMPARE(tab->findChild<QWidget*>("toFile")->findChild<CountBadge*>()->text(), QStringLiteral("3"));
        QVERIFY(!shows(tab, "filed"));
        QVERIFY(tab->rowIds("filed").isEmpty());
    }

    void marksFiled()
    {
        FilingsRig r(QJsonArray{filingJson("d", "draft", {{"due_date", "2026-02-01"}})});
        auto page = r.open();
        DeskCompanyFilings* tab = page->filings();
        QTest::mouseClick(rowButton(tab->row("d"), "Mark filed"), Qt::LeftButton);
        auto* sheet = qobject_cast<MarkFiledSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->subtitle(), QStringLiteral("Annual return"));
        QCOMPARE(sheet->refField()->label(), QStringLiteral("CAC reference"));
        QVERIFY(!sheet->byField()->hint());
        QVERIFY(visibleTexts(sheet).contains("This updates the latest annual return year on the record."));
        QCOMPARE(sheet->dateBox()->value(), QStringLiteral("2026-01-15"));
        QTest::keyClicks(sheet->byInput()->lineEdit(), "   ");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->byInput()->lineEdit(), "Ada ");
        QTest::keyClicks(sheet->refInput()->lineEdit(), "  ");
        r.rig.server.script("POST", "/pelmar/filings/*/filed", Reply::detail(422, "Registry is down"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Registry is down"));
        // A refusal leaves the field as typed, blanks included; the trimming shows in the request
        // alone.
        QCOMPARE(sheet->byInput()->text(), QStringLiteral("   Ada "));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        // The blank reference is left out of the body and not sent as an empty string. The date is
        // today's, as the sheet preset it.
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/filings/d/filed").last().json().toObject(),
                 (QJsonObject{{"filed_by", "Ada"}, {"filed_on", "2026-01-15"}}));
        // Polled, since the row moves to the filed card when the reloaded record arrives.
        QTRY_COMPARE(tab->rowIds("filed"), QStringList{"d"});
        QCOMPARE(page->filings(), tab);
    }
};

// A class with Q_OBJECT inside a .cpp file needs its .moc file included after it, or its
// meta-object code is not compiled.
BOARDLYN_TEST(FilingsTabTest)
#include "FilingsTabTest.moc"

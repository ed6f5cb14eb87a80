#include "PackViewRig.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "board/packs/views/ResolutionsCard.h"
#include "book/views/CompanyDocSheet.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/meetings/views/DeskCompanyMeetings.h"
#include "companies/meetings/views/MeetingCard.h"
#include "routes/Routes.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/TitledPress.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

using standin::Reply;

namespace {
constexpr int kLateMs = 300; // the reply comes after the user has moved on

// A sheet that opens on a reply: the page that shows it, with a field beside it standing for the Ask dock, the
// control that asks for it and how it is asked (by the keys or the mouse).
struct SheetScene {
    std::shared_ptr<void> owner; // the rig and the page
    QWidget* root = nullptr;
    DeskDialogs* dialogs = nullptr;
    PlainPress* opener = nullptr;
    std::function<void(bool byKeys)> ask;
    QLineEdit* dock = nullptr;

    // The dock and the layer go over the page once it is built.
    void finish()
    {
        dock = new QLineEdit(root);
        dock->setObjectName(QStringLiteral("dock"));
        dock->setGeometry(root->width() - 160, 4, 150, 28);
        dock->show();
        new DeskDialogLayer(root, *dialogs);
    }
};
using MakeScene = std::function<std::unique_ptr<SheetScene>()>;

// A press asked by the mouse, or by Space with the keyboard on it.
void press(PlainPress* control, bool byKeys)
{
    if (byKeys) {
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Space);
    } else {
        QTest::mouseClick(control, Qt::LeftButton);
    }
}

// The company page against the stand-in, with a board meeting whose approved minutes carry a resolution.
struct CompanyScene {
    ServicesRig rig;
    DeskDialogs dialogs;
    std::unique_ptr<DeskCompanyPage> page;

    explicit CompanyScene(const QString& tab)
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        standin::setBookCompanies(
            rig.server, QString(),
            QJsonArray{QJsonObject{
                {"id", "co-1"},
                {"name", "Northwind Trading Ltd"},
                {"standing",
                 QJsonObject{{"status", "good"}, {"reasons", QJsonArray()}, {"missing_facts", QJsonArray()}}},
                {"facts", QJsonObject{{"country", QJsonObject{{"value", "NG"}}}}}}});
        standin::setCompanyExtras(rig.server, "co-1",
                                  QJsonObject{{"meetings",
                                               QJsonArray{QJsonObject{{"id", "a1"},
                                                                      {"kind", "board"},
                                                                      {"meeting_date", "2026-01-06"},
                                                                      {"minutes", "x"},
                                                                      {"minutes_approved_at", "2026-01-10"},
                                                                      {"approved_by", "Jane"},
                                                                      {"resolutions", QJsonArray{"RESOLVED one"}}}}}});
        page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", tab);
        page->resize(1280, 900);
        page->show();
    }
};

std::unique_ptr<SheetScene> extractScene()
{
    auto company = std::make_shared<CompanyScene>(QStringLiteral("meetings"));
    auto scene = std::make_unique<SheetScene>();
    scene->owner = company;
    scene->root = company->page.get();
    scene->dialogs = &company->dialogs;
    DeskCompanyPage* page = company->page.get();
    if (!QTest::qWaitFor([page] { return page->meetings() && page->meetings()->card("a1"); }))
        return nullptr;
    scene->opener = page->meetings()->card("a1")->extractLinks().value(0);
    scene->ask = [opener = scene->opener](bool byKeys) { press(opener, byKeys); };
    company->rig.server.script("GET", "/pelmar/meetings/*/extract",
                               Reply::json(QJsonObject{{"extract", "RESOLVED one"}}).after(kLateMs));
    scene->finish();
    return scene;
}

std::unique_ptr<SheetScene> standingReportScene()
{
    auto company = std::make_shared<CompanyScene>(QStringLiteral("overview"));
    auto scene = std::make_unique<SheetScene>();
    scene->owner = company;
    scene->root = company->page.get();
    scene->dialogs = &company->dialogs;
    DeskCompanyPage* page = company->page.get();
    if (!QTest::qWaitFor([page] { return page->model().detail().has_value(); }))
        return nullptr;
    RowMenu* menu = page->menuButton();
    scene->opener = menu;
    // The report is an entry of the company's menu: the menu asks for it.
    scene->ask = [menu](bool byKeys) {
        press(menu, byKeys);
        PlainPress* entry = nullptr;
        for (PlainPress* each : menu->popup()->findChildren<PlainPress*>())
            if (each->accessibleName() == QStringLiteral("Client standing report"))
                entry = each;
        QVERIFY(entry);
        press(entry, byKeys);
        QTRY_VERIFY(!menu->isOpen());
        // Offscreen, a popup gone leaves no window active, where a window manager gives the activation back.
        menu->window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), menu->window());
    };
    company->rig.server.script("GET", "/pelmar/companies/*/report",
                               Reply::json(QJsonObject{{"report", "In good standing."}}).after(kLateMs));
    scene->finish();
    return scene;
}

// The board pack's page with a resolution whose voting has closed.
std::unique_ptr<SheetScene> signedRecordScene()
{
    auto rig = std::make_shared<packviews::ViewRig>([](QJsonObject& pack) {
        pack.insert("status", "published");
        pack.insert("resolutions",
                    QJsonArray{QJsonObject{{"id", "rs-1"},
                                           {"title", "Approve the budget"},
                                           {"text", "the budget be approved"},
                                           {"kind", "written"},
                                           {"status", "closed"},
                                           {"show_results", true}}});
    });
    auto scene = std::make_unique<SheetScene>();
    scene->owner = rig;
    scene->root = rig->view.get();
    scene->dialogs = &rig->dialogs;
    if (!rig->loaded()
        || !QTest::qWaitFor([&] { return rig->view->resolutions() && rig->view->resolutions()->row("rs-1"); }))
        return nullptr;
    scene->opener = rig->view->resolutions()->row("rs-1")->findChild<PmSmallButton*>("record");
    scene->ask = [opener = scene->opener](bool byKeys) { press(opener, byKeys); };
    rig->server.script(
        "GET", "/pelmar/board-resolutions/*/signed-record",
        Reply::json(QJsonObject{{"title", "Signed record"}, {"text", "Signed."}, {"company_id", "co-006"}})
            .after(kLateMs));
    scene->finish();
    return scene;
}
} // namespace

Q_DECLARE_METATYPE(MakeScene)

// A sheet that opens once its reply comes gives the keyboard back, when it closes, to the control that asked for it,
// however the user asked and wherever the focus went while the reply was on its way (the Ask dock). The ring shows
// where the keys closed it.
class SheetOnReplyFocusTest : public QObject {
    Q_OBJECT
private slots:
    void theKeyboardGoesBackToWhatAsked_data()
    {
        QTest::addColumn<MakeScene>("make");
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<bool>("closeByEsc");
        const QList<std::pair<const char*, MakeScene>> sheets{{"certified extract", extractScene},
                                                              {"standing report", standingReportScene},
                                                              {"signed record", signedRecordScene}};
        for (const auto& [name, make] : sheets) {
            QTest::addRow("%s, by the mouse, Esc", name) << make << false << true;
            QTest::addRow("%s, by the keys, Esc", name) << make << true << true;
            QTest::addRow("%s, by the mouse, closed by the mouse", name) << make << false << false;
            QTest::addRow("%s, by the keys, closed by the mouse", name) << make << true << false;
        }
    }
    void theKeyboardGoesBackToWhatAsked()
    {
        QFETCH(MakeScene, make);
        QFETCH(bool, byKeys);
        QFETCH(bool, closeByEsc);
        const std::unique_ptr<SheetScene> scene = make();
        QVERIFY(scene && scene->opener);
        QWidget* root = scene->root;
        QVERIFY(QTest::qWaitForWindowExposed(root));
        root->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), root->window());
        QTest::mouseClick(scene->dock, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), scene->dock);

        scene->ask(byKeys);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!scene->dialogs->isOpen()); // on its way
        QTest::mouseClick(scene->dock, Qt::LeftButton); // the user goes on in the dock meanwhile
        QCOMPARE(QApplication::focusWidget(), scene->dock);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CompanyDocSheet*>(scene->dialogs->content()), 5000);

        auto* sheet = static_cast<CompanyDocSheet*>(scene->dialogs->content());
        if (closeByEsc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!scene->dialogs->isOpen());
        QCOMPARE(QApplication::focusWidget(), scene->opener);
        QCOMPARE(scene->opener->showsFocus(), closeByEsc);
    }
};

BOARDLYN_TEST(SheetOnReplyFocusTest)
#include "SheetOnReplyFocusTest.moc"

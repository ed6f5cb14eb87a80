// The companies section as the shell builds it: the shell's requests to open a company and to add one reach the
// page.
#include "Seed.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "app/AppModel.h"
#include "app/views/CompaniesPageFactory.h"
#include "companies/CompaniesRoute.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/views/AddCompanyFlow.h"
#include "companies/views/DeskCompaniesList.h"
#include "companies/views/DeskCompaniesPage.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

struct CompaniesShellRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    std::unique_ptr<QWidget> widget;

    CompaniesShellRig()
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        const QJsonObject company{{"id", "co-1"},
                                  {"name", "Acacia Ltd"},
                                  {"country", "NG"},
                                  {"rc_number", "RC 771"},
                                  {"standing", QJsonObject{{"status", "clear"}, {"reasons", QJsonArray{}},
                                                           {"missing_facts", QJsonArray{}}}},
                                  {"facts", QJsonObject{}}};
        standin::setBookCompanies(rig.server, QString(), QJsonArray{company});
    }

    AppModel& model() const { return rig.services->model(); }

    DeskCompaniesPage* make()
    {
        widget.reset(makeCompaniesPage(*rig.services, dialogs));
        widget->resize(1200, 800);
        widget->show();
        return qobject_cast<DeskCompaniesPage*>(widget.get());
    }
};

} // namespace

class CompaniesShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A company asked for before the section was built is opened as it comes on screen; one asked for while it shows
    // opens at once. Either way the request is taken once.
    void pendingCompanyOpensItsPage_data()
    {
        QTest::addColumn<bool>("beforePage");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("tab");
        QTest::newRow("before, overview") << true << "co-1" << QString();
        QTest::newRow("before, people tab") << true << "co-1/people" << "people";
        QTest::newRow("while shown, overview") << false << "co-1" << QString();
        QTest::newRow("while shown, board tab") << false << "co-1/board" << "board";
    }
    void pendingCompanyOpensItsPage()
    {
        QFETCH(bool, beforePage);
        QFETCH(QString, request);
        QFETCH(QString, tab);
        CompaniesShellRig r;
        if (beforePage)
            r.model().setPendingCompany(request);
        DeskCompaniesPage* page = r.make();
        QVERIFY(page);
        if (!beforePage) {
            QTRY_VERIFY(page->list() != nullptr);
            r.model().setPendingCompany(request);
        }
        QTRY_VERIFY(qobject_cast<DeskCompanyPage*>(page->child()) != nullptr);
        QCOMPARE(page->route().openId(), std::optional<QString>(QStringLiteral("co-1")));
        QCOMPARE(page->route().openTab().value_or(QString()), tab);
        QVERIFY(!r.model().pendingCompany().has_value());
    }

    // The shell's "add company" request shows the add flow over the section.
    void addCompanyRequestShowsTheFlow()
    {
        CompaniesShellRig r;
        DeskCompaniesPage* page = r.make();
        QVERIFY(page);
        QVERIFY(!r.dialogs.isOpen());
        r.model().addAddCompanyRequest();
        QTRY_VERIFY(qobject_cast<AddCompanyFlow*>(r.dialogs.content()) != nullptr);
    }
};

BOARDLYN_TEST(CompaniesShellTest)
#include "CompaniesShellTest.moc"

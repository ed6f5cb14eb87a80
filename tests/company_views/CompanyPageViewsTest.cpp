#include "BoxPicks.h"
#include "FakeClock.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "ShownToolTip.h"
#include "TabWalk.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WordsCut.h"
#include "book/PelmarJurisdictions.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/CompanyPageParts.h"
#include "companies/company/AssigneeModel.h"
#include "companies/company/CompanyOverviewModel.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/AssigneeField.h"
#include "companies/company/views/CompanyOverview.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/company/views/EditCompanyDetails.h"
#include "companies/company/views/StandingQuestion.h"
#include "companies/filings/views/DeskCompanyFilings.h"
#include "companies/views/StandingChip.h"
#include "net/DocumentRender.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "ui/BackLink.h"
#include "ui/Card.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/RowMenu.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

using standin::Reply;

namespace {

QJsonObject factOf(const QJsonValue& value)
{
    return QJsonObject{{"value", value}};
}

// The app's services against the stand-in, signed in, with one Nigerian company whose standing asks two questions
// and whose deadlines include a kind the app does not know.
// The user's own book with one other active member, Ada.
Reply adaTeam()
{
    return Reply::json(QJsonObject{{"me", "u-me"},
                                   {"shared_with_me", QJsonArray()},
                                   {"members",
                                    QJsonArray{QJsonObject{{"id", "m1"},
                                                           {"email", "ada@x.test"},
                                                           {"role", "editor"},
                                                           {"status", "active"},
                                                           {"user_id", "u-ada"},
                                                           {"name", "Ada"}}}}});
}

struct PageRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    QJsonObject company;

    PageRig()
    {
        standin::installServiceRoutes(rig.server);
        rig.make();
        rig.signIn("u-me");
        company = QJsonObject{
            {"id", "co-1"},
            {"name", "Northwind Trading Ltd"},
            {"standing",
             QJsonObject{{"status", "due"},
                         {"reasons", QJsonArray{QJsonObject{{"level", "due"}, {"text", "Annual return due soon"}}}},
                         {"missing_facts", QJsonArray{QJsonObject{{"field", "last_return_year"}, {"question", "Last return?"}},
                                                      QJsonObject{{"field", "last_agm_date"}, {"question", "Last AGM?"}}}}}},
            {"facts", QJsonObject{{"country", factOf("NG")},
                                  {"rc_number", factOf("1234567")},
                                  {"incorporation_date", factOf("2014-05-12")},
                                  {"employees", factOf(25)}}}};
        standin::setBookCompanies(rig.server, QString(), QJsonArray{company});
        standin::setCompanyExtras(
            rig.server, "co-1",
            QJsonObject{{"people", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "A"}, {"role", "director"}},
                                              QJsonObject{{"id", "p2"}, {"name", "B"}, {"role", "director"}}}},
                        {"filings", QJsonArray{QJsonObject{{"id", "f1"}, {"kind", "annual_return"}, {"status", "draft"}}}},
                        {"events", QJsonArray{QJsonObject{{"id", "e1"}, {"kind", "filing_filed"}, {"occurred_on", "2025-07-14"},
                                                          {"detail", "2024 annual return filed"}},
                                              QJsonObject{{"id", "e2"}, {"kind", "company_created"},
                                                          {"occurred_on", "2025-01-10"}}}},
                        {"deadlines", QJsonArray{QJsonObject{{"kind", "beneficial_ownership"}, {"title", "PSC update"},
                                                             {"due_date", "2026-02-01"}, {"level", "due"}},
                                                 QJsonObject{{"kind", "annual_return"}, {"title", "Annual return"},
                                                             {"due_date", "2026-03-01"}, {"level", "review"}}}}});
    }

    // The service saves the next answer as it always does, no longer asking for `field`, but replies only after
    // `ms`.
    void answerLater(const QString& field, int ms)
    {
        rig.server.script("PATCH", "/pelmar/companies/co-1", [this, field, ms](const standin::Request& request) {
            QJsonObject standing = company.value("standing").toObject();
            QJsonArray missing;
            for (const QJsonValue& item : standing.value("missing_facts").toArray()) {
                if (item.toObject().value("field").toString() != field)
                    missing.append(item);
            }
            standing.insert("missing_facts", missing);
            QJsonObject facts = company.value("facts").toObject();
            const QJsonObject sent = request.json().toObject().value("facts").toObject();
            for (auto it = sent.begin(); it != sent.end(); ++it)
                facts.insert(it.key(), it.value());
            company.insert("standing", standing);
            company.insert("facts", facts);
            standin::setBookCompanies(rig.server, QString(), QJsonArray{company});
            return Reply::json(QJsonObject{{"company", company}}).after(ms);
        });
    }

    std::unique_ptr<DeskCompanyPage> open(const QString& startTab = {})
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1",
                                                      startTab.isEmpty() ? std::nullopt : std::optional(startTab));
        page->resize(1280, 900);
        page->show();
        if (!QTest::qWaitFor([&] { return page->model().detail().has_value() && page->overview() != nullptr; }))
            qWarning("the company did not load");
        return page;
    }
};

template<class T>
T* shown(DeskDialogs& dialogs)
{
    return qobject_cast<T*>(dialogs.content());
}

// Opens the details sheet from `edit` by the keyboard, types 30 employees and saves them, all by the keyboard.
void saveEmployeesByKeyboard(DeskDialogs& dialogs, QWidget* edit)
{
    QTest::keyClick(edit, Qt::Key_Space);
    auto* editor = shown<EditCompanyDetails>(dialogs);
    QVERIFY(editor);
    auto* employees = qobject_cast<PmInput*>(editor->input("employees"));
    employees->lineEdit()->setFocus(Qt::TabFocusReason);
    employees->lineEdit()->selectAll();
    QTest::keyClicks(employees->lineEdit(), "30");
    editor->primaryButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->primaryButton(), Qt::Key_Space);
    QTRY_VERIFY(!dialogs.isOpen());
}

StandingQuestion* questionOn(const DeskCompanyPage& page, const QString& field)
{
    if (!page.overview())
        return nullptr;
    for (StandingQuestion* question : page.overview()->questions()) {
        if (question->field() == field)
            return question;
    }
    return nullptr;
}

QStringList askedFields(const DeskCompanyPage& page)
{
    QStringList fields;
    if (page.overview()) {
        for (StandingQuestion* question : page.overview()->questions())
            fields << question->field();
    }
    return fields;
}

void chooseYear(StandingQuestion* question, const QString& tag)
{
    const int index = question->yearMenu()->findData(tag);
    question->yearMenu()->setCurrentIndex(index);
    Q_EMIT question->yearMenu()->activated(index);
}

} // namespace

class CompanyPageViewsTest : public QObject {
    Q_OBJECT
private slots:
    void tabsCountAndPlaceholders()
    {
        PageRig r;
        auto page = r.open();
        QVERIFY(page->model().detail());
        QCOMPARE(page->tabButton("people")->count(), 2);
        QCOMPARE(page->tabButton("filings")->count(), 1);
        QVERIFY(page->tabButton("overview")->isChosen());
        QVERIFY(page->refreshButton());
        page->tabButton("people")->click();
        QTRY_VERIFY(page->tabButton("people") && page->tabButton("people")->isChosen());
        QVERIFY(page->overview() == nullptr);
        QVERIFY(page->tabView()->findChild<QWidget*>() != nullptr);
    }

    // The registry's name comes from the service's rule book: the refresh's tooltip shows it as written, also when
    // it looks like markup.
    void theRegistryToolTipShowsTheNameAsWritten()
    {
        QJsonObject books = QJsonDocument::fromJson(standin::demoBookFile(QStringLiteral("jurisdictions"))).object();
        QJsonArray list = books.value("jurisdictions").toArray();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject book = list.at(i).toObject();
            if (book.value("code").toString() == QLatin1String("NG")) {
                book.insert("registry", "<b>CAC</b>");
                list.replace(i, book);
            }
        }
        books.insert("jurisdictions", list);
        PageRig r;
        r.rig.server.data().insert(QStringLiteral("pelmar.jurisdictions"), books);
        auto page = r.open();
        QTRY_VERIFY(page->refreshButton() && page->refreshButton()->isVisible());
        QCOMPARE(page->refreshButton()->title(), QStringLiteral("Check <b>CAC</b>"));
        QCOMPARE(shownToolTip(page->refreshButton()->toolTip()), QStringLiteral("Re-read the <b>CAC</b> register"));
    }

    // Every change of the page once made its header and tabs again, so a press from the keyboard lost the focus
    // with the control it was on. They are made once: Space on the registry refresh or on a tab leaves the focus on
    // it through the changes that follow, and the focus on the menu stays through a reload.
    // A click on the company's menu makes it the place the next Tab goes on from, with no ring; Esc shuts the menu
    // and leaves the keyboard on it, ringed. The Tab then goes to the stop after the menu, not after one far down
    // the long People tab the keyboard had before, and the page stays where it was.
    void aClickedMenuIsWhereTheNextTabGoesOnFrom()
    {
        PageRig r;
        QJsonArray people;
        for (int i = 0; i < 30; ++i)
            people.append(QJsonObject{{"id", QStringLiteral("p%1").arg(i)},
                                      {"name", QStringLiteral("Director %1").arg(i)},
                                      {"role", "director"}});
        standin::setCompanyExtras(r.rig.server, "co-1", QJsonObject{{"people", people}});
        auto page = std::make_unique<DeskCompanyPage>(*r.rig.services, r.dialogs, "co-1", QStringLiteral("people"));
        page->resize(1280, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTRY_VERIFY(page->people());
        auto* area = page->findChild<QScrollArea*>();
        QScrollBar* bar = area->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        PlainPress* farDown = nullptr;
        for (PlainPress* press : page->people()->findChildren<PlainPress*>())
            if (press->isVisibleTo(page.get()) && press->isEnabled()
                && (!farDown || press->mapTo(page.get(), QPoint()).y() > farDown->mapTo(page.get(), QPoint()).y()))
                farDown = press;
        QVERIFY(farDown);
        farDown->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bar->value() > 0);
        const int farScrolled = bar->value();
        bar->setValue(0); // the user scrolls back up
        QVERIFY(postedEventsHandled());

        RowMenu* menu = page->menuButton();
        QTest::mouseClick(menu, Qt::LeftButton);
        QTRY_VERIFY(menu->isOpen() && menu->popup());
        QVERIFY(!menu->showsFocus());
        QTest::keyClick(menu->popup(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), menu);
        QVERIFY(menu->showsFocus());
        QTRY_VERIFY(!menu->isOpen());
        // Offscreen, a popup gone leaves no window active, where a window manager gives the activation back.
        page->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), page.get());
        QCOMPARE(QApplication::focusWidget(), menu);
        QVERIFY(menu->showsFocus());
        QVERIFY(postedEventsHandled());
        // The menu, ringed again, may be nudged into sight; the page does not go back down to where the keyboard was.
        QVERIFY2(bar->value() < farScrolled / 2, qPrintable(QString::number(bar->value())));

        QTest::keyClick(menu, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next && next != menu && next != farDown);
        QVERIFY(postedEventsHandled());
        // The stop after the menu is brought whole into sight at most, not the one far down.
        QVERIFY2(bar->value() < farScrolled / 2, qPrintable(QString::number(bar->value())));
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), menu);
    }

    void aKeyboardPressKeepsTheFocus()
    {
        PageRig r;
        auto page = r.open();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        const QPointer<PmButton> refresh = page->refreshButton();
        const QPointer<RowMenu> menu = page->menuButton();
        QVERIFY(refresh && menu);
        refresh->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), refresh.data());
        const int loads = r.rig.server.count("GET", "/pelmar/companies/co-1");
        QTest::keyClick(refresh, Qt::Key_Space);
        QTRY_VERIFY(page->model().busy());
        QTRY_VERIFY(!page->model().busy());
        QCOMPARE(page->noticeText(), QStringLiteral("Checked CAC \u2014 nothing has changed."));
        QVERIFY(r.rig.server.count("GET", "/pelmar/companies/co-1") > loads);
        QCOMPARE(page->refreshButton(), refresh.data());
        QCOMPARE(QApplication::focusWidget(), refresh.data());
        QVERIFY(refresh->showsFocus());

        const QPointer<CompanyTabButton> people = page->tabButton("people");
        QVERIFY(people);
        people->setFocus(Qt::TabFocusReason);
        QTest::keyClick(people, Qt::Key_Space);
        QTRY_VERIFY(page->people());
        QCOMPARE(page->tabButton("people"), people.data());
        QVERIFY(people->isChosen());
        QVERIFY(!page->tabButton("overview")->isChosen());
        QCOMPARE(QApplication::focusWidget(), people.data());
        // A reload of the record keeps it too, with the count it brings.
        QJsonObject extras{{"people", QJsonArray{QJsonObject{{"id", "p1"}, {"name", "A"}, {"role", "director"}}}}};
        standin::setCompanyExtras(r.rig.server, "co-1", extras);
        detached(&page->model(), page->model().load(), "reload");
        QTRY_COMPARE(people->count(), 1);
        QCOMPARE(QApplication::focusWidget(), people.data());

        menu->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), menu.data());
        QSignalSpy reloaded(&page->model(), &CompanyPageModel::detailChanged);
        detached(&page->model(), page->model().load(), "reload");
        QTRY_COMPARE(reloaded.size(), 1);
        QCOMPARE(page->menuButton(), menu.data());
        QCOMPARE(QApplication::focusWidget(), menu.data());
    }

    // Saving the details reloads the record, which the cards show in place: Edit, pressed from the keyboard, takes the
    // focus back when the sheet goes, however late the save's reply; a deadline's button keeps it through a reload.
    void theFocusStaysWithTheCards()
    {
        PageRig r;
        auto page = r.open();
        new DeskDialogLayer(page.get(), r.dialogs);
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        const QPointer<PlainPress> edit = static_cast<PlainPress*>(page->overview()->editButton());
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        r.answerLater("last_return_year", 300);
        saveEmployeesByKeyboard(r.dialogs, edit);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(page->model().detail()->company.facts->value("employees").value, PelmarFactValue(30));
        QTRY_VERIFY(edit && edit->hasFocus());
        QCOMPARE(page->overview()->editButton(), edit.data());
        // A row the card adds shows from the next turn of the event loop.
        const auto facts = [&] {
            QStringList shown;
            for (KitText* value : page->overview()->findChildren<KitText*>("factValue"))
                if (value->isVisible())
                    shown << value->text();
            return shown;
        };
        QTRY_VERIFY2(facts().contains(QStringLiteral("30")), qPrintable(facts().join(u'|')));

        const QPointer<PmButton> deadline = page->overview()->deadlineButtons().at(0);
        deadline->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(deadline->hasFocus());
        QSignalSpy reloaded(&page->model(), &CompanyPageModel::detailChanged);
        detached(&page->model(), page->model().load(), "reload");
        QTRY_COMPARE(reloaded.size(), 1);
        QVERIFY(deadline);
        QCOMPARE(page->overview()->deadlineButtons().at(0), deadline.data());
        QCOMPARE(QApplication::focusWidget(), deadline.data());
    }

    // Tab goes through the overview as it reads, from the back link down each column, whatever the cards made
    // after the page (the reasons, the questions, the deadlines), and reaches every control on it.
    void tabReadsTheOverviewInScreenOrder_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("two columns") << QSize(1280, 900);
        QTest::newRow("one column") << QSize(560, 700);
        QTest::newRow("narrow") << QSize(400, 700);
    }
    void tabReadsTheOverviewInScreenOrder()
    {
        QFETCH(QSize, size);
        PageRig r;
        auto page = r.open();
        page->resize(size);
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTRY_COMPARE(page->overview()->deadlineButtons().size(), 2);
        QVERIFY(postedEventsHandled());
        QWidget* content = page->findChild<QScrollArea*>()->widget();
        const QList<QWidget*> walk = tabWalkIn(content, page->findChild<BackLink*>());
        QVERIFY(walk.contains(page->overview()->editButton()));
        QVERIFY2(tabStepUp(content, walk).isEmpty(), qPrintable(tabStepUp(content, walk)));
        QCOMPARE(missedByTab(page->overview(), walk), QStringList());
    }

    // Edit reached and pressed by the keyboard takes the focus back after a Save by the keyboard that takes a question
    // above it away, and is in sight in the page's scroll area.
    void aKeyboardSaveLeavesEditFocusedInSight()
    {
        PageRig r;
        auto page = r.open();
        new DeskDialogLayer(page.get(), r.dialogs);
        page->resize(560, 400);
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTRY_VERIFY(page->overview()->isVisible());
        QVERIFY(postedEventsHandled());
        auto* edit = static_cast<PlainPress*>(page->overview()->editButton());
        QWidget* content = page->findChild<QScrollArea*>()->widget();
        const QList<QWidget*> walk = tabWalkIn(content, page->findChild<BackLink*>());
        QVERIFY(walk.indexOf(edit) > 0);
        walk.at(walk.indexOf(edit) - 1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QWidget* viewport = page->findChild<QScrollArea*>()->viewport();
        const auto inSight
            = [&] { return viewport->rect().contains(QRect(edit->mapTo(viewport, QPoint()), edit->size())); };
        QVERIFY(inSight());
        // Scrolled on, Edit at the top of the view: the question the save takes away lies above it.
        page->findChild<QScrollArea*>()->verticalScrollBar()->setValue(edit->mapTo(content, QPoint()).y() - 4);
        QVERIFY(inSight());
        r.answerLater("last_return_year", 0);
        saveEmployeesByKeyboard(r.dialogs, edit);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(askedFields(*page), QStringList{"last_agm_date"});
        QVERIFY(postedEventsHandled());
        QCOMPARE(QApplication::focusWidget(), edit);
        QTRY_VERIFY(inSight());
    }

    // Edit clicked opens the details, which Esc closes: the focus is on Edit, though the click gave it none, not on
    // the control that had it before (the Ask dock's, in the window).
    void escOnTheDetailsOpenedByAClickFocusesEdit()
    {
        PageRig r;
        auto page = r.open();
        new DeskDialogLayer(page.get(), r.dialogs);
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTRY_VERIFY(page->overview()->isVisible());
        page->refreshButton()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), page->refreshButton());
        auto* edit = page->overview()->editButton();
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(shown<EditCompanyDetails>(r.dialogs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!r.dialogs.isOpen());
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void refusedDeleteStaysOnThePage()
    {
        PageRig r;
        auto page = r.open();
        QSignalSpy back(page.get(), &DeskCompanyPage::back);
        r.rig.server.script("DELETE", "/pelmar/companies/co-1", Reply::detail(409, "Filings are still open for this company."));
        page->askToDelete();
        QVERIFY(r.dialogs.isOpen());
        // The kit's one destructive look, the red of every delete.
        auto* confirm = r.dialogs.content()->findChild<PmButton*>("confirmDelete");
        QCOMPARE(confirm->look(), PmButton::Look::Destructive);
        const QImage face = confirm->grab().toImage();
        QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 6).rgb(), Palette::danger.rgb());
        r.dialogs.content()->findChild<PmButton*>("confirmDelete")->click();
        QTRY_COMPARE(page->errorText(), QStringLiteral("Filings are still open for this company."));
        QVERIFY(!r.dialogs.isOpen());
        QCOMPARE(back.size(), 0);
        QTRY_VERIFY(page->findChild<QWidget*>("errorLine") != nullptr);

        // Cancel sends nothing.
        page->askToDelete();
        r.dialogs.content()->findChild<PmButton*>("cancelDelete")->click();
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/companies/*"), 1);

        page->askToDelete();
        r.dialogs.content()->findChild<PmButton*>("confirmDelete")->click();
        QTRY_COMPARE(back.size(), 1);
        QCOMPARE(r.rig.server.count("DELETE", "/pelmar/companies/*"), 2);
    }

    // A company just added asks for its read details to be checked: that reason opens them, and a correction saved
    // answers it.
    void reviewReasonOpensTheDetails()
    {
        PageRig r;
        r.company.insert("standing", QJsonObject{{"status", "review"},
                                                 {"reasons", QJsonArray{QJsonObject{{"level", "review"},
                                                                                    {"text", "Check the details we read"}}}},
                                                 {"missing_facts", QJsonArray{}}});
        standin::setBookCompanies(r.rig.server, QString(), QJsonArray{r.company});
        auto page = r.open();
        QVERIFY(page->overview());
        auto* reason = page->overview()->findChild<PlainPress*>("reviewReason");
        QVERIFY(reason);
        QCOMPARE(reason->accessibleName(), QStringLiteral("Check the details we read"));
        QTest::mouseClick(reason, Qt::LeftButton);
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        QVERIFY(editor);
        auto* employees = qobject_cast<PmInput*>(editor->input("employees"));
        QVERIFY(employees);
        employees->lineEdit()->selectAll();
        QTest::keyClicks(employees->lineEdit(), "30");
        editor->primaryButton()->click();
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 1);
        QTRY_VERIFY(page->overview() && !page->overview()->findChild<PlainPress*>("reviewReason"));
        auto* headline = page->overview()->findChild<KitText*>("standingHeadline");
        QVERIFY(headline);
        QCOMPARE(headline->text(), QStringLiteral("In good standing"));
    }

    // The exposure's source reads as a note after its text, in the notes' smaller grey, and stays plain text.
    void exposureSourceInItsOwnStyle()
    {
        PageRig r;
        r.company.insert("standing", QJsonObject{{"status", "exposed"},
                                                 {"exposure", QJsonObject{{"text", "About \u20A65,000 in penalties"},
                                                                          {"source", "CAMA <b>s.425</b>"}}},
                                                 {"reasons", QJsonArray{}},
                                                 {"missing_facts", QJsonArray{}}});
        standin::setBookCompanies(r.rig.server, QString(), QJsonArray{r.company});
        auto page = r.open();
        QVERIFY(page->overview());
        auto* line = page->overview()->findChild<QLabel*>("exposureLine");
        QVERIFY(line);
        QTextDocument document;
        document.setHtml(line->text());
        // Its section kept whole by a word joiner, which shows nothing.
        QCOMPARE(document.toPlainText().remove(kWordJoiner),
                 QStringLiteral("About \u20A65,000 in penalties  CAMA <b>s.425</b>"));
        QList<QTextCharFormat> formats;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it)
            formats.append(it.fragment().charFormat());
        QCOMPARE(formats.size(), 2);
        QCOMPARE(formats.at(0).foreground().color(), Palette::ink);
        QCOMPARE(formats.at(1).foreground().color(), QColor(0x8C, 0x9A, 0xAD));
        const auto size = [](const QFont& font) { return font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF(); };
        QVERIFY(size(formats.at(1).font()) < size(formats.at(0).font()));
        QCOMPARE(size(formats.at(1).font()), size(Fonts::figtree(11.5)));
    }

    // A tab name the page does not know opens the overview.
    void unknownTabShowsTheOverview()
    {
        PageRig r;
        auto page = r.open();
        page->model().goTab(QStringLiteral("minutes"));
        QTRY_VERIFY(page->overview());
        QCOMPARE(page->model().tab(), QStringLiteral("minutes"));
    }

    void unknownDeadlineKindOnlyNavigates()
    {
        PageRig r;
        auto page = r.open();
        const auto buttons = page->overview()->deadlineButtons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->title(), QStringLiteral("Open"));
        buttons.at(0)->click();
        QTRY_COMPARE(page->model().tab(), QStringLiteral("filings"));
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/*/filings"), 0);
    }

    void annualReturnPreparesThenOpensFilings()
    {
        PageRig r;
        auto page = r.open();
        page->overview()->deadlineButtons().at(1)->click();
        QTRY_COMPARE(page->model().tab(), QStringLiteral("filings"));
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/*/filings"), 1);
        // The return still to file is the one prepared: no second one joins it.
        QTRY_VERIFY(page->model().detail()->filings.first().pack.value_or(QString()).startsWith(QStringLiteral("ANNUAL RETURN")));
        QCOMPARE(page->tabButton("filings")->count(), 1);
    }

    void editorSendsOnlyTheChangedFacts()
    {
        PageRig r;
        auto page = r.open();
        static_cast<PlainPress*>(page->overview()->editButton())->click();
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        QVERIFY(editor);
        auto* employees = qobject_cast<PmInput*>(editor->input("employees"));
        QVERIFY(employees);
        QCOMPARE(employees->text(), QStringLiteral("25"));
        employees->lineEdit()->selectAll();
        QTest::keyClicks(employees->lineEdit(), "1,250");
        QTest::keyClicks(qobject_cast<PmInput*>(editor->input("registered_office"))->lineEdit(), "3 Broad Street");
        editor->primaryButton()->click();
        QTRY_VERIFY(!r.dialogs.isOpen());
        const auto patches = r.rig.server.requests("PATCH", "/pelmar/companies/*");
        QCOMPARE(patches.size(), 1);
        QCOMPARE(patches.first().json().toObject(),
                 (QJsonObject{{"facts", QJsonObject{{"employees", factOf(1250)}, {"registered_office", factOf("3 Broad Street")}}}}));
        QTRY_COMPARE(page->model().detail()->company.facts->value("employees").value, PelmarFactValue(1250));
    }

    // The rule book's list also names facts the register gives ("registry_status") or that are not flags
    // ("share_capital"): the editor asks Yes/No only of flags, each under a written label.
    void editorAsksYesNoOnlyOfFlags()
    {
        PageRig r;
        auto page = r.open();
        QTRY_VERIFY(r.rig.services->jurisdictions().refreshed());
        const auto nigeria = r.rig.services->jurisdictions().jurisdiction(QStringLiteral("NG"));
        QVERIFY(nigeria && nigeria->facts.contains("registry_status") && nigeria->facts.contains("share_capital"));
        page->overview()->openDetailsEditor();
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        QVERIFY(editor);
        QVERIFY(!editor->input("registry_status"));
        QVERIFY(!editor->input("share_capital"));
        QVERIFY(qobject_cast<Segmented*>(editor->input("e_meetings")));
        QStringList labels;
        for (PmField* field : editor->findChildren<PmField*>()) {
            const auto texts = field->findChildren<KitText*>(Qt::FindDirectChildrenOnly);
            QVERIFY(!texts.isEmpty());
            labels.append(texts.first()->text());
        }
        QVERIFY(labels.contains(QStringLiteral("Electronic meetings allowed")));
        for (const QString& label : std::as_const(labels)) {
            QVERIFY2(label.at(0).isUpper(), qPrintable(label));
            QVERIFY2(!label.contains(u'_'), qPrintable(label));
        }
        QVERIFY(!labels.contains(QStringLiteral("registry status"), Qt::CaseInsensitive));
        QVERIFY(!labels.contains(QStringLiteral("share capital"), Qt::CaseInsensitive));
    }

    void failedSaveKeepsTheEditorAsTyped()
    {
        PageRig r;
        auto page = r.open();
        page->overview()->openDetailsEditor();
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        auto* office = qobject_cast<PmInput*>(editor->input("registered_office"));
        QTest::keyClicks(office->lineEdit(), "3 Broad Street");
        r.rig.server.script("PATCH", "/pelmar/companies/co-1", Reply::detail(503, "Saving is paused for maintenance."));
        editor->primaryButton()->click();
        QTRY_COMPARE(editor->errorText(), QStringLiteral("Saving is paused for maintenance."));
        QVERIFY(r.dialogs.isOpen());
        QCOMPARE(shown<EditCompanyDetails>(r.dialogs), editor);
        QCOMPARE(office->text(), QStringLiteral("3 Broad Street"));
        QVERIFY(editor->primaryButton()->isEnabled());

        // A figure that does not read is refused before anything is sent, in words that fit it, under its field.
        auto* employees = qobject_cast<PmInput*>(editor->input("employees"));
        employees->lineEdit()->selectAll();
        QTest::keyClicks(employees->lineEdit(), "about ten");
        editor->primaryButton()->click();
        const auto fieldOf = [](PmInput* input) { return qobject_cast<PmField*>(input->parentWidget()); };
        QCOMPARE(fieldOf(employees)->hint(), std::optional<QString>("Enter a number of people, such as 12."));
        QVERIFY(fieldOf(employees)->hintIsRed());
        QVERIFY(employees->isInvalid());
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 1);
        QCOMPARE(employees->text(), QStringLiteral("about ten"));
        QTest::keyClick(employees->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!employees->isInvalid());
        QCOMPARE(fieldOf(employees)->hint(), std::nullopt);
    }

    // A count, year or amount below 0 went on the record: it is refused under its field, nothing sent.
    void aFigureBelowZeroIsRefusedAtItsField_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hint");
        QTest::newRow("employees") << "employees"
                                   << "-12"
                                   << "Enter a number of people, such as 12.";
        QTest::newRow("year") << "last_return_year"
                              << "-2024"
                              << "Enter a year, such as 2024.";
        QTest::newRow("turnover") << "annual_turnover"
                                  << "-N5,000"
                                  << "Enter an amount, such as 1200 or 12.5.";
    }
    void aFigureBelowZeroIsRefusedAtItsField()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, hint);
        PageRig r;
        auto page = r.open();
        page->overview()->openDetailsEditor();
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        auto* input = qobject_cast<PmInput*>(editor->input(key));
        QVERIFY(input);
        input->lineEdit()->selectAll();
        QTest::keyClicks(input->lineEdit(), typed);
        editor->primaryButton()->click();
        QVERIFY(postedEventsHandled());
        QCOMPARE(qobject_cast<PmField*>(input->parentWidget())->hint(), std::optional<QString>(hint));
        QVERIFY(input->isInvalid());
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 0);
        QCOMPARE(input->text(), typed);
    }

    // A year that does not read, far down the sheet: the words say a year, under the field, scrolled into view.
    void anUnreadableYearIsShownAtItsField()
    {
        PageRig r;
        auto page = r.open();
        page->overview()->openDetailsEditor();
        auto* editor = shown<EditCompanyDetails>(r.dialogs);
        auto* year = qobject_cast<PmInput*>(editor->input("last_return_year"));
        year->lineEdit()->selectAll();
        QTest::keyClicks(year->lineEdit(), "20x5");
        // Shown at a height where the sheet's body scrolls, scrolled to its end.
        if (!editor->parentWidget()) {
            editor->resize(560, 420);
            editor->show();
        }
        auto* scroll = editor->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > scroll->viewport()->height());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        editor->primaryButton()->click();
        QCOMPARE(qobject_cast<PmField*>(year->parentWidget())->hint(), std::optional<QString>("Enter a year, such as 2024."));
        QCOMPARE(editor->errorText(), QString());
        const QRect shown = QRect(year->mapTo(scroll->viewport(), QPoint(0, 0)), year->size());
        QVERIFY(scroll->viewport()->rect().contains(shown));
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 0);
    }

    void noneFiledYetAnswersWithTheIncorporationYear()
    {
        PageRig r;
        auto page = r.open();
        StandingQuestion* year = nullptr;
        StandingQuestion* agm = nullptr;
        for (auto* q : page->overview()->questions()) {
            if (q->field() == "last_return_year")
                year = q;
            if (q->field() == "last_agm_date")
                agm = q;
        }
        QVERIFY(year && agm);
        QVERIFY(agm->noneButton());
        QVERIFY(!agm->saveButton()->isEnabled());
        const int noneIndex = year->yearMenu()->findData("none");
        year->yearMenu()->setCurrentIndex(noneIndex);
        Q_EMIT year->yearMenu()->activated(noneIndex);
        QTRY_COMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 1);
        QCOMPARE(r.rig.server.requests("PATCH", "/pelmar/companies/*").first().json().toObject(),
                 (QJsonObject{{"facts", QJsonObject{{"last_return_year", factOf(2014)}}}}));
        // "None held yet" says that no AGM was held, whatever was asked.
        QTRY_VERIFY(page->overview() != nullptr);
        for (auto* q : page->overview()->questions()) {
            if (q->field() == "last_agm_date")
                agm = q;
        }
        agm->noneButton()->click();
        QTRY_COMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 2);
        QCOMPARE(r.rig.server.requests("PATCH", "/pelmar/companies/*").last().json().toObject(),
                 (QJsonObject{{"facts", QJsonObject{{"no_agm_held", factOf(true)}}}}));
    }

    // Leaving the overview while an answer is being saved still reloads the page and tells the other pages, so the
    // overview no longer asks it when the user comes back.
    void answerSavedAfterTheOverviewWasLeft()
    {
        PageRig r;
        auto page = r.open();
        QSignalSpy posted(&r.rig.services->events(), &AppEvents::posted);
        r.answerLater("last_return_year", 300);
        QPointer<DeskCompanyPage> shownPage(page.get());
        connect(&r.rig.server, &standin::StandIn::requestReceived, page.get(), [shownPage](const standin::Request& request) {
            if (request.method == "PATCH" && shownPage && shownPage->tabButton("people"))
                shownPage->tabButton("people")->click();
        });
        const int loads = r.rig.server.count("GET", "/pelmar/companies/co-1");
        chooseYear(questionOn(*page, "last_return_year"), "2024");
        QTRY_COMPARE(page->model().tab(), QStringLiteral("people"));
        QVERIFY(page->overview() == nullptr);
        QTRY_VERIFY(std::any_of(posted.cbegin(), posted.cend(),
                                [](const QList<QVariant>& args) { return args.first() == AppEventName::pelmarChanged; }));
        QVERIFY(r.rig.server.count("GET", "/pelmar/companies/co-1") > loads);
        QTRY_VERIFY(page->model().detail()->company.facts->contains("last_return_year"));

        page->tabButton("overview")->click();
        QTRY_VERIFY(page->overview() != nullptr);
        QCOMPARE(askedFields(*page), QStringList{"last_agm_date"});
    }

    // A day picked in one question stays when saving another reloads the record, and is the day its Save sends.
    void pickedDateSurvivesAnotherAnswer()
    {
        PageRig r;
        auto page = r.open();
        StandingQuestion* agm = questionOn(*page, "last_agm_date");
        QVERIFY(agm);
        const QDate day = agm->dateBox()->today().addDays(-40);
        pickDay(agm->dateBox(), day);
        QCOMPARE(agm->value(), DateBox::formatDay(day));
        QVERIFY(agm->saveButton()->isEnabled());

        QSignalSpy reloaded(&page->model(), &CompanyPageModel::detailChanged);
        chooseYear(questionOn(*page, "last_return_year"), "2024");
        QTRY_COMPARE(askedFields(*page), QStringList{"last_agm_date"});
        QVERIFY(!reloaded.isEmpty());
        agm = questionOn(*page, "last_agm_date");
        QCOMPARE(agm->dateBox()->value(), DateBox::formatDay(day));
        QVERIFY(!agm->dateBox()->looksEmpty());
        QVERIFY(agm->saveButton()->isEnabled());
        agm->saveButton()->click();
        QTRY_COMPARE(r.rig.server.count("PATCH", "/pelmar/companies/*"), 2);
        QCOMPARE(r.rig.server.requests("PATCH", "/pelmar/companies/*").last().json().toObject(),
                 (QJsonObject{{"facts", QJsonObject{{"last_agm_date", factOf(DateBox::formatDay(day))}}}}));
    }

    // In the room a 1100-wide window leaves beside the Ask dock the page reflows instead of running under the dock:
    // it does not grow wider than what it is shown in, and the header's controls, every tab, every card and the
    // question's controls lie inside it.
    void thePageFitsBesideTheDock_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("beside the dock") << 492;
        QTest::newRow("full window") << 1280;
    }
    void thePageFitsBesideTheDock()
    {
        QFETCH(int, width);
        PageRig r;
        auto page = r.open();
        page->resize(width, 760);
        QTRY_VERIFY(page->overview() && questionOn(*page, "last_agm_date"));
        auto* scroll = page->findChild<QScrollArea*>();
        QVERIFY(scroll);
        const QRect room = scroll->viewport()->rect();
        QTRY_VERIFY(scroll->widget()->width() <= room.width());
        QList<QWidget*> parts{page->findChild<TextChip*>("standingChip"), page->findChild<RowMenu*>()};
        for (const auto& [id, label] : CompanyPageModel::tabs())
            parts.append(page->tabButton(id));
        parts.append(page->overview()->findChildren<Card*>().value(0));
        StandingQuestion* agm = questionOn(*page, "last_agm_date");
        parts << agm->dateBox() << agm->saveButton();
        for (QWidget* part : parts)
            QVERIFY(part);
        // The first part that runs off the page, once the layouts have settled at the new width.
        const auto offThePage = [&] {
            for (QWidget* part : parts) {
                const QRect shown(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
                if (shown.left() < 0 || shown.right() > room.right())
                    return QString::fromLatin1(part->metaObject()->className());
            }
            return QString();
        };
        QTRY_COMPARE(offThePage(), QString());
    }

    // The page's scroll bar came with a tab whose content overflows and went with one whose content fits, and the
    // header's buttons moved by its width. At one window size they stay put whichever tab is shown.
    void theHeaderButtonsStayPutBetweenTabs_data()
    {
        QTest::addColumn<QString>("fits"); // a tab whose content fits the window, where the overview's overflows
        QTest::newRow("meetings") << "meetings";
        QTest::newRow("filings") << "filings";
    }
    void theHeaderButtonsStayPutBetweenTabs()
    {
        QFETCH(QString, fits);
        PageRig r;
        auto page = r.open();
        page->resize(1100, 640);
        auto* scroll = page->findChild<QScrollArea*>();
        QVERIFY(scroll);
        const auto placeOf = [&page] {
            return QList<int>{page->findChild<TextChip*>("standingChip")->mapToGlobal(QPoint(0, 0)).x(),
                              page->refreshButton()->mapToGlobal(QPoint(0, 0)).x(),
                              page->menuButton()->mapToGlobal(QPoint(0, 0)).x()};
        };
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(postedEventsHandled());
        const QList<int> overflowing = placeOf();
        page->tabButton(fits)->click();
        QTRY_VERIFY(page->tabView() && page->overview() == nullptr);
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(postedEventsHandled());
        QCOMPARE(placeOf(), overflowing);
        page->tabButton("overview")->click();
        QTRY_VERIFY(page->overview());
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(postedEventsHandled());
        QCOMPARE(placeOf(), overflowing);
    }

    // Beside the Ask dock in a 980-wide window a deadline's "· 8 Feb 2026 · CAMA 2020 s. 417" was squeezed into a
    // thin column beside "10 months overdue", breaking inside its words, and its button took the row's end. In that
    // room now no text of the deadlines is narrower than a word of it or shorter than its lines, and each action
    // lies inside the card.
    void deadlinesReflowOnANarrowPage()
    {
        PageRig r;
        standin::setCompanyExtras(
            r.rig.server, "co-1",
            QJsonObject{{"deadlines",
                         QJsonArray{QJsonObject{{"kind", "annual_return"},
                                                {"title", "2025 annual return"},
                                                {"due_date", "2025-02-08"},
                                                {"level", "exposed"},
                                                {"source", "Companies and Allied Matters Act 2020 s. 417"}},
                                    QJsonObject{{"kind", "agm"},
                                                {"title", "Annual general meeting"},
                                                {"due_date", "2025-06-30"},
                                                {"level", "exposed"},
                                                {"source", "CAMA 2020 s. 237"}}}}});
        auto page = r.open();
        page->resize(370, 760);
        QTRY_VERIFY(page->overview());
        auto* card = page->overview()->findChild<QWidget*>("deadlinesCard");
        QVERIFY(card);
        QTRY_COMPARE(wordsCutIn(card), QString());
        const QList<PmSmallButton*> buttons = card->findChildren<PmSmallButton*>();
        QCOMPARE(buttons.size(), 2);
        for (PmSmallButton* button : buttons) {
            const QRect shown(button->mapTo(card, QPoint(0, 0)), button->size());
            QVERIFY2(card->rect().contains(shown), qPrintable(button->title()));
        }
    }

    // There too a filing's "File by 8 Feb 2026" broke inside its year, or got no width at all beside its buttons:
    // now the date and how late it is keep their words, going under one another, and the buttons go under the texts
    // inside the row.
    void filingsReflowOnANarrowPage()
    {
        PageRig r;
        standin::setCompanyExtras(r.rig.server, "co-1",
                                  QJsonObject{{"filings",
                                               QJsonArray{QJsonObject{{"id", "f1"},
                                                                      {"kind", "annual_return"},
                                                                      {"status", "draft"},
                                                                      {"created_at", "2025-01-03"},
                                                                      {"due_date", "2025-02-08"}}}}});
        auto page = r.open();
        page->tabButton("filings")->click();
        QTRY_VERIFY(page->filings());
        page->resize(370, 760);
        QWidget* row = page->filings()->row("f1");
        QVERIFY(row);
        QTRY_COMPARE(wordsCutIn(row), QString());
        QVERIFY(row->findChild<KitText*>("filingDue")->text().endsWith(QStringLiteral("overdue")));
        const QList<PmSmallButton*> buttons = row->findChildren<PmSmallButton*>();
        QCOMPARE(buttons.size(), 2);
        for (PmSmallButton* button : buttons) {
            const QRect shown(button->mapTo(row, QPoint(0, 0)), button->size());
            QVERIFY2(row->rect().contains(shown), qPrintable(button->title()));
        }
    }

    // The question stands centred beside its controls, and a long one wraps whole.
    void questionCentresOnItsControls_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("one line") << "When was the last AGM held?";
        QTest::newRow("wrapping") << "When was the last annual general meeting of the members held, as the minute book "
                                     "records it, including any meeting adjourned and held again later?";
    }
    void questionCentresOnItsControls()
    {
        QFETCH(QString, question);
        FakeClock clock;
        QWidget card;
        auto* column = new QVBoxLayout(&card);
        auto* asked = new StandingQuestion("last_agm_date", question, 2014, {}, {}, clock, &card);
        column->addWidget(asked);
        column->addStretch(1);
        card.resize(620, 400);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        KitText* text = asked->questionText();
        QTRY_COMPARE(text->height(), text->heightForWidth(text->width()));
        const QPoint dateCentre = asked->dateBox()->mapTo(asked, asked->dateBox()->rect().center());
        QVERIFY2(qAbs(text->geometry().center().y() - dateCentre.y()) <= 1,
                 "the question is not centred on the date");
        QVERIFY(text->geometry().bottom() < asked->height());
    }

    // Each activity line stands centred on its tile, as the dates beside it do.
    void activityLinesCentreOnTheirTiles()
    {
        PageRig r;
        auto page = r.open();
        const QList<KitText*> lines = page->overview()->findChildren<KitText*>("activityText");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first()->text(), QStringLiteral("2024 annual return filed"));
        QCOMPARE(lines.last()->text(), QStringLiteral("company created"));
        for (KitText* line : lines) {
            QTRY_COMPARE(line->height(), line->heightForWidth(line->width()));
            const QWidget* tile = nullptr;
            for (QWidget* sibling : line->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (sibling->geometry().right() < line->geometry().left()
                    && (!tile || qAbs(sibling->geometry().center().y() - line->geometry().center().y())
                                     < qAbs(tile->geometry().center().y() - line->geometry().center().y())))
                    tile = sibling;
            }
            QVERIFY(tile);
            QVERIFY(qAbs(tile->geometry().center().y() - line->geometry().center().y()) <= 1);
        }
    }

    // The obligations card asks for the facts it lacks in a sentence: the last two joined by "and".
    void missingFactsPromptReadsAsASentence_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("one") << QStringList{"employees"} << QStringLiteral("Tell us the employees to see the rest");
        QTest::newRow("two") << QStringList{"employees", "annual turnover"}
                             << QStringLiteral("Tell us the employees and annual turnover to see the rest");
        QTest::newRow("three") << QStringList{"employees", "annual turnover", "total assets"}
                               << QStringLiteral(
                                      "Tell us the employees, annual turnover and total assets to see the rest");
    }
    void missingFactsPromptReadsAsASentence()
    {
        QFETCH(QStringList, missing);
        QFETCH(QString, prompt);
        PageRig r;
        standin::setCompanyExtras(
            r.rig.server, "co-1",
            QJsonObject{{"obligations",
                         QJsonObject{{"applicable", QJsonArray()}, {"missing", QJsonArray::fromStringList(missing)}}}});
        auto page = r.open();
        QVERIFY(page->overview());
        auto* link = page->overview()->findChild<QWidget*>("tellUsMore");
        QTRY_VERIFY(link && link->isVisible());
        auto* text = link->findChild<KitText*>();
        QVERIFY(text);
        QCOMPARE(text->text(), prompt);
    }

    void assigneePickerSendsTheChoice()
    {
        PageRig r;
        r.rig.server.script("GET", "/books", adaTeam(), 5);
        auto page = r.open();
        QTRY_VERIFY(page->overview()->assignee()->picker() != nullptr);
        FormMenu* picker = page->overview()->assignee()->picker();
        const int ada = picker->findData("u-ada");
        QCOMPARE(picker->itemText(ada), QStringLiteral("Ada"));
        picker->setCurrentIndex(ada);
        Q_EMIT picker->activated(ada);
        QTRY_COMPARE(r.rig.server.count("POST", "/books/assign"), 1);
        QCOMPARE(r.rig.server.requests("POST", "/books/assign").first().body,
                 QByteArray(R"({"company_id":"co-1","user_id":"u-ada"})"));
        QTRY_COMPARE(page->model().detail()->company.assigneeUserId, std::optional<QString>("u-ada"));
    }

    // A choice that fails keeps the picker, and the keyboard on it, with the record's assignee, and says why.
    void aFailedAssignmentKeepsThePicker()
    {
        PageRig r;
        r.rig.server.script("GET", "/books", adaTeam(), 5);
        r.rig.server.script("POST", "/books/assign", Reply::detail(503, "Assignments are down."));
        auto page = r.open();
        QTRY_VERIFY(page->overview()->assignee()->picker() != nullptr);
        AssigneeField* field = page->overview()->assignee();
        const QPointer<FormMenu> picker = field->picker();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        picker->setFocus(Qt::TabFocusReason);
        const int ada = picker->findData("u-ada");
        picker->setCurrentIndex(ada);
        Q_EMIT picker->activated(ada);
        QTRY_COMPARE(field->errorText(), QStringLiteral("Assignments are down."));
        QCOMPARE(field->picker(), picker.data());
        QVERIFY(picker->hasFocus());
        QCOMPARE(picker->value(), QString());
        QCOMPARE(picker->count(), 3); // not assigned, you, Ada
    }

    void standingReportOpensTheSheetAndSaves()
    {
        PageRig r;
        auto page = r.open();
        page->showStandingReport();
        QTRY_VERIFY(shown<CompanyDocSheet>(r.dialogs) != nullptr);
        auto* sheet = shown<CompanyDocSheet>(r.dialogs);
        QTemporaryDir folder;
        r.rig.panels->savePath = folder.filePath("report.pdf");
        sheet->pdfButton()->click();
        QCOMPARE(sheet->pdfButton()->title(), QStringLiteral("PDF\u2026"));
        QVERIFY(!sheet->wordButton()->isEnabled());
        QTRY_VERIFY(QFile::exists(folder.filePath("report.pdf")));
        QTRY_VERIFY(sheet->wordButton()->isEnabled());
        QCOMPARE(r.rig.panels->lastSuggestedName, QStringLiteral("Standing report \u2014 Northwind Trading Ltd.pdf"));
        const auto render = r.rig.server.requests("POST", "/pelmar/documents/render").first().json().toObject();
        QCOMPARE(render.value("company_id").toString(), QStringLiteral("co-1"));
        QVERIFY(!render.contains("kind"));
        QFile saved(folder.filePath("report.pdf"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("%PDF"));

        // A failed render keeps its error through a copy.
        r.rig.server.script("POST", "/pelmar/documents/render", Reply::detail(503, "Rendering is down."));
        sheet->setCopiedInterval(10);
        sheet->wordButton()->click();
        QTRY_COMPARE(sheet->errorText(), QStringLiteral("Rendering is down."));
        sheet->copyButton()->click();
        QCOMPARE(sheet->copyButton()->title(), QStringLiteral("Copied"));
        QCOMPARE(r.rig.services->clipboard().text().left(22), QStringLiteral("CLIENT STANDING REPORT"));
        QTRY_COMPARE(sheet->copyButton()->title(), QStringLiteral("Copy"));
        QCOMPARE(sheet->errorText(), QStringLiteral("Rendering is down."));
    }

    // A report asked for again while the first is on its way: the earlier one, arriving last, does not replace the
    // latest in the sheet.
    void aLateStandingReportDoesNotReplaceTheLatest()
    {
        PageRig r;
        auto page = r.open();
        const QString path = QStringLiteral("/pelmar/companies/co-1/report");
        r.rig.server.script("GET", path, Reply::json(QJsonObject{{"report", "EARLIER REPORT"}}).after(200));
        r.rig.server.script("GET", path, Reply::json(QJsonObject{{"report", "LATEST REPORT"}}));
        int sent = 0;
        QObject::connect(&r.rig.server, &standin::StandIn::replySent, [&](const standin::Request& request, int) {
            if (request.path().endsWith("/report"))
                ++sent;
        });
        page->showStandingReport();
        QTRY_COMPARE(r.rig.server.count("GET", path), 1); // in this order: the scripted replies go first in, first out
        page->showStandingReport();
        QTRY_COMPARE(sent, 2);
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        auto* sheet = shown<CompanyDocSheet>(r.dialogs);
        QVERIFY(sheet);
        sheet->copyButton()->click();
        QCOMPARE(r.rig.services->clipboard().text(), QStringLiteral("LATEST REPORT"));
    }

    void savedNamesAreSafe_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("removed characters") << "Minutes <draft>: who? \"us\"|them" << "Minutes draft who usthem.docx";
        QTest::newRow("control characters") << QString("Line\nbreak\ttab\r") << "Linebreaktab.docx";
        QTest::newRow("nothing left") << "///???" << "Document.docx";
        QTest::newRow("dots only") << ".." << "Document.docx";
    }
    void savedNamesAreSafe()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(DocumentRender::fileNameFor(title, "docx"), name);
    }

    void savedNamesFitTheFileSystem()
    {
        // 120 characters of CJK text are 360 bytes: cut at whole characters to 255 bytes with the extension.
        const QString cjk(120, QChar(0x4E2D));
        const QString name = DocumentRender::fileNameFor(cjk, "pdf");
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(name.endsWith(".pdf"));
        QCOMPARE(name.size(), 83 + 4);
        const QString plain(250, QChar('a'));
        QCOMPARE(DocumentRender::fileNameFor(plain, "pdf").size(), 124);
    }
};

BOARDLYN_TEST(CompanyPageViewsTest)
#include "CompanyPageViewsTest.moc"

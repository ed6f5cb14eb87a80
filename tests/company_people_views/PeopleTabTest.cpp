/*
 * Drives the people tab of a company page as a user would, with clicks, typing and Tab, against a
 * test server, and checks what is shown, what is sent and what survives a reload. A test gives its
 * people as JSON to PeopleRig, which serves them for the company co-1, and open() returns the page
 * once its tab exists. From there the test acts on the tab or on the sheet held by the shared
 * dialogs, then compares the recorded request bodies, the rows and the counter of change events.
 * Replies come asynchronously, so a check that something did not happen first waits until the
 * replies and posted events are handled. The rig must outlive the page, which works on the rig's
 * services and dialogs.
 */
#include "BoxPicks.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "ShownToolTip.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "book/views/CompanyDocSheet.h"
#include "book/views/CompanyPageParts.h"
#include "book/views/RecordTabParts.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/PersonRow.h"
#include "companies/people/views/PersonSheets.h"
#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "ui/DateBox.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmCard.h"
#include "ui/PmField.h"
#include "ui/PmSheet.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTextLayout>

using standin::Reply;

namespace {

// Builds one person record as the service would send it. The keys meta and ceased_on are left out
// when not given, not sent empty, and a record with ceased_on is one the tab treats as former. The
// appointment day is fixed, which is why the detail lines expected below read "since 2 Jan 2020".
QJsonObject personJson(const char* id, const char* name, const char* role, const QJsonObject& meta = {},
                       const char* ceased = nullptr)
{
    QJsonObject p{{"id", id}, {"name", name}, {"role", role}, {"appointed_on", "2020-01-02"}};
    if (!meta.isEmpty())
        p.insert("meta", meta);
    if (ceased)
        p.insert("ceased_on", ceased);
    return p;
}

// The app's services against the stand-in, signed in, with one Nigerian company whose rule book words the
// secretary rule.
struct PeopleRig {
    // Declared before dialogs, so it is destroyed after them.
    ServicesRig rig;
    DeskDialogs dialogs;
    // How often the services announced pelmarChanged. One save is expected to raise it by exactly
    // one.
    int posted = 0;

    // Gives the server its routes before the services are made and signed in, then sets the
    // company and its people, so that both are there when open() loads the page.
    explicit PeopleRig(const QJsonArray& people)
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
                                                         {"facts", QJsonObject{{"country", QJsonObject{{"value", "NG"}}}}}}});
        standin::setCompanyExtras(rig.server, "co-1", QJsonObject{{"people", people}});
        // The lambda holds this, so a rig must stay where it was built; copying or moving it would
        // leave the counter of the old object being written to.
        QObject::connect(&rig.services->events(), &AppEvents::posted, [this](const QString& name) {
            if (name == AppEventName::pelmarChanged)
                ++posted;
        });
    }

    // Shows the page on its people tab and waits until that tab exists, which happens only after
    // the company has loaded. A timeout gives a warning and still returns the page, whose people()
    // is then null. The caller owns the page and must let it go before the rig; the tests do so by
    // declaring it after the rig.
    std::unique_ptr<DeskCompanyPage> open()
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", QStringLiteral("people"));
        page->resize(1280, 900);
        page->show();
        if (!QTest::qWaitFor([&] { return page->people() != nullptr; }))
            qWarning("the people tab did not appear");
        return page;
    }
};

// Finds the first text of that object name that is visible within root. A hidden or absent text
// gives an empty string, so comparing with an empty string is how a test says that the text is not
// shown.
QString textOf(QWidget* root, const QString& name)
{
    for (KitText* text : root->findChildren<KitText*>(name)) {
        if (text->isVisibleTo(root))
            return text->text();
    }
    return QString();
}

QStringList shownTexts(QWidget* root)
{
    QStringList out;
    for (KitText* text : root->findChildren<KitText*>()) {
        // Visibility is judged relative to root, so a text counts as shown even if root's own
        // window is not, but not if a widget between them is hidden.
        if (text->isVisibleTo(root))
            out.append(text->text());
    }
    return out;
}

// Replaces the content of the field. Clearing comes first because the key clicks would otherwise
// add to what is there; typing key by key lets the sheet react to each interim value, as it would
// with a user.
void type(PmInput* input, const QString& text)
{
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

RowMenu::Item menuItem(DeskCompanyPeople* tab, const QString& personId, const QString& label)
{
    PersonRow* row = tab->row(personId);
    for (const RowMenu::Item& item : tab->menuItems(row->person(), row->person().role)) {
        if (item.label.startsWith(label))
            return item;
    }
    return {};
}

// The current rows as shown: "id name · share" (the share only for a shareholder).
QStringList personLines(DeskCompanyPeople* tab)
{
    QStringList out;
    for (PersonRow* row : tab->rows())
        out << row->person().id + QLatin1Char(' ') + row->person().name
                + (row->percent() ? QString::fromUtf8(" \u00B7 ") + *row->percent() : QString());
    return out;
}

// The painted texts of `widget` the user does not see whole: cut by its edge or another text, a wrapping one short of
// its lines or narrower than a word, a one-line one narrower than itself; unless elided with the whole in the tooltip.
QStringList cutTexts(const QWidget* widget, const QList<PaintedText>& texts)
{
    QStringList cut;
    for (const PaintedText& text : texts) {
        const QFontMetricsF metrics(text.font);
        // Once whole turns false it stays so, as each later test is joined to it with &&. The
        // first test is that the text's rectangle lies inside the widget.
        bool whole = widget->rect().contains(text.rect);
        for (const PaintedText& other : texts)
            whole = whole && (&other == &text || !other.rect.intersects(text.rect));
        // An elided text may be narrower than its words, so its width is not measured; what counts
        // is that the tooltip holds the full text.
        if (text.elides) {
            whole = whole && shownToolTip(widget->toolTip()).contains(text.text);
        } else if (text.wraps) {
            // Lays the text out again at the painted width and counts the lines it needs. For
            // example, three lines at a font height of 15 need a rectangle at least 45 high.
            int lines = 0;
            for (const QString& paragraph : text.text.split(QLatin1Char('\n'))) {
                // WordWrap breaks only between words, so a word wider than the rectangle would
                // stick out without adding a line, and the line count alone would miss it. Words
                // are therefore measured one by one.
                for (const QString& word : paragraph.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    whole = whole && metrics.horizontalAdvance(word) <= text.rect.width();
                // Explicit line breaks were split off before, so each paragraph gets its own
                // layout and its lines add to the same count.
                QTextLayout layout(paragraph, text.font);
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                // createLine() gives an invalid line once the paragraph is used up, which ends the
                // loop. A line takes its share of the text only when its width is set, so that
                // must happen before the next one is created.
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
                    line.setLineWidth(text.rect.width());
                layout.endLayout();
            }
            whole = whole && lines * metrics.height() <= text.rect.height();
        } else {
            // A text that does not wrap may still hold explicit breaks; each of its lines must fit
            // the width by itself.
            for (const QString& line : text.text.split(QLatin1Char('\n')))
                whole = whole && metrics.horizontalAdvance(line) <= text.rect.width();
        }
        // The object name and the text go into the result so that a failing test can print which
        // text was cut.
        if (!whole)
            cut << widget->objectName() + QStringLiteral(": ") + text.text;
    }
    return cut;
}

// The narrow widths of the tab, and whether the empty card's two buttons fit side by side there.
void addNarrowWidths()
{
    // Two data functions share this table. The test of the rows reads only the width, the test of
    // the empty card reads both columns.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("buttonsSideBySide");
    QTest::newRow("300") << 300 << false;
    QTest::newRow("370") << 370 << false;
    QTest::newRow("490") << 490 << true;
}

// The people tab on its own, `width` pixels wide and as tall as it asks there.
std::unique_ptr<DeskCompanyPeople> narrowTab(PeopleRig& r, DeskCompanyPage& page, int width)
{
    // Builds a second tab from the detail and jurisdiction the page has already loaded, so the
    // page must come from a successful open(). Being a window of its own, this tab can be narrower
    // than the page would let it be.
    auto tab = std::make_unique<DeskCompanyPeople>(CompanyTabContext{*r.rig.services, r.dialogs, "co-1", {}},
                                                   *page.model().detail(), page.model().jurisdiction());
    // Opens the former list before the height is asked for, so that the former rows are visible
    // and have room.
    tab->setPastOpen(true);
    tab->resize(width, tab->heightForWidth(width));
    tab->show();
    if (!QTest::qWaitForWindowExposed(tab.get()) || !postedEventsHandled())
        qWarning("the narrow tab did not show");
    // The height is asked for again once the tab has been shown and its posted events handled, as
    // the answer before that came from a tab not yet laid out on screen.
    tab->resize(width, tab->heightForWidth(width));
    if (!postedEventsHandled())
        qWarning("the narrow tab did not lay out");
    return tab;
}

// Gives the count on a section's bar, or an empty string when the section or its badge is missing.
// The cast is unchecked, so it may be used only for sections whose badge is a CountBadge.
QString badgeOf(DeskCompanyPeople* tab, const char* section)
{
    auto* card = tab->findChild<BarCard*>(QString::fromLatin1(section));
    return card && card->badge() ? static_cast<CountBadge*>(card->badge())->text() : QString();
}

// The next row's menu Tab reaches, past the Add button of the card it enters.
QWidget* nextRowMenu()
{
    // Three presses allow for two other stops, such as Add buttons, between one row's menu and the
    // next. If no menu is reached, the widget that has the focus is returned, and the caller's
    // comparison fails on it.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (qobject_cast<RowMenu*>(QApplication::focusWidget()))
            break;
    }
    return QApplication::focusWidget();
}

} // namespace

// Qt Test runs each private slot as a test; a slot named like a test with _data added fills the
// table that test is run over, once per row. Each test builds its own rig and page, so no server
// state or row carries over to the next.
class PeopleTabTest : public QObject {
    Q_OBJECT
private slots:
    // Covers the first look of the tab: the head count, the sections, the shares, the former list
    // and the menus by role. Five records give "4 people", because the one with a ceased date is
    // not counted while the debenture holder is.
    void showsPeopleByRole()
    {
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director"),
                               personJson("m1", "Ann Bee", "member", {{"shares", 100}}),
                               personJson("m2", "Cal Dee", "member", {{"shares", "200"}, {"share_class", "preference"}}),
                               personJson("db", "Deb Holder", "debenture"),
                               personJson("x1", "Old Sec", "secretary", {}, "2023-11-30")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        const QStringList texts = shownTexts(tab);
        // The debenture holder is counted and listed nowhere; there is no PSC section while nobody is one.
        QVERIFY(texts.contains(QString::fromUtf8("4 people on the record \u00B7 the statutory registers update automatically.")));
        QVERIFY(tab->findChild<QWidget*>("section-director"));
        QVERIFY(!tab->findChild<QWidget*>("section-psc"));
        QVERIFY(!tab->row("db"));
        // The second sentence is the rule wording of the company's country, joined to the plain
        // notice that nobody holds the role.
        QCOMPARE(textOf(tab, "none-secretary"), QStringLiteral("No secretary on record. Public companies must appoint a secretary."));
        // The share is taken of all shares of the current members, whatever their class: 100 of
        // 100 + 200 is 33.3%. The 200 arrives as a string and must count as a number just the
        // same.
        QCOMPARE(tab->row("m1")->percent(), std::optional<QString>("33.3%"));
        QCOMPARE(tab->row("m2")->secondLine(), QString::fromUtf8("200 preference shares \u00B7 since 2 Jan 2020"));
        QCOMPARE(tab->row("d1")->initials(), QStringLiteral("JD"));
        // The former list starts closed and opens on a click.
        QCOMPARE(tab->formerHeader()->title(), QStringLiteral("Former officers and members (1)"));
        // The row of a former person exists while the list is closed and is merely hidden, so it
        // can be asked for before the click.
        QVERIFY(!tab->formerRows().first()->isVisible());
        QTest::mouseClick(tab->formerHeader(), Qt::LeftButton);
        QTRY_VERIFY(tab->formerRows().first()->isVisible());
        QCOMPARE(tab->formerRows().first()->secondLine(), QString::fromUtf8("Secretary \u00B7 ceased 30 Nov 2023"));
        // A former person's row carries no menu, so code that walks formerRows() must not use
        // menu() without a check.
        QVERIFY(!tab->formerRows().first()->menu());

        QStringList labels;
        // The menu depends on the role: a member gets the share actions and "Record exit", a
        // director the email item and "Record resignation".
        for (const auto& item : tab->menuItems(tab->row("m1")->person(), "member"))
            labels << item.label;
        QCOMPARE(labels, (QStringList{"Transfer shares", "Share certificate", "Record exit", "Remove (added by mistake)"}));
        labels.clear();
        for (const auto& item : tab->menuItems(tab->row("d1")->person(), "director"))
            labels << item.label;
        QCOMPARE(labels, (QStringList{"Add email", "Record resignation", "Remove (added by mistake)"}));
    }

    // One former person alone still counts as nobody: the empty card is shown, and the former
    // header is not there at all.
    void showsTheEmptyStateWithoutCurrentPeople()
    {
        PeopleRig r(QJsonArray{personJson("x1", "Old Sec", "secretary", {}, "2023-11-30")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        QVERIFY(tab->findChild<QWidget*>("peopleEmpty"));
        QVERIFY(!tab->formerHeader());
        QTest::mouseClick(tab->findChild<PmButton*>("addSomeone"), Qt::LeftButton);
        auto* sheet = qobject_cast<AddPersonSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->form().role, QStringLiteral("director"));
        // The button on the empty card starts the sheet on "existing", whereas openAddPerson() and
        // the Add button of the shareholders' section start it on "new".
        QCOMPARE(sheet->form().isNew, QStringLiteral("existing"));
    }

    // Adding a shareholder: nothing or less than nothing is refused at the field; a holding is added, the page
    // reloads in place and the other pages hear of it once.
    void addsAShareholder()
    {
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director"),
                               personJson("m1", "Ann Bee", "member", {{"shares", 100}})});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        tab->setPastOpen(true);
        QTest::mouseClick(tab->findChild<BarAddButton*>("add-member"), Qt::LeftButton);
        auto* sheet = qobject_cast<AddPersonSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->form().role, QStringLiteral("member"));
        QCOMPARE(sheet->form().isNew, QStringLiteral("new"));
        QCOMPARE(sheet->dateField()->label(), QStringLiteral("Member since"));
        // The spaces around the name are typed on purpose; the request body below must hold the
        // name without them.
        type(sheet->nameInput(), "  Kola Ade ");
        type(sheet->sharesInput(), "-5");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QVERIFY(sheet->sharesField()->hint().has_value() && sheet->sharesField()->hintIsRed());
        // Zero is a number but not a holding, so Add stays disabled for it as for -5.
        type(sheet->sharesInput(), "0");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        type(sheet->sharesInput(), "300");
        // A name and a holding are enough here: the test picks no date, while a new director
        // cannot be added until one is chosen.
        QVERIFY(sheet->primaryButton()->isEnabled());
        QVERIFY(!sheet->sharesField()->hint());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        // The sheet closes only when the save has succeeded, so after this wait the request is
        // sure to have been recorded and last() has something to return.
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.rig.server.requests("POST", "/pelmar/companies/co-1/people").last().json().toObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Kola Ade"));
        QCOMPARE(body.value("meta").toObject().value("shares").toDouble(), 300.0);
        // The default of true makes a missing key fail too: the body must say notify false
        // outright.
        QCOMPARE(body.value("notify").toBool(true), false);
        // The new person's row comes from the reload after the save, under the id the test server
        // gave it, hence the wait.
        QTRY_VERIFY(tab->row("p-new-1"));
        QCOMPARE(page->people(), tab); // the same tab, taken in place
        // 300 of 100 + 300 shares is 75%.
        QCOMPARE(tab->row("p-new-1")->percent(), std::optional<QString>("75%"));
        QCOMPARE(r.posted, 1);
    }

    // An address that is not one ("bob@") once went to the service as the director's: now it is refused at its
    // field, in words, nothing sent and nothing typed lost; mended, it goes.
    void anEmailThatIsNotOneIsRefusedAtItsField()
    {
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        tab->openAddPerson();
        auto* sheet = qobject_cast<AddPersonSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        type(sheet->nameInput(), "Bob Ade");
        ::pickDay(qobject_cast<DateBox*>(sheet->dateField()->content()), QDate(2026, 1, 10));
        type(sheet->emailInput(), "bob@");
        // A faulty address does not disable the button, unlike a faulty number of shares. It is
        // checked when the button is pressed, which is when the field turns red.
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        PmField* field = fieldHolding(sheet->emailInput());
        QCOMPARE(field->hint(), std::optional<QString>("Enter a valid email address, such as name@example.com."));
        QVERIFY(field->hintIsRed());
        QVERIFY(sheet->emailInput()->isInvalid());
        // Lets a request that was wrongly sent reach the server and be counted; without this wait
        // the zero below could be read too early and prove nothing.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/people"), 0);
        QCOMPARE(r.dialogs.content(), sheet);
        QCOMPARE(sheet->form().name, QStringLiteral("Bob Ade"));
        QCOMPARE(sheet->emailInput()->text(), QStringLiteral("bob@"));
        QTest::keyClicks(sheet->emailInput()->lineEdit(), "bank.test");
        QVERIFY(!sheet->emailInput()->isInvalid());
        QCOMPARE(field->hint(), std::optional<QString>("For the board portal invite and voting reminders"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.rig.server.requests("POST", "/pelmar/companies/co-1/people").last().json().toObject();
        QCOMPARE(body.value("meta").toObject().value("email").toString(), QStringLiteral("bob@bank.test"));

        // The same rule holds in the sheet that adds an email to a person already on record: the
        // refused address sends no PATCH and leaves the sheet open.
        menuItem(tab, "d1", "Add email").action();
        auto* email = qobject_cast<PersonEmailSheet*>(r.dialogs.content());
        QVERIFY(email);
        type(email->emailInput(), "jane@@x.test");
        QTest::mouseClick(email->primaryButton(), Qt::LeftButton);
        QVERIFY(fieldHolding(email->emailInput())->hasProblem());
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.rig.server.count("PATCH", "/pelmar/people/*"), 0);
        QCOMPARE(r.dialogs.content(), email);
    }

    // A new appointment without its date: Add waits, and the date's field says why once the user has named the
    // person or has been past the date; a date picked, the usual hint is back.
    void aNewAppointmentWithoutItsDateSaysSoAtItsField_data()
    {
        // The message has two triggers, and each row of the table uses one of them alone: a name
        // typed with the date never visited, or the date left empty with no name typed.
        QTest::addColumn<bool>("named");
        QTest::newRow("the person named") << true;
        QTest::newRow("the date left by Tab") << false;
    }
    void aNewAppointmentWithoutItsDateSaysSoAtItsField()
    {
        QFETCH(bool, named);
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director")});
        auto page = r.open();
        page->people()->openAddPerson();
        auto* sheet = qobject_cast<AddPersonSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->form().isNew, QStringLiteral("new"));
        PmField* date = sheet->dateField();
        // Kept so that the end of the test can check that this very hint returns, without
        // repeating its wording.
        const std::optional<QString> usual = date->hint();
        QVERIFY(!date->hintIsRed()); // nothing said before the user has been anywhere
        if (named) {
            type(sheet->nameInput(), "Bob Ade");
        } else {
            // Keyboard focus goes only to a widget of the active window, so the sheet's window
            // must be active before the date box can be entered and then left by Tab.
            QApplication::setActiveWindow(sheet->window());
            QTRY_VERIFY(sheet->window()->isActiveWindow());
            sheet->dateBox()->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(sheet->dateBox()->hasFocus());
            QTest::keyClick(sheet->dateBox(), Qt::Key_Tab);
            QTRY_VERIFY(!sheet->dateBox()->hasFocus());
        }
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QCOMPARE(date->hint(), std::optional<QString>("Choose the date of the appointment."));
        QVERIFY(date->hintIsRed());
        // Asks the texts on screen as well, since the field could hold a hint without showing it.
        QVERIFY(shownTexts(date).contains(QStringLiteral("Choose the date of the appointment.")));

        ::pickDay(sheet->dateBox(), QDate(2026, 1, 10));
        QCOMPARE(date->hint(), usual);
        QVERIFY(!date->hintIsRed());
        // With the date chosen, Add depends on the name alone, so in the row that typed none it
        // stays disabled.
        QCOMPARE(sheet->primaryButton()->isEnabled(), named);
    }

    // A sheet the user opened while an earlier save was still on its way stays open when that save succeeds.
    void aLateSuccessClosesOnlyItsOwnSheet()
    {
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        // The delay of 150 ms leaves time to cancel the sheet and open another before the reply
        // arrives.
        r.rig.server.script("POST", "/pelmar/people/*/cease", Reply::json(QJsonObject{}).after(150));
        // Counted before the save, so that the first load of the page is left out and exactly one
        // reload is expected on top.
        const int loads = r.rig.server.count("GET", "/pelmar/companies/co-1");
        menuItem(tab, "d1", "Record resignation").action();
        auto* cease = qobject_cast<CeasePersonSheet*>(r.dialogs.content());
        QVERIFY(cease);
        // The sheet opens with a date already filled in, so it can be confirmed at once. The
        // transfer test sends the same day without picking one.
        QCOMPARE(cease->dateBox()->value(), QStringLiteral("2026-01-15"));
        QTest::mouseClick(cease->primaryButton(), Qt::LeftButton);
        // The changed title shows that the request is under way, so the cancel that follows closes
        // the sheet without undoing the save.
        QCOMPARE(cease->primaryButton()->title(), QString::fromUtf8("Saving\u2026"));
        QTest::mouseClick(cease->cancelButton(), Qt::LeftButton); // closed while the request runs
        QVERIFY(!r.dialogs.isOpen());
        tab->openAddPerson();
        auto* later = qobject_cast<AddPersonSheet*>(r.dialogs.content());
        type(later->nameInput(), "Typed meanwhile");
        QTRY_COMPARE(r.posted, 1); // the cease went through and the page reloaded
        QTRY_COMPARE(r.rig.server.count("GET", "/pelmar/companies/co-1"), loads + 1);
        // The server has counted the reload by now, but the page may not have taken the reply in.
        // Only after that can the newer sheet be said to have survived it.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.dialogs.content(), later);
        QCOMPARE(later->form().name, QStringLiteral("Typed meanwhile"));
    }

    // A reload keeps the tab's own state: the former list stays open and the error line stays.
    void aReloadKeepsTheTabsState()
    {
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director"), personJson("m1", "Ann Bee", "member", {{"shares", 10}}),
                               personJson("x1", "Old Sec", "secretary", {}, "2023-11-30")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        QTest::mouseClick(tab->formerHeader(), Qt::LeftButton);
        // The text of the failed reply is what the tab must show as its error line, word for word.
        r.rig.server.script("GET", "/pelmar/people/*/certificate", Reply::detail(500, "The certificate could not be made"));
        menuItem(tab, "m1", "Share certificate").action();
        QTRY_COMPARE(tab->errorText(), QStringLiteral("The certificate could not be made"));
        QCOMPARE(textOf(tab, "peopleError"), QStringLiteral("The certificate could not be made"));

        menuItem(tab, "d1", "Add email").action();
        auto* email = qobject_cast<PersonEmailSheet*>(r.dialogs.content());
        QVERIFY(email);
        // Saving an email is used here as the cause of the reload; its success must not wipe the
        // earlier error from the certificate.
        type(email->emailInput(), "jane@x.test");
        QTest::mouseClick(email->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(page->people(), tab);
        // The label turns from "Add email" into "Email: ..." only when the reloaded person carries
        // the address, so this also proves that the reload was taken in.
        QCOMPARE(menuItem(tab, "d1", "Email").label, QStringLiteral("Email: jane@x.test"));
        QVERIFY(tab->pastOpen());
        QVERIFY(tab->formerRows().first()->isVisible());
        QCOMPARE(textOf(tab, "peopleError"), QStringLiteral("The certificate could not be made"));
    }

    // The certificate opens as a document; one arriving after the user opened another dialog does not replace it.
    void aLateCertificateDoesNotReplaceANewerDialog()
    {
        PeopleRig r(QJsonArray{personJson("m1", "A. Smith", "member", {{"shares", 10}})});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        // First the plain case, with nothing else open: the certificate must open as a document.
        // It shows that the later check does not pass merely because certificates never open.
        menuItem(tab, "m1", "Share certificate").action();
        QTRY_VERIFY(qobject_cast<CompanyDocSheet*>(r.dialogs.content()));
        QVERIFY(shownTexts(r.dialogs.content()).contains(QString::fromUtf8("Share certificate \u2014 A. Smith")));
        r.dialogs.close();

        r.rig.server.script("GET", "/pelmar/people/*/certificate", Reply::json(QJsonObject{{"certificate", "late"}}).after(150));
        int lateSent = 0;
        // Connected after the first certificate has arrived, so only the delayed reply is counted.
        QObject::connect(&r.rig.server, &standin::StandIn::replySent, [&](const standin::Request& request, int) {
            if (request.path().endsWith("/certificate"))
                ++lateSent;
        });
        menuItem(tab, "m1", "Share certificate").action();
        tab->openAddPerson();
        // Remembers the dialog itself; a late certificate would put another widget in its place.
        QWidget* newer = r.dialogs.content();
        // Three waits in order: the server has sent the reply, the client has handled it, and the
        // events that it posted have run. Checking earlier would pass before the certificate had a
        // chance to open.
        QTRY_COMPARE(lateSent, 1);
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QCOMPARE(r.dialogs.content(), newer);
    }

    // The user left the company page while a certificate was on its way: it opens over nothing they are on.
    void aCertificateArrivingAfterThePageClosedOpensNothing()
    {
        PeopleRig r(QJsonArray{personJson("m1", "A. Smith", "member", {{"shares", 10}})});
        auto page = r.open();
        r.rig.server.script("GET", "/pelmar/people/*/certificate", Reply::json(QJsonObject{{"certificate", "late"}}).after(150));
        int sent = 0;
        QObject::connect(&r.rig.server, &standin::StandIn::replySent, [&](const standin::Request& request, int) {
            if (request.path().endsWith("/certificate"))
                ++sent;
        });
        menuItem(page->people(), "m1", "Share certificate").action();
        // The request must have reached the server before the page goes; otherwise closing the
        // page could stop it from being sent, and the late reply would not be tested.
        QTRY_COMPARE(r.rig.server.count("GET", "/pelmar/people/*/certificate"), 1);
        // Destroys the page together with its tab, so the reply arrives when the object that asked
        // for it no longer exists.
        page.reset();
        QTRY_COMPARE(sent, 1);
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QVERIFY(postedEventsHandled());
        QVERIFY(!r.dialogs.isOpen());
    }

    // A reload keeps each person's row by id: the director's row and its menu keep the focus whatever happens to the
    // others, a new person builds one row, and the counts, shares and lines follow.
    void aReloadKeepsTheRowsOfThePeopleItKeeps_data()
    {
        // The columns are the people after the reload, the rows expected, the start of the head
        // line, the badge of the shareholders' section and the title of the former list. An empty
        // title means that there is no such header.
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("former");
        const QJsonObject director = personJson("d1", "Jane Doe", "director");
        const QJsonObject holder = personJson("m1", "Ann Bee", "member", {{"shares", 100}});
        const QJsonObject secretary = personJson("s1", "Sam Sec", "secretary");
        // The expected rows follow the sections, directors, then secretaries, then members, and
        // not the order of the JSON. The shares are taken anew: 100 of 400 is 25% and 300 of 400
        // is 75%, so the row of a person who did not change must still be updated.
        QTest::newRow("a shareholder added")
            << QJsonArray{director, holder, secretary, personJson("m2", "Cal Dee", "member", {{"shares", 300}})}
            << QStringList{"d1 Jane Doe", "s1 Sam Sec", "m1 Ann Bee \u00B7 25%", "m2 Cal Dee \u00B7 75%"} << "4 people"
            << "2" << QString();
        QTest::newRow("a secretary added")
            << QJsonArray{director, holder, secretary, personJson("s2", "Ken Obi", "secretary")}
            << QStringList{"d1 Jane Doe", "s1 Sam Sec", "s2 Ken Obi", "m1 Ann Bee \u00B7 100%"} << "4 people"
            << "1" << QString();
        // Inside a section the order of the record counts, so the new director goes above the row
        // that has the focus, which must not lose it.
        QTest::newRow("a director added before her")
            << QJsonArray{personJson("d0", "Abe Ola", "director"), director, holder, secretary}
            << QStringList{"d0 Abe Ola", "d1 Jane Doe", "s1 Sam Sec", "m1 Ann Bee \u00B7 100%"} << "4 people"
            << "1" << QString();
        QTest::newRow("a shareholder renamed")
            << QJsonArray{director, personJson("m1", "Ann Bee-Cole", "member", {{"shares", 100}}), secretary}
            << QStringList{"d1 Jane Doe", "s1 Sam Sec", "m1 Ann Bee-Cole \u00B7 100%"} << "3 people"
            << "1" << QString();
        // A person who ceased leaves the count and the current rows and moves to the former list.
        QTest::newRow("the secretary resigned")
            << QJsonArray{director, holder, personJson("s1", "Sam Sec", "secretary", {}, "2025-12-01")}
            << QStringList{"d1 Jane Doe", "m1 Ann Bee \u00B7 100%"} << "2 people"
            << "1"
            << "Former officers and members (1)";
        // This shareholder is missing from the record altogether, without a ceased date, so no
        // former entry appears; the badge reads 0 and the section says that nobody is on record.
        QTest::newRow("the shareholder gone")
            << QJsonArray{director, secretary} << QStringList{"d1 Jane Doe", "s1 Sam Sec"} << "2 people"
            << "0" << QString();
    }
    void aReloadKeepsTheRowsOfThePeopleItKeeps()
    {
        QFETCH(QJsonArray, after);
        QFETCH(QStringList, lines);
        QFETCH(QString, head);
        QFETCH(QString, members);
        QFETCH(QString, former);
        PeopleRig r(QJsonArray{personJson("d1", "Jane Doe", "director"),
                               personJson("m1", "Ann Bee", "member", {{"shares", 100}}),
                               personJson("s1", "Sam Sec", "secretary")});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        QCOMPARE(personLines(tab),
                 (QStringList{"d1 Jane Doe", "s1 Sam Sec", QString::fromUtf8("m1 Ann Bee \u00B7 100%")}));
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // The rows by person id before the reload. Comparing the pointers afterwards tells a row
        // that was kept from one that was rebuilt with the same content.
        QHash<QString, PersonRow*> before;
        for (PersonRow* row : tab->rows())
            before.insert(row->person().id, row);
        // A QPointer turns null if the menu is deleted, so the checks after the reload never use a
        // dangling pointer.
        const QPointer<RowMenu> menu = tab->row("d1")->menu();
        menu->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), menu.data());

        standin::setCompanyExtras(r.rig.server, "co-1", QJsonObject{{"people", after}});
        // Runs the event loop until the load has finished, so the lines below see the new record
        // without further waiting.
        QCoro::waitFor(page->model().load());
        QCOMPARE(page->people(), tab);
        QCOMPARE(personLines(tab), lines);
        for (PersonRow* row : tab->rows()) {
            // A kept person must have the same row object, and a new person must not be given the
            // row of someone who left.
            if (before.contains(row->person().id))
                QCOMPARE(row, before.value(row->person().id));
            else
                QVERIFY(!before.values().contains(row));
        }
        QCOMPARE(QApplication::focusWidget(), menu.data());
        QVERIFY(shownTexts(tab).contains(
            head + QString::fromUtf8(" on the record \u00B7 the statutory registers update automatically.")));
        QCOMPARE(badgeOf(tab, "section-member"), members);
        // Only directors have ids starting with d in these tables, so the lines that start with it
        // give the expected badge, for example 2 when d0 joins d1.
        QCOMPARE(badgeOf(tab, "section-director"), QString::number(lines.filter(QRegularExpression("^d")).size()));
        QCOMPARE(textOf(tab, "none-member"),
                 members == QLatin1String("0") ? QStringLiteral("None on record.") : QString());
        QCOMPARE(tab->formerHeader() ? tab->formerHeader()->title() : QString(), former);
        QCOMPARE(tab->formerRows().size(), former.isEmpty() ? 0 : 1);
        // Looks through all child widgets, so a row that was taken out of the lists but left
        // behind in the tab is found as well.
        QCOMPARE(tab->findChildren<PersonRow*>().size(), tab->rows().size() + tab->formerRows().size());
        // Tab goes down the rows as they are shown, a new one in its place.
        tab->rows().constFirst()->menu()->setFocus(Qt::TabFocusReason);
        // The focus order is separate from the order on screen: a row inserted between others is
        // reached in its place only if the Tab order was set for it.
        for (qsizetype i = 1; i < tab->rows().size(); ++i)
            QCOMPARE(nextRowMenu(), tab->rows().at(i)->menu());
    }

    // A record of hundreds opens on its first screen and the rest of its rows follow, as do the directors a reload
    // adds above the shareholders already shown: Tab reaches each row in its place, down to the last, the page
    // scrolls to it, and the former people arrive too.
    void rowsBeyondTheFirstScreenArriveAndAreReached_data()
    {
        // How many directors the record has when the page opens. Both rows of the table end with
        // 250; the second opens with 30 and gets the others by a reload.
        QTest::addColumn<int>("opened");
        QTest::newRow("opened with them") << 250;
        QTest::newRow("added by a reload") << 30;
    }
    void rowsBeyondTheFirstScreenArriveAndAreReached()
    {
        QFETCH(int, opened);
        // The id is the first letter of the name in lower case plus the number, so "Member" and 7
        // give m7 and "Member 7". The letters d, m and f keep the three groups apart.
        const auto numbered = [](QJsonObject person, const QString& name, int i) {
            person.insert("id", name.left(1).toLower() + QString::number(i));
            person.insert("name", name + QLatin1Char(' ') + QString::number(i));
            return person;
        };
        // Makes the given number of directors, 50 members and 10 former directors. The first 30
        // directors have the same ids in both records, so the reload meets people it already
        // knows.
        const auto record = [&](int directors) {
            QJsonArray people;
            for (int i = 0; i < directors; ++i)
                people.append(numbered(personJson("", "", "director"), "Director", i));
            for (int i = 0; i < 50; ++i)
                people.append(numbered(personJson("", "", "member", {{"shares", 10}}), "Member", i));
            for (int i = 0; i < 10; ++i)
                people.append(numbered(personJson("", "", "director", {}, "2021-05-06"), "Former", i));
            return people;
        };
        PeopleRig r(record(opened));
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        // The rows arrive bit by bit after the tab has appeared, so their number is waited for:
        // 300 in one case, 80 in the other.
        QTRY_COMPARE(tab->rows().size(), opened + 50);
        if (opened < 250) {
            standin::setCompanyExtras(r.rig.server, "co-1", QJsonObject{{"people", record(250)}});
            QCoro::waitFor(page->model().load());
            QCOMPARE(page->people(), tab);
        }
        QTRY_COMPARE(tab->rows().size(), 300);
        QTRY_COMPARE(tab->formerRows().size(), 10);
        QCOMPARE(tab->formerHeader()->title(), QStringLiteral("Former officers and members (10)"));
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Taken only after the full number has arrived, as a list taken sooner would lack the
        // later rows.
        const QList<PersonRow*> rows = tab->rows();
        rows.first()->menu()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < rows.size(); ++i)
            QCOMPARE(nextRowMenu(), rows.at(i)->menu());
        PersonRow* last = rows.last();
        QCOMPARE(last->person().name, QStringLiteral("Member 49"));
        auto* viewport = page->findChild<QScrollArea*>()->viewport();
        // The last row is mapped into the viewport's coordinates and must lie in it completely, so
        // the focus has to bring the whole row into view and not just its menu.
        QVERIFY(viewport->rect().contains(QRect(last->mapTo(viewport, QPoint()), last->size())));
    }

    // In a narrow tab every person reads whole: the name, the detail line and the share take the lines the width
    // needs, none over another, and a word too long for the row is elided with the whole in the row's tooltip.
    void aNarrowTabShowsEachPersonWhole_data() { addNarrowWidths(); }
    void aNarrowTabShowsEachPersonWhole()
    {
        QFETCH(int, width);
        // The first name has a word that cannot wrap and may have to be elided; the others bring
        // large holdings, a share class and a line with an interest, so that the different kinds
        // of detail line are measured.
        PeopleRig r(
            QJsonArray{personJson("d1", "Hubert Wolfeschlegelsteinhausenbergerdorff", "director"),
                       personJson("m1", "Ebony Holdings Ltd", "member", {{"shares", 1200000}}),
                       personJson("m2", "Tunde Bakare", "member", {{"shares", 300000}, {"share_class", "preference"}}),
                       personJson("p1", "Ebony Holdings Ltd", "psc", {{"interest", "Holds more than 50% of shares"}}),
                       personJson("x1", "Old Sec", "secretary", {}, "2023-11-30")});
        auto page = r.open();
        const auto tab = narrowTab(r, *page, width);
        QCOMPARE(tab->width(), width);
        // Four current rows and one former row; the latter is visible only because narrowTab()
        // opens the former list.
        const QList<PersonRow*> rows = tab->rows() + tab->formerRows();
        QCOMPARE(rows.size(), 5);
        for (PersonRow* row : rows) {
            QVERIFY(row->isVisible());
            const QList<PaintedText> texts = row->paintedTexts();
            QVERIFY2(cutTexts(row, texts).isEmpty(), qPrintable(cutTexts(row, texts).join(", ")));
            // Nothing of the name and line is dropped on the way to their lines.
            QCOMPARE(texts.at(0).text, row->person().name);
            // When painted, the parts of the detail line may be put on lines of their own, with a
            // break in place of the dot. Putting the dot back must give the full line, for example
            // "Secretary", break, "ceased 30 Nov 2023" becomes "Secretary · ceased 30 Nov 2023".
            QCOMPARE(QString(texts.at(1).text).replace(QLatin1Char('\n'), QString::fromUtf8(" \u00B7 ")),
                     row->secondLine());
        }
    }

    // In a narrow tab the empty card's texts take the height they need and its buttons their whole titles, under
    // one another when they do not fit side by side.
    void aNarrowEmptyCardShowsItsTextsAndButtonsWhole_data() { addNarrowWidths(); }
    void aNarrowEmptyCardShowsItsTextsAndButtonsWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, buttonsSideBySide);
        PeopleRig r(QJsonArray{personJson("x1", "Old Sec", "secretary", {}, "2023-11-30")});
        auto page = r.open();
        const auto tab = narrowTab(r, *page, width);
        QCOMPARE(tab->width(), width);
        auto* empty = tab->findChild<QWidget*>("peopleEmpty");
        QVERIFY(empty && empty->isVisible());
        // The rectangles of the texts and buttons, in the card's own coordinates whatever their
        // parents are, so that they can be compared with one another and with the card.
        QList<QRect> taken;
        for (KitText* text : empty->findChildren<KitText*>()) {
            // A text may be given more height than it needs at its width, but not less, as its
            // last lines would then be cut.
            QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(text->text()));
            taken << QRect(text->mapTo(empty, QPoint()), text->size());
        }
        const QList<PmButton*> buttons{empty->findChild<PmButton*>("readReport"),
                                       empty->findChild<PmButton*>("addSomeone")};
        for (PmButton* button : buttons) {
            QVERIFY(button && button->isVisible());
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->title()));
            taken << QRect(button->mapTo(empty, QPoint()), button->size());
        }
        for (const QRect& one : taken) {
            QVERIFY(empty->rect().contains(one));
            // The address tells an entry from itself; two different widgets with the same
            // rectangle still count as overlapping.
            for (const QRect& other : taken)
                QVERIFY(&one == &other || !one.intersects(other));
        }
        // The same top edge means side by side. At 300 and 370 the second button must have moved
        // below the first, and at 490 it must not.
        QCOMPARE(buttons.at(0)->y() == buttons.at(1)->y(), buttonsSideBySide);
    }

    // Moves part of a holding to another shareholder. The limit is what the giver holds, so 101 of
    // 100 is refused with a hint at the field, while a fraction such as 12.5 is accepted.
    void transfersWithinTheHolding()
    {
        PeopleRig r(QJsonArray{personJson("m1", "Ann Bee", "member", {{"shares", 100}}),
                               personJson("m2", "Cal Dee", "member", {{"shares", 50}})});
        auto page = r.open();
        DeskCompanyPeople* tab = page->people();
        menuItem(tab, "m1", "Transfer shares").action();
        auto* sheet = qobject_cast<TransferSharesSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QCOMPARE(sheet->subtitle(), QStringLiteral("Ann Bee holds 100 shares"));
        QVERIFY(sheet->membersMenu());
        type(sheet->toInput(), "someone typed");
        // The first entry is the other shareholder, although the giver comes first in the record.
        sheet->membersMenu()->actions().first()->trigger(); // a shareholder chosen replaces what was typed
        QCOMPARE(sheet->toInput()->text(), QStringLiteral("Cal Dee"));
        type(sheet->toInput(), " Cal Dee ");
        type(sheet->sharesInput(), "101");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QVERIFY(sheet->sharesField()->hint().has_value());
        type(sheet->sharesInput(), "12.5");
        QVERIFY(sheet->primaryButton()->isEnabled());
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        const QJsonObject body = r.rig.server.requests("POST", "/pelmar/people/*/transfer").last().json().toObject();
        // Compares the body as a whole, so an additional key would fail too. The name is sent
        // without the spaces typed around it, and the shares go as a number and not as text.
        QCOMPARE(body, (QJsonObject{{"to_name", "Cal Dee"}, {"shares", 12.5}, {"on", "2026-01-15"}}));
        // The receiver's holding grows from 50 by 12.5 to 62.5, and the line is expected to give
        // it as the whole number 62. Without a share class in the record the shares are called
        // ordinary.
        QTRY_COMPARE(tab->row("m2")->secondLine(), QStringLiteral("62 ordinary shares \u00B7 since 2 Jan 2020"));
    }
};

BOARDLYN_TEST(PeopleTabTest)
#include "PeopleTabTest.moc"

/*
 * Drives the information requests card on a company's people tab through real widgets, with the
 * app's services talking to a local test server. Each case seeds some requests, or none, in a
 * RequestsRig, opens the page and takes the card from it, then waits for texts or rows, because
 * lists and replies arrive through the event loop. A scripted reply has to be set before the
 * action that fetches it. Outcomes are read from several sides: the visible texts and buttons, the
 * model's rows, the requests the server recorded and the count of posted changes.
 */
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "companies/company/CompanyPageModel.h"
#include "companies/company/views/DeskCompanyPage.h"
#include "companies/people/InfoRequestsModel.h"
#include "companies/people/views/DeskCompanyPeople.h"
#include "companies/people/views/InfoRequestsCard.h"
#include "platform/AppEvents.h"
#include "platform/Clipboard.h"
#include "routes/Routes.h"
#include "Seed.h"
#include "RecordingUrlOpener.h"
#include "ui/DeskDialogs.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/Segmented.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>

using standin::Reply;

namespace {

// The extra fields in more cannot replace id, kind, person_name, status or created_at, which are
// overwritten; a link is kept if given. With id "one" the name is "Person one" and the link ends
// in "one?t=a&v=1", a query with two parts that the WhatsApp case relies on.
QJsonObject requestJson(const char* id, const char* kind, const char* status, QJsonObject more = {})
{
    more.insert("id", id);
    more.insert("kind", kind);
    more.insert("person_name", QString::fromLatin1("Person ") + id);
    more.insert("status", status);
    if (!more.contains("link"))
        more.insert("link", QString::fromLatin1("https://forms.test/d/") + id + "?t=a&v=1");
    more.insert("created_at", "2026-01-10T08:00:00Z");
    return more;
}

// The app's services against the stand-in with one company of `country` and its information requests.
struct RequestsRig {
    ServicesRig rig;
    DeskDialogs dialogs;
    // Counts pelmarChanged events alone. The handler below captures this, so a rig has to stay
    // where it was built; the cases make each one in place.
    int posted = 0;

    // Company and requests are seeded here, before open() builds a page, so the page's first load
    // already finds them. The country decides the word used for an owner, as the NG and ZA cases
    // show.
    RequestsRig(const QJsonArray& requests, const char* country = "NG")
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
        standin::setCompanyExtras(rig.server, "co-1",
                                  QJsonObject{{"people", QJsonArray{QJsonObject{{"id", "d1"}, {"name", "Jane Doe"}, {"role", "director"}}}},
                                              {"info_requests", requests}});
        QObject::connect(&rig.services->events(), &AppEvents::posted, [this](const QString& name) {
            if (name == AppEventName::pelmarChanged)
                ++posted;
        });
    }

    // Waits for both the people tab and the jurisdiction, since the owner wording depends on the
    // latter. It does not wait for the requests list, so callers do that themselves. A timeout
    // only warns, because QVERIFY returns without a value and cannot stand in a function that
    // returns one. The page is built on the rig's services and dialogs, so it must be destroyed
    // first; declaring it after the rig does that.
    std::unique_ptr<DeskCompanyPage> open()
    {
        auto page = std::make_unique<DeskCompanyPage>(*rig.services, dialogs, "co-1", QStringLiteral("people"));
        page->resize(1280, 900);
        page->show();
        if (!QTest::qWaitFor([&] { return page->people() != nullptr && page->model().jurisdiction(); }))
            qWarning("the people tab did not appear with its rule book");
        return page;
    }
};

// An empty result stands for a text not shown: the root is null, the text was not built, or it is
// hidden within its window. Comparing with an empty string therefore checks absence.
QString requestText(QWidget* root, const char* name)
{
    auto* text = root ? root->findChild<KitText*>(QString::fromLatin1(name)) : nullptr;
    return text && text->isVisibleTo(root->window()) ? text->text() : QString();
}

QStringList rowIds(InfoRequestsCard* card)
{
    QStringList out;
    for (const PelmarInfoRequest& request : card->model().rows())
        out << request.id;
    return out;
}

} // namespace

class InfoRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void introNamesTheOwnerKind_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("owner");
        QTest::newRow("NG") << "NG" << "person with significant control";
        QTest::newRow("ZA") << "ZA" << "beneficial owner";
    }
    void introNamesTheOwnerKind()
    {
        QFETCH(QString, country);
        QFETCH(QString, owner);
        // With no requests the card shows its intro; rowsByStatus checks that it goes once there
        // are rows. The temporary from toLatin1() lives to the end of this declaration, long
        // enough for the constructor to put the text into the JSON.
        RequestsRig r(QJsonArray{}, country.toLatin1().constData());
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTRY_COMPARE(requestText(card, "requestsIntro"),
                     QString::fromUtf8("Send a link and they fill in their own details \u2014 ") + owner
                         + " information or a director's particulars. You accept the answers onto the record, and any "
                           "notice pack is prepared.");
    }

    void rowsByStatus()
    {
        // Besides one request for each status there are odd ones: "s" has answers although it is
        // only sent, "n" is answered without any, and the kind of "z" is neither owner nor
        // officer.
        RequestsRig r(QJsonArray{
            requestJson("s", "owner", "sent", {{"answers", QJsonObject{{"x", "ignored"}}}}),
            requestJson("a", "officer", "answered",
                        {{"answers", QJsonObject{{"full_name", "Ada Obi"}, {"born", "1980-02-01"}, {"shares", 100},
                                                 {"pep", false}, {"address", QJsonObject{{"line", "1 Road"}}}}}}),
            requestJson("n", "owner", "answered"),
            requestJson("d", "owner", "accepted"),
            requestJson("z", "other", "expired")});
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTRY_COMPARE(rowIds(card), (QStringList{"s", "a", "n", "d", "z"}));
        QVERIFY(requestText(card, "requestsIntro").isEmpty());
        struct Expect { const char* id; const char* chip; bool accept; bool copy; const char* kind; };
        // Accept goes with answered, even where answers are missing, and copy with sent. An
        // expired request still reads Waiting but offers neither button, and the kind "other" gets
        // the director's wording.
        for (const Expect& e : {Expect{"s", "Waiting", false, true, "Person with significant control"},
                                Expect{"a", "Answers in", true, false, "Director's particulars"},
                                Expect{"n", "Answers in", true, false, "Person with significant control"},
                                Expect{"d", "On the record", false, false, "Person with significant control"},
                                Expect{"z", "Waiting", false, false, "Director's particulars"}}) {
            QWidget* row = card->row(e.id);
            QVERIFY2(row, e.id);
            QCOMPARE(requestText(row, "requestChip"), QString::fromLatin1(e.chip));
            QCOMPARE(row->findChild<PmButton*>("acceptRequest") != nullptr, e.accept);
            QCOMPARE(row->findChild<PmButton*>("copyLink") != nullptr, e.copy);
            QCOMPARE(row->findChild<QWidget*>("whatsApp") != nullptr, e.copy);
            QCOMPARE(requestText(row, "requestKind"), QString::fromUtf8(e.kind) + QString::fromUtf8(" \u00B7 sent 10 Jan 2026"));
        }
        // The name and the nested address are left out, and false reads as No. The order is born,
        // pep, shares, since QJsonObject keeps its keys sorted whatever order they were written
        // in.
        QCOMPARE(requestText(card->row("a"), "requestAnswers"), QString::fromUtf8("1980-02-01 \u00B7 No \u00B7 100"));
        QVERIFY(!card->row("s")->findChild<KitText*>("requestAnswers"));
        QVERIFY(!card->row("n")->findChild<KitText*>("requestAnswers"));
    }

    // Only the last copied link reads "Copied"; WhatsApp carries the whole link, "&" and "=" included.
    void copyAndWhatsApp()
    {
        RequestsRig r(QJsonArray{requestJson("one", "owner", "sent"), requestJson("two", "owner", "sent")});
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTRY_VERIFY(card->row("two"));
        QTest::mouseClick(card->row("one")->findChild<PmButton*>("copyLink"), Qt::LeftButton);
        QTRY_COMPARE(card->row("one")->findChild<PmButton*>("copyLink")->title(), QStringLiteral("Copied"));
        QTest::mouseClick(card->row("two")->findChild<PmButton*>("copyLink"), Qt::LeftButton);
        QTRY_COMPARE(card->row("two")->findChild<PmButton*>("copyLink")->title(), QStringLiteral("Copied"));
        QCOMPARE(card->row("one")->findChild<PmButton*>("copyLink")->title(), QStringLiteral("Copy link"));
        QCOMPARE(r.rig.services->clipboard().text(), QStringLiteral("https://forms.test/d/two?t=a&v=1"));
        // The message comes from the row clicked, not from the link copied last: "two" is on the
        // clipboard while "one" is sent. The opener has recorded the address by the time the click
        // returns, so no wait is needed.
        QTest::mouseClick(card->row("one")->findChild<QWidget*>("whatsApp"), Qt::LeftButton);
        QCOMPARE(r.rig.opener->opened.size(), 1);
        const QString sent = QUrlQuery(r.rig.opener->opened.first()).queryItemValue("text", QUrl::FullyDecoded);
        QCOMPARE(sent, QStringLiteral("Person one, please confirm your details for the company records: "
                                      "https://forms.test/d/one?t=a&v=1"));
    }

    void acceptsAnswers()
    {
        RequestsRig r(QJsonArray{requestJson("a", "owner", "answered"), requestJson("b", "owner", "answered")});
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTRY_VERIFY(card->row("b"));
        // The star matches either request. The refusal must leave its detail on the card and
        // announce nothing, which posted at 0 confirms.
        r.rig.server.script("POST", "/pelmar/info-requests/*/accept", Reply::detail(409, "Answers are incomplete"));
        QTest::mouseClick(card->row("a")->findChild<PmButton*>("acceptRequest"), Qt::LeftButton);
        QTRY_COMPARE(requestText(card, "requestsError"), QStringLiteral("Answers are incomplete"));
        QCOMPARE(r.posted, 0);
        // The delay of 100 ms keeps the acceptance in flight long enough for the checks below to
        // see the busy state.
        r.rig.server.script("POST", "/pelmar/info-requests/*/accept",
                            Reply::json(QJsonObject{{"done", "Added to the record."}}).after(100));
        // A queued answer, then the stand-in's own acceptance: both rows end accepted.
        QTest::mouseClick(card->row("a")->findChild<PmButton*>("acceptRequest"), Qt::LeftButton);
        QTRY_VERIFY(card->model().busy());
        // One acceptance blocks the other row's button too. QTRY evaluates the whole expression
        // again on each attempt, so it looks up the row and button anew and does not hold on to an
        // old pointer.
        QTRY_VERIFY(!card->row("b")->findChild<PmButton*>("acceptRequest")->isEnabled());
        QTRY_VERIFY(!card->model().busy());
        QTRY_COMPARE(requestText(card, "requestsNote"), QStringLiteral("Added to the record."));
        QTRY_COMPARE(r.posted, 1);
        QTest::mouseClick(card->row("b")->findChild<PmButton*>("acceptRequest"), Qt::LeftButton);
        QTRY_COMPARE(requestText(card->row("b"), "requestChip"), QStringLiteral("On the record"));
    }

    // A slow load begun when the card appeared must not bring back the list as it was before a creation.
    void theNewestLoadWins()
    {
        RequestsRig r(QJsonArray{requestJson("old", "owner", "sent")});
        // Scripted before the page opens, so the first load takes this reply and is held for 300
        // ms with the one old request. The load after the creation has no script and answers with
        // both, without that delay.
        r.rig.server.script("GET", "/pelmar/companies/*/info-requests",
                            Reply::json(QJsonObject{{"requests", QJsonArray{requestJson("old", "owner", "sent")}}}).after(300));
        int listsSent = 0;
        QObject::connect(&r.rig.server, &standin::StandIn::replySent, [&](const standin::Request& request, int) {
            if (request.path().endsWith("/info-requests") && request.method == "GET")
                ++listsSent;
        });
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        card->openAskDetails();
        auto* sheet = qobject_cast<AskDetailsSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // One letter is too short for a name, two are enough. The space after "Ko" is trimmed in
        // the body checked below.
        QTest::keyClicks(sheet->nameInput()->lineEdit(), "K");
        QVERIFY(!sheet->primaryButton()->isEnabled());
        QTest::keyClicks(sheet->nameInput()->lineEdit(), "o ");
        // Spaces alone count as no email: the button keeps Create link instead of Send, and the
        // body has no email key.
        QTest::keyClicks(sheet->emailInput()->lineEdit(), "  ");
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Create link"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/companies/co-1/info-requests").last().json().toObject(),
                 (QJsonObject{{"kind", "owner"}, {"person_name", "Ko"}}));
        QTRY_COMPARE(requestText(card, "requestsNote"), QString::fromUtf8("Link ready \u2014 copy it or send it on WhatsApp."));
        // Both replies must be sent and then handled by the client before the rows are counted.
        // Counting earlier would pass even if the old list arrived later and left one row.
        QTRY_VERIFY(listsSent >= 2);
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl())); // the slow one too
        QCOMPARE(rowIds(card).size(), 2);
        QCOMPARE(r.posted, 0); // a new request changes nothing on the record
    }

    // "lagoon@@bad" was sent and the card said "Sent by email": now it is refused at its field before anything goes.
    void anEmailThatIsNotOneIsRefusedAtItsField()
    {
        RequestsRig r(QJsonArray{}, "ZA");
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        card->openAskDetails();
        auto* sheet = qobject_cast<AskDetailsSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        QTest::keyClicks(sheet->nameInput()->lineEdit(), "Ada Obi");
        QTest::keyClicks(sheet->emailInput()->lineEdit(), "lagoon@@bad");
        // Taken before the click, so the later comparison shows that the click added no request.
        const int sent = r.rig.server.count("POST", "/pelmar/companies/co-1/info-requests");
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QCOMPARE(fieldHolding(sheet->emailInput())->hint(),
                 std::optional<QString>("Enter a valid email address, such as name@example.com."));
        // Lets outstanding traffic finish first, so a request sent by mistake would have been
        // counted by the next check.
        QVERIFY(repliesHandled(r.rig.services->network(), r.rig.server.baseUrl()));
        QCOMPARE(r.rig.server.count("POST", "/pelmar/companies/co-1/info-requests"), sent);
        QCOMPARE(r.dialogs.content(), sheet);
        QCOMPARE(sheet->emailInput()->text(), QStringLiteral("lagoon@@bad"));
        QCOMPARE(requestText(card, "requestsNote"), QString());
    }

    // Rows are kept by request: copying another's link or a reload that adds, accepts or drops other requests leaves
    // a row as it was, its button keeping the focus; a new request builds one row.
    void aChangeToOtherRequestsKeepsARow_data()
    {
        // The after column is the full list the server gives on reload, not a difference; ids and
        // chips follow its order.
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("chips");
        const QJsonObject one = requestJson("one", "owner", "sent");
        const QJsonObject two = requestJson("two", "owner", "answered");
        const QJsonObject three = requestJson("three", "officer", "sent");
        QTest::newRow("one added") << QJsonArray{one, two, three, requestJson("new", "officer", "sent")}
                                   << QStringList{"one", "two", "three", "new"}
                                   << QStringList{"Waiting", "Answers in", "Waiting", "Waiting"};
        // Puts a request in front, which moves each old one down a place. Rows matched by position
        // instead of id would fail here.
        QTest::newRow("one added above") << QJsonArray{requestJson("new", "owner", "answered"), one, two, three}
                                         << QStringList{"new", "one", "two", "three"}
                                         << QStringList{"Answers in", "Waiting", "Answers in", "Waiting"};
        // Here the row for "two" itself must survive while its chip changes and its accept button
        // goes.
        QTest::newRow("another accepted")
            << QJsonArray{one, requestJson("two", "owner", "accepted"), three} << QStringList{"one", "two", "three"}
            << QStringList{"Waiting", "On the record", "Waiting"};
        QTest::newRow("others gone") << QJsonArray{one} << QStringList{"one"} << QStringList{"Waiting"};
    }
    void aChangeToOtherRequestsKeepsARow()
    {
        QFETCH(QJsonArray, after);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, chips);
        RequestsRig r(QJsonArray{requestJson("one", "owner", "sent"), requestJson("two", "owner", "answered"),
                                 requestJson("three", "officer", "sent")});
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTRY_VERIFY(card->row("three"));
        // Focus needs an active window; without one focusWidget() would not report the button.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QHash<QString, QWidget*> before;
        for (const QString& id : {"one", "two", "three"})
            before.insert(id, card->row(id));
        // QPointer becomes null if the button is deleted, so the later checks do not compare a
        // dangling address.
        const QPointer<PmButton> copy = card->row("one")->findChild<PmButton*>("copyLink");
        copy->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), copy.data());
        // Called directly: a simulated mouse press could itself move the focus that is being
        // checked.
        card->row("three")->findChild<PmButton*>("copyLink")->click();
        QCOMPARE(card->row("three")->findChild<PmButton*>("copyLink")->title(), QStringLiteral("Copied"));
        QCOMPARE(card->row("one"), before.value("one"));
        QCOMPARE(QApplication::focusWidget(), copy.data());

        standin::setCompanyExtras(
            r.rig.server, "co-1",
            QJsonObject{{"people", QJsonArray{QJsonObject{{"id", "d1"}, {"name", "Jane Doe"}, {"role", "director"}}}},
                        {"info_requests", after}});
        // Waiting for the load to finish is what lets the checks after it be plain comparisons
        // without retries.
        QCoro::waitFor(card->model().load());
        QCOMPARE(rowIds(card), ids);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QWidget* row = card->row(ids.at(i));
            QVERIFY2(row, qPrintable(ids.at(i)));
            // A request shown before keeps its row; a new one has a row of its own.
            if (before.contains(ids.at(i)))
                QCOMPARE(row, before.value(ids.at(i)));
            else
                QVERIFY(!before.values().contains(row));
            QCOMPARE(requestText(row, "requestChip"), chips.at(i));
            QCOMPARE(row->findChild<PmButton*>("acceptRequest") != nullptr, chips.at(i) == QLatin1String("Answers in"));
            QCOMPARE(row->findChild<PmButton*>("copyLink") != nullptr, chips.at(i) == QLatin1String("Waiting"));
        }
        // Searching the whole card catches a button left behind by a dropped row, which the loop
        // over ids would miss.
        QCOMPARE(card->findChildren<PmButton*>("copyLink").size(), chips.count("Waiting"));
        QCOMPARE(QApplication::focusWidget(), copy.data());
        QCOMPARE(copy->title(), QStringLiteral("Copy link"));
        QCOMPARE(requestText(card, "requestsIntro"), QString());
    }

    void sendsByEmail()
    {
        RequestsRig r(QJsonArray{}, "ZA");
        auto page = r.open();
        InfoRequestsCard* card = page->people()->requestsCard();
        QTest::mouseClick(card->findChild<QWidget*>("askForDetails"), Qt::LeftButton);
        auto* sheet = qobject_cast<AskDetailsSheet*>(r.dialogs.content());
        QVERIFY(sheet);
        // The owner option is named by country as the intro is: ZA says beneficial owner.
        QCOMPARE(sheet->kindChoice()->options().first().title, QStringLiteral("Beneficial owner"));
        // Segment 1, the second option, is the officer kind, as the body below shows; left alone,
        // the kind is owner, as in theNewestLoadWins.
        sheet->kindChoice()->segment(1)->click();
        QTest::keyClicks(sheet->nameInput()->lineEdit(), "Ada Obi");
        QTest::keyClicks(sheet->emailInput()->lineEdit(), " ada@x.test ");
        // An email turns the button from Create link into Send, and the note changes to match. The
        // address is trimmed before it goes.
        QCOMPARE(sheet->primaryButton()->title(), QStringLiteral("Send"));
        QTest::mouseClick(sheet->primaryButton(), Qt::LeftButton);
        QTRY_VERIFY(!r.dialogs.isOpen());
        QCOMPARE(r.rig.server.requests("POST", "/pelmar/companies/co-1/info-requests").last().json().toObject(),
                 (QJsonObject{{"kind", "officer"}, {"person_name", "Ada Obi"}, {"email", "ada@x.test"}}));
        QTRY_COMPARE(requestText(card, "requestsNote"), QString::fromUtf8("Sent by email \u2014 the link is also below."));
        QTRY_COMPARE(rowIds(card).size(), 1);
    }
};

BOARDLYN_TEST(InfoRequestsTest)
#include "InfoRequestsTest.moc"

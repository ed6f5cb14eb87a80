/*
 * Checks what the filings pages show and send: kind labels, the split into drafts and filed
 * records, their lines, the portal link, the grouping of kinds and the bodies of two requests.
 * Records and rule books are decoded from small JSON objects with the same kind of options as
 * replies, and bodies are encoded and compared as JSON, so the names in the tests are wire names.
 * Due texts count from one fixed clock shared by the tests.
 */
#include "FakeClock.h"
#include "TestRegistry.h"
#include "companies/filings/FilingTexts.h"
#include "json/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace filings;

namespace {

// Thursday 15 January 2026.
const FakeClock filingsToday;

// readinessAndBodies picks these kinds by position 0, 1 and 2, and groupsInFirstOrder relies on
// their groups running B, A, B. A kind added in front or between changes both tests.
PelmarJurisdiction filingRules(const QString& portal = QStringLiteral("https://post.cac.gov.ng"))
{
    PelmarJurisdiction rules;
    rules.code = QStringLiteral("NG");
    rules.registry = QStringLiteral("CAC");
    rules.portal = {portal, QStringLiteral("CAC portal")};
    rules.filingKinds = json::decode<QList<PelmarJurisdiction::FilingKind>>(
        QJsonArray{QJsonObject{{"id", "change_director"}, {"label", "Change of director"}, {"needs", QJsonArray{"person", "change", "effective"}}, {"group", "B"}},
                   QJsonObject{{"id", "address"}, {"label", "Registered office"}, {"needs", QJsonArray{"detail", "witness"}}, {"detail", "New address"}, {"group", "A"}},
                   QJsonObject{{"id", "annual_return"}, {"label", "Annual return (CAC)"}, {"needs", QJsonArray()}, {"group", "B"}}},
        json::snakeCaseReplies);
    return rules;
}

// Fills in id, kind and status when a test leaves them out, so a row need name only what it is
// about. The object is taken by value, so the caller's copy stays as it was; without a status the
// filing is a draft.
PelmarFiling filingFrom(QJsonObject json)
{
    if (!json.contains("id"))
        json.insert("id", "f");
    if (!json.contains("kind"))
        json.insert("kind", "annual_return");
    if (!json.contains("status"))
        json.insert("status", "draft");
    return json::decode<PelmarFiling>(json, json::snakeCaseReplies);
}

// Absent optional members are left out of the result, so a body that should omit a field is
// compared with JSON that lacks the key, not with a null.
template<class T>
QJsonObject filingWire(const T& body)
{
    return json::encode(body, json::snakeCaseOmitAbsent).toObject();
}

// Text that does not parse gives an empty object, so a typing slip in an expected body shows up as
// a failed comparison.
QJsonObject filingJsonOf(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class FilingTextsTest : public QObject {
    Q_OBJECT
private slots:
    void kindLabels()
    {
        QCOMPARE(kindLabel("annual_return", std::nullopt), QStringLiteral("annual return"));
        QCOMPARE(kindLabel("annual_return", filingRules()), QStringLiteral("Annual return (CAC)"));
        // An id missing from the rule book is split into words, each with a capital first and the
        // rest in lower case. With no rule book, as in the first check, the underscore simply
        // becomes a space.
        QCOMPARE(kindLabel("beneficial_OWNERS_return", filingRules()), QStringLiteral("Beneficial Owners Return"));
    }

    void draftsByDueDateFiledInOrder()
    {
        const QList<PelmarFiling> all{filingFrom({{"id", "march"}, {"due_date", "2025-03-01"}}),
                                      filingFrom({{"id", "f2"}, {"status", "filed"}}),
                                      filingFrom({{"id", "undated"}}),
                                      filingFrom({{"id", "odd"}, {"status", "withdrawn"}}),
                                      filingFrom({{"id", "dec"}, {"due_date", "2024-12-31"}}),
                                      filingFrom({{"id", "f1"}, {"status", "filed"}})};
        QStringList ids;
        for (const PelmarFiling& f : toFile(all))
            ids << f.id;
        // Drafts run by due date, with the undated one last. The withdrawn filing appears in
        // neither list.
        QCOMPARE(ids, (QStringList{"dec", "march", "undated"}));
        ids.clear();
        for (const PelmarFiling& f : filed(all))
            ids << f.id;
        // Filed records keep the order they came in: f2 stands before f1 in the input.
        QCOMPARE(ids, (QStringList{"f2", "f1"}));
    }

    void lines_data()
    {
        QTest::addColumn<QJsonObject>("filing");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("overdue");
        const QString dot = QString::fromUtf8(" \u00B7 ");
        // The lead ends with the separator, so lead and due together read as one line. Without a
        // due date both the separator and the second part are empty.
        QTest::newRow("due yesterday") << QJsonObject{{"due_date", "2026-01-14"}} << "File by 14 Jan 2026" + dot << "1 day overdue" << true;
        QTest::newRow("due today") << QJsonObject{{"due_date", "2026-01-15"}} << "File by 15 Jan 2026" + dot << "Due today" << false;
        // An unreadable date is shown as it came, counts as today and is therefore not overdue.
        QTest::newRow("unreadable due") << QJsonObject{{"due_date", "soon"}} << "File by soon" + dot << "Due today" << false;
        QTest::newRow("undated") << QJsonObject{{"created_at", "2026-01-02T10:00:00Z"}} << "Prepared 2 Jan 2026" << "" << false;
        // With neither date the lead word stays, trailing space included.
        QTest::newRow("undated, no creation") << QJsonObject{} << "Prepared " << "" << false;
    }
    void lines()
    {
        QFETCH(QJsonObject, filing);
        const DraftLine line = draftLine(filingFrom(filing), filingsToday);
        // QTEST looks up the expected value by column name at run time, so these three columns
        // need no QFETCH.
        QTEST(line.lead, "lead");
        QTEST(line.due, "due");
        QTEST(line.overdue, "overdue");
    }

    void filedLines()
    {
        // A missing name leaves "by " open at the end, while a missing reference drops its whole
        // part, separator included.
        QCOMPARE(filedLine(filingFrom({{"status", "filed"}, {"filed_on", "2025-03-03"}})), QStringLiteral("Filed 3 Mar 2025 by "));
        QCOMPARE(filedLine(filingFrom({{"status", "filed"}, {"filed_on", "2025-03-03"}, {"filed_by", "Ada"}, {"cac_reference", "RC-9"}})),
                 QString::fromUtf8("Filed 3 Mar 2025 by Ada \u00B7 Ref RC-9"));
    }

    // Only a web address becomes the portal button.
    void portals_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("offered");
        QTest::newRow("https") << "https://post.cac.gov.ng" << true;
        QTest::newRow("http") << "http://registry.test/portal" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "cac://open" << false;
        // The scheme is right but there is no host, so nothing is offered: the scheme alone does
        // not decide.
        QTest::newRow("not a url") << "http://" << false;
        QTest::newRow("empty") << "" << false;
    }
    void portals()
    {
        QFETCH(QString, url);
        QFETCH(bool, offered);
        const auto portal = portalUrl(filingRules(url));
        QCOMPARE(portal.has_value(), offered);
        // Without a rule book there is no portal, whatever the row says.
        QVERIFY(!portalUrl(std::nullopt));
    }

    void groupsInFirstOrder()
    {
        QStringList seen;
        // Groups come in the order in which their first kind appears, so B precedes A.
        // annual_return joins the earlier B group although an A kind stands between, and kinds
        // keep their order within a group.
        for (const auto& [group, kinds] : kindGroups(filingRules())) {
            QStringList ids;
            for (const auto& kind : kinds)
                ids << kind.id;
            seen << group + ":" + ids.join(',');
        }
        QCOMPARE(seen, (QStringList{"B:change_director,annual_return", "A:address"}));
        QVERIFY(kindGroups(std::nullopt).isEmpty());
    }

    void readinessAndBodies()
    {
        // The three references below point into this object's list, so it has to outlive them.
        // Being const, it hands them out without detaching the list.
        const PelmarJurisdiction rules = filingRules();
        const auto& director = rules.filingKinds.at(0);
        const auto& address = rules.filingKinds.at(1);
        const auto& annual = rules.filingKinds.at(2);
        PrepareForm form;
        // A kind without needs is ready on an untouched form, and its body holds nothing but the
        // kind.
        QVERIFY(kindReady(annual, form));
        QCOMPARE(filingWire(prepareBody(annual, form)), filingJsonOf(R"({"kind":"annual_return"})"));
        QVERIFY(!kindReady(director, form));
        // Spaces and tabs count as empty, so the date alone does not make the form ready.
        form.person = "  \t ";
        form.effective = "2026-02-01";
        QVERIFY(!kindReady(director, form));
        form.person = " Ada Obi ";
        QVERIFY(kindReady(director, form));
        // The name is trimmed. The test never sets the change, so "appointed" is the form's
        // starting value, which is why a person and a date were enough.
        QCOMPARE(filingWire(prepareBody(director, form)),
                 filingJsonOf(R"({"kind":"change_director","person":"Ada Obi","change":"appointed","effective":"2026-02-01"})"));
        // A kind that does not need the change sends none; the person typed is still sent.
        form.detail = "\n\n";
        QVERIFY(!kindReady(address, form)); // blank lines fill nothing; "witness" never blocks
        form.detail = "\n1 Marina Road\n";
        QVERIFY(kindReady(address, form));
        // The line breaks around the address are trimmed. The effective date is sent too, although
        // this kind does not list it among its needs.
        QCOMPARE(filingWire(prepareBody(address, form)),
                 filingJsonOf(R"({"kind":"address","person":"Ada Obi","effective":"2026-02-01","detail":"1 Marina Road"})"));
        // A blank reference is left out of the body altogether, not sent as empty text.
        QCOMPARE(filingWire(markFiledBody(" Ada ", "2026-01-15", "  ")), filingJsonOf(R"({"filed_by":"Ada","filed_on":"2026-01-15"})"));
        QCOMPARE(filingWire(markFiledBody("Ada", "2026-01-10", " RC-1 ")),
                 filingJsonOf(R"({"filed_by":"Ada","filed_on":"2026-01-10","cac_reference":"RC-1"})"));
    }
};

BOARDLYN_TEST(FilingTextsTest)
#include "FilingTextsTest.moc"

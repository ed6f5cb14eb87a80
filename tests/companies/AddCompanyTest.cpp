#include "companies/AddCompanyModels.h"
#include "companies/CompaniesRoute.h"

#include "CompaniesEnv.h"
#include "TestRegistry.h"

#include <QSignalSpy>

using namespace companiestest;

namespace {

// Loads the jurisdictions first, because the lookup result is dereferenced straight away; the code
// must therefore be one the environment knows. The result is returned by value, so a test may
// change its questions or AGM types without touching the environment's own list.
PelmarJurisdiction jurisdictionOf(CompaniesEnv& env, const QString& code)
{
    env.loadJurisdictions();
    return *env.jurisdictions.jurisdiction(code);
}

// Builds the record by writing JSON and decoding it with the snake_case setting, so the facts
// arrive in the wire form rather than being set field by field. Without an existing id the key is
// left out altogether, not sent as null or empty.
PelmarRegistryRecord record(const QJsonObject& facts, std::optional<QString> existing = std::nullopt)
{
    QJsonObject json{{"facts", facts}};
    if (existing)
        json.insert("existing_company_id", *existing);
    return json::decodeBytes<PelmarRegistryRecord>(QJsonDocument(json).toJson(), json::snakeCaseReplies);
}

// Wraps a bare value in the shape a fact has on the wire: "NG" becomes {"value": "NG"}. It serves
// both to build replies and to compare what was sent.
QJsonObject valueOf(const QJsonValue& v)
{
    return QJsonObject{{"value", v}};
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name, which then runs once per row.
class AddCompanyTest : public QObject {
    Q_OBJECT
private slots:
    void routeTakesPendingRequests_data()
    {
        QTest::addColumn<QString>("openTabBefore");
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tab");
        // Only the first slash splits the request: "X/meetings/agm" gives id "X" and tab
        // "meetings/agm", so a tab may contain slashes itself.
        QTest::newRow("id, tab and intent") << "" << "X/meetings/agm" << true << "X" << "meetings/agm";
        QTest::newRow("id alone keeps the tab") << "board" << "Y" << true << "Y" << "board";
        QTest::newRow("id and slash keeps the tab") << "board" << "Y/" << true << "Y" << "board";
        // The empty piece before the slash is skipped, so "meetings" is taken as the id and no tab
        // is set.
        QTest::newRow("leading slash: one piece") << "" << "/meetings" << true << "meetings" << "";
        QTest::newRow("empty: nothing") << "" << "" << false << "" << "";
        QTest::newRow("slash only: nothing") << "" << "/" << false << "" << "";
    }
    void routeTakesPendingRequests()
    {
        QFETCH(QString, openTabBefore);
        QFETCH(QString, request);
        CompaniesRoute route;
        // Opens company X on the earlier tab first, so that a row asking for Y shows the id
        // changing while the tab stays.
        if (!openTabBefore.isEmpty())
            route.showCompany(QStringLiteral("X"), openTabBefore);
        QTEST(route.takePending(request), "taken");
        QFETCH(bool, taken);
        // A request that is not taken ends the test here, so the id and tab columns of those rows
        // are only placeholders.
        if (!taken)
            return;
        QTEST(route.openId().value_or(QString()), "id");
        QTEST(route.openTab().value_or(QString()), "tab");
    }

    void routeIdentity()
    {
        CompaniesRoute route;
        // Watching starts before the first showCompany, so the expected count of 1 is that call's
        // own signal; the later request for X must add none.
        QSignalSpy changed(&route, &CompaniesRoute::changed);
        route.showCompany(QStringLiteral("X"), QStringLiteral("board"));
        QCOMPARE(route.identity(), QStringLiteral("X/board"));
        route.takePending(QStringLiteral("X")); // same company, no tab: same page
        QCOMPARE(changed.size(), 1);
        route.closeForAdd();
        QCOMPARE(route.identity(), QString());
        route.openAdded(QStringLiteral("N"));
        // openAdded is given an id only, yet the page comes up on the board tab.
        QCOMPARE(route.identity(), QStringLiteral("N/board"));
        route.showList();
        QVERIFY(!route.openId() && !route.openTab());
    }

    void flowPreselectsAndRemembersCountry()
    {
        CompaniesEnv env;
        // The remembered country has to be stored before open() runs, since that is when the flow
        // settles on ZA.
        env.prefs.setValue(PelmarJurisdictions::lastKey, QStringLiteral("ZA"));
        AddCompanyFlowModel flow(env.jurisdictions, env.prefs, env.events);
        await(flow.open());
        QCOMPARE(flow.country(), QStringLiteral("ZA"));
        QCOMPARE(flow.step(), QStringLiteral("manual")); // no registry lookup there
        // Choosing a country takes effect at once: the step moves from manual to find, and the new
        // code is stored as the last one used.
        flow.chooseCountry(QStringLiteral("NG"));
        QCOMPARE(flow.step(), QStringLiteral("find"));
        QCOMPARE(env.prefs.value(PelmarJurisdictions::lastKey).toString(), QStringLiteral("NG"));
        // An empty record is enough to reach the confirm step. The step identity joins country and
        // step, here "NG-confirm", so the same step under another country counts as a different
        // one.
        flow.found(record({}), QStringLiteral("RC 1"));
        QCOMPARE(flow.stepIdentity(), QStringLiteral("NG-confirm"));
        // A record belongs to the register it came from, so a change of country drops it; the
        // typed number is kept.
        flow.chooseCountry(QStringLiteral("KE"));
        QVERIFY(!flow.record());
        QCOMPARE(flow.rc(), QStringLiteral("RC 1"));
        QSignalSpy posted(&env.events, &AppEvents::posted);
        QSignalSpy added(&flow, &AddCompanyFlowModel::added);
        flow.finished(QStringLiteral("co-9"));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(added.first().first().toString(), QStringLiteral("co-9"));
    }

    void addByNumber()
    {
        CompaniesEnv env;
        const PelmarJurisdiction ng = jurisdictionOf(env, QStringLiteral("NG"));
        FindStepModel find(*env.pelmar);
        QSignalSpy found(&find, &FindStepModel::found);
        // The surrounding blanks and the tab must be gone from both the request body and the
        // number passed on by found.
        find.setTerm(QStringLiteral("  RC 123456\t"));
        find.search();
        // busy() is already true when search() returns, before the event loop has run, so it is
        // checked before any waiting.
        QVERIFY(find.busy());
        QTRY_COMPARE(found.size(), 1);
        QVERIFY(!find.busy());
        QCOMPARE(env.server.last().json().toObject(), (QJsonObject{{"rc_number", "RC 123456"}}));
        // found carries the record and the number that was searched for; the details step needs
        // both.
        const auto rec = found.first().at(0).value<PelmarRegistryRecord>();
        QCOMPARE(found.first().at(1).toString(), QStringLiteral("RC 123456"));

        DetailsStepModel details(*env.pelmar, env.clock, ng, rec, QStringLiteral("RC 123456"));
        QCOMPARE(details.recordTitle(), QStringLiteral("Harbour Energy Ltd"));
        QVERIFY(details.canAdd());
        // A private company holds no AGM in this rule book: the question is not asked.
        QVERIFY(!details.visibleQuestions().contains(QStringLiteral("last_agm_date")));
        QSignalSpy added(&details, &DetailsStepModel::added);
        details.addCompany();
        QTRY_COMPARE(added.size(), 1);
        // A company taken from the register is created through its own path, with the number at
        // the top level and the country among the answers. The manual path puts them under facts
        // instead.
        const QJsonObject body = env.server.requests("POST", "/pelmar/companies/from-registry").first().json().toObject();
        QCOMPARE(body.value("rc_number").toString(), QStringLiteral("RC 123456"));
        QCOMPARE(body.value("answers").toObject().value("country"), QJsonValue(valueOf("NG")));
        // Loads the list afresh to show that the id carried by added belongs to a company the
        // server now lists.
        await(env.store.load());
        QVERIFY(std::any_of(env.store.companies().begin(), env.store.companies().end(),
                            [&](const PelmarCompany& c) { return c.id == added.first().first().toString(); }));
    }

    void addByName()
    {
        CompaniesEnv env;
        FindStepModel find(*env.pelmar);
        find.setMode(QStringLiteral("name"));
        find.setTerm(QStringLiteral("harbour"));
        find.search();
        // hits() has no value until a search has been answered, which keeps "not searched yet"
        // apart from "nothing found".
        QTRY_VERIFY(find.hits().has_value());
        QCOMPARE(find.hits()->size(), 3);
        QCOMPARE(env.server.last().json().toObject(), (QJsonObject{{"query", "harbour"}}));
        QSignalSpy found(&find, &FindStepModel::found);
        // Picking a hit looks up its number and ends in the same found signal as a search by
        // number, so the next step need not know which way was used.
        find.lookup(find.hits()->at(1).rcNumber);
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(found.first().at(1).toString(), QStringLiteral("234567"));

        // No match: an empty list; a failure keeps the list and shows the service's words.
        find.setTerm(QStringLiteral("zzz"));
        find.search();
        QTRY_VERIFY(!find.busy());
        QVERIFY(find.hits() && find.hits()->isEmpty());
        // The reply is valid JSON but has no results list, so reading it fails: the error is shown
        // and the earlier empty list stays.
        env.server.script("POST", QStringLiteral("/pelmar/registry/search"), standin::Reply::json(QJsonObject{}));
        find.search();
        QTRY_VERIFY(!find.busy());
        QCOMPARE(find.error(), QStringLiteral("Something went wrong reading the reply. Try again."));
        QVERIFY(find.hits() && find.hits()->isEmpty());
        // Changing the mode clears the term, hits and error, so a caller must set the mode before
        // the term.
        find.setMode(QStringLiteral("rc"));
        QVERIFY(!find.hits() && find.error().isEmpty() && find.term().isEmpty());
    }

    // Return pressed again while a search runs: the earlier reply, arriving last, is dropped.
    void staleSearchDropped()
    {
        CompaniesEnv env;
        FindStepModel find(*env.pelmar);
        find.setMode(QStringLiteral("name"));
        // The script answers one request only: the first search gets the delayed "Old" reply, and
        // the second gets the server's ordinary answer sooner.
        env.server.script("POST", QStringLiteral("/pelmar/registry/search"),
                          standin::Reply::json(QJsonObject{{"results", QJsonArray{QJsonObject{{"name", "Old"}, {"rc_number", "1"}}}}}).after(300));
        find.setTerm(QStringLiteral("old"));
        find.search();
        find.setTerm(QStringLiteral("lagoon"));
        find.search();
        QTRY_VERIFY(find.hits().has_value());
        QCOMPARE(find.hits()->first().name, QStringLiteral("Lagoon Fisheries Ltd"));
        QTRY_COMPARE(env.server.count("POST", "/pelmar/registry/search"), 2);
        // Both replies must have been fully handled before the hits are checked again. Otherwise
        // the check could pass merely because the late reply had not arrived yet.
        QVERIFY(repliesHandled(env.network, env.server.baseUrl(), 3000));
        QTRY_VERIFY_WITH_TIMEOUT(postedEventsHandled(), 2000);
        QCOMPARE(find.hits()->first().name, QStringLiteral("Lagoon Fisheries Ltd"));
        // The dropped reply must not leave the model busy either.
        QVERIFY(!find.busy());
    }

    // An unknown number gives an error and no found signal, and the term stays in place so that
    // the user can correct it.
    void lookupFailureStays()
    {
        CompaniesEnv env;
        FindStepModel find(*env.pelmar);
        QSignalSpy found(&find, &FindStepModel::found);
        find.setTerm(QStringLiteral("RC 999"));
        find.search();
        QTRY_VERIFY(!find.busy());
        QCOMPARE(find.error(), QStringLiteral("No company with that number on the register."));
        QCOMPARE(found.size(), 0);
        QCOMPARE(find.term(), QStringLiteral("RC 999"));
    }

    void numberRule_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        // A blank number is valid because a manual company may be added without one.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "  " << true;
        QTest::newRow("matches, case ignored") << "rc 1234567" << true;
        QTest::newRow("digits") << "1234567" << true;
        QTest::newRow("letters") << "ABC" << false;
        QTest::newRow("too short") << "RC 12" << false;
    }
    void numberRule()
    {
        CompaniesEnv env;
        // No record is passed, so the form works as a manual entry, where the number is typed by
        // hand.
        DetailsStepModel details(*env.pelmar, env.clock, jurisdictionOf(env, QStringLiteral("NG")), std::nullopt, QString());
        QFETCH(QString, number);
        details.setRcManual(number);
        QTEST(details.numberIsValid(), "valid");
        // With a name filled in, the number alone decides whether the company can be added.
        details.setName(QStringLiteral("Acme"));
        QTEST(details.canAdd(), "valid");
    }

    // "None filed yet" goes as the oldest year of the menu; 1990 when the menu offers no year.
    void returnYearAnswers_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("years");
        QTest::addColumn<QJsonValue>("sent");
        // The menu runs from its oldest year to the clock's year, both included, so a company
        // registered in 2026 has one year to choose from.
        QTest::newRow("registered this year: none is this year") << "2026-02-01" << "none" << 1 << QJsonValue(2026);
        // The clock stands in 2026: 2026 - 25 = 2001, which is later than 1990, and 2001 to 2026
        // makes 26 years.
        QTest::newRow("no date: later of 1990 and Y-25") << "" << "none" << 26 << QJsonValue(2001);
        QTest::newRow("future date: empty menu, 1990") << "2030-01-01" << "none" << 0 << QJsonValue(1990);
        // 1985 lies before the cap, so the menu starts at 2001 here too.
        QTest::newRow("old company: menu capped") << "1985-03-03" << "none" << 26 << QJsonValue(2001);
        QTest::newRow("registered 2019") << "2019-06-30" << "none" << 8 << QJsonValue(2019);
        QTest::newRow("a year") << "2019-06-30" << "2024" << 8 << QJsonValue(2024);
        // Undefined marks a row where the fact must be absent, as opposed to present with some
        // value.
        QTest::newRow("not sure: nothing") << "2019-06-30" << "" << 8 << QJsonValue(QJsonValue::Undefined);
    }
    void returnYearAnswers()
    {
        QFETCH(QString, registered);
        QFETCH(QString, answer);
        CompaniesEnv env;
        PelmarJurisdiction j = jurisdictionOf(env, QStringLiteral("NG"));
        // Replaces the question list on the local copy, so the outcome does not hang on which
        // questions the rule book asks.
        j.questions = {QStringLiteral("last_return_year")};
        DetailsStepModel details(*env.pelmar, env.clock, j, std::nullopt, QString());
        details.setRegistered(registered);
        details.setAnswer(QStringLiteral("last_return_year"), answer);
        QTEST(int(details.returnYears().size()), "years");
        const PelmarFacts facts = details.answerFacts();
        QFETCH(QJsonValue, sent);
        if (sent.isUndefined())
            QVERIFY(!facts.contains(QStringLiteral("last_return_year")));
        else
            QCOMPARE(facts.value(QStringLiteral("last_return_year")).value.toJson(), sent);
    }

    void answersAndManualAdd()
    {
        CompaniesEnv env;
        PelmarJurisdiction j = jurisdictionOf(env, QStringLiteral("NG"));
        j.questions = {QStringLiteral("last_agm_date"), QStringLiteral("is_small"), QStringLiteral("e_meetings"),
                       QStringLiteral("financial_year_end")};
        // Limits the AGM question to public companies, so switching the type below turns it on and
        // off.
        j.agmTypes = QList<QString>{QStringLiteral("public")};
        DetailsStepModel details(*env.pelmar, env.clock, j, std::nullopt, QString());
        QCOMPARE(details.type(), QStringLiteral("private"));
        details.setType(QStringLiteral("public"));
        details.setAnswer(QStringLiteral("last_agm_date"), QStringLiteral("2025-06-01"));
        // Saying that no AGM was held wins over the date entered just before: no_agm_held is sent
        // as true and last_agm_date is left out.
        details.setNoAgm(true);
        // "unsure" and an answer of blanks both produce no fact, while " yes " is trimmed and sent
        // as "yes".
        details.setAnswer(QStringLiteral("is_small"), QStringLiteral("unsure"));
        details.setAnswer(QStringLiteral("e_meetings"), QStringLiteral(" yes "));
        details.setAnswer(QStringLiteral("financial_year_end"), QStringLiteral("  "));
        PelmarFacts facts = details.answerFacts();
        QVERIFY(facts.value(QStringLiteral("no_agm_held")).value == PelmarFactValue(true));
        QVERIFY(!facts.contains(QStringLiteral("last_agm_date")));
        QVERIFY(!facts.contains(QStringLiteral("is_small")));
        QVERIFY(facts.value(QStringLiteral("e_meetings")).value == PelmarFactValue(QStringLiteral("yes")));
        QVERIFY(!facts.contains(QStringLiteral("financial_year_end")));
        // A type that holds no AGM drops the question and its answer.
        details.setType(QStringLiteral("private"));
        QVERIFY(!details.answerFacts().contains(QStringLiteral("no_agm_held")));

        details.setName(QStringLiteral("  Acme Widgets  "));
        QVERIFY(details.canAdd());
        QSignalSpy added(&details, &DetailsStepModel::added);
        details.addCompany();
        QTRY_COMPARE(added.size(), 1);
        const QJsonObject body = env.server.requests("POST", "/pelmar/companies").first().json().toObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Acme Widgets"));
        const QJsonObject sent = body.value("facts").toObject();
        QCOMPARE(sent.value("company_type"), QJsonValue(valueOf("private")));
        QCOMPARE(sent.value("country"), QJsonValue(valueOf("NG")));
        // The number and date were never filled in, so their keys are missing rather than sent
        // with empty values.
        QVERIFY(!sent.contains("rc_number") && !sent.contains("incorporation_date"));
        // No document was read, so there are no people to keep and the second request is not made.
        QCOMPARE(env.server.count("POST", "/pelmar/companies/*/keep-document"), 0);
    }

    void failedCreateKeepsTheForm()
    {
        CompaniesEnv env;
        DetailsStepModel details(*env.pelmar, env.clock, jurisdictionOf(env, QStringLiteral("ZA")), std::nullopt, QString());
        details.setName(QStringLiteral("Acme"));
        // The 409 carries its own wording, which is expected unchanged as the form's error.
        env.server.script("POST", QStringLiteral("/pelmar/companies"), standin::Reply::detail(409, QStringLiteral("Already there")));
        QSignalSpy added(&details, &DetailsStepModel::added);
        details.addCompany();
        QTRY_VERIFY(!details.busy());
        QCOMPARE(details.error(), QStringLiteral("Already there"));
        QCOMPARE(details.name(), QStringLiteral("Acme"));
        // busy() has ended and the fields are intact, so the user can try again without retyping.
        QVERIFY(details.canAdd());
        QCOMPARE(added.size(), 0);
    }

    // The document fills the form; its people are kept on the new company, and a reply of 201 or 204 without a
    // body is success, not a failure inviting a second create.
    void documentFillAndKeep_data()
    {
        QTest::addColumn<int>("keepStatus");
        QTest::newRow("201 without body") << 201;
        QTest::newRow("204") << 204;
        QTest::newRow("500: ignored, company still added") << 500;
    }
    void documentFillAndKeep()
    {
        QFETCH(int, keepStatus);
        CompaniesEnv env;
        DetailsStepModel details(*env.pelmar, env.clock, jurisdictionOf(env, QStringLiteral("NG")), std::nullopt, QString());
        // The typed name is there to be overwritten: a value found in the document wins over what
        // the form held.
        details.setName(QStringLiteral("Typed name"));
        // The quotes in the file name matter: they would end the quoted filename in the upload
        // header early, so they are removed there, while the line shown to the user keeps them.
        const QString path = env.file(QStringLiteral("status \"report\".pdf"), "%PDF-1.4 fake");
        details.readDocument(path);
        QVERIFY(details.reading());
        QTRY_VERIFY(!details.reading());
        QCOMPARE(details.error(), QString());
        QCOMPARE(details.name(), QStringLiteral("Harbour Energy Ltd"));
        QCOMPARE(details.rcManual(), QStringLiteral("123456"));
        QCOMPARE(details.registered(), QStringLiteral("2014-05-06"));
        QCOMPARE(details.type(), QStringLiteral("private"));
        // Facts that have a form field go into that field. What remains, here only the registered
        // office, is held apart and joins the create request with its source given as "document".
        QCOMPARE(details.docFacts().keys(), QStringList{QStringLiteral("registered_office")});
        QCOMPARE(details.documentLine(), QStringLiteral("Read status \"report\".pdf — 2 people will be added. Check the details below."));
        const standin::Request upload = env.server.requests("POST", "/pelmar/standing-check").first();
        QVERIFY(upload.header("Content-Type").startsWith("multipart/form-data; boundary=pelmar-"));
        QVERIFY(upload.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"status report.pdf\"\r\n"
                                     "Content-Type: application/pdf\r\n\r\n%PDF-1.4 fake\r\n"));
        QVERIFY(!upload.body.contains("name=\"country\""));

        // The new company's id is not known yet, so the path uses a wildcard. The script must be
        // in place before addCompany(), which sends the keep request after the create.
        env.server.script("POST", QStringLiteral("/pelmar/companies/*/keep-document"),
                          keepStatus == 500 ? standin::Reply::detail(500, QStringLiteral("No")) : standin::Reply::empty(keepStatus));
        QSignalSpy added(&details, &DetailsStepModel::added);
        details.addCompany();
        QTRY_COMPARE(added.size(), 1);
        QCOMPARE(details.error(), QString());
        // Exactly one create is sent, whatever the keep request returned.
        QCOMPARE(env.server.count("POST", "/pelmar/companies"), 1);
        const QJsonObject facts = env.server.requests("POST", "/pelmar/companies").first().json().toObject().value("facts").toObject();
        QCOMPARE(facts.value("registered_office").toObject().value("source").toString(), QStringLiteral("document"));
        QCOMPARE(facts.value("rc_number"), QJsonValue(valueOf("123456")));
        QCOMPARE(facts.value("incorporation_date"), QJsonValue(valueOf("2014-05-06")));
        // Read without waiting, so the keep request must have reached the server by the time added
        // is emitted.
        const standin::Request keep = env.server.requests("POST", "/pelmar/companies/*/keep-document").first();
        QCOMPARE(keep.path(), QByteArray("/pelmar/companies/") + added.first().first().toString().toUtf8() + "/keep-document");
        QCOMPARE(keep.json().toObject().value("people").toArray().size(), 2);
        // The facts already went with the create request; this one carries only the people.
        QCOMPARE(keep.json().toObject().value("facts").toObject(), QJsonObject{});
    }

    void documentReplyKeepsWhatItLacks()
    {
        CompaniesEnv env;
        // None of this may replace the form's values: the type is unknown, the number is empty and
        // there is no name at all.
        standin::setDocumentReading(env.server, QJsonObject{{"facts", QJsonObject{{"company_type", valueOf("no_such_type")},
                                                                                  {"rc_number", valueOf("")}}},
                                                            {"people", QJsonArray{QJsonObject{{"name", "One"}, {"role", "director"}}}}});
        // The number handed over from the find step becomes the starting value of the manual
        // number field.
        DetailsStepModel details(*env.pelmar, env.clock, jurisdictionOf(env, QStringLiteral("NG")), std::nullopt, QStringLiteral("RC 7"));
        details.setName(QStringLiteral("Mine"));
        details.setType(QStringLiteral("public"));
        details.readDocument(env.file(QStringLiteral("a.txt"), "text"));
        QTRY_VERIFY(!details.reading());
        QCOMPARE(details.name(), QStringLiteral("Mine"));
        QCOMPARE(details.rcManual(), QStringLiteral("RC 7"));
        QCOMPARE(details.type(), QStringLiteral("public"));
        QCOMPARE(details.documentLine(), QStringLiteral("Read a.txt — 1 person will be added. Check the details below."));
        // A file that cannot be read sends nothing.
        const int sent = env.server.count("POST", "/pelmar/standing-check");
        details.readDocument(env.folder.filePath(QStringLiteral("missing.pdf")));
        QTRY_VERIFY(!details.reading());
        QVERIFY(details.error().contains(QStringLiteral("missing.pdf")));
        QCOMPARE(env.server.count("POST", "/pelmar/standing-check"), sent);
    }

    // A record that names an existing company cannot be added again, so canAdd() is false. The
    // inactive flag comes from the registry_status fact.
    void existingCompanyOpensInstead()
    {
        CompaniesEnv env;
        DetailsStepModel details(*env.pelmar, env.clock, jurisdictionOf(env, QStringLiteral("NG")),
                                 record({{"registry_status", valueOf("inactive")}}, QStringLiteral("co-001")), QStringLiteral("RC 5"));
        QVERIFY(!details.canAdd());
        QVERIFY(details.recordInactive());
        QCOMPARE(details.recordTitle(), QStringLiteral("RC RC 5"));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the generated .moc file has to be included
// after it; without that include the test would not link.
BOARDLYN_TEST(AddCompanyTest)
#include "AddCompanyTest.moc"

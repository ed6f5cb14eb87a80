#include "companies/ImportModels.h"

#include "CompaniesEnv.h"
#include "TestRegistry.h"

#include <QSignalSpy>

using namespace companiestest;

namespace {
// Builds a preview row without a server, for the static text functions. With duplicate left out
// the row says nothing about being on the book, which is a different state from an explicit false.
PelmarImportRow row(const QString& name, std::optional<bool> duplicate = std::nullopt, QList<QString> issues = {})
{
    PelmarImportRow r;
    r.name = name;
    r.country = QStringLiteral("NG");
    r.duplicate = duplicate;
    r.issues = std::move(issues);
    return r;
}
} // namespace

// Tests that talk to the server build their own CompaniesEnv, so requests(...).first() finds the
// request of that test and not one left by an earlier test.
class ImportTest : public QObject {
    Q_OBJECT
private slots:
    void rowTexts()
    {
        PelmarImportRow r = row(QString(), std::nullopt, {QStringLiteral("No name"), QStringLiteral("No number")});
        r.companyType = QStringLiteral("private_company");
        // The number is present but empty. The details below must skip it without leaving a
        // doubled " · " where it would have stood.
        r.number = QStringLiteral("");
        r.incorporationDate = QStringLiteral("2020-01-02");
        QCOMPARE(ImportModel::rowTitle(r), QStringLiteral("—"));
        // The type's underscore is shown as a space: "private_company" reads "private company".
        QCOMPARE(ImportModel::rowDetails(r), QStringLiteral("NG · private company · 2020-01-02"));
        QVERIFY(ImportModel::isFlagged(r));
        QCOMPARE(ImportModel::rowRemark(r), QStringLiteral("No name; No number"));
        // Both issues are still on the row here, so the changed remark shows that being a
        // duplicate takes precedence over them.
        r.duplicate = true;
        QCOMPARE(ImportModel::rowRemark(r), QStringLiteral("Already on your book — skipped"));
        QVERIFY(!ImportModel::isFlagged(row(QStringLiteral("Fine"), false)));
    }

    void previewImportAndResult()
    {
        // Declared before the model, so it is destroyed after it: the model is built on the client
        // and events that live in env.
        CompaniesEnv env;
        standin::seedDemoBook(env.server);
        ImportModel model(*env.pelmar, env.events);
        QCOMPARE(model.country(), QStringLiteral("NG"));
        QVERIFY(model.verify());
        // Set before choose(), because the country travels with the preview request. A later
        // change could not show up in the body checked below.
        model.setCountry(QStringLiteral("ZA"));
        // Four data rows, each a different case: an empty country with a number and type, a
        // company expected to be on the seeded book, a name of spaces alone, and a name with
        // nothing else.
        const QString path = env.file(QStringLiteral("clients.csv"),
                                      "name,number,country,type,incorporated\n"
                                      "Fresh Co,RC 77,,private_company,2020-01-02\n"
                                      "Northwind Trading Ltd,RC 1000000,NG,,\n"
                                      "   ,,,,\n"
                                      "No Number Ltd,,,,\n");
        model.choose(path);
        QCOMPARE(model.fileName(), QStringLiteral("clients.csv"));
        // Read before the event loop has run again, so choose() has to set busy at once and not
        // when the reply comes.
        QVERIFY(model.busy());
        QTRY_VERIFY(model.rows().has_value());
        QVERIFY(!model.busy());
        const standin::Request preview = env.server.requests("POST", "/pelmar/companies/import/preview").first();
        // In a multipart body a blank line parts a field's headers from its value, hence the
        // double line break before ZA.
        QVERIFY(preview.body.contains("Content-Disposition: form-data; name=\"country\"\r\n\r\nZA\r\n"));
        QVERIFY(preview.body.contains("filename=\"clients.csv\"\r\nContent-Type: text/csv\r\n"));
        QCOMPARE(model.rows()->size(), 4);
        // Fresh Co has an empty country cell, so it takes the country chosen in the model.
        // Northwind, the second row, names NG itself.
        QCOMPARE(model.rows()->at(0).country, QStringLiteral("ZA"));
        // The duplicate is left out; a name of blanks counts; rows with issues still go.
        QCOMPARE(model.importableRows().size(), 3);
        QCOMPARE(model.importTitle(), QStringLiteral("Add 3 companies"));

        // verify() started as true, so a false in the request body can come from this call alone.
        model.setVerify(false);
        // The spy has to exist before importRows(), or a signal posted on success could be missed.
        QSignalSpy posted(&env.events, &AppEvents::posted);
        model.importRows();
        // No event has been handled since importRows(), so this is the title while the import is
        // still running.
        QCOMPARE(model.importTitle(), QStringLiteral("Adding…"));
        QTRY_VERIFY(model.done().has_value());
        const QJsonObject body = env.server.requests("POST", "/pelmar/companies/import").first().json().toObject();
        QCOMPARE(body.value("verify_cac"), QJsonValue(false));
        const QJsonArray sent = body.value("rows").toArray();
        QCOMPARE(sent.size(), 3);
        // Rows go back as received, every field included.
        QCOMPARE(sent.at(0).toObject().value("company_type").toString(), QStringLiteral("private_company"));
        // An empty issues list goes back as an empty array; dropping the key would give an
        // undefined value and fail here.
        QCOMPARE(sent.at(0).toObject().value("issues"), QJsonValue(QJsonArray{}));
        // The line accounts for the three rows sent, 2 + 1. The duplicate that was held back
        // beforehand is not part of the count.
        QCOMPARE(model.resultLine(), QStringLiteral("Added 2. Skipped 1 already on your book or without a name."));
        QCOMPARE(posted.size(), 1);
        QCOMPARE(posted.first().first().toString(), AppEventName::pelmarChanged);
    }

    // Qt Test calls this first and then runs importLabels() once for each row added here. The
    // singular is used for 1, while 0 takes the plural like 2.
    void importLabels_data()
    {
        QTest::addColumn<int>("importable");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << 0 << "Add 0 companies";
        QTest::newRow("one") << 1 << "Add 1 company";
        QTest::newRow("two") << 2 << "Add 2 companies";
    }
    void importLabels()
    {
        CompaniesEnv env;
        QFETCH(int, importable);
        QJsonArray rows;
        for (int i = 0; i < importable; ++i)
            rows.append(QJsonObject{{"name", QStringLiteral("Co %1").arg(i)}, {"country", "NG"}, {"issues", QJsonArray{}}});
        // Added on top of the importable rows, so even the "none" case has a preview with one row
        // in it. The title and canImport() must therefore count what can go, not what was
        // previewed.
        rows.append(QJsonObject{{"name", "Dup"}, {"country", "NG"}, {"issues", QJsonArray{}}, {"duplicate", true}});
        // With the reply fixed here, the file's content "a" has no bearing on the rows. The script
        // has to be in place before choose() sends the request.
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"), standin::Reply::json(QJsonObject{{"rows", rows}}));
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("x.csv"), "a"));
        QTRY_VERIFY(model.rows().has_value());
        QTEST(model.importTitle(), "title");
        QCOMPARE(model.canImport(), importable > 0);
    }

    // A row with "abc" for its number was added to the book as it stood: now it stays out, saying why, and the
    // import title counts only the rows that go.
    void aNumberWithoutDigitsStaysOut()
    {
        CompaniesEnv env;
        // Both rows come with an empty issues list, so the flag on the first one is the model's
        // own judgement of "abc" and not something the server reported.
        const QJsonArray rows{QJsonObject{{"name", "Letters Ltd"}, {"country", "NG"}, {"number", "abc"}, {"issues", QJsonArray{}}},
                              QJsonObject{{"name", "Digits Ltd"}, {"country", "NG"}, {"number", "RC 77"}, {"issues", QJsonArray{}}}};
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"), standin::Reply::json(QJsonObject{{"rows", rows}}));
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("x.csv"), "a"));
        QTRY_VERIFY(model.rows().has_value());
        QCOMPARE(model.importTitle(), QStringLiteral("Add 1 company"));
        QCOMPARE(model.importableRows().first().name, QStringLiteral("Digits Ltd"));
        QVERIFY(ImportModel::isFlagged(model.rows()->at(0)));
        QCOMPARE(ImportModel::rowRemark(model.rows()->at(0)),
                 QString::fromUtf8("\u201Cabc\u201D is not a registration number: fix it in the file to add this company"));
        QVERIFY(!ImportModel::isFlagged(model.rows()->at(1)));
        model.importRows();
        QTRY_VERIFY(model.done().has_value());
        // The refused row must be absent from the request itself, not merely left out of the
        // title's count.
        const QJsonArray sent = env.server.requests("POST", "/pelmar/companies/import").first().json().toObject().value("rows").toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).toObject().value("number").toString(), QStringLiteral("RC 77"));
    }

    // A client list's share capital of "-1000" or 0 went to the book as it stood: such a row now stays out, saying
    // why, while a capital above 0 (figure or text) or none goes, its capital sent back as received.
    void aShareCapitalNotAboveZeroStaysOut()
    {
        CompaniesEnv env;
        // Tells two cases apart: an undefined capital leaves the key out of the row, while a null
        // one puts the key in with a null value.
        const auto rowWith = [](const QString& name, const QJsonValue& capital) {
            QJsonObject row{{"name", name}, {"country", "NG"}, {"issues", QJsonArray{}}};
            if (!capital.isUndefined())
                row.insert("share_capital", capital);
            return row;
        };
        // Order matters: the first five are to be refused and the last five are to go. The loops
        // below rely on that split, so a new case belongs in the matching half and, if refused,
        // also in the list of quoted texts.
        const QJsonArray rows{rowWith("Minus Ltd", "-1000"),
                              rowWith("Zero Ltd", 0),
                              rowWith("Zero Text Ltd", "0.00"),
                              rowWith("Letters Ltd", "lots"),
                              rowWith("Below Ltd", -5.5),
                              rowWith("Text Ltd", "N1,000,000"),
                              rowWith("Figure Ltd", 5000),
                              rowWith("Blank Ltd", "  "),
                              rowWith("Null Ltd", QJsonValue::Null),
                              rowWith("None Ltd", QJsonValue::Undefined)};
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"),
                          standin::Reply::json(QJsonObject{{"rows", rows}}));
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("x.csv"), "a"));
        QTRY_VERIFY(model.rows().has_value());
        QStringList going;
        for (const PelmarImportRow& row : model.importableRows())
            going << row.name;
        QCOMPARE(going, (QStringList{"Text Ltd", "Figure Ltd", "Blank Ltd", "Null Ltd", "None Ltd"}));
        QCOMPARE(model.importTitle(), QStringLiteral("Add 5 companies"));
        // The capital as each remark quotes it, in the order of the first five rows. Numbers
        // appear as plain text, -5.5 as "-5.5", and text is quoted unchanged, so "0.00" does not
        // shrink to "0".
        const QStringList refused{"-1000", "0", "0.00", "lots", "-5.5"};
        for (int i = 0; i < refused.size(); ++i) {
            QVERIFY(ImportModel::isFlagged(model.rows()->at(i)));
            QCOMPARE(
                ImportModel::rowRemark(model.rows()->at(i)),
                QStringLiteral("Share capital \u201C%1\u201D is not an amount above 0: fix it in the file to add this "
                               "company")
                    .arg(refused.at(i)));
        }
        // Starts at 5, the first row after the refused ones, and runs to the end of the preview.
        for (int i = refused.size(); i < rows.size(); ++i)
            QVERIFY(!ImportModel::isFlagged(model.rows()->at(i)));
        model.importRows();
        QTRY_VERIFY(model.done().has_value());
        const QJsonArray sent
            = env.server.requests("POST", "/pelmar/companies/import").first().json().toObject().value("rows").toArray();
        QCOMPARE(sent.size(), 5);
        // Positions shift once the refused rows are gone: index 0 here was index 5 in the preview.
        // Text stays text and a figure stays a figure, without being normalised.
        QCOMPARE(sent.at(0).toObject().value("share_capital"), QJsonValue("N1,000,000"));
        QCOMPARE(sent.at(1).toObject().value("share_capital"), QJsonValue(5000));
        QCOMPARE(sent.at(2).toObject().value("share_capital"), QJsonValue("  "));
        // The row with a null capital and the row without one look the same on the way back:
        // neither carries the key.
        QVERIFY(!sent.at(3).toObject().contains("share_capital"));
        QVERIFY(!sent.at(4).toObject().contains("share_capital"));
    }

    // A last return year below 0 went to the book as it stood: the row stays out, saying why; 0 and above go.
    void aReturnYearBelowZeroStaysOut()
    {
        CompaniesEnv env;
        const auto rowWith = [](const QString& name, qint64 year) {
            return QJsonObject{{"name", name}, {"country", "NG"}, {"last_return_year", year}, {"issues", QJsonArray{}}};
        };
        // The year arrives as a number, and its minus sign has to survive into the remark's quoted
        // "-2024".
        const QJsonArray rows{rowWith("Minus Ltd", -2024), rowWith("Filed Ltd", 2024)};
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"),
                          standin::Reply::json(QJsonObject{{"rows", rows}}));
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("x.csv"), "a"));
        QTRY_VERIFY(model.rows().has_value());
        QVERIFY(ImportModel::isFlagged(model.rows()->at(0)));
        QCOMPARE(ImportModel::rowRemark(model.rows()->at(0)),
                 QStringLiteral(
                     "Last annual return \u201C-2024\u201D is not a year: fix it in the file to add this company"));
        QVERIFY(!ImportModel::isFlagged(model.rows()->at(1)));
        QCOMPARE(model.importTitle(), QStringLiteral("Add 1 company"));
        model.importRows();
        QTRY_VERIFY(model.done().has_value());
        const QJsonArray sent
            = env.server.requests("POST", "/pelmar/companies/import").first().json().toObject().value("rows").toArray();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).toObject().value("name").toString(), QStringLiteral("Filed Ltd"));
    }

    // A slow preview of the first file answers after the second file's: its rows never land under the second name.
    void supersededPreviewDropped()
    {
        CompaniesEnv env;
        const auto rowsOf = [](const QString& name) {
            return QJsonObject{{"rows", QJsonArray{QJsonObject{{"name", name}, {"country", "NG"}, {"issues", QJsonArray{}}}}}};
        };
        // Replies scripted for one route are used in turn, so the first preview is held for 400 ms
        // and the second is answered without a delay.
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"), standin::Reply::json(rowsOf("From first")).after(400));
        env.server.script("POST", QStringLiteral("/pelmar/companies/import/preview"), standin::Reply::json(rowsOf("From second")));
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("first.csv"), "1"));
        // Waits until the first request has reached the server. Otherwise the second file's
        // request might be the one to take the held reply, and the replies would not cross.
        QTRY_COMPARE(env.server.count("POST", "/pelmar/companies/import/preview"), 1);
        model.choose(env.file(QStringLiteral("second.csv"), "2"));
        QTRY_VERIFY(model.rows().has_value());
        QCOMPARE(model.rows()->first().name, QStringLiteral("From second"));
        QVERIFY(!model.busy());
        // Created once the second file's rows are in, so the single signal awaited next belongs to
        // the held reply.
        QSignalSpy replies(&env.server, &standin::StandIn::replySent);
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 3000); // the first file's late reply
        // The signal above tells that the server has sent the reply, not that the client has dealt
        // with it. Without this step the checks below could pass before the late reply had a
        // chance to do harm.
        QVERIFY(env.repliesHandledFor());
        QCOMPARE(model.rows()->first().name, QStringLiteral("From second"));
        QCOMPARE(model.fileName(), QStringLiteral("second.csv"));
        QVERIFY(!model.busy());
    }

    void failedImportKeepsThePreview()
    {
        CompaniesEnv env;
        ImportModel model(*env.pelmar, env.events);
        model.choose(env.file(QStringLiteral("x.csv"), "name\nSolo Ltd,RC 1\n"));
        QTRY_VERIFY(model.rows().has_value());
        // The reply has "added" but no "skipped", so it is valid JSON that the model still cannot
        // take as a result.
        env.server.script("POST", QStringLiteral("/pelmar/companies/import"), standin::Reply::json(QJsonObject{{"added", QJsonArray{}}}));
        model.importRows();
        // Waits on busy() because done() stays empty after a failure; waiting for done() would run
        // into the timeout.
        QTRY_VERIFY(!model.busy());
        QCOMPARE(model.error(), QStringLiteral("Something went wrong reading the reply. Try again."));
        QVERIFY(!model.done());
        // The previewed row is still there, so the user can try again without choosing the file a
        // second time.
        QCOMPARE(model.rows()->size(), 1);
    }

    // The book reloads even when the sheet was closed while its import ran.
    void importAfterCloseStillAnnounced()
    {
        CompaniesEnv env;
        // On the heap, so that the test can destroy it in the middle of an import.
        auto* model = new ImportModel(*env.pelmar, env.events);
        model->choose(env.file(QStringLiteral("x.csv"), "name\nSolo Ltd,RC 1\n"));
        QTRY_VERIFY(model->rows().has_value());
        // The 200 ms delay keeps the import unanswered while the model is deleted below.
        env.server.script("POST", QStringLiteral("/pelmar/companies/import"),
                          standin::Reply::json(QJsonObject{{"added", QJsonArray{"Solo Ltd"}}, {"skipped", QJsonArray{}}}).after(200));
        // Watches env.events, which outlives the model, so the announcement can still be seen
        // after the delete.
        QSignalSpy posted(&env.events, &AppEvents::posted);
        model->importRows();
        delete model;
        QTRY_COMPARE(posted.size(), 1);
    }

    void incorporationChecklist()
    {
        CompaniesEnv env;
        IncorporationModel model(*env.pelmar, env.jurisdictions);
        await(model.open());
        QCOMPARE(model.country(), QStringLiteral("NG"));
        QCOMPARE(model.type(), QStringLiteral("private"));
        QVERIFY(model.subtitle().startsWith(QStringLiteral("A step-by-step ")));
        model.setName(QStringLiteral(" \t "));
        QVERIFY(!model.canPrepare());
        model.setName(QStringLiteral("  New Co  "));
        // Blank text counts as no capital: the exact comparison of the body below has no
        // share_capital key.
        model.setCapital(QStringLiteral("   "));
        // The types depend on the country, so the choice moves from "private" to "pty_ltd" without
        // a call to select it.
        model.selectCountry(QStringLiteral("ZA"));
        QCOMPARE(model.type(), QStringLiteral("pty_ltd"));
        model.prepare();
        QTRY_VERIFY(!model.checklist().isEmpty());
        QJsonObject body = env.server.last().json().toObject();
        QCOMPARE(body, (QJsonObject{{"proposed_name", "New Co"}, {"company_type", "pty_ltd"}, {"country", "ZA"}}));
        QVERIFY(model.checklist().contains(QStringLiteral("\"New Co\"")));

        // This model is used without open(), so prepare() has to work from what is set on it
        // directly.
        IncorporationModel second(*env.pelmar, env.jurisdictions);
        second.selectCountry(QStringLiteral("XX")); // listed nowhere: the fallback's types
        second.setName(QStringLiteral("B"));
        second.setCapital(QStringLiteral(" 1,000 "));
        second.prepare();
        QTRY_VERIFY(!second.busy());
        // The capital is sent exactly as typed, spaces included, whereas the name above was
        // trimmed to "New Co".
        QCOMPARE(env.server.last().json().toObject().value("share_capital").toString(), QStringLiteral(" 1,000 "));
    }

    // A share capital of "abc" went to the service and came back as "Pay the stamp duty on a share capital of abc.",
    // and one of "-1000" or "0" was taken as given: now each is refused before anything is sent, kept as typed, and
    // the words go once it is edited.
    void aShareCapitalThatDoesNotReadIsRefused_data()
    {
        QTest::addColumn<QString>("capital");
        QTest::addColumn<QString>("problem");
        // Two messages for two failures: text that does not read as an amount, and an amount that
        // reads but is not above 0.
        const QString unreadable = QStringLiteral("Enter an amount, such as 1,000,000.");
        const QString notAbove = QStringLiteral("Enter an amount above 0, such as 1,000,000.");
        QTest::newRow("letters") << "abc" << unreadable;
        QTest::newRow("negative") << "-1000" << notAbove;
        // U+2212 is the typographic minus sign, not the hyphen on the keyboard. It must count as a
        // minus even with the N between it and the digits.
        QTest::newRow("minus sign") << "\u2212N500" << notAbove;
        QTest::newRow("zero") << "0" << notAbove;
        QTest::newRow("zero with decimals") << " 0.00 " << notAbove;
        QTest::newRow("minus zero") << "-0" << notAbove;
    }
    void aShareCapitalThatDoesNotReadIsRefused()
    {
        QFETCH(QString, capital);
        CompaniesEnv env;
        IncorporationModel model(*env.pelmar, env.jurisdictions);
        await(model.open());
        model.setName(QStringLiteral("New Co"));
        model.setCapital(capital);
        // Forgets the requests made so far, so the count of 0 below speaks for prepare() alone.
        env.server.clearRequests();
        model.prepare();
        QTEST(model.capitalProblem().value_or(QString()), "problem");
        QVERIFY(!model.busy());
        // Gives a request sent by mistake the time to arrive; counting at once could read 0 simply
        // because it was still on its way.
        QVERIFY(repliesHandled(env.network, env.server.baseUrl()));
        QCOMPARE(env.server.requests().size(), 0);
        QCOMPARE(model.capital(), capital);
        // The edit alone clears the problem, before prepare() is called again.
        model.setCapital(QStringLiteral("N1,000,000"));
        QCOMPARE(model.capitalProblem(), std::nullopt);
        model.prepare();
        QTRY_VERIFY(!model.checklist().isEmpty());
    }
};

// The .moc include that follows has to stay: a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there.
BOARDLYN_TEST(ImportTest)
#include "ImportTest.moc"

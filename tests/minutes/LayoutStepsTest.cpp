#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

using standin::Reply;

namespace {
const QByteArray docxHead = standin::wordTemplateDocx({QStringLiteral("Acme Secretarial Ltd")}, {}, {QStringLiteral("{{MINUTES}}")});

// Builds a template row as the service would send it. "look" is put in even when it is empty,
// because a row without that key does not decode.
QJsonObject templateRow(const char* id, const char* name, const char* kind, bool isDefault, bool header)
{
    QJsonObject look;
    if (header)
        look.insert("header", QJsonObject{{"lines", QJsonArray{QString::fromUtf8(name) + " head"}}});
    return QJsonObject{{"id", id}, {"ref", QStringLiteral("own:") + id}, {"name", name}, {"meeting_kind", kind},
                       {"is_default", isDefault}, {"look", look}};
}

// Holds the server fixture and a loaded store. The store is built from f.minutes, so f has to be
// declared first; it is then also destroyed last.
struct StepsRig {
    NetFixture f;
    MinutesLayoutStore store{*f.minutes};
    // With false the firm starts without templates of its own, so a test can count what it adds.
    StepsRig(bool withTemplates = true)
    {
        standin::installTemplatesRoutes(f.server);
        if (withTemplates)
            standin::setMinutesTemplates(f.server, QJsonArray{templateRow("a", "Firm A", "all", true, true),
                                                              templateRow("b", "Firm B", "board", false, false)});
        // The models read the layout as soon as they are built, so loading has to finish inside
        // the constructor.
        await(store.load());
    }
};
} // namespace

class LayoutStepsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void templateRows()
    {
        StepsRig rig;
        LayoutSteps steps(rig.store, LayoutStep::Template, LayoutPick{}, QStringLiteral("Board Meeting Template"));
        const QList<TemplateChoice> rows = steps.templateChoices();
        QStringList refs;
        for (const TemplateChoice& row : rows)
            refs.append(row.ref);
        // The firm's own templates come first, in the store's order, followed by the built-in
        // ones.
        QCOMPARE(refs, (QStringList{"own:a", "own:b", "builtin:classic", "builtin:modern", "builtin:formal", "builtin:plain"}));
        QCOMPARE(rows[1].sub, QStringLiteral("Your Word template \u00b7 board meetings"));
        QCOMPARE(rows[2].sub, QStringLiteral("Boardlyn template"));
        // The id is the reference without its "builtin:" prefix.
        QCOMPARE(rows[2].id, QStringLiteral("classic"));
        // Nothing chosen yet: the template resolution picks for the kind is selected and handed back.
        QCOMPARE(steps.selectedTemplate(), QStringLiteral("own:b"));
        QSignalSpy done(&steps, &LayoutSteps::done);
        steps.useTemplate();
        // Choosing a template leaves the letterhead half unset. takeFirst() also empties the spy,
        // so index 0 is the new emission next time.
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{QStringLiteral("own:b"), std::nullopt}));
        steps.selectTemplate(QStringLiteral("builtin:plain"));
        steps.useTemplate();
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{QStringLiteral("builtin:plain"), std::nullopt}));
    }

    void letterheadRows()
    {
        StepsRig rig;
        // A is picked and brings a header of its own, and the firm has no letterhead, so the rows
        // on offer are the template's header and none.
        LayoutSteps steps(rig.store, LayoutStep::Letterhead, LayoutPick{QStringLiteral("own:a"), std::nullopt}, std::nullopt);
        QList<LetterheadChoice> rows = steps.letterheadChoices();
        QCOMPARE(rows.size(), 2); // no firm preview: no "own" row
        QCOMPARE(rows[0].id, QStringLiteral("template"));
        QCOMPARE(rows[0].sub, QStringLiteral("From Firm A"));
        QCOMPARE(rows[1].sub, QStringLiteral("Just the template\u2019s own text"));
        QCOMPARE(steps.selectedLetterhead(), QStringLiteral("template"));

        // Goes back on the same object: the letterhead rows depend on the template selected there,
        // so they have to be worked out again afterwards.
        steps.setStep(LayoutStep::Template);
        steps.selectTemplate(QStringLiteral("builtin:classic"));
        steps.setStep(LayoutStep::Letterhead);
        rows = steps.letterheadChoices();
        // A built-in brings no header and the firm has no preview, which leaves the row without a
        // letterhead; its text now names the style.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].sub, QStringLiteral("Classic\u2019s own heading"));
        QCOMPARE(steps.selectedLetterhead(), QStringLiteral("template")); // kept across steps
    }

    // Without the tick nothing is sent and the choice comes back explicit; with it the firm's mode is saved, the store
    // takes the reply and the pick carries the same choice (it once came back with none). A failure stays, with words.
    void useLetterhead()
    {
        StepsRig rig;
        LayoutSteps steps(rig.store, LayoutStep::Letterhead, LayoutPick{QStringLiteral("own:a"), std::nullopt}, std::nullopt);
        QSignalSpy done(&steps, &LayoutSteps::done);
        await(steps.useLetterhead());
        // The pick went in without a letterhead. "auto" resolves to A's header here, and that
        // result is written into the pick.
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{QStringLiteral("own:a"), QStringLiteral("template")}));
        QCOMPARE(rig.f.server.count("PUT", "/minutes/settings"), 0);

        steps.setForAll(true);
        steps.selectLetterhead(QStringLiteral("none"));
        // An empty detail makes the model use its own words. The reply serves one request, so the
        // second try below reaches the normal route.
        rig.f.server.script("PUT", "/minutes/settings", Reply::detail(500, ""));
        await(steps.useLetterhead());
        QCOMPARE(done.size(), 0);
        QCOMPARE(steps.error(), LayoutSteps::modeSaveFailedText);
        QVERIFY(!steps.busy());

        // Repeats the call without selecting anything again: the tick and the choice outlive the
        // failure.
        await(steps.useLetterhead());
        QCOMPARE(rig.f.server.last().json().toObject(), (QJsonObject{{"letterheadMode", "none"}}));
        QCOMPARE(rig.store.layout()->letterheadMode, QStringLiteral("none"));
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{QStringLiteral("own:a"), QStringLiteral("none")}));
        QVERIFY(steps.error().isEmpty());
    }

    // The service holds a change once it answers, whether or not the dialog or page that asked is still open: the
    // shared store takes the reply either way.
    void repliesReachTheStoreWhenTheirViewIsGone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("letterhead for all") << "forAll";
        QTest::newRow("letterhead added in the steps") << "stepsUpload";
        QTest::newRow("built-in style") << "builtin";
        QTest::newRow("letterhead removed") << "remove";
        QTest::newRow("letterhead added on its page") << "upload";
    }
    void repliesReachTheStoreWhenTheirViewIsGone()
    {
        QFETCH(QString, action);
        StepsRig rig;
        QTemporaryDir dir;
        const QString png = writeFile(dir, "paper.png", "\x89PNG");
        // Filled in by whichever branch runs; the optional allows for starting empty, and the task
        // is moved out of it when it is awaited.
        std::optional<QCoro::Task<void>> running;
        // Runs after the view is deleted, so the lambdas look at the store in rig and not at the
        // view.
        std::function<bool()> stored;
        if (action == "forAll" || action == "stepsUpload") {
            auto* steps = new LayoutSteps(rig.store, LayoutStep::Letterhead, LayoutPick{QStringLiteral("own:a"), std::nullopt},
                                          std::nullopt);
            if (action == "forAll") {
                steps->setForAll(true);
                steps->selectLetterhead(QStringLiteral("none"));
                running = steps->useLetterhead();
                stored = [&] { return rig.store.layout()->letterheadMode == QLatin1String("none"); };
            } else {
                // The inspection is finished first, so that the save is the one request under way
                // when the object is deleted.
                await(steps->files().inspectLetterhead(png));
                running = steps->saveLetterhead();
                stored = [&] { return rig.store.layout()->letterhead.name == std::optional<QString>("paper.png"); };
            }
            // The coroutine is suspended on its reply at this point. When it resumes it may still
            // use the store, which outlives the view, but no member of the deleted object.
            delete steps;
        } else if (action == "builtin") {
            auto* page = new TemplatesPageModel(rig.store);
            running = page->chooseBuiltin(QStringLiteral("modern"));
            stored = [&] { return rig.store.layout()->builtin == QLatin1String("modern"); };
            delete page;
        } else if (action == "remove") {
            // There has to be an upload to remove: the source must go from "uploaded" to "none",
            // or stored() would be true from the start.
            standin::setUploadedLetterhead(rig.f.server,
                                           QJsonObject{{"source", "uploaded"}, {"name", "head.docx"}, {"footer", false}});
            // The letterhead was changed on the server directly, so the store has to fetch it.
            await(rig.store.load());
            QCOMPARE(rig.store.layout()->letterhead.source, QStringLiteral("uploaded"));
            auto* page = new LetterheadPageModel(rig.store, *rig.f.pelmar);
            running = page->remove();
            stored = [&] { return rig.store.layout()->letterhead.source == QLatin1String("none"); };
            delete page;
        } else {
            auto* upload = new LetterheadUpload(rig.store);
            await(upload->files().inspectLetterhead(png));
            running = upload->save();
            stored = [&] { return rig.store.layout()->letterhead.name == std::optional<QString>("paper.png"); };
            delete upload;
        }
        // Shows that the reply had not arrived when the view was deleted; otherwise the test would
        // prove nothing about late replies.
        QVERIFY(!stored());
        await(std::move(*running));
        QVERIFY(repliesHandled(rig.f.network, rig.f.server.baseUrl()));
        QVERIFY(stored());
    }

    // Adding in the steps: the new template comes back as the pick after the store lists it; a letterhead file
    // comes back as "own" with the store replaced by the reply.
    void addingHandsBackThePick()
    {
        StepsRig rig(false);
        QTemporaryDir dir;
        // Starts with the letterhead "none", to show that adding a template keeps the other half
        // of the pick.
        LayoutSteps steps(rig.store, LayoutStep::Template, LayoutPick{std::nullopt, QStringLiteral("none")}, std::nullopt);
        QSignalSpy done(&steps, &LayoutSteps::done);
        steps.setStep(LayoutStep::TemplateUpload);
        await(steps.files().inspectTemplate(writeFile(dir, "board-minutes.docx", docxHead)));
        QVERIFY(steps.files().hasTemplate());

        rig.f.server.script("POST", "/minutes/templates", Reply::detail(500, ""));
        await(steps.saveTemplate(QStringLiteral("Board"), QStringLiteral("board"), false));
        // A failed save reports through files(), where the errors of inspecting a file appear as
        // well.
        QCOMPARE(steps.files().error(), LayoutSteps::templateSaveFailedText);
        QCOMPARE(done.size(), 0);

        // The inspected file is still held after the failure, so saving again needs no new pick.
        await(steps.saveTemplate(QStringLiteral("Board"), QStringLiteral("board"), false));
        // In the multipart form the flag travels as the text "false", unlike the JSON boolean that
        // TemplateEditor sends.
        QVERIFY(rig.f.server.requests("POST", "/minutes/templates").last().body.contains("name=\"isDefault\"\r\n\r\nfalse\r\n"));
        // Saving a template is followed by a reload, and the pick's reference is the one listed in
        // that reloaded layout.
        QCOMPARE(rig.f.server.last().path(), QByteArray("/minutes/layout"));
        QCOMPARE(rig.store.layout()->templates.size(), 1);
        const LayoutPick added = done.takeFirst().at(0).value<LayoutPick>();
        QCOMPARE(added, (LayoutPick{rig.store.layout()->templates[0].ref, QStringLiteral("none")}));

        steps.setStep(LayoutStep::LetterheadAdd);
        await(steps.files().inspectLetterhead(writeFile(dir, "head.pdf", "%PDF")));
        steps.setFooter(false);
        await(steps.saveLetterhead());
        // The upload itself is the last request, so no reload follows: the store takes the layout
        // from this reply.
        QVERIFY(rig.f.server.last().body.contains("name=\"footer\"\r\n\r\nfalse\r\n"));
        QCOMPARE(rig.store.layout()->letterhead.source, QStringLiteral("uploaded"));
        // The template half is still the unset one from the starting pick, not the template added
        // above.
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{std::nullopt, QStringLiteral("own")}));
        // Typed details count as the firm's own letterhead, so they give the same pick as an
        // uploaded file.
        steps.useTypedDetails();
        QCOMPARE(done.takeFirst().at(0).value<LayoutPick>(), (LayoutPick{std::nullopt, QStringLiteral("own")}));
    }

    // back() leads from a sub-step to the step the dialog was opened with; on that step itself it
    // changes nothing.
    void backRules_data()
    {
        QTest::addColumn<LayoutStep>("start");
        QTest::addColumn<LayoutStep>("at");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<LayoutStep>("after");
        QTest::newRow("template upload") << LayoutStep::Template << LayoutStep::TemplateUpload << true << LayoutStep::Template;
        QTest::newRow("at the start") << LayoutStep::Letterhead << LayoutStep::Letterhead << false << LayoutStep::Letterhead;
        QTest::newRow("letterhead add") << LayoutStep::Letterhead << LayoutStep::LetterheadAdd << true << LayoutStep::Letterhead;
        QTest::newRow("typed") << LayoutStep::Letterhead << LayoutStep::LetterheadType << true << LayoutStep::Letterhead;
        QTest::newRow("template at start") << LayoutStep::Template << LayoutStep::Template << false << LayoutStep::Template;
    }
    void backRules()
    {
        QFETCH(LayoutStep, start);
        QFETCH(LayoutStep, at);
        StepsRig rig;
        LayoutSteps steps(rig.store, start, LayoutPick{}, std::nullopt);
        steps.setStep(at);
        QTEST(steps.canGoBack(), "canGoBack");
        // The template upload step asks for a wider dialog than the other steps.
        QCOMPARE(steps.width(), at == LayoutStep::TemplateUpload ? 760 : 640);
        steps.back();
        QTEST(steps.step(), "after");
    }

    // The built-in look: the latest tap decides, a failure shows words and keeps the layout.
    void chooseBuiltin()
    {
        StepsRig rig;
        TemplatesPageModel page(rig.store);
        QVERIFY(page.hasDefaultUpload());
        // The uploaded default A is in force, so no built-in is shown as selected, although the
        // layout's builtin field says "classic".
        QVERIFY(!page.selectedBuiltin());
        QCOMPARE(page.builtinSubtitle(), QStringLiteral("Ready to use, with your letterhead on top."));

        rig.f.server.script("PUT", "/minutes/settings", Reply::detail(500, ""));
        await(page.chooseBuiltin(QStringLiteral("modern")));
        QCOMPARE(page.error(), TemplatesPageModel::changeFailedText);
        QCOMPARE(rig.store.layout()->builtin, QStringLiteral("classic"));

        // Builds the reply when the request arrives and holds it for 150 ms, so that the answer
        // for "modern" comes after the one for "formal".
        rig.f.server.script("PUT", "/minutes/settings", [&rig](const standin::Request&) {
            QJsonObject stale = rig.f.server.data().value("minutes.layout").toObject();
            stale.insert("builtin", "modern");
            // The reply is decoded as a whole layout, in which the letterhead and its footer flag
            // are required.
            stale.insert("letterhead", QJsonObject{{"source", "none"}, {"footer", false}});
            return Reply::json(stale).after(150);
        });
        QCoro::Task<void> first = page.chooseBuiltin(QStringLiteral("modern"));
        // A new choice clears the earlier error at once, before any reply.
        QVERIFY(page.error().isEmpty());
        // Two, counting the failed call above. Waiting here makes sure the delayed reply goes to
        // "modern" and not to the next choice.
        QTRY_COMPARE(rig.f.server.count("PUT", "/minutes/settings"), 2);
        await(page.chooseBuiltin(QStringLiteral("formal")));
        // The outdated reply arrives now, with "modern" in it, and must not replace the newer
        // layout in the store.
        await(std::move(first));
        QCOMPARE(rig.store.layout()->builtin, QStringLiteral("formal"));
    }

    // Edit sends the flag as a JSON boolean and the name trimmed; a failure with no words falls back.
    void editAndRemove()
    {
        StepsRig rig;
        // The editor starts from the values of row "b", which is why the kind "board" is sent
        // below although the test does not set it.
        TemplateEditor editor(rig.store, rig.store.layout()->templates[1]);
        QSignalSpy finished(&editor, &TemplateEditor::finished);
        editor.name = QStringLiteral("  Board v2\t");
        editor.isDefault = true;
        await(editor.save());
        const standin::Request patch = rig.f.server.requests("PATCH", "/minutes/templates/*").first();
        QCOMPARE(patch.path(), QByteArray("/minutes/templates/b"));
        QCOMPARE(patch.json().toObject(), (QJsonObject{{"name", "Board v2"}, {"meetingKind", "board"}, {"isDefault", true}}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(rig.store.layout()->templates[1].name, QStringLiteral("Board v2"));
        QVERIFY(rig.store.layout()->templates[1].isDefault);

        rig.f.server.script("DELETE", "/minutes/templates/*", Reply::detail(500, ""));
        await(editor.remove());
        QCOMPARE(editor.error(), TemplateEditor::failedText);
        // busy() is a text here, and empty means that nothing is running.
        QVERIFY(editor.busy().isEmpty());
        await(editor.remove());
        QCOMPARE(rig.store.layout()->templates.size(), 1);
        // One for the save and one for the removal that worked; the failed removal sent no signal.
        QCOMPARE(finished.size(), 2);
    }

    // The letterhead page: removal writes the reply, a failure falls back to its words; the typed card reloads.
    void letterheadPage()
    {
        StepsRig rig;
        standin::setPractice(rig.f.server, QString(), QJsonObject{{"firm_name", "Acme"}, {"email", ""}, {"phone", "01"}});
        rig.f.server.data().insert("minutes.typed", true);
        // StepsRig loaded the store before the typed flag was set, so it has to be loaded again.
        await(rig.store.load());
        LetterheadPageModel page(rig.store, *rig.f.pelmar);
        await(page.loadPractice());
        // The empty email gets no row; the filled fields appear under their labels, the name
        // first.
        QCOMPARE(page.detailRows(), (QList<QPair<QString, QString>>{{"Firm or practice name", "Acme"}, {"Phone", "01"}}));

        // Removal takes away an uploaded file (never typed details): the firm has a file and no typed details now.
        rig.f.server.data().remove("minutes.typed");
        // Changes the server without reloading the store: the page's removal is sent all the same,
        // and its reply brings the store up to date.
        standin::setUploadedLetterhead(rig.f.server, QJsonObject{{"source", "uploaded"}, {"name", "head.docx"}, {"footer", false}});
        rig.f.server.script("DELETE", "/minutes/letterhead", Reply::detail(500, ""));
        await(page.remove());
        QCOMPARE(page.error(), LetterheadPageModel::removeFailedText);
        await(page.remove());
        // The second removal clears the error left by the first.
        QVERIFY(page.error().isEmpty());
        QCOMPARE(rig.store.layout()->letterhead.source, QStringLiteral("none"));

        LetterheadUpload upload(rig.store);
        QSignalSpy saved(&upload, &LetterheadUpload::saved);
        QTemporaryDir dir;
        await(upload.files().inspectLetterhead(writeFile(dir, "paper.png", "\x89PNG")));
        upload.footer = true;
        await(upload.save());
        // The footer choice is sent with the file as the text "true", in the same request.
        QVERIFY(rig.f.server.last().body.contains("name=\"footer\"\r\n\r\ntrue\r\n"));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(rig.store.layout()->letterhead.name, std::optional<QString>("paper.png"));
    }
};
BOARDLYN_TEST(LayoutStepsTest)
#include "LayoutStepsTest.moc"

#include "TestRegistry.h"
#include "TestSupport.h"

#include "FakeFilePanels.h"
#include "NetFixture.h"
#include "RecordingUrlOpener.h"
#include "WordPackage.h"
#include "editor/MinutesCache.h"
#include "editor/MinutesDownload.h"
#include "editor/MinutesWord.h"
#include "editor/WordAgent.h"
#include "editor/views/MinutesWordView.h"
#include "editor/views/WebEditorEngine.h"
#include "library/NativeHistoryService.h"
#include "platform/Detached.h"
#include "routes/Routes.h"
#include "ui/Fonts.h"
#include "ui/StyleButton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The scheme must be known before the application object exists.
const bool kSchemeRegistered = [] {
    prepareEditorEngine();
    return true;
}();

struct Rig : NetFixture {
    QTemporaryDir root;
    FakeFilePanels panels;
    WebEditorEngine engine;
    MinutesDownload download{network, server.baseUrl(), tokens, refresher};
    WordAgent agent{network, server.baseUrl(), tokens, refresher};
    NativeHistoryService history{network, server.baseUrl(), tokens, refresher, events};
    FileWorkQueue fileWork;
    std::chrono::milliseconds pageLimit;
    std::unique_ptr<MinutesWord> word;

    explicit Rig(const QString& pages = testDataDir() + QStringLiteral("/page"),
                 std::chrono::milliseconds pageLimit = std::chrono::seconds(30))
        : engine(pages)
        , pageLimit(pageLimit)
    {
        // As the program does before its editor can start the web engine.
        Fonts::registerAll();
        standin::installEditorRoutes(server);
        standin::installLibraryRoutes(server);
        standin::setHistory(server, QJsonArray{QJsonObject{{"id", "t1"}, {"title", "Board"}}});
        word = std::make_unique<MinutesWord>(MinutesWord::Deps{engine, download, agent, history, panels, clock,
                                                               root.filePath(QStringLiteral("Minutes")), fileWork,
                                                               nullptr, pageLimit});
    }
    MinutesDocument document(const QString& text) const
    {
        return {text, QStringLiteral("Board / March"), QStringLiteral("t1-abc"), QStringLiteral("t1"), {}};
    }
    QJsonValue js(const QString& body, int timeoutMs = 10000)
    {
        try {
            return await(word->page().call(body, {}), timeoutMs);
        } catch (const std::exception& error) {
            return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(error.what()));
        }
    }
    QByteArray cached(const QString& name) const
    {
        QFile file(QDir(root.filePath(QStringLiteral("Minutes"))).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
} // namespace

class EditorWebTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(kSchemeRegistered); }

    void openEditSaveThroughThePage()
    {
        Rig rig;
        QVERIFY(!rig.engine.isStarted());
        await(rig.word->open(rig.document(QStringLiteral("# Minutes\nAs downloaded"))), 30000);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        QVERIFY(rig.engine.isStarted());
        QCOMPARE(rig.js(QStringLiteral("return document.getElementById('status').textContent")),
                 QJsonValue(QStringLiteral("Opened Board - March.docx")));
        QCOMPARE(rig.js(QStringLiteral("return window.__zoomed === true")), QJsonValue(true));
        const QByteArray downloaded = rig.cached(QStringLiteral("t1-abc.docx"));
        QVERIFY(downloaded.startsWith("PK"));
        // The document's address is served once.
        QCOMPARE(rig.engine.pending().size(), 0);

        // An identical open is skipped: no download, no second hand-over.
        await(rig.word->open(rig.document(QStringLiteral("# Minutes\nAs downloaded"))));
        QCOMPARE(rig.server.count("POST", QStringLiteral("/minutes/download")), 1);
        QCOMPARE(rig.js(QStringLiteral("return window.__opened")), QJsonValue(1));

        // Edit, then flush as the window closes: the page saves through the bridge to the controller.
        rig.js(QStringLiteral("window.pelmarDocs.edit('# Minutes\\nEdited in the page')"));
        QVERIFY(await(rig.word->flush(), 20000));
        QCOMPARE(rig.word->saved(), MinutesEditor::Saved::saved);
        QCOMPARE(rig.server.count("PATCH", QStringLiteral("/history/*")), 1);
        QCOMPARE(rig.server.requests("PATCH", QStringLiteral("/history/*")).last().json().toObject(),
                 (QJsonObject{{"minutes", "# Minutes\nEdited in the page"}}));
        QCOMPARE(rig.cached(QStringLiteral("t1-abc.docx")), downloaded + "!");
        QCOMPARE(rig.js(QStringLiteral("return window.__lastSave")),
                 QJsonValue(QJsonObject{{"ok", true}, {"path", "boardlyn://minutes/t1-abc/Board - March.docx"}}));
        // Nothing left to save: a second flush sends nothing.
        QVERIFY(await(rig.word->flush(), 20000));
        QCOMPARE(rig.server.count("PATCH", QStringLiteral("/history/*")), 1);

        // A later document arrives as an event in the loaded page.
        await(rig.word->open(rig.document(QStringLiteral("# Other minutes"))), 30000);
        // The same file name was already showing, so the hand-over may still be loading.
        QTRY_COMPARE(rig.js(QStringLiteral("return window.__opened")), QJsonValue(2));
        rig.word->setMeeting(QStringLiteral("Board"), QStringLiteral("[00:01] Amara: Hello"));
        QTRY_COMPARE(rig.js(QStringLiteral("return window.__meeting && window.__meeting.transcript")),
                     QJsonValue(QStringLiteral("[00:01] Amara: Hello")));
    }

    void schemeAndInjectedScripts()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))), 30000);
        // A served document's address fails the second time; an unknown resource fails; directories are ignored.
        const QString dataUrl = rig.word->bridge().openDocumentRecord("PK-x", QStringLiteral("/p.docx"),
                                                                      QStringLiteral("p.docx"))
                                    .value("dataUrl")
                                    .toString();
        const QString fetch = QStringLiteral("return await window.__fetchStatus('%1')");
        QCOMPARE(rig.js(fetch.arg(dataUrl)), QJsonValue(QStringLiteral("bytes 4")));
        QCOMPARE(rig.js(fetch.arg(dataUrl)), QJsonValue(QStringLiteral("failed")));
        QCOMPARE(rig.js(fetch.arg(QStringLiteral("nothing-here.js"))), QJsonValue(QStringLiteral("failed")));
        QVERIFY(rig.js(fetch.arg(QStringLiteral("a/b/index.html"))).toString().startsWith(QLatin1String("bytes ")));

        QCOMPARE(rig.js(QStringLiteral("return window.desktop.then === undefined")), QJsonValue(true));
        QCOMPARE(rig.js(QStringLiteral("return window.desktop.spellSuggestions().length")), QJsonValue(0));
        QCOMPARE(rig.js(QStringLiteral("return window.desktop.reportProblem() === undefined")), QJsonValue(true));
        QCOMPARE(rig.js(QStringLiteral("return await window.projectApi.getTheme()")), QJsonValue(QStringLiteral("light")));
        QCOMPARE(rig.js(QStringLiteral("return await window.desktop.printAll().catch((e) => e.message)")),
                 QJsonValue(QStringLiteral("printAll: not available in Boardlyn yet")));
        QCOMPARE(rig.js(QStringLiteral("return await window.desktop.openDocxPath('/etc/passwd').catch((e) => e.message)")),
                 QJsonValue(QStringLiteral("openDocxPath: not available in Boardlyn yet")));
        QCOMPARE(rig.js(QStringLiteral("const h = () => 1; const off = window.aiNamingApi.onOpenDocx(h); "
                                       "return typeof off")),
                 QJsonValue(QStringLiteral("function")));
        // Binary arguments travel as base64.
        rig.panels.savePath = rig.root.filePath(QStringLiteral("Copy.docx"));
        QCOMPARE(rig.js(QStringLiteral("return (await window.desktop.saveDocxAs('Copy', new Uint8Array([80, 75, 9]))).ok")),
                 QJsonValue(true));
        QFile copy(rig.root.filePath(QStringLiteral("Copy.docx")));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("PK\t"));

        // Page adjustments: the autosave switch hidden, status lines about AI hidden.
        QCOMPARE(rig.js(QStringLiteral("return !!document.getElementById('pelmar-word-only')")), QJsonValue(true));
        QCOMPARE(rig.js(QStringLiteral("return document.getElementById('ai').style.display")), QJsonValue(QStringLiteral("none")));
        QCOMPARE(rig.js(QStringLiteral("return document.getElementById('main').style.display")), QJsonValue(QString()));
    }

    void assistantStreamsIntoThePage()
    {
        Rig rig;
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))), 30000);
        QCOMPARE(rig.js(QStringLiteral("return await window.webkit.messageHandlers.pelmarModel.postMessage("
                                       "{ prompt: 'Shorter', stream: 's9' })")),
                 QJsonValue(QJsonObject{{"reply", "I tightened the wording."}}));
        QTRY_COMPARE(rig.js(QStringLiteral("return (window.__deltas || []).join('|')")),
                     QJsonValue(QStringLiteral("s9:I tightened |s9:the wording.")));
        rig.server.script("POST", QStringLiteral("/ai/word-agent"), standin::Reply::detail(422, QStringLiteral("Too long")));
        QCOMPARE(rig.js(QStringLiteral("return await window.webkit.messageHandlers.pelmarModel.postMessage("
                                       "{ prompt: 'x' }).catch((e) => 'rejected: ' + e.message)")),
                 QJsonValue(QStringLiteral("rejected: Too long")));
    }

    void linksLeaveOnlyForTheBrowser()
    {
        Rig rig;
        RecordingUrlOpener opener;
        rig.engine.setLinkOpener(&opener);
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))), 30000);
        const QString click = QStringLiteral(
            "const a = document.createElement('a'); a.href = %1; a.target = %2; document.body.appendChild(a); a.click();");
        rig.js(click.arg(QStringLiteral("'https://example.org/a'"), QStringLiteral("''")));
        rig.js(click.arg(QStringLiteral("'http://example.org/b'"), QStringLiteral("'_blank'")));
        rig.js(click.arg(QStringLiteral("'file:///etc/passwd'"), QStringLiteral("''")));
        QTRY_COMPARE(opener.opened.size(), 2);
        QCOMPARE(rig.js(QStringLiteral("return 1")), QJsonValue(1));
        QCOMPARE(opener.opened.at(0), QUrl(QStringLiteral("https://example.org/a")));
        QCOMPARE(opener.opened.at(1), QUrl(QStringLiteral("http://example.org/b")));
        // The editor page stayed where it was.
        QCOMPARE(rig.js(QStringLiteral("return location.href")), QJsonValue(QStringLiteral("pelmardocs://editor/index.html")));
    }

    void viewStates()
    {
        Rig rig;
        bool retried = false;
        MinutesWordView view(*rig.word, [&retried] { retried = true; });
        view.resize(900, 600);
        view.show();
        QCOMPARE(view.shown(), MinutesWordView::Shown::editor);
        QVERIFY(view.coverShown());
        await(rig.word->open(rig.document(QStringLiteral("# Minutes"))), 30000);
        QTRY_VERIFY(!view.coverShown());
        rig.server.script("POST", QStringLiteral("/minutes/download"), standin::Reply::text("<html>", 500));
        await(rig.word->open(rig.document(QStringLiteral("# Changed"))), 30000);
        QCOMPARE(view.shown(), MinutesWordView::Shown::failed);
        QCOMPARE(view.failureText(), MinutesDownload::wordFailedText);
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QVERIFY(retried);
    }

    void theShippedEditorPage()
    {
        Rig rig(QStringLiteral(":/editor"));
        QVERIFY(rig.word->hasEditorPage());
        await(rig.word->open(rig.document(QStringLiteral("# Minutes\nThe board approved the accounts."))), 30000);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        QVERIFY(rig.js(QStringLiteral("return document.body.innerText")).toString().contains(
            QLatin1String("Opened Board - March.docx")));
        const QString markdown = rig.js(QStringLiteral("return await window.pelmarDocs.markdown()")).toString();
        QVERIFY2(markdown.contains(QLatin1String("The board approved the accounts.")), qPrintable(markdown));
        // The page's own save goes through the bridge to the controller and on to the service, once.
        rig.js(QStringLiteral("window.pelmarDocs.run('save')"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.word->saved(), MinutesEditor::Saved::saved, 15000);
        QVERIFY(rig.cached(QStringLiteral("t1-abc.docx")).startsWith("PK"));
        const bool changed = MinutesWord::cleanMinutesMarkdown(markdown) !=
                             QStringLiteral("# Minutes\nThe board approved the accounts.");
        QCOMPARE(rig.server.count("PATCH", QStringLiteral("/history/*")), changed ? 1 : 0);
    }

    // The page waiting for its document sits under the window's own "Opening" cover: it animates nothing there, as
    // every frame it drew would be composed, unseen, on the window's thread (on a small machine without a GPU, enough
    // to hold the document's own fetch back past the open's deadline).
    void theWaitingPageAnimatesNothingUnderTheCover()
    {
        Rig rig(QStringLiteral(":/editor"));
        rig.word->prefetch(rig.document(QStringLiteral("# Minutes")));
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.js(QStringLiteral("return document.querySelector('.doc-cover')?.innerText ?? ''")).toString(),
            QStringLiteral("Waiting for the document…"), 30000);
        QCOMPARE(rig.js(QStringLiteral("return document.getAnimations().length")).toInt(-1), 0);
    }

    // Bold stays bold the whole way: the minutes' **Present:** opens in the editor as bold, a save sends it back as
    // Markdown's bold (not as escaped asterisks), and the minutes' next Word download holds it as a bold run with no
    // asterisks in its text.
    void boldSurvivesTheEditorRoundTrip()
    {
        Rig rig(QStringLiteral(":/editor"));
        const QString minutes = QStringLiteral("# Minutes\n**Present:** Ada Obi, *chair*\n- Accounts approved");
        await(rig.word->open(rig.document(minutes)), 30000);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
        const QString markdown = rig.js(QStringLiteral("return await window.pelmarDocs.markdown()")).toString();
        QVERIFY2(markdown.contains(QLatin1String("**Present:**")) && !markdown.contains(u'\\'), qPrintable(markdown));
        rig.js(QStringLiteral("window.pelmarDocs.run('save')"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.word->saved(), MinutesEditor::Saved::saved, 15000);
        const QList<standin::Request> patches = rig.server.requests("PATCH", QStringLiteral("/history/*"));
        const QString saved = patches.isEmpty() ? minutes : patches.last().json().toObject().value("minutes").toString();
        QVERIFY2(saved.contains(QLatin1String("**Present:**")) && !saved.contains(u'\\'), qPrintable(saved));

        // The minutes tab's Word download of what was saved.
        const QByteArray docx = await(rig.download.download(saved, QStringLiteral("Board"), QStringLiteral("t1"),
                                                            QStringLiteral("docx"), DownloadLayout{}));
        const auto parts = standin::wordPackageParts(docx);
        QVERIFY(parts.has_value());
        const QByteArray document = parts->value(QStringLiteral("word/document.xml"));
        QVERIFY(!document.contains("**"));
        QVERIFY2(document.contains("<w:r><w:rPr><w:b/><w:bCs/></w:rPr><w:t xml:space=\"preserve\">Present:</w:t></w:r>"),
                 document.constData());
    }

    // The assistant's panel narrows the document's column: at 1100 wide the page shrinks to fit rather than scroll
    // sideways, and takes the chosen zoom back once it has room again.
    void assistantLeavesNoSidewaysScroll()
    {
        Rig rig(QStringLiteral(":/editor"));
        MinutesWordView view(*rig.word, {});
        view.resize(1100 - 248, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        await(rig.word->open(rig.document(QStringLiteral("# Minutes\nThe board approved the accounts."))), 30000);
        const QString sideways = QStringLiteral(
            "const s = document.querySelector('.doc-scroll'); return s.scrollWidth - s.clientWidth");
        const QString zoom = QStringLiteral("return document.querySelector('.zoom-value').textContent");
        rig.js(QStringLiteral("window.pelmarDocs.run('assistant')"));
        QTRY_COMPARE(rig.js(QStringLiteral("return document.querySelector('aside.assistant').hidden")), QJsonValue(false));
        QTRY_COMPARE(rig.js(sideways), QJsonValue(0));
        QVERIFY(rig.js(zoom).toString() != QStringLiteral("100%"));
        view.resize(1600, 700);
        rig.js(QStringLiteral("window.pelmarDocs.run('assistant')"));
        QTRY_COMPARE(rig.js(zoom), QJsonValue(QStringLiteral("100%")));
        QCOMPARE(rig.js(sideways), QJsonValue(0));
    }

    // The editor window opened once on each of many meetings in a row, each right after the minutes tab began
    // preparing the page: every open ends ready with the document on show, or failed with Try again, which then
    // opens it; never "ready" over a page that got nothing. The slow page starts listening for documents well after
    // it has defined pelmarDocs, as the real page does on a busy machine. Titles of every kind name the document:
    // the page's text may render them otherwise (white space runs collapse), yet the open still knows it is shown.
    void everyOpenOfTheWindowEndsReadyOrFailed_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QString>("title");
        const QString slow = testDataDir() + QStringLiteral("/slowstart");
        const QString shipped = QStringLiteral(":/editor");
        QTest::newRow("slow page") << slow << 6 << QStringLiteral("Board %1");
        QTest::newRow("shipped page") << shipped << 6 << QStringLiteral("Board %1");
        const QList<std::pair<const char*, QString>> titles{
            {"two spaces", QStringLiteral("Board  meeting %1")},
            {"a tab", QStringLiteral("Board\tmeeting %1")},
            {"leading and trailing spaces", QStringLiteral("  Board meeting %1  ")},
            {"quotes", QStringLiteral("Board \"AGM\" and the 'chair' %1")},
            {"angle bracket", QStringLiteral("Board <draft> %1 & <b>")},
            {"non-Latin letters",
             QStringLiteral("\u0417\u0430\u0441\u0435\u0434\u0430\u043d\u0438\u0435 "
                            "\u53d6\u7de0\u5f79\u4f1a \u0645\u062c\u0644\u0633 %1")},
            {"200 characters", QStringLiteral("Board %1 ") + QString(192, u'x')},
        };
        for (const auto& [name, title] : titles) {
            QTest::newRow(qPrintable(QStringLiteral("slow page, ") + QLatin1String(name))) << slow << 2 << title;
            QTest::newRow(qPrintable(QStringLiteral("shipped page, ") + QLatin1String(name))) << shipped << 2 << title;
        }
    }
    void everyOpenOfTheWindowEndsReadyOrFailed()
    {
        QFETCH(QString, pages);
        QFETCH(int, rounds);
        QFETCH(QString, title);
        Rig rig(pages);
        for (int round = 0; round < rounds; ++round) {
            const QString key = QStringLiteral("t1-round%1").arg(round);
            const QString named = title.arg(round);
            const MinutesDocument document{
                QStringLiteral("# Minutes\nRound %1").arg(round), named, key, QStringLiteral("t1"), {}};
            auto word = std::make_unique<MinutesWord>(MinutesWord::Deps{
                rig.engine, rig.download, rig.agent, rig.history, rig.panels, rig.clock,
                rig.root.filePath(QStringLiteral("Minutes")), rig.fileWork, nullptr, std::chrono::seconds(15)});
            MinutesWord* opener = word.get();
            auto view = std::make_unique<MinutesWordView>(*word, [opener] { opener->retry(); });
            view->resize(1100, 700);
            word->prefetch(document);
            view->show();
            detached(word.get(), word->open(document), "test open");
            QTRY_VERIFY_WITH_TIMEOUT(word->status() == MinutesEditor::Status::ready
                                         || word->status() == MinutesEditor::Status::failed,
                                     30000);
            if (word->status() == MinutesEditor::Status::failed) {
                QCOMPARE(view->shown(), MinutesWordView::Shown::failed);
                QVERIFY(view->retryButton()->isVisible());
                QTest::mouseClick(view->retryButton(), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(word->status() != MinutesEditor::Status::opening, 30000);
            }
            QVERIFY2(word->status() == MinutesEditor::Status::ready, qPrintable(word->statusText()));
            QTRY_VERIFY(!view->coverShown());
            // The name the page shows is the document's, character for character.
            const QString expected = QStringLiteral("Opened ") + MinutesCache::documentFileName(named);
            const QString shown = QStringLiteral("return document.body.textContent.includes(expected)");
            QVERIFY2(await(word->page().call(shown, {{QStringLiteral("expected"), expected}}), 10000)
                         == QJsonValue(true),
                     qPrintable(named));
            view.reset();
            word.reset();
        }
    }

    // A page that stops answering once loaded (a starved or stuck page): the open gives up by its deadline, however
    // long each script would wait, and the user gets the error with Try again, which fails again by the next.
    void aPageThatNeverAnswersFailsByTheDeadline()
    {
        const std::chrono::milliseconds limit(1500);
        Rig rig(testDataDir() + QStringLiteral("/stuck"), limit);
        MinutesWordView view(*rig.word, [&rig] { rig.word->retry(); });
        view.resize(1100, 700);
        view.show();
        const auto failedShown
            = [&] { return rig.word->status() == MinutesEditor::Status::failed && view.retryButton()->isVisible(); };
        QElapsedTimer waited;
        waited.start();
        detached(rig.word.get(), rig.word->open(rig.document(QStringLiteral("# Minutes"))), "test open");
        // The page loads and the document downloads first; the deadline counts from the hand-over.
        QTRY_VERIFY_WITH_TIMEOUT(failedShown(), 10000);
        QCOMPARE(view.failureText(), MinutesWord::notShownText);
        QVERIFY(waited.elapsed() >= limit.count());
        waited.restart();
        QTest::mouseClick(view.retryButton(), Qt::LeftButton);
        QCOMPARE(rig.word->status(), MinutesEditor::Status::opening);
        QTRY_VERIFY_WITH_TIMEOUT(failedShown(), int(limit.count()) + 2000);
        QVERIFY(waited.elapsed() >= limit.count());
    }

    // Edit, (type,) back and Edit again, each within a second, over and over on one meeting: the window that goes
    // saves the typing as it closes, the next one opens while that save is still on its way, on the minutes as the
    // meeting has them then (or newer ones from the service). Every opening ends in the editor with the page on
    // show, or in the error with Try again, never under "Opening…"; what was typed reaches the meeting.
    void reopeningAtOnceEndsReadyOrFailed_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("newer");
        const QString shipped = QStringLiteral(":/editor");
        const QString slow = testDataDir() + QStringLiteral("/slowstart");
        QTest::newRow("shipped page, typed") << shipped << true << false;
        QTest::newRow("shipped page, untouched") << shipped << false << false;
        QTest::newRow("shipped page, typed, newer minutes") << shipped << true << true;
        QTest::newRow("slow page, typed") << slow << true << false;
        QTest::newRow("slow page, untouched") << slow << false << false;
        QTest::newRow("slow page, typed, newer minutes") << slow << true << true;
    }
    void reopeningAtOnceEndsReadyOrFailed()
    {
        QFETCH(QString, pages);
        QFETCH(bool, typing);
        QFETCH(bool, newer);
        Rig rig(pages);
        const bool shipped = pages.startsWith(u':');
        MinutesDocument document = rig.document(QStringLiteral("# Minutes\nThe board met."));
        const auto settled = [&rig](MinutesWordView& view) {
            const MinutesEditor::Status status = rig.word->status();
            return (status == MinutesEditor::Status::ready && !view.coverShown())
                || (status == MinutesEditor::Status::failed && view.retryButton()->isVisible());
        };
        const auto showView = [&rig] {
            auto* view = new MinutesWordView(*rig.word, [&rig] { rig.word->retry(); });
            view->resize(1100, 700);
            view->show();
            return view;
        };
        const auto stored = [&rig] {
            const QList<standin::Request> patches = rig.server.requests("PATCH", QStringLiteral("/history/*"));
            return patches.isEmpty() ? QString() : patches.last().json().toObject().value("minutes").toString();
        };
        QPointer<MinutesWordView> view = showView();
        detached(rig.word.get(), rig.word->open(document), "test open");
        QTRY_VERIFY_WITH_TIMEOUT(settled(*view), 30000);
        for (int round = 0; round < 6; ++round) {
            QCOMPARE(rig.word->status(), MinutesEditor::Status::ready);
            auto* web = qobject_cast<QWidget*>(rig.word->page().view());
            QVERIFY(web && web->focusProxy());
            const QString typed = QStringLiteral("Typed %1.").arg(round);
            if (typing && shipped) {
                rig.js(QStringLiteral("document.querySelector('.doc').focus()"));
                QTest::keyClicks(web->focusProxy(), QLatin1Char(' ') + typed);
            } else if (typing) {
                // The stand-in page takes its edit whole.
                rig.js(QStringLiteral("window.pelmarDocs.edit('# Minutes\\n%1')").arg(typed));
            }
            if (typing)
                QTRY_COMPARE(rig.js(QStringLiteral("return window.pelmarDocs.dirty()")), QJsonValue(true));
            // Back: the window goes as the main view lets it go, and its edits are saved.
            view->hide();
            view->deleteLater();
            detached(rig.word.get(), rig.word->flush(), "test flush");
            // Edit again at once: a new window opens the minutes.
            view = showView();
            if (newer)
                document.text = QStringLiteral("# Minutes\nThe board met.\nRevised %1.").arg(round);
            detached(rig.word.get(), rig.word->open(document), "test reopen");
            QTRY_VERIFY2_WITH_TIMEOUT(settled(*view),
                                      qPrintable(QStringLiteral("round %1: status %2, cover %3")
                                                     .arg(round)
                                                     .arg(int(rig.word->status()))
                                                     .arg(view->coverShown())),
                                      20000);
            if (rig.word->status() == MinutesEditor::Status::failed) {
                QTest::mouseClick(view->retryButton(), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(settled(*view) && rig.word->status() == MinutesEditor::Status::ready, 20000);
            }
            QVERIFY(view->host()->view() == web && web->isVisible());
            if (typing) {
                QTRY_VERIFY2_WITH_TIMEOUT(stored().contains(typed), qPrintable(stored()), 20000);
                QTRY_COMPARE(rig.js(QStringLiteral("return window.pelmarDocs.dirty()")), QJsonValue(false));
                if (!newer)
                    document.text = stored(); // the meeting takes the saved text as its minutes
            }
            if (newer && shipped) {
                const QString markdown = rig.js(QStringLiteral("return await window.pelmarDocs.markdown()")).toString();
                QVERIFY2(markdown.contains(QStringLiteral("Revised %1.").arg(round)), qPrintable(markdown));
            }
        }
        delete view.data();
    }

    void missingPageNotice()
    {
        QTemporaryDir empty;
        Rig rig(empty.path());
        MinutesWordView view(*rig.word, {});
        QCOMPARE(view.shown(), MinutesWordView::Shown::missingPage);
        QVERIFY(!rig.word->hasWebView());
        QVERIFY(!rig.engine.isStarted());
    }
};

BOARDLYN_TEST(EditorWebTest)
#include "EditorWebTest.moc"

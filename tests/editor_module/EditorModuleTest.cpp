#include "TestRegistry.h"
#include "TestSupport.h"

#include "FakeClock.h"
#include "FakeFilePanels.h"
#include "editor/DocsBridge.h"
#include "editor/ModuleEditorEngine.h"
#include "platform/UserError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
// Whether one of the web engine's libraries is mapped into this process.
bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QJsonValue js(EditorPage& page, const QString& body)
{
    try {
        return await(page.call(body, {}), 10000);
    } catch (const std::exception& error) {
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(error.what()));
    }
}
} // namespace

// The program links no web engine: the editor comes from its module, loaded on first use, and calls back into the
// program's own code (the bridge, the documents waiting for the page).
class EditorModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadedOnFirstUseAndServesTheProgramsDocuments()
    {
        QVERIFY(!webEngineMapped());
        ModuleEditorEngine engine;
        FakeFilePanels panels;
        FakeClock clock;
        FileWorkQueue fileWork;
        DocsBridge bridge(DocsBridge::Context{panels, engine.pending(), clock, QString(), fileWork});
        const QString address = engine.pending().add(QByteArrayLiteral("PK-minutes"));
        QVERIFY(!engine.isLoaded());
        QVERIFY(!webEngineMapped());

        QVERIFY(engine.hasEditorPage());
        QVERIFY(engine.isLoaded());
        QVERIFY(webEngineMapped());

        QObject owner;
        EditorPage* page = engine.makePage(bridge, {}, &owner);
        QVERIFY(qobject_cast<QWidget*>(page->view()));
        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(js(*page, QStringLiteral("return document.readyState")),
                                  QJsonValue(QStringLiteral("complete")), 30000);
        // The module's scheme serves the document the program put aside, once.
        // XMLHttpRequest: the engine's fetch() does not reach custom schemes.
        const QString fetch = QStringLiteral("return await new Promise((done) => { const r = new XMLHttpRequest(); "
                                             "r.open('GET', %1); r.onload = () => done(r.responseText); "
                                             "r.onerror = () => done('failed'); r.send(); })")
                                  .arg(DocsBridge::jsonText(address));
        QCOMPARE(js(*page, fetch), QJsonValue(QStringLiteral("PK-minutes")));
        QCOMPARE(engine.pending().size(), 0);
        // The page reaches the program's bridge through the channel.
        QCOMPARE(js(*page, QStringLiteral("return typeof window.desktop")), QJsonValue(QStringLiteral("object")));
    }

    void withoutTheModuleNoPageIsOffered()
    {
        QTemporaryDir empty;
        ModuleEditorEngine engine({empty.path()});
        QVERIFY(!engine.hasEditorPage());
        FakeFilePanels panels;
        FakeClock clock;
        FileWorkQueue fileWork;
        DocsBridge bridge(DocsBridge::Context{panels, engine.pending(), clock, QString(), fileWork});
        QObject owner;
        EditorPage* page = engine.makePage(bridge, {}, &owner);
        page->load();
        QCOMPARE(page->view(), nullptr);
        const auto error = awaitError<UserError>(page->evaluate(QStringLiteral("1")));
        QCOMPARE(error.text(), ModuleEditorEngine::unavailableText);
        const auto called = awaitError<UserError>(page->call(QStringLiteral("return 1"), {}));
        QCOMPARE(called.text(), ModuleEditorEngine::unavailableText);
    }
};

BOARDLYN_TEST(EditorModuleTest)
#include "EditorModuleTest.moc"

/*
 * Checks the parts of the editor that work without a network: turning keys, titles and paths into
 * names, the cache folder, and the documents waiting for the page. A cached document counts only
 * together with the digest of the minutes it was made from, so a lookup needs the key and the
 * text. A waiting document is handed out once, under an address made when it is added. Refusals
 * are values here, an empty optional or an error text, never an exception.
 */
#include "TestRegistry.h"

#include "editor/MinutesCache.h"
#include "editor/PendingDocuments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class EditorFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("safe"); // empty: refused
        QTest::newRow("plain") << "abc-12.x_y" << "abc-12.x_y";
        QTest::newRow("slash and space") << "a/b c" << "a_b_c";
        // Each slash becomes an underscore, so the climbing parts end up inside one
        // harmless-looking file name. A key that is just "." or ".." has no slash to replace and
        // would name a folder, hence the refusals below.
        QTest::newRow("climbing") << "../../etc/passwd" << ".._.._etc_passwd";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("empty") << "" << "";
        // One character gives one underscore, although this one takes two bytes in UTF-8.
        QTest::newRow("unicode") << "Réunion" << "R_union";
    }
    void fileKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, safe);
        QCOMPARE(MinutesCache::fileKey(key).value_or(QString()), safe);
    }

    // Spaces and tabs at the ends are dropped before the slash becomes a hyphen, and "Minutes"
    // stands in when nothing is left. A line feed at the end stays, so QString::trimmed() would
    // break the last row.
    void documentFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("slash and spaces") << "  a/b \t" << "a-b.docx";
        QTest::newRow("empty") << "" << "Minutes.docx";
        QTest::newRow("spaces only") << "   " << "Minutes.docx";
        QTest::newRow("line break kept") << "Board\n" << "Board\n.docx";
    }
    void documentFileName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(MinutesCache::documentFileName(title), name);
    }

    // The key is the first part of the path and has to come back out of the link unchanged,
    // because a save finds its document by it. A plain file path yields no key.
    void linkKey()
    {
        const QString link = MinutesCache::documentLink(QStringLiteral("m-1"), QStringLiteral("Board.docx"));
        QCOMPARE(link, QStringLiteral("boardlyn://minutes/m-1/Board.docx"));
        QCOMPARE(MinutesCache::keyOfLink(link), std::optional<QString>(QStringLiteral("m-1")));
        QCOMPARE(MinutesCache::keyOfLink(QStringLiteral("/home/a.docx")), std::nullopt);
    }

    // The digest is stored beside a document and compared in later runs, so a change of the hash
    // or of its letter case would make every stored document look stale.
    void digest()
    {
        QCOMPARE(MinutesCache::digest(QStringLiteral("abc")),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    // Neither "deep" nor "Minutes" exists at first: the lookup must simply find nothing, and the
    // write must make both. write() returns an error text, empty on success.
    void cacheRoundTrip()
    {
        QTemporaryDir root;
        const MinutesCache cache(root.filePath(QStringLiteral("deep/Minutes")));
        QVERIFY(!cache.find(QStringLiteral("k"), QStringLiteral("text")).bytes);
        QCOMPARE(cache.write("PK-doc", QStringLiteral("k"), QStringLiteral("text")), QString());
        QCOMPARE(cache.find(QStringLiteral("k"), QStringLiteral("text")).bytes, std::optional<QByteArray>("PK-doc"));
        // Another text: the document no longer stands for it.
        QVERIFY(!cache.find(QStringLiteral("k"), QStringLiteral("other")).bytes);
        // The file holds the bare digest; a newline after it would fail the comparison.
        QFile digest(QDir(cache.folder()).filePath(QStringLiteral("k.minutes")));
        QVERIFY(digest.open(QIODevice::ReadOnly));
        QCOMPARE(digest.readAll(), MinutesCache::digest(QStringLiteral("text")).toUtf8());
    }

    void keysStayInsideTheFolder()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Minutes"));
        const MinutesCache cache(folder);
        QCOMPARE(cache.write("PK", QStringLiteral("../escaped"), QStringLiteral("t")), QString());
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("escaped.docx"))));
        // The key "../escaped" became ".._escaped", a name within the folder.
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral(".._escaped.docx"))));
        // ".." is the key that fileKey refuses, so write() answers with an error text and leaves
        // no file.
        QVERIFY(!cache.write("PK", QStringLiteral(".."), QStringLiteral("t")).isEmpty());
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
    }

    void folderThatCannotBeMade()
    {
        QTemporaryDir root;
        // A plain file takes the place of the folder, so it cannot be made. find() then reports an
        // error, which sets it apart from a lookup that merely finds nothing.
        QFile blocker(root.filePath(QStringLiteral("Minutes")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const MinutesCache cache(blocker.fileName());
        QVERIFY(!cache.find(QStringLiteral("k"), QStringLiteral("t")).error.isEmpty());
        QVERIFY(!cache.document(QStringLiteral("k")));
    }

    void pendingIsServedOnce()
    {
        PendingDocuments pending;
        const QString address = pending.add("PK-bytes");
        QVERIFY(address.startsWith(QLatin1String("pelmardocs://editor/__open/")));
        QVERIFY(address.endsWith(QLatin1String(".docx")));
        // The page asks by path, so take() gets the path without the scheme and host. An unknown
        // path leaves the waiting document alone.
        const QString path = QUrl(address).path();
        QCOMPARE(pending.take(QStringLiteral("/elsewhere/x.docx")), std::nullopt);
        QCOMPARE(pending.take(path), std::optional<QByteArray>("PK-bytes"));
        QCOMPARE(pending.take(path), std::nullopt);
        QCOMPARE(pending.size(), 0);
        // Equal bytes still get an address each; one handed out must not use up the other.
        QVERIFY(pending.add("a") != pending.add("a"));
    }

    // Only the part after the last slash counts, so "/x/../.." comes down to ".." and is refused,
    // as are a single dot and a path that ends in a slash.
    void resourceName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::newRow("flat") << "/index.html" << "index.html";
        QTest::newRow("directories ignored") << "/a/b/editor.js" << "editor.js";
        QTest::newRow("escaped slash decoded first") << "/x/../.." << "";
        QTest::newRow("dot") << "/." << "";
        QTest::newRow("empty") << "/dir/" << "";
    }
    void resourceName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(EditorAssets::resourceName(path).value_or(QString()), name);
    }

    // The last extension decides, in any letter case: "a.js.map" is a map and so JSON, not a
    // script. An extension that is not listed, such as "htm", gives the general binary type.
    void mimeType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("html") << "index.html" << QByteArray("text/html");
        QTest::newRow("capitals") << "EDITOR.JS" << QByteArray("text/javascript");
        QTest::newRow("mjs") << "a.mjs" << QByteArray("text/javascript");
        QTest::newRow("map") << "a.js.map" << QByteArray("application/json");
        QTest::newRow("woff2") << "f.woff2" << QByteArray("font/woff2");
        QTest::newRow("jpeg") << "p.jpeg" << QByteArray("image/jpeg");
        QTest::newRow("wasm") << "m.wasm" << QByteArray("application/wasm");
        QTest::newRow("htm not listed") << "old.htm" << QByteArray("application/octet-stream");
        QTest::newRow("no extension") << "README" << QByteArray("application/octet-stream");
    }
    void mimeType()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, type);
        QCOMPARE(EditorAssets::mimeType(file), type);
    }
};

BOARDLYN_TEST(EditorFilesTest)
#include "EditorFilesTest.moc"

/*
 * Compares multipart form bodies byte for byte with written-out expectations, under a fixed
 * boundary so that the result is predictable. One builder serves two sources, a file held in
 * memory and a file read from disk while sending, and both must give the same bytes and the same
 * size. The other tests cover file names that clean down to nothing, a missing file, the form of
 * new boundaries and the content type derived from a name.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "net/Multipart.h"
#include "platform/UserError.h"

#include <QIODevice>

using Fields = QList<QPair<QString, QString>>;
using OptFile = std::optional<MultipartFile>;
// Lets an optional file be stored in a test table column, which needs a type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(OptFile)

class MultipartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void golden_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<OptFile>("file");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray b = "pelmar-B";
        // Without parts, only the closing delimiter remains.
        QTest::newRow("nothing") << Fields{} << OptFile{} << QByteArray("--pelmar-B--\r\n");
        // A field's value goes out untouched, quotes and line ends included. The two line ends
        // after it are its own and the one that closes the part.
        QTest::newRow("one field, no file")
            << Fields{{"country", "NG & \"ZA\"\r\n"}} << OptFile{}
            << QByteArray("--pelmar-B\r\nContent-Disposition: form-data; name=\"country\"\r\n\r\nNG & \"ZA\"\r\n\r\n"
                          "--pelmar-B--\r\n");
        // An empty file still gets its part. After its content type come three line ends: one ends
        // the header, one is the blank line and one closes the empty content.
        QTest::newRow("empty file, no fields")
            << Fields{} << OptFile(MultipartFile{QByteArray(), "empty.txt", "text/plain"})
            << QByteArray("--pelmar-B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"empty.txt\"\r\n"
                          "Content-Type: text/plain\r\n\r\n\r\n--pelmar-B--\r\n");
        // Quotes, line ends and tabs are dropped from the name, so the text after the line break
        // stays inside filename="..." and cannot become a header of its own. Fields come before
        // the file.
        QTest::newRow("quoted and CR/LF name")
            << Fields{{"item_id", "i1"}}
            << OptFile(MultipartFile{"x", "a\"b\r\nContent-Type: text/html\t.pdf", "application/pdf"})
            << QByteArray("--pelmar-B\r\nContent-Disposition: form-data; name=\"item_id\"\r\n\r\ni1\r\n"
                          "--pelmar-B\r\nContent-Disposition: form-data; name=\"file\"; "
                          "filename=\"abContent-Type: text/html.pdf\"\r\nContent-Type: application/pdf\r\n\r\nx\r\n"
                          "--pelmar-B--\r\n");
        QTest::newRow("backslash before the closing quote")
            << Fields{} << OptFile(MultipartFile{"y", "a\\\"\\.pdf\\", "application/pdf"})
            << QByteArray("--pelmar-B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.pdf\"\r\n"
                          "Content-Type: application/pdf\r\n\r\ny\r\n--pelmar-B--\r\n");
        // Names and values go out as plain UTF-8, with no percent or other encoding.
        QTest::newRow("non-ASCII name and value")
            << Fields{{"name", "Protokoll Größe"}} << OptFile(MultipartFile{"\x00\xff", "Résumé – 会议.docx", "x/y"})
            << (QByteArray("--pelmar-B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n")
                + QString("Protokoll Größe").toUtf8()
                + "\r\n--pelmar-B\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
                + QString("Résumé – 会议.docx").toUtf8() + "\"\r\nContent-Type: x/y\r\n\r\n" + QByteArray("\x00\xff", 2)
                + "\r\n--pelmar-B--\r\n");
        Q_UNUSED(b);
    }
    void golden()
    {
        QFETCH(Fields, fields);
        QFETCH(OptFile, file);
        QFETCH(QByteArray, expected);
        // A QByteArray made from a literal without a length stops at the first zero byte, so this
        // row's file arrives empty. The two bytes are set here with their length, to prove that
        // binary content passes through.
        if (QTest::currentDataTag() == QByteArray("non-ASCII name and value"))
            file->bytes = QByteArray("\x00\xff", 2);
        const MultipartBody body = Multipart::build(fields, file, "pelmar-B");
        QCOMPARE(body.bytes(), expected);
        QCOMPARE(body.contentType(), QByteArray("multipart/form-data; boundary=pelmar-B"));
        QCOMPARE(body.size(), qint64(expected.size()));

        // The same part streamed from a file on disk: the same bytes, read in small pieces.
        if (file) {
            // The directory is removed when this object is destroyed. It is declared before the
            // device and so outlives it, which keeps the file in place while it is read.
            QTemporaryDir dir;
            MultipartFile onDisk = Multipart::filePartFromDisk(writeFile(dir, QStringLiteral("part"), file->bytes));
            // The file on disk is called "part", so the row's name and type are put back before
            // building; otherwise the headers would differ.
            onDisk.fileName = file->fileName;
            onDisk.contentType = file->contentType;
            const MultipartBody streamed = Multipart::build(fields, onDisk, "pelmar-B");
            QVERIFY(streamed.fileBytes.isEmpty()); // nothing of the file held in memory
            QCOMPARE(streamed.size(), qint64(expected.size()));
            const std::unique_ptr<QIODevice> device = streamed.open();
            QByteArray read;
            // Seven bytes is shorter than the headers, so reads end in the middle of them and can
            // run across the joins between headers, file and closing delimiter.
            while (!device->atEnd())
                read += device->read(7);
            QCOMPARE(read, expected);
            QVERIFY(device->seek(0)); // a resend reads it again from the start
            QCOMPARE(device->readAll(), expected);
        }
    }

    void emptyNameGetsAFallback_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("sentAs");
        // The fallback takes its extension from the content type: PDF gives "file.pdf" and plain
        // text "file.txt", while a general or unknown type gives just "file".
        QTest::newRow("only quotes") << "\"\"" << "application/pdf" << QByteArray("file.pdf");
        QTest::newRow("only backslashes and line ends") << "\\\r\n" << "application/octet-stream"
                                                        << QByteArray("file");
        QTest::newRow("no name at all") << "" << "text/plain" << QByteArray("file.txt");
        QTest::newRow("unknown type") << "\t" << "x/unknown" << QByteArray("file");
        // One remaining character is enough to keep the name, and no extension is added to it even
        // though the type is known.
        QTest::newRow("something left") << "\"a\"" << "application/pdf" << QByteArray("a");
    }
    // A name with nothing left after cleaning never goes out as filename="", which parsers read as no file chosen.
    void emptyNameGetsAFallback()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, contentType);
        QFETCH(QByteArray, sentAs);
        const MultipartBody body = Multipart::build({}, MultipartFile{"x", fileName, contentType}, "pelmar-B");
        QVERIFY2(body.bytes().contains("; filename=\"" + sentAs + "\"\r\n"), body.bytes().constData());
    }

    void missingFileFailsBeforeSending()
    {
        QTemporaryDir dir;
        // The error comes when the part is made from the path, before there is a body to send.
        QVERIFY_THROWS_EXCEPTION(FileReadError, Multipart::filePartFromDisk(dir.filePath(QStringLiteral("gone.pdf"))));
    }

    void boundariesAreFresh()
    {
        const QByteArray a = Multipart::newBoundary();
        const QByteArray b = Multipart::newBoundary();
        QVERIFY(a != b);
        // The prefix "pelmar-" has 7 characters and the identifier 36, of which 32 are hex digits
        // and 4 are hyphens: 43 in all.
        QCOMPARE(a.size(), 43);
        QVERIFY(QRegularExpression("^pelmar-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromLatin1(a))
                    .hasMatch());
    }

    void filePartTakesTheMimeTypeFromTheName()
    {
        // The directory is cut from the path, and the type follows from the extension alone: the
        // content is "x" in each case, and README, which has no extension, gets the general binary
        // type.
        QCOMPARE(Multipart::filePart("x", "/tmp/dir/Board pack.pdf").contentType, QStringLiteral("application/pdf"));
        QCOMPARE(Multipart::filePart("x", "/tmp/dir/Board pack.pdf").fileName, QStringLiteral("Board pack.pdf"));
        QCOMPARE(Multipart::filePart("x", "/tmp/README").contentType, QStringLiteral("application/octet-stream"));
    }
};
BOARDLYN_TEST(MultipartTest)
#include "MultipartTest.moc"

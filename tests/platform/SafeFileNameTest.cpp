/*
 * Checks how titles of any kind turn into file names. One table of awkward titles serves two
 * tests. The first passes each title to safeFileName and compares the result exactly; the second
 * passes it through three other naming functions and checks only the properties that every result
 * must have. A new row therefore runs in both, and its expected name counts only in the first.
 */
#include "TestRegistry.h"

#include "board/packs/BoardPackTexts.h"
#include "meeting/MeetingModel.h"
#include "net/DocumentRender.h"
#include "platform/SafeFileName.h"

#include <QFileInfo>
#include <QTest>

namespace {
// Titles come from the service and from other people.
void hostileTitles()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    // NUL, escape, delete and a line feed stand between the letters. All four are dropped without
    // a replacement, which leaves abcde.
    const QString controls = QStringLiteral("a%1b%2c%3d\ne").arg(QChar(0)).arg(QChar(0x1b)).arg(QChar(0x7f));
    QTest::newRow("plain") << "Board meeting" << "Board meeting.pdf";
    QTest::newRow("hidden") << ".hidden" << "hidden.pdf";
    // Only dots at the start are removed; the second pair follows a dash and stays.
    QTest::newRow("dots and dashes") << "..-..-etc-passwd" << "-..-etc-passwd.pdf";
    // Taking out the slashes gives ....etcpasswd, so leading dots have to go after the separators:
    // stripped first, they would leave the second pair at the front.
    QTest::newRow("a path") << "../../etc/passwd" << "etcpasswd.pdf";
    QTest::newRow("a Windows path") << "C:\\Users\\x" << "CUsersx.pdf";
    QTest::newRow("blanks and dots first") << " . .profile " << "profile.pdf";
    QTest::newRow("control characters") << controls << "abcde.pdf";
    QTest::newRow("blanks only") << " \t " << "Download.pdf";
    QTest::newRow("wide blanks only") << "\u3000\u00a0" << "Download.pdf";
    QTest::newRow("dots only") << "..." << "Download.pdf";
    QTest::newRow("refused characters only") << "/:*?" << "Download.pdf";
    QTest::newRow("long") << QString(300, QLatin1Char('a')) << QString(120, QLatin1Char('a')) + ".pdf";
    // At most 255 bytes with the extension, cut at whole characters.
    QTest::newRow("long emoji") << QStringLiteral("\U0001F600").repeated(100)
                                << QStringLiteral("\U0001F600").repeated(62) + ".pdf";
    // Each pair takes 3 bytes in UTF-8: 83 pairs and .pdf make 253, while 84 would make 256. They
    // are also 166 code points, so the cap of 120 in the "long" row counts an accented letter as
    // one.
    QTest::newRow("long accents") << QStringLiteral("e\u0301").repeated(100)
                                  << QStringLiteral("e\u0301").repeated(83) + ".pdf";
}
} // namespace

class SafeFileNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesFromHostileTitles_data() { hostileTitles(); }
    void namesFromHostileTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(safeFileName(title, QStringLiteral("pdf"), QStringLiteral("Download")), name);
    }

    // Every download the program saves is named through it: never hidden, never a path, no control characters,
    // something visible before the extension, and short enough for the file system.
    void everySavedDownloadIsSafe_data() { hostileTitles(); }
    void everySavedDownloadIsSafe()
    {
        QFETCH(QString, title);
        const QStringList names{MeetingModel::exportFileName(title, QStringLiteral("pdf")),
                                DocumentRender::fileNameFor(title, QStringLiteral("docx")),
                                boardpack::boardBookFileName(title)};
        for (const QString& name : names) {
            QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
            QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), qPrintable(name));
            QVERIFY2(std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }),
                     qPrintable(name));
            // A bare .pdf has an empty base name, and trimming also catches a name of blanks
            // before the extension.
            QVERIFY2(!QFileInfo(name).completeBaseName().trimmed().isEmpty(), qPrintable(name));
            // The limit is in encoded bytes; counting QChars would let long non-Latin names
            // through.
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        }
    }
};
BOARDLYN_TEST(SafeFileNameTest)
#include "SafeFileNameTest.moc"

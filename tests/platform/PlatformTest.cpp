/*
 * Checks the small platform services one by one: which links may be opened, which API address may
 * replace the default, how files are typed by name or contents, and how preferences, folders,
 * events and initials behave. Cases with many inputs are tables, where a _data function fills the
 * rows and the function of the same name runs once for each row. The tests share no state; those
 * that need a disk work in a temporary folder of their own.
 */
#include "RecordingUrlOpener.h"
#include "TestRegistry.h"
#include "net/ServiceAddresses.h"
#include "platform/AppEvents.h"
#include "platform/AppPaths.h"
#include "platform/Graphemes.h"
#include "platform/MimeTypes.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void urlOpenerOpensOnlyWebAndMailLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://boardlyn.com/privacy" << true;
        QTest::newRow("http") << "http://example.org/a?b=c" << true;
        // QUrl lower-cases the scheme when it parses, so this row must pass just like the plain
        // https one.
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom scheme") << "boardlyn://minutes/abc" << false;
        QTest::newRow("mailto") << "mailto:a@b.c" << true;
        QTest::newRow("mailto message") << "mailto:?subject=Board%20minutes&body=Line%201%0ALine%202" << true;
        // Header keys count in either case: BCC is accepted along with cc.
        QTest::newRow("mailto recipients") << "mailto:a@b.c?cc=d@e.f&BCC=g@h.i" << true;
        QTest::newRow("mailto attachment") << "mailto:a@b.c?subject=x&attach=/home/me/.ssh/id_rsa" << false;
        // %61 is the letter a, so the key reads "attach" once decoded. A check on the raw text
        // would miss it and let the file be attached.
        QTest::newRow("mailto attachment, encoded key") << "mailto:?%61ttach=/etc/passwd" << false;
        QTest::newRow("mailto with a host") << "mailto://evil.example/x" << false;
        QTest::newRow("tel") << "tel:+442079460321" << true;
        QTest::newRow("tel with words") << "tel:+44;ext=1" << false;
        QTest::newRow("tel with a query") << "tel:123456?call=now" << false;
        QTest::newRow("tel with a host") << "tel://evil.example/1234" << false;
        // The third slash starts the path, which leaves the host empty; an https link needs a host
        // to be opened.
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "/privacy" << false;
    }
    void urlOpenerOpensOnlyWebAndMailLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        RecordingUrlOpener opener;
        QCOMPARE(opener.open(QUrl(url)), opened);
        // The return value alone could disagree with what happened, so the recorder must also hold
        // exactly one link for an accepted row and none for a refused one.
        QCOMPARE(opener.opened.size(), opened ? 1 : 0);
    }

    void apiOverride_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https anywhere") << "https://api.example.org" << true;
        QTest::newRow("http loopback v4") << "http://127.0.0.1:8123" << true;
        QTest::newRow("http loopback range") << "http://127.0.0.2:80" << true;
        QTest::newRow("http localhost") << "http://localhost:9000" << true;
        QTest::newRow("http loopback v6") << "http://[::1]:9000" << true;
        QTest::newRow("http remote") << "http://api.example.org" << false;
        QTest::newRow("http lan") << "http://192.168.1.10:8000" << false;
        // The text begins like a loopback address but is an ordinary host name, so the host must
        // be judged as a whole and not by its prefix.
        QTest::newRow("http lookalike host") << "http://127.0.0.1.evil.example" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
        QTest::newRow("not a url") << "nonsense" << false;
        QTest::newRow("user info") << "https://user:pw@api.example.org" << false;
    }
    void apiOverride()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QUrl cleaned;
        // An empty string means the address was accepted and written to cleaned; otherwise the
        // text explains the refusal and has to quote the address as it was given.
        const QString error = ServiceAddresses::checkApiOverride(address, &cleaned);
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(cleaned.host().isEmpty(), false);
        else
            QVERIFY(error.contains(address));
    }

    void apiOverrideArgumentsWinOverEnvironment()
    {
        QProcessEnvironment env;
        // Plain http to a remote host, which the table above refuses. If the environment were read
        // in the first call below, that call would return an error.
        env.insert(QStringLiteral("BOARDLYN_API_URL"), QStringLiteral("http://api.example.org"));
        // The argument is checked first; the refused environment value is never looked at.
        QUrl base;
        QCOMPARE(ServiceAddresses::readApiBase({QStringLiteral("boardlyn"), QStringLiteral("--api-url"),
                                                QStringLiteral("http://127.0.0.1:1")},
                                               env, &base),
                 QString());
        QCOMPARE(base, QUrl(QStringLiteral("http://127.0.0.1:1")));
        // With no argument the environment value does count, and it is refused with an error
        // instead of being skipped in favour of the default.
        QVERIFY(!ServiceAddresses::readApiBase({QStringLiteral("boardlyn")}, env, &base).isEmpty());
        // A flag with no value after it is an error too, even with an empty environment; it does
        // not fall back to the default.
        QVERIFY(!ServiceAddresses::readApiBase({QStringLiteral("boardlyn"), QStringLiteral("--api-url")}, {}, &base)
                     .isEmpty());
        // Without an override the build's host is the base.
        QCOMPARE(ServiceAddresses::readApiBase({QStringLiteral("boardlyn")}, {}, &base), QString());
        QCOMPARE(base, defaultApiBaseURL());
    }

    void legalAddresses()
    {
        QCOMPARE(privacyURL().scheme(), QStringLiteral("https"));
        // Compared with the site's own address instead of a literal, so the test still holds when
        // the build uses another host.
        QCOMPARE(privacyURL().host(), webSiteURL().host());
        QCOMPARE(privacyURL().path(), QStringLiteral("/privacy"));
        QCOMPARE(termsURL().path(), QStringLiteral("/terms"));
        QCOMPARE(saAddendumPdfURL().path(), QStringLiteral("/legal/boardlyn-south-africa-addendum.pdf"));
        // Not even a lone slash is allowed here, since QUrl reports that as a path that isn't
        // empty.
        QVERIFY(webAppURL().path().isEmpty());
    }

    void mimeTypesByExtensionOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::newRow("pdf") << "report.pdf" << "application/pdf";
        QTest::newRow("upper-case") << "REPORT.PDF" << "application/pdf";
        QTest::newRow("docx") << "minutes.docx"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        QTest::newRow("png") << "logo.png" << "image/png";
        QTest::newRow("csv") << "clients.csv" << "text/csv";
        // No file is created for these rows, so the name is all there is to go by; names that tell
        // nothing get the general binary type.
        QTest::newRow("no extension") << "README" << "application/octet-stream";
        QTest::newRow("unknown extension") << "data.zzqq" << "application/octet-stream";
    }
    void mimeTypesByExtensionOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QCOMPARE(MimeTypes::forFileName(name), mime);
    }

    // Picked recordings: any audio or video type, decided by name and contents as the shared MIME database does.
    void audioAndVideoFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("media");
        // The length is given because the data contains zero bytes: without it QByteArray would
        // stop at the first one and keep 5 bytes instead of 20.
        const QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00", 20);
        QTest::newRow("opus") << "talk.opus" << QByteArray("x") << true;
        QTest::newRow("mkv") << "clip.mkv" << QByteArray("x") << true;
        QTest::newRow("m4a") << "memo.m4a" << QByteArray("x") << true;
        QTest::newRow("webm") << "call.webm" << QByteArray("x") << true;
        QTest::newRow("mov") << "agm.mov" << QByteArray("x") << true;
        QTest::newRow("flac") << "board.flac" << QByteArray("x") << true;
        QTest::newRow("upper-case extension") << "BOARD.MP3" << QByteArray("x") << true;
        // A known extension outweighs the contents: this text counts as media, and the wave data
        // named .txt in the last row does not. Contents decide in the rows whose name has no
        // extension.
        QTest::newRow("text named .mp3") << "notes.mp3" << QByteArray("Minutes of the board\n") << true;
        QTest::newRow("text") << "notes.txt" << QByteArray("Minutes of the board\n") << false;
        QTest::newRow("picture") << "logo.png" << QByteArray("\x89PNG\r\n\x1a\n") << false;
        QTest::newRow("wave without extension") << "recording" << wav << true;
        QTest::newRow("mp3 without extension") << "recording" << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) << true;
        QTest::newRow("text without extension") << "recording" << QByteArray("Minutes of the board\n") << false;
        QTest::newRow("wave named .txt") << "talk.txt" << wav << false;
    }
    void audioAndVideoFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, media);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk; a check made earlier could find an empty file and
        // misjudge the rows that depend on contents.
        file.close();
        QCOMPARE(MimeTypes::isAudioOrVideoFile(file.fileName()), media);
    }

    void pickerPatternsCoverAudioAndVideo()
    {
        const QStringList patterns = MimeTypes::audioAndVideoPatterns();
        // A minimum, not the full list: further patterns are fine. The pattern is passed as the
        // message so that a failure names the one concerned.
        for (const char* want : {"*.mp3", "*.m4a", "*.wav", "*.flac", "*.opus", "*.ogg", "*.aac", "*.aiff", "*.mp4",
                                 "*.mov", "*.mkv", "*.webm", "*.avi"})
            QVERIFY2(patterns.contains(QLatin1String(want)), want);
        for (const char* not_ : {"*.txt", "*.png", "*.pdf"})
            QVERIFY2(!patterns.contains(QLatin1String(not_)), not_);
        // A set drops repeats, so equal sizes mean that no pattern is listed twice.
        QCOMPARE(QSet<QString>(patterns.cbegin(), patterns.cend()).size(), patterns.size());
    }

    void preferencesPersist()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.ini"));
        {
            // The inner scope destroys this object before the second one opens the same path, so
            // what is read back has to come from the file. The removed key shows that a removal is
            // kept as well.
            SettingsPreferences prefs(path);
            prefs.setValue(QStringLiteral("bl_book"), QStringLiteral("owner-1"));
            prefs.setValue(QStringLiteral("bl_last_country"), QStringLiteral("ZA"));
            prefs.remove(QStringLiteral("bl_last_country"));
        }
        SettingsPreferences again(path);
        QCOMPARE(again.string(QStringLiteral("bl_book")), QStringLiteral("owner-1"));
        QVERIFY(!again.contains(QStringLiteral("bl_last_country")));
    }

    void appPathsFolders()
    {
        QTemporaryDir dir;
        AppPaths paths(dir.path());
        QCOMPARE(QFileInfo(paths.uploads()).fileName(), QStringLiteral("Uploads"));
        // The folder is nested below one that this test has not made, so missing parents have to
        // be created too. The checks that follow expect it to be readable by its owner but not by
        // the group or others.
        QVERIFY(AppPaths::ensureFolder(paths.transcriptionWorkflows() + QStringLiteral("/u1"), true));
        const auto perms = QFileInfo(paths.transcriptionWorkflows() + QStringLiteral("/u1")).permissions();
        QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
        QVERIFY(!perms.testFlag(QFileDevice::ReadOther));
        QVERIFY(!perms.testFlag(QFileDevice::ReadGroup));
    }

    void appEventsDeliverNamesAndInfo()
    {
        AppEvents events;
        QSignalSpy spy(&events, &AppEvents::posted);
        events.post(AppEventName::pelmarChanged, {{QStringLiteral("companyId"), QStringLiteral("c1")}});
        // No event loop runs between post() and this line, so the signal has to be emitted within
        // the call itself.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("pelmarChanged"));
        QCOMPARE(spy.at(0).at(1).toMap().value(QStringLiteral("companyId")).toString(), QStringLiteral("c1"));
    }
    void initialsTakeWholeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cuts");
        QTest::addColumn<bool>("lastWord");
        QTest::addColumn<bool>("keepCase");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "Ada Obi" << "" << false << false << "AO";
        QTest::newRow("one word") << "Tunde" << "" << false << false << "T";
        QTest::newRow("no word") << " \t " << "" << false << false << "";
        QTest::newRow("first two of three") << "Ngozi Ada Eze" << "" << false << false << "NA";
        // With lastWord set the second initial comes from the last word, giving NE; the row above,
        // with the same name, takes the first two words and gives NA.
        QTest::newRow("first and last") << "Ngozi Ada Eze" << "" << true << false << "NE";
        QTest::newRow("case as typed") << "ada obi" << "" << false << true << "ao";
        QTest::newRow("accented") << "\u00e9mile zola" << "" << false << false << "\u00c9Z";
        // The letter and its accent are two code points but one character: both are kept, and
        // upper-casing changes just the letter.
        QTest::newRow("combining mark") << "e\u0301mile zola" << "" << false << false << "E\u0301Z";
        QTest::newRow("combining mark as typed") << "e\u0301mile" << "" << false << true << "e\u0301";
        // Two emoji linked by a joiner take five UTF-16 units and are seen as one character, so
        // all five must come before the D.
        QTest::newRow("emoji sequence") << "\U0001F469\u200D\U0001F4BB Dev" << "" << false << false
                                        << "\U0001F469\u200D\U0001F4BBD";
        QTest::newRow("flag") << "\U0001F1F3\U0001F1EC Lagos" << "" << false << false << "\U0001F1F3\U0001F1ECL";
        QTest::newRow("beyond the basic plane") << "\U0001D400da Obi" << "" << false << false << "\U0001D400O";
        // The marks in cuts end a word just as a space does: the address falls into grace, mensah,
        // boardlyn and test, and the first two give GM.
        QTest::newRow("cut at an address's marks") << "grace.mensah@boardlyn.test" << "@." << false << false << "GM";
    }

    // The first character of a word is what a reader sees as one: never half an accent or half an emoji.
    void initialsTakeWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, cuts);
        QFETCH(bool, lastWord);
        QFETCH(bool, keepCase);
        QFETCH(QString, initials);
        QCOMPARE(Graphemes::initials(name, {cuts, lastWord, keepCase}), initials);
    }
};
BOARDLYN_TEST(PlatformTest)

#include "PlatformTest.moc"

#include "FakeClock.h"
#include "MemoryPreferences.h"
#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "platform/AppEvents.h"
#include "routes/Routes.h"
#include "transcription/BackgroundUploadCoordinator.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>

using standin::Reply;
using standin::TranscriptionFault;

namespace {

// The stand-in with small parts, a job client and an uploader, all on loopback.
struct UploadRig {
    // The client is built from net, and the uploader from prefs, clock and events. Both are
    // declared last so that they are destroyed before what they were built from.
    NetFixture net;
    MemoryPreferences prefs;
    FakeClock clock;
    AppEvents events;
    QTemporaryDir folder;
    std::unique_ptr<TranscriptionJobClient> client;
    std::unique_ptr<BackgroundUploadCoordinator> uploader;

    explicit UploadRig(qint64 partSize = 1000)
    {
        standin::installTranscriptionRoutes(net.server);
        // The part size has to be set before a ticket is requested, as it decides how many
        // addresses the ticket lists: 7700 bytes by 1000 make 8.
        standin::transcriptionSettings(net.server).partSize = partSize;
        client = std::make_unique<TranscriptionJobClient>(net.network, net.server.baseUrl(), net.tokens,
                                                          net.refresher);
        uploader = std::make_unique<BackgroundUploadCoordinator>(prefs, clock, events);
    }

    // The file is closed on return, so its size can be read from disk straight away. Calling this
    // twice with one name overwrites the first recording.
    NativeAudioFile recording(qint64 size, const QString& name = QStringLiteral("rec.m4a"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        file.write(bytes);
        return {path, name};
    }

    // The size is read from disk, so the file must still exist here. A test that needs it missing
    // removes it after taking the ticket.
    TranscriptionUploadTicket ticketFor(const NativeAudioFile& file)
    {
        return await(client->presignMultipart(file.name, QFileInfo(file.url).size()));
    }
};

// A file that cannot be opened gives an empty array, which then fails the comparison with the
// uploaded bytes.
QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class PartUploadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plans_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("partSize");
        QTest::addColumn<QList<qint64>>("ticketNumbers");
        QTest::addColumn<QList<qint64>>("lengths"); // empty: refused
        QTest::addColumn<QString>("error");
        // The ticket lists its parts out of order on purpose. The plan must still run 1, 2, 3, at
        // offsets 0, 4 and 8.
        QTest::newRow("10 bytes by 4") << qint64(10) << qint64(4) << QList<qint64>{3, 1, 2} << QList<qint64>{4, 4, 2}
                                       << QString();
        QTest::newRow("exactly one part") << qint64(4) << qint64(4) << QList<qint64>{1} << QList<qint64>{4} << QString();
        QTest::newRow("one byte over") << qint64(5) << qint64(4) << QList<qint64>{1, 2} << QList<qint64>{4, 1}
                                       << QString();
        // Five bytes by 4 need two parts, so a third address means that ticket and file do not
        // belong together.
        QTest::newRow("ticket lists more") << qint64(5) << qint64(4) << QList<qint64>{1, 2, 3} << QList<qint64>{}
                                           << "Multipart plan mismatch.";
        // Ten bytes by 4 need three parts and three are listed, so the count alone looks right;
        // only the lookup of number 2 reveals the gap.
        QTest::newRow("number 2 missing") << qint64(10) << qint64(4) << QList<qint64>{1, 3, 4} << QList<qint64>{}
                                          << "Missing URL for upload part 2.";
    }
    void plans()
    {
        QFETCH(qint64, fileSize);
        QFETCH(qint64, partSize);
        QFETCH(QList<qint64>, ticketNumbers);
        QFETCH(QList<qint64>, lengths);
        QFETCH(QString, error);
        QList<TranscriptionUploadPart> parts;
        // Each address carries its part number, so the check below can tell whether the plan
        // paired addresses by number or merely by position.
        for (qint64 n : ticketNumbers)
            parts.append({n, QUrl(QStringLiteral("https://h/%1").arg(n))});
        // Both outcomes are checked in both directions: a plan returned for a refused row fails on
        // the non-empty error, and an exception in a good row fails against the empty one.
        try {
            const auto plan = BackgroundUploadCoordinator::planUploadParts(fileSize, partSize, parts);
            QVERIFY(error.isEmpty());
            QCOMPARE(plan.size(), lengths.size());
            // The running sum requires every part to start where the one before it ended, without
            // a gap or an overlap.
            qint64 offset = 0;
            for (qsizetype i = 0; i < plan.size(); ++i) {
                QCOMPARE(plan.at(i).partNumber, i + 1);
                QCOMPARE(plan.at(i).offset, offset);
                QCOMPARE(plan.at(i).length, lengths.at(i));
                QCOMPARE(plan.at(i).url, QUrl(QStringLiteral("https://h/%1").arg(i + 1)));
                offset += lengths.at(i);
            }
        } catch (const UploadError& e) {
            QCOMPARE(e.text(), error);
        }
    }

    // Eight parts, the first two slow: the others finish first, at most four are ever in flight, and the ETags come
    // back in part order; the service assembles exactly the file.
    void partsRunInParallelAndComeBackInOrder()
    {
        UploadRig rig;
        // Seven full parts of 1000 bytes and a last one of 700.
        const NativeAudioFile file = rig.recording(7700);
        const TranscriptionUploadTicket ticket = rig.ticketFor(file);
        QCOMPARE(ticket.parts.size(), 8);
        // Only the first two PUTs to arrive are held back, for 250 ms each, so later parts
        // overtake them.
        standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*", {TranscriptionFault::Kind::Slow, 0, 250},
                                          2);
        // Counted at the server, from a PUT's arrival to its reply. Other requests are filtered
        // out because the later completion call goes through the same server.
        int inFlight = 0;
        int peak = 0;
        connect(&rig.net.server, &standin::StandIn::requestReceived, this, [&](const standin::Request& r) {
            if (r.method == "PUT")
                peak = qMax(peak, ++inFlight);
        });
        connect(&rig.net.server, &standin::StandIn::replySent, this, [&](const standin::Request& r, int) {
            if (r.method == "PUT")
                --inFlight;
        });
        QList<qint64> finishedOrder;
        connect(rig.uploader.get(), &BackgroundUploadCoordinator::partFinished, this,
                [&](const QString&, qint64 number) { finishedOrder.append(number); });
        QSignalSpy notices(&rig.events, &AppEvents::posted);

        const QList<TranscriptionUploadedPart> parts = await(rig.uploader->upload(file, ticket));

        QCOMPARE(parts.size(), 8);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QCOMPARE(parts.at(i).partNumber, i + 1);
            QVERIFY(parts.at(i).etag.startsWith(QLatin1Char('"')));
        }
        // Part 1 must finish after part 3; otherwise the order of the returned list would prove
        // nothing about sorting.
        QVERIFY2(finishedOrder.indexOf(1) > finishedOrder.indexOf(3), "part 1 was meant to finish late");
        QVERIFY(peak <= 4);
        // The upper bound alone would also hold for parts sent one by one, so this asks for real
        // overlap.
        QVERIFY(peak >= 2);
        QCOMPARE(rig.uploader->uploadState(ticket.jobID), TranscriptionUploadState::succeeded());
        // The service joins the parts only on this call, so it comes before the comparison with
        // the file.
        await(rig.client->completeMultipart(ticket.jobID, ticket.uploadID, parts));
        QCOMPARE(standin::transcriptionUpload(rig.net.server, ticket.jobID), contents(file.url));
        // The notice may arrive through the event loop after the upload's result, so the test
        // waits for it instead of reading the count once.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), AppEventName::backgroundTranscriptionUploadCompleted);
        const QVariantMap info = notices.at(0).at(1).toMap();
        QCOMPARE(info.value("taskDescription").toString(), "production-transcription:" + ticket.jobID);
        QCOMPARE(info.value("succeeded").toBool(), true);
        // Every part went out without the session's token.
        for (const auto& put : rig.net.server.requests("PUT", "/_parts/*/*")) {
            QVERIFY(!put.hasHeader("Authorization"));
            QCOMPARE(put.header("Content-Type"), QByteArray("application/octet-stream"));
        }
    }

    // Storage answers a part however HTTP/1.1 allows on a connection it keeps open: with a chunked body, or a 204
    // with no length at all. Each answer is read at its end, the connection serves the next parts, and the upload
    // completes well inside the idle limit.
    void partAnswersInAnyFramingOnKeptConnections_data()
    {
        QTest::addColumn<int>("framing");
        QTest::newRow("chunked 200") << int(Reply::Framing::Chunked);
        QTest::newRow("204 without a length") << int(Reply::Framing::None);
    }
    void partAnswersInAnyFramingOnKeptConnections()
    {
        QFETCH(int, framing);
        UploadRig rig;
        // The idle limit of 30 seconds is longer than the 10 seconds await() allows below. An
        // answer whose end was missed would sit until that limit and fail the test, not slip
        // through late.
        rig.uploader = std::make_unique<BackgroundUploadCoordinator>(
            rig.prefs, rig.clock, rig.events, BackgroundUploadCoordinator::Limits{std::chrono::seconds(30), std::chrono::hours(1), 4});
        // Eleven full parts and one of 500 bytes.
        const NativeAudioFile file = rig.recording(11500);
        const TranscriptionUploadTicket ticket = rig.ticketFor(file);
        QCOMPARE(ticket.parts.size(), 12);
        // One scripted reply for each of the twelve parts, so none falls back to the normal
        // framing.
        standin::scriptTranscriptionFraming(rig.net.server, "PUT", "/_parts/*/*", Reply::Framing(framing), 12);
        // A set, so the comparison below also fails if even one part was answered with another
        // status.
        QSet<QByteArray> statuses;
        connect(&rig.net.server, &standin::StandIn::replySent, this, [&](const standin::Request& r, int status) {
            if (r.method == "PUT")
                statuses.insert(QByteArray::number(status));
        });
        QElapsedTimer clock;
        clock.start();
        const QList<TranscriptionUploadedPart> parts = await(rig.uploader->upload(file, ticket), 10000);
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(parts.size(), 12);
        QCOMPARE(statuses, (QSet<QByteArray>{framing == int(Reply::Framing::None) ? "204" : "200"}));
        QCOMPARE(rig.net.server.count("PUT", "/_parts/*/*"), 12); // each part once: no answer was misread
        await(rig.client->completeMultipart(ticket.jobID, ticket.uploadID, parts));
        QCOMPARE(standin::transcriptionUpload(rig.net.server, ticket.jobID), contents(file.url));
    }

    // The first failing part fails the upload: record failed, a failure notice, the reason in the user's words.
    void failures_data()
    {
        QTest::addColumn<int>("fault"); // 0 server error, 1 dropped answer, 2 no ETag, 3 missing file, 4 redirect, 5 silence
        QTest::addColumn<QString>("message");
        QTest::newRow("part answered 503") << 0 << "The audio upload failed (HTTP 503). Please try again.";
        QTest::newRow("redirected, not followed") << 4 << "The audio upload failed (HTTP 307). Please try again.";
        QTest::newRow("no answer within the idle limit") << 5 << "The audio upload failed. Please try again.";
        QTest::newRow("part answer lost") << 1 << "The audio upload failed. Please try again.";
        QTest::newRow("no ETag") << 2 << "The audio upload finished without an ETag. Please try again.";
        QTest::newRow("file missing") << 3
                                      << "The audio file is missing, empty, or cannot be read. Please select it again.";
    }
    void failures()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        UploadRig rig;
        // Four parts: three of 1000 bytes and one of 500. A lost answer is resent once per part,
        // so the lost case scripts 4 times 2, or 8, faults to leave no attempt that succeeds.
        NativeAudioFile file = rig.recording(3500);
        // Taken while the file still exists, since the ticket needs its size; the missing-file
        // case removes it only afterwards.
        const TranscriptionUploadTicket ticket = rig.ticketFor(file);
        // One failing part is enough here: a single 503 is scripted and the other parts are
        // answered normally.
        if (fault == 0)
            standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*",
                                              {TranscriptionFault::Kind::ServerError, 503, 0});
        else if (fault == 1)
            standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*", {}, 8); // the transport resends an idempotent PUT once
        else if (fault == 2)
            rig.net.server.script("PUT", "/_parts/*/*", Reply::empty(200));
        else if (fault == 4)
            rig.net.server.script("PUT", "/_parts/*/*",
                                  Reply::empty(307).withHeader("Location", rig.net.server.presignedPutUrl("elsewhere").toEncoded()));
        else if (fault == 5) {
            // The idle limit drops to 200 ms while all four answers are held for a minute, so the
            // limit is what ends the upload. The uploader must be replaced before upload() is
            // called on it.
            rig.uploader = std::make_unique<BackgroundUploadCoordinator>(
                rig.prefs, rig.clock, rig.events,
                BackgroundUploadCoordinator::Limits{std::chrono::milliseconds(200), std::chrono::hours(1), 4});
            standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*",
                                              {TranscriptionFault::Kind::Slow, 0, 60000}, 4);
        } else
            QFile::remove(file.url);
        QSignalSpy notices(&rig.events, &AppEvents::posted);
        const UploadError error = awaitError<UploadError>(rig.uploader->upload(file, ticket));
        QCOMPARE(error.text(), message);
        // The same text reaches the caller's error and the stored state, so a later look at the
        // state shows the same reason.
        QCOMPARE(rig.uploader->uploadState(ticket.jobID), TranscriptionUploadState::failed(message));
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.at(0).at(1).toMap().value("succeeded").toBool(), false);
        // The unreadable file is noticed before any part goes out.
        if (fault == 3)
            QCOMPARE(rig.net.server.count("PUT", "/_parts/*/*"), 0);
        // The redirect points to an address on this same server, so following it would leave a
        // request to be found here.
        if (fault == 4)
            QVERIFY(rig.net.server.requests("PUT", "/_presigned/**").isEmpty());
    }

    // Cancelling while parts are in flight stops them all; the record reads missing and nothing is announced.
    void cancelStopsPartsInFlight()
    {
        UploadRig rig;
        const NativeAudioFile file = rig.recording(6000);
        const TranscriptionUploadTicket ticket = rig.ticketFor(file);
        // All six parts would be held for 3 seconds, longer than the 2 seconds the await below
        // allows, so the upload can only end in time by being cancelled.
        standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*", {TranscriptionFault::Kind::Slow, 0, 3000},
                                          6);
        QSignalSpy notices(&rig.events, &AppEvents::posted);
        // Runs for each PUT that arrives, so cancel() may be called again for a job it has already
        // cancelled.
        connect(&rig.net.server, &standin::StandIn::requestReceived, this, [&](const standin::Request& r) {
            if (r.method == "PUT")
                rig.uploader->cancel(ticket.jobID);
        });
        awaitError<UploadCancelled>(rig.uploader->upload(file, ticket), 2000);
        QCOMPARE(rig.uploader->uploadState(ticket.jobID), TranscriptionUploadState::missing());
        // Lets events already queued be delivered first; a notice still waiting in the queue would
        // otherwise escape the count of zero.
        QVERIFY(postedEventsHandled());
        QCOMPARE(notices.size(), 0);
        // Of six parts at most four can have been sent, so those still waiting were never started.
        QVERIFY(rig.net.server.count("PUT", "/_parts/*/*") <= 4);
    }

    // A second upload of a job supersedes the first: the first ends cancelled, the second's record is its own.
    void aNewerUploadOfTheJobWins()
    {
        UploadRig rig;
        const NativeAudioFile file = rig.recording(2500);
        const TranscriptionUploadTicket ticket = rig.ticketFor(file);
        // Three parts, each held for 400 ms, keep the first upload in flight long enough for the
        // second to overtake it.
        standin::scriptTranscriptionFault(rig.net.server, "PUT", "/_parts/*/*", {TranscriptionFault::Kind::Slow, 0, 400},
                                          3);
        auto first = rig.uploader->upload(file, ticket);
        // Waits for a PUT at the server, so the first upload is really under way and not just
        // queued when the second begins.
        QTRY_VERIFY(rig.net.server.count("PUT", "/_parts/*/*") >= 1);
        const auto parts = await(rig.uploader->upload(file, ticket));
        QCOMPARE(parts.size(), 3);
        // The first upload's outcome is read only now, after the second has finished.
        awaitError<UploadCancelled>(std::move(first));
        // A cancelled upload leaves its state as missing. Reading succeeded here shows that the
        // end of the first did not wipe the record of the second.
        QCOMPARE(rig.uploader->uploadState(ticket.jobID), TranscriptionUploadState::succeeded());
    }
};
BOARDLYN_TEST(PartUploadTest)
#include "PartUploadTest.moc"

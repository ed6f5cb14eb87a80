#include "NetFixture.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "meeting/TranscriptAnalyzer.h"
#include "transcription/TranscriptionJobAPI.h"

#include <QJsonArray>
#include <QJsonObject>

using standin::Reply;

class TranscriptAnalyzerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asksTheServiceAndShowsItsRefusal()
    {
        NetFixture f;
        standin::installTranscriptionRoutes(f.server);
        TranscriptionJobClient jobs(f.network, f.server.baseUrl(), f.tokens, f.refresher);
        TranscriptAnalyzer analyzer(jobs);
        NativeTranscriptSegment line;
        line.speaker = QStringLiteral("Ann");
        line.timestamp = QStringLiteral("00:05");
        line.text = QStringLiteral("We agreed to circulate the minutes.");

        const MeetingAnalyzer::Analysis answer = await(analyzer.analyze(QStringLiteral("Board"), {line}));
        QCOMPARE(answer.summary, std::optional<QString>(QStringLiteral("Summary of Board")));
        QCOMPARE(answer.actionItems.size(), 1);
        QCOMPARE(answer.actionItems.first().text, QStringLiteral("Circulate the minutes"));
        // A reference to the server's latest request, so it is read in full before the second call
        // is made.
        const standin::Request& sent = f.server.last();
        QCOMPARE(sent.target, QByteArray("/analyze"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer tok-1"));
        const QJsonObject body = sent.json().toObject();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Board"));
        QCOMPARE(body.value("segments").toArray().first().toObject().value("text").toString(), line.text);

        // A scripted reply takes the place of the installed route's answer for the next matching
        // request, so it must be set before analyze is called.
        f.server.script("POST", "/analyze", Reply::detail(503, QStringLiteral("Analysis is busy, try again soon.")));
        const auto refused = awaitError<TranscriptionAPIError>(analyzer.analyze(QStringLiteral("Board"), {line}));
        QCOMPARE(refused.text(), QStringLiteral("Analysis is busy, try again soon."));
    }
};
BOARDLYN_TEST(TranscriptAnalyzerTest)
#include "TranscriptAnalyzerTest.moc"

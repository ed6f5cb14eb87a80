#include "CaptureRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "library/HistoryLabels.h"
#include "platform/AppEvents.h"
#include "platform/Detached.h"

// The room capture against a service that hears the room (the demo's scripted lines), through the real poll loop.
class ScriptedCaptureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lines reach the capture while it records; a stop ends in the meeting the service saved, which the library has.
    void linesWhileRecordingThenTheSavedMeeting()
    {
        using Kind = LiveCapturePhase::Kind;
        CaptureRig rig;
        standin::installLibraryRoutes(rig.server);
        const auto said = [](const char* speaker, const char* text) {
            return QJsonObject{{QStringLiteral("speaker"), QString::fromUtf8(speaker)}, {QStringLiteral("text"), QString::fromUtf8(text)}};
        };
        standin::setCaptureScript(rig.server, standin::CaptureScript{QJsonArray{said("Ama", "Let us begin."),
                                                                                said("Kofi", "The accounts are in the pack."),
                                                                                said("Ama", "Agreed.")},
                                                                     20, 0, 10});
        detached(rig.capture.get(), rig.capture->start(QStringLiteral("Board")), "test start");
        QTRY_COMPARE(rig.kind(), Kind::Recording);
        const QString session = rig.session();
        QTRY_VERIFY(rig.capture->segments().size() >= 2);
        QCOMPARE(rig.kind(), Kind::Recording);
        QCOMPARE(rig.capture->segments().first(), (LiveCaptureSegment{QStringLiteral("Ama"), QStringLiteral("Let us begin.")}));

        await(rig.capture->stop());
        QTRY_COMPARE(rig.kind(), Kind::Done);
        QCOMPARE(rig.capture->phase().transcriptId, std::optional<QString>(QStringLiteral("tr-") + session));
        QCOMPARE(rig.posted, QStringList{AppEventName::transcriptHistoryDidChange});
        const QJsonObject saved = standin::history(rig.server).first().toObject();
        QCOMPARE(saved.value(QStringLiteral("id")).toString(), QStringLiteral("tr-") + session);
        QCOMPARE(saved.value(QStringLiteral("segments")).toArray().size(), rig.capture->segments().size());
        // History tells it apart from an upload.
        HistoryRow row;
        row.fileName = saved.value(QStringLiteral("fileName")).toString();
        QCOMPARE(history::meetingTypeLabel(row), QStringLiteral("In person"));
    }
};

BOARDLYN_TEST(ScriptedCaptureTest)

#include "ScriptedCaptureTest.moc"

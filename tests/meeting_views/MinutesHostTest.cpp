#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "routes/Routes.h"

#include "app/AppModel.h"
#include "app/views/MeetingPageFactory.h"
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingButtons.h"
#include "meeting/views/MeetingPage.h"
#include "meeting/views/MinutesTab.h"
#include "minutes/generation/views/GetMinutesDialog.h"
#include "minutes/generation/views/GetMinutesKit.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"

#include <QJsonArray>
#include <QJsonObject>

// The meeting page as the app builds it: "Get minutes" opens the dialog over this meeting, "Write minutes" streams
// from the service into the minutes tab, and the finished minutes are saved to the meeting.
class MinutesHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void getMinutesWritesIntoThePage()
    {
        ServicesRig rig;
        standin::installLibraryRoutes(rig.server);
        standin::installTemplatesRoutes(rig.server);
        standin::installMinutesRoutes(rig.server);
        standin::setMinutesStreamPacing(rig.server, 400, 1);
        standin::setHistory(rig.server,
                            QJsonArray{QJsonObject{{"id", "m-1"}, {"title", "Board, November"}, {"fileName", ""},
                                                   {"createdAt", "2026-11-18T10:00:00Z"},
                                                   {"segments", QJsonArray{QJsonObject{{"speaker", "Ama"},
                                                                                       {"timestamp", "00:00:02"},
                                                                                       {"text", "We open."},
                                                                                       {"part", ""}}}}}});
        AppServices& services = rig.make();
        rig.signIn(QStringLiteral("u1"));
        services.model().acceptAIDataSharing();
        DeskDialogs dialogs;
        std::unique_ptr<QWidget> widget(
            makeMeetingPage(services, dialogs, TranscriptRef{QStringLiteral("m-1"), std::nullopt, std::nullopt,
                                                             QStringLiteral("minutes")}));
        auto* page = qobject_cast<MeetingPage*>(widget.get());
        QVERIFY(page);
        widget->resize(1100, 800);
        widget->show();
        MeetingModel& meeting = page->model();
        QTRY_VERIFY(meeting.result().has_value());
        QTRY_VERIFY(page->minutesTab()->getMinutesButton()->isEnabled());

        page->minutesTab()->getMinutesButton()->click();
        QVERIFY(dialogs.isOpen());
        QPointer<GetMinutesDialog> dialog = qobject_cast<GetMinutesDialog*>(dialogs.content());
        QVERIFY(dialog);
        dialog->writeButton()->click();
        QTRY_VERIFY(dialog.isNull());
        QTRY_VERIFY(meeting.minutes().isLoading());
        QCOMPARE(meeting.tab(), MeetingTab::minutes);
        QTRY_VERIFY_WITH_TIMEOUT(!meeting.minutes().isLoading(), 8000);
        QVERIFY(meeting.minutes().didComplete());
        QVERIFY(!meeting.minutes().text().isEmpty());

        const QJsonObject body = rig.server.requests("POST", "/generate-minutes/stream").constLast().json().toObject();
        QCOMPARE(body.value("title").toString(), QStringLiteral("Board, November"));
        QCOMPARE(body.value("segments").toArray().size(), 1);
        // The finished minutes are the meeting's own from now on, saved once.
        const auto minutesSaves = [&] {
            QStringList saved;
            for (const auto& request : rig.server.requests("PATCH", "/history/m-1"))
                if (const QJsonObject fields = request.json().toObject(); fields.contains("minutes"))
                    saved.append(fields.value("minutes").toString());
            return saved;
        };
        QTRY_COMPARE(minutesSaves().size(), 1);
        QCOMPARE(minutesSaves().first(), meeting.minutes().text());
    }
};

BOARDLYN_TEST(MinutesHostTest)
#include "MinutesHostTest.moc"

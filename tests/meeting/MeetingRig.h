#pragma once
#include "FakeFilePanels.h"
#include "FakeMeeting.h"
#include "NetFixture.h"
#include "TestSupport.h"

#include "library/NativeExportService.h"
#include "library/NativeHistoryService.h"
#include "meeting/MeetingModel.h"
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/generation/MinutesStreamRouter.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

// A meeting model over the stand-in's history and layout routes, with the hand-driven minutes stream, editor,
// analysis and download.
struct MeetingRig : NetFixture {
    // The NetFixture base is built first, so server, tokens and the rest exist by the time these
    // initialisers run; minutes is dereferenced there too and must already be set.
    NativeHistoryService history{network, server.baseUrl(), tokens, refresher, events};
    NativeExportService exporter{network, server.baseUrl(), tokens, refresher};
    MinutesLayoutStore layouts{*minutes};
    MinutesStreamRouter streams{network, server.baseUrl(), tokens, refresher};
    FakeFilePanels panels;
    FakeAnalyzer analyzer;
    FakeMinutesDownloader downloader;
    // Read through hasConsent at each call, so a test can change it after the model is made.
    bool consent = true;
    int consentAsked = 0;
    int getMinutesShown = 0;
    QStringList revealed;
    // Set when the model calls makeMinutes or makeEditor, so null before that; null again once the
    // fake is deleted, and a second model's fake replaces the first.
    QPointer<FakeMinutesSession> session;
    QPointer<FakeMinutesEditor> editor;
    QTemporaryDir minutesFolder;

    MeetingRig()
    {
        standin::installLibraryRoutes(server);
        standin::installTemplatesRoutes(server);
        // A test that needs other stored meetings calls setHistory again before the model fetches.
        standin::setHistory(server, {record(QStringLiteral("m1"))});
    }

    // A meeting as the service's JSON, with "00:30" style times; its action item has an assignee
    // but no id or done flag.
    static QJsonObject record(const QString& id)
    {
        return QJsonObject{
            {"id", id}, {"title", "Board meeting"}, {"fileName", "board.m4a"}, {"createdAt", "2026-01-15T08:00:00Z"},
            {"duration", "65 min"}, {"summary", "We met."}, {"minutes", "# Minutes"}, {"companyName", "Acme"},
            {"notes", "Quarterly"}, {"actionNotesStatus", "ready"},
            {"segments", QJsonArray{QJsonObject{{"speaker", "Ann"}, {"timestamp", "00:00"}, {"text", "Hello"}},
                                    QJsonObject{{"speaker", "Bo"}, {"timestamp", "00:30"}, {"text", "Hi"}}}},
            {"actionItems", QJsonArray{QJsonObject{{"text", "Send the pack"}, {"owner", "Ann"}, {"assigneeId", "u1"}}}}};
    }

    // A fresh transcription with no history id. items sets how many actions it holds: 3 gives
    // "Item 0" to "Item 2", and 0 gives an empty list.
    static NativeTranscriptionResult result(int items = 2)
    {
        NativeTranscriptionResult out{QStringLiteral("job-7"), QStringLiteral("Team sync.m4a")};
        // The second line has no speaker; the transcript tab then shows it as "Speaker".
        for (const auto& [speaker, time, text] :
             QList<std::tuple<QString, QString, QString>>{{"Ann", "00:00:05", "Hello"}, {"", "00:01:00", "Thanks"}}) {
            NativeTranscriptSegment segment;
            segment.speaker = speaker;
            segment.timestamp = time;
            segment.text = text;
            out.segments.append(segment);
        }
        for (int i = 0; i < items; ++i)
            out.actionItems.append(NativeActionItem{QStringLiteral("Item %1").arg(i)});
        out.summary = QStringLiteral("Old summary");
        out.reviewStatus = QStringLiteral("reviewed");
        return out;
    }

    MeetingModel::Services services()
    {
        MeetingModel::Services s{history, exporter, layouts, panels, clock};
        s.analyzer = &analyzer;
        s.downloader = &downloader;
        s.hasConsent = [this] { return consent; };
        s.askConsent = [this] { ++consentAsked; };
        s.showGetMinutes = [this] { ++getMinutesShown; };
        s.reveal = [this](const QString& path) { revealed.append(path); };
        s.minutesFolder = minutesFolder.path();
        // The writer is the real one, over streams; it gets the token through a callback, so a
        // token changed later is picked up.
        s.makeWriter = [this](QObject* parent) {
            return new MeetingMinutes(streams, [this] { return tokens.token(); }, layouts, {}, parent);
        };
        // The fake belongs to the parent the model passes in; the rig only watches it.
        s.makeMinutes = [this](QObject* parent) {
            auto* made = new FakeMinutesSession(parent);
            session = made;
            return made;
        };
        s.makeEditor = [this](QObject* parent) {
            auto* made = new FakeMinutesEditor(parent);
            editor = made;
            return made;
        };
        return s;
    }

    std::unique_ptr<MeetingModel> model(MeetingRef ref) { return std::make_unique<MeetingModel>(ref, services()); }

    // The chosen builtin has its display name in builtins, which is how the minutes tab comes to
    // read "In Classic · no letterhead". The template's id and ref differ in form and case, so
    // mixing them up shows.
    static MinutesLayoutData layoutData()
    {
        MinutesLayoutData data;
        data.builtin = QStringLiteral("classic");
        data.builtins = {{QStringLiteral("classic"), QStringLiteral("Classic")}};
        data.letterheadMode = QStringLiteral("none");
        MinutesTemplateRow row;
        row.id = QStringLiteral("t42");
        row.ref = QStringLiteral("own:T42");
        row.name = QStringLiteral("Board minutes");
        row.meetingKind = QStringLiteral("board");
        data.templates = {row};
        data.letterhead.source = QStringLiteral("none");
        return data;
    }
};

#pragma once
#include "FakeTranscriptionSession.h"
#include "Seed.h"
#include "ServicesRig.h"
#include "app/AppModel.h"
#include "library/HistoryStore.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"

#include <QJsonArray>
#include <QTest>

// The app's services against the stand-in, signed in, with `meetings` demo meetings saved a year back from the rig's
// clock and a file transcription driven by hand.
struct LibraryRig {
    ServicesRig rig;
    FakeTranscriptionSession* job = nullptr;
    DeskDialogs dialogs;
    AppModel* model = nullptr;
    HistoryStore* history = nullptr;

    explicit LibraryRig(int meetings = 75)
    {
        standin::installServiceRoutes(rig.server);
        standin::setHistory(rig.server, standin::demoHistory(rig.clock->now(), meetings));
        auto session = std::make_unique<FakeTranscriptionSession>();
        job = session.get();
        rig.options.transcription = std::move(session);
        rig.make();
        model = &rig.services->model();
        history = &rig.services->historyStore();
        rig.signIn(QStringLiteral("u-me"));
        model->consent().accept();
    }
    AppServices& services() { return *rig.services; }
};

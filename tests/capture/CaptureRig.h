/*
 * Puts a RoomCaptureService together with fake devices and a local server for the capture tests.
 * The constructor installs the server routes, starts recording posted event names and then builds
 * the service, so a test can set a session's status and watch phase, session and polls.
 */
#pragma once
#include "FakeMicrophone.h"
#include "NetFixture.h"
#include "capture/RoomCaptureService.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

// A room capture on the stand-in's capture routes, with a hand-fed microphone and quick timers.
struct CaptureRig : NetFixture {
    FakeMicrophone mic;
    FakeMicPermission permission;
    FakeSleepInhibitor inhibitor;
    QStringList posted; // in-process notifications
    // Declared last and so destroyed first, while the fakes above still exist.
    std::unique_ptr<RoomCaptureService> capture;

    explicit CaptureRig(RoomCaptureService::Timings timings = quick())
    {
        standin::installCaptureRoutes(server);
        QObject::connect(&events, &AppEvents::posted, &events, [this](const QString& name) { posted.append(name); });
        capture = std::make_unique<RoomCaptureService>(
            RoomCaptureService::Parts{*general, refresher, tokens, server.baseUrl(), events, clock, permission,
                                      inhibitor, mic.factory()},
            timings);
    }

    static RoomCaptureService::Timings quick()
    {
        RoomCaptureService::Timings t;
        t.poll = std::chrono::milliseconds(2);
        t.takeOverWait = std::chrono::milliseconds(2);
        return t;
    }

    LiveCapturePhase::Kind kind() const { return capture->phase().kind; }
    QString session() const { return capture->sessionId().value_or(QString()); }
    int polls(const QString& id) const { return server.count("GET", QStringLiteral("/meetings/capture/") + id); }
    void setStatus(const QString& id, const QString& status, const QJsonObject& more = {})
    {
        QJsonObject fields = more;
        // Inserted after copying more, so the status argument wins over a status key in there.
        fields.insert(QStringLiteral("status"), status);
        standin::setCaptureSession(const_cast<standin::StandIn&>(server), id, fields);
    }
};

// Little-endian 16-bit samples of a ramp, so frames can be compared byte for byte.
inline QByteArray rampSamples(int count, int start = 0)
{
    QByteArray out(count * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        // Stays below 30000, within qint16. Value 300 is 0x012c and is stored as 2c 01; a start
        // equal to the previous count continues the ramp.
        const qint16 v = qint16((start + i) % 30000);
        out[2 * i] = char(v & 0xff);
        out[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return out;
}

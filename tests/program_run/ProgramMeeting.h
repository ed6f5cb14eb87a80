#pragma once
#include "StandIn.h"
#include "routes/Routes.h"

#include <QJsonArray>
#include <QJsonObject>

inline const QString kMeeting = QStringLiteral("m-quit");
// A meeting with minutes, shared with the demo user, who may edit them: editing takes the service's lock, which the
// last work gives back.
inline void seedMeeting(standin::StandIn& server)
{
    QJsonArray history = standin::history(server);
    history.prepend(QJsonObject{
        {"id", kMeeting},
        {"title", "Quarterly board"},
        {"fileName", ""},
        {"createdAt", "2026-11-18T10:00:00Z"},
        {"minutes", "# Minutes\n\nPresent: the board."},
        {"segments",
         QJsonArray{QJsonObject{{"speaker", "Ama"}, {"timestamp", "00:00:02"}, {"text", "We open."}, {"part", ""}}}}});
    standin::setHistory(server, history);
    const QJsonObject owner{{"user_id", "u-9"}, {"name", "Amara Obi"}, {"you", false}};
    standin::setMeetingSharing(server, kMeeting,
                               QJsonObject{{"access", "edit"},
                                           {"owner", owner},
                                           {"people",
                                            QJsonArray{QJsonObject{{"share_id", "s1"},
                                                                   {"user_id", "u-you"},
                                                                   {"name", "Dana Demo"},
                                                                   {"email", "demo@boardlyn.test"},
                                                                   {"access", "edit"},
                                                                   {"you", true}}}}});
}

// Whether the minutes were read again after the editing lock was taken, and the page went on to ask who the meeting
// is shared with: the editor window is open on them.
inline bool editingBegan(const standin::StandIn& server)
{
    const QByteArray meeting = (QStringLiteral("/history/") + kMeeting).toUtf8();
    int step = 0;
    for (const standin::Request& request : server.requests()) {
        const QByteArray asked = request.method + ' ' + request.path();
        if (step == 0 && asked == "POST " + meeting + "/lock")
            step = 1;
        else if (step == 1 && asked == "GET " + meeting)
            step = 2;
        else if (step == 2 && asked == "GET " + meeting + "/people")
            return true;
    }
    return false;
}

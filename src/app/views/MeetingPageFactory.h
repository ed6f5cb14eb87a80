#pragma once
#include <QWidget>

class AppServices;
class DeskDialogs;
class MeetingModel;
struct TranscriptRef;

// The page of the open meeting, wired to the application's services. Closing it clears the open meeting, so back
// and forward keep working through the application model's history.
QWidget* makeMeetingPage(AppServices& services, DeskDialogs& dialogs, const TranscriptRef& ref);

// The full-window editor of the minutes of an open meeting's page; null for a meeting no page shows.
QWidget* makeMinutesWordWindow(AppServices& services, MeetingModel& meeting);

// The Edit of a meeting page's minutes tab, which opens that editor; null for any other page.
QWidget* meetingEditButton(QWidget& page);

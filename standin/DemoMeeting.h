#pragma once
#include <QJsonArray>
#include <QString>
#include <QStringList>

// The demo's one full meeting: a board meeting of Acacia Holdings Plc of about forty minutes with five speakers, its
// summary, action items and minutes. The transcription, live capture, notetaker, analysis, minutes and history routes
// of the demo all tell this meeting, so what a newcomer records, uploads or opens reads like a real one.
namespace standin {

QString demoMeetingTitle();
QString demoMeetingCompany();
// "0:41:20", as the history stores a duration.
QString demoMeetingDuration();
// Every line in the service form {speaker, timestamp, text, part}; timestamps "mm:ss", or "hh:mm:ss" with `hours`.
QJsonArray demoMeetingSegments(bool hours = false);
// The lines as the live capture sends them, {speaker, text}.
QJsonArray demoMeetingLiveLines();
QString demoMeetingSummary();
// {text, owner, due, timestamp, quote}; due dates counted from `from`'s day ("yyyy-MM-dd").
QJsonArray demoMeetingActions(const QString& from);
// The minutes in Markdown, following the brief: attendance and action items left out when the brief says so, the
// off-record discussion left out when asked, resolutions numbered from "Number resolutions <year>/<n> onwards".
QString demoMeetingMinutes(const QStringList& brief = {});

} // namespace standin

#pragma once
#include "book/records/SurveyRecords.h"

#include <QList>
#include <QString>
#include <QTimeZone>

// What the surveys card and the results sheet write about a survey.
namespace surveys {

// "Blank survey" for the "custom" template, else the template's title.
QString templateLabel(const BoardSurveyTemplate& form);
// "Open", "Closed", or "Draft" for any other status.
QString statusLabel(const QString& status);
// The list row's second line: the day it was made in `zone` ("5 Feb 2026"; nothing when unreadable), then
// " · anonymous".
QString rowSubtitle(const BoardSurvey& survey, const QTimeZone& zone);
// "3 answered" from the list's count (0 when absent).
QString rowAnswered(const BoardSurvey& survey);

// How many directors answered, by the results (0 without them).
qint64 answeredCount(const BoardSurvey& survey);
// "3 answered · anonymous".
QString resultsSubtitle(const BoardSurvey& survey);
// The hint while nobody has answered; empty once someone has.
QString resultsHint(const BoardSurvey& survey);

// An average as printf's "%g" writes it: 4.5, 4, 3.66667.
QString averageText(double average);
inline constexpr qreal kBarMax = 44; // a bar's height when every answer gave its score
inline constexpr qreal kBarMin = 4;  // a score nobody gave
// Height in points of the bar of a score given `value` times out of `count` answers: from kBarMin to kBarMax, also
// when the service's counts disagree.
qreal barHeight(qint64 value, qint64 count);
// "No: 2 · Yes: 5": the labels in ascending order.
QString countsLine(const QMap<QString, qint64>& counts);
// The answers listed under a question: the named ones, and every one of a free-text question.
QList<BoardSurveyResults::Answer> shownAnswers(const BoardSurveyResults::Question& question);

// The footer's status action: exactly one for any status.
enum class StatusAction { OpenToBoard, Reopen, Close };
StatusAction statusAction(const QString& status);
QString statusActionLabel(StatusAction action);
// The status that action asks for.
QString statusActionTarget(StatusAction action);
// Only a draft nobody has answered may be edited.
bool canEdit(const BoardSurvey& survey);

} // namespace surveys

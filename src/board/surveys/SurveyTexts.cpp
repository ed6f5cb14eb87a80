/*
 * Derives the words, bar sizes and permitted actions of survey views from the survey records. The
 * functions keep no state and compare status strings exactly; both the label and the action treat
 * a status other than open or closed as a draft. An action is chosen from the current status
 * first, then mapped to its button text and to the status to request. Result counts come from the
 * results record, while list rows use the survey's own response count.
 */
#include "board/surveys/SurveyTexts.h"

#include "platform/DisplayDates.h"

#include <algorithm>

namespace surveys {

QString templateLabel(const BoardSurveyTemplate& form)
{
    return form.key == QLatin1String("custom") ? QStringLiteral("Blank survey") : form.title;
}

QString statusLabel(const QString& status)
{
    if (status == QLatin1String("open"))
        return QStringLiteral("Open");
    if (status == QLatin1String("closed"))
        return QStringLiteral("Closed");
    return QStringLiteral("Draft");
}

QString rowSubtitle(const BoardSurvey& survey, const QTimeZone& zone)
{
    QString line;
    if (const std::optional<QDateTime> made = readInstantOrDay(survey.createdAt, zone))
        line = formatDisplayDate(*made, QStringLiteral("d MMM yyyy"), zone);
    if (survey.anonymous)
        line += QStringLiteral(" \u00B7 anonymous");
    return line;
}

QString rowAnswered(const BoardSurvey& survey)
{
    return QString::number(survey.responses.value_or(0)) + QStringLiteral(" answered");
}

// Missing results count as zero, which also makes the hint appear and leaves a draft editable.
qint64 answeredCount(const BoardSurvey& survey)
{
    return survey.results ? survey.results->responses : 0;
}

QString resultsSubtitle(const BoardSurvey& survey)
{
    QString line = QString::number(answeredCount(survey)) + QStringLiteral(" answered");
    if (survey.anonymous)
        line += QStringLiteral(" \u00B7 anonymous");
    return line;
}

QString resultsHint(const BoardSurvey& survey)
{
    if (answeredCount(survey) != 0)
        return QString();
    // Drafts and closed surveys share the second hint, since both must be opened before directors
    // can answer.
    return survey.status == QLatin1String("open") ? QStringLiteral("Open \u2014 directors see it on their portal home.")
                                                  : QStringLiteral("Open it and directors answer from the portal.");
}

QString averageText(double average)
{
    // %g keeps up to six significant digits and drops trailing zeros: 4.0 shows as 4, 3.25 as 3.25
    // and 4.3333333 as 4.33333.
    return QString::asprintf("%g", average);
}

qreal barHeight(qint64 value, qint64 count)
{
    // Returns before the division below, which would otherwise divide by zero when nobody has
    // answered.
    if (count < 1)
        return kBarMin;
    // Converting before dividing keeps the fraction: 1 of 4 gives a quarter of kBarMax, where
    // integer division would give 0. The clamp keeps small shares at kBarMin or above.
    return std::clamp(qreal(value) / qreal(count) * kBarMax, kBarMin, kBarMax);
}

QString countsLine(const QMap<QString, qint64>& counts)
{
    QStringList parts;
    // QMap iterates in key order, not by count, so Yes 3 and No 1 read "No: 1 · Yes: 3".
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(it.key() + QStringLiteral(": ") + QString::number(it.value()));
    return parts.join(QStringLiteral(" \u00B7 "));
}

QList<BoardSurveyResults::Answer> shownAnswers(const BoardSurveyResults::Question& question)
{
    QList<BoardSurveyResults::Answer> shown;
    if (!question.answers)
        return shown;
    // Text answers are shown even without a name; answers to other types appear only when they
    // carry one.
    const bool text = question.type == QLatin1String("text");
    for (const BoardSurveyResults::Answer& answer : *question.answers)
        if (text || answer.name)
            shown.append(answer);
    return shown;
}

StatusAction statusAction(const QString& status)
{
    if (status == QLatin1String("open"))
        return StatusAction::Close;
    if (status == QLatin1String("closed"))
        return StatusAction::Reopen;
    return StatusAction::OpenToBoard;
}

QString statusActionLabel(StatusAction action)
{
    switch (action) {
    case StatusAction::OpenToBoard:
        return QStringLiteral("Open to the board");
    case StatusAction::Reopen:
        return QStringLiteral("Reopen");
    case StatusAction::Close:
        return QStringLiteral("Close survey");
    }
    // Every enumerator returns above; this covers a value outside the enum.
    return {};
}

QString statusActionTarget(StatusAction action)
{
    // Opening a draft and reopening a closed survey request the same status.
    return action == StatusAction::Close ? QStringLiteral("closed") : QStringLiteral("open");
}

bool canEdit(const BoardSurvey& survey)
{
    // Both conditions must hold: a draft that already has answers stays locked, and so does an
    // open or closed survey with none.
    return survey.status == QLatin1String("draft") && answeredCount(survey) == 0;
}

} // namespace surveys

/*
 * Cleans what the user typed for a meeting and sends it to the history client. saveMeeting does no
 * trimming or title check itself, so callers run canSave and trimmed first.
 */
#include "library/SaveMeeting.h"

#include "library/NativeHistoryService.h"
#include "platform/TextTrim.h"

SaveMeetingValues SaveMeetingValues::trimmed(const QString& title, const QString& company, const QString& notes)
{
    SaveMeetingValues values;
    values.title = trimSpacesAndTabs(title);
    const QString trimmedCompany = trimSpacesAndTabs(company);
    if (!trimmedCompany.isEmpty())
        values.company = trimmedCompany;
    // QString::trimmed also strips line breaks at both ends; those inside the notes stay.
    const QString trimmedNotes = notes.trimmed();
    if (!trimmedNotes.isEmpty())
        values.notes = trimmedNotes;
    return values;
}

bool SaveMeetingValues::canSave(const QString& title)
{
    return !trimSpacesAndTabs(title).isEmpty();
}

QCoro::Task<void> saveMeeting(NativeHistoryService& history, SaveMeetingValues values,
                              NativeTranscriptionResult result, std::optional<QString> minutes,
                              std::optional<QString> existingId)
{
    // On this path result and minutes are not sent.
    if (existingId) {
        QCoro::Task<void> updating = history.updateDetails(*existingId, values.title, values.company, values.notes);
        co_await updating;
        co_return;
    }
    // Copied out first because result is moved in the same call below, and the order in which
    // arguments are evaluated is not fixed.
    const QString fileName = result.filename;
    const std::optional<QString> duration = result.durationText;
    QCoro::Task<void> creating = history.create(values.title, fileName, std::move(result), std::move(minutes),
                                                duration, values.company, values.notes);
    co_await creating;
}

#pragma once
#include "transcription/TranscriptRecord.h"
#include "ui/FormSheet.h"

#include <functional>
#include <optional>

class NativeHistoryService;
class PmInput;
class PmTextArea;

// Saves a transcript to History as a meeting with a title, a company and notes ("Save to History"), or changes the
// details of a meeting already there ("Transcript details") when it is given the meeting's id. A failed save keeps
// the sheet open with the failure's text and what was typed; a save still running when the sheet is closed another
// way finishes and still reports the saved values.
class SaveMeetingSheet : public FormSheet {
    Q_OBJECT
public:
    using OnSaved = std::function<void(const QString& title, const std::optional<QString>& company,
                                       const std::optional<QString>& notes)>;
    struct Start {
        NativeTranscriptionResult result;
        QString title;
        QString company;
        QString notes;
        std::optional<QString> minutes;
        std::optional<QString> existingId;
    };

    SaveMeetingSheet(NativeHistoryService& history, Start start, OnSaved onSaved, QWidget* parent = nullptr);

    bool isUpdate() const { return m_start.existingId.has_value(); }
    PmInput* titleField() const { return m_title; }
    PmInput* companyField() const { return m_company; }
    PmTextArea* notesField() const { return m_notes; }
    // Save or Update, as its button does (ignored while busy or without a title).
    void save();

protected:
    bool ready() const override;

private:
    QCoro::Task<> apply();
    NativeHistoryService& m_history;
    Start m_start;
    OnSaved m_onSaved;
    PmInput* m_title;
    PmInput* m_company;
    PmTextArea* m_notes;
};

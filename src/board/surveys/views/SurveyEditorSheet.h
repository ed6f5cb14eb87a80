#pragma once
#include "board/surveys/SurveyDraft.h"
#include "ui/DeskDialogs.h"
#include "ui/FormSheet.h"

#include <functional>
#include <memory>
#include <optional>

class PelmarAPI;
class PmInput;
class PmTextArea;
class QVBoxLayout;
template<class Row> class KeyedRows;

// Writes a board survey: its title, introduction, anonymity and questions. A new survey is created for the company,
// an existing one (`id`) is changed. After a save `onSaved` gets the survey's id and the editor's dialog token, and is
// awaited; a failed save keeps everything as typed.
class SurveyEditorSheet : public FormSheet {
    Q_OBJECT
public:
    using Saved = std::function<QCoro::Task<>(QString surveyId, DeskDialogs::Token editor)>;

    SurveyEditorSheet(PelmarAPI& api, QString companyId, std::optional<QString> id, surveys::SurveyDraft draft,
                      Saved onSaved, QWidget* parent = nullptr);
    ~SurveyEditorSheet() override;

    const surveys::SurveyDraft& draft() const { return m_draft; }
    PmInput* titleInput() const { return m_title; }
    PmTextArea* introInput() const { return m_intro; }
    void setAnonymous(bool anonymous);
    void addQuestion();
    void removeQuestion(qsizetype index);
    void setQuestionText(qsizetype index, const QString& text);
    void setQuestionType(qsizetype index, const QString& type);
    void setOptionsText(qsizetype index, const QString& text);
    void save();
    // Where the question of a row's key is in the draft now; -1 once it is gone.
    qsizetype questionIndex(const QString& key) const;

protected:
    bool ready() const override;

private:
    void showQuestions();

    PelmarAPI& m_api;
    QString m_companyId;
    std::optional<QString> m_id;
    surveys::SurveyDraft m_draft;
    Saved m_onSaved;
    PmInput* m_title;
    PmTextArea* m_intro;
    PlainPress* m_anonymous;
    QWidget* m_holder;
    QVBoxLayout* m_questions;
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    QStringList m_keys; // one per question, in the draft's order
    int m_nextKey = 0;
};

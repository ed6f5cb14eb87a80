#pragma once
#include "book/records/PelmarJSON.h"

#include <QWidget>
#include <functional>

class Clock;
class DateBox;
class FormMenu;
class KitText;
class PmButton;
class Segmented;

// Asks for one fact the service lists as missing, with the control that suits it: Yes/No for "is_small" and
// "single_member", a year menu for "last_return_year", else a day with Save (and "None held yet" for the last
// AGM). It only hands the answer on; the caller saves it and reports failures.
class StandingQuestion : public QWidget {
    Q_OBJECT
public:
    using Answer = std::function<void(PelmarFactValue)>;
    using None = std::function<void()>;

    StandingQuestion(const QString& field, const QString& question, int minYear, Answer onAnswer, None onNone,
                     const Clock& clock, QWidget* parent = nullptr);

    const QString& field() const { return m_field; }
    int minYear() const { return m_minYear; }
    // A reload may word the question anew; what the user picked stays.
    void setQuestion(const QString& question);
    const QString& value() const { return m_value; }
    KitText* questionText() const { return m_question; }
    Segmented* choice() const { return m_choice; }
    FormMenu* yearMenu() const { return m_years; }
    DateBox* dateBox() const { return m_date; }
    PmButton* saveButton() const { return m_save; }
    PmButton* noneButton() const { return m_none; }

    // What a control does when the user picks (also driven by tests).
    void answerChoice(const QString& choice);
    void answerYear(const QString& tag);
    void setDate(const QString& day);
    void saveDate();

private:
    QString m_field;
    int m_minYear;
    Answer m_onAnswer;
    None m_onNone;
    QString m_value;
    KitText* m_question = nullptr;
    Segmented* m_choice = nullptr;
    FormMenu* m_years = nullptr;
    DateBox* m_date = nullptr;
    PmButton* m_save = nullptr;
    PmButton* m_none = nullptr;
};

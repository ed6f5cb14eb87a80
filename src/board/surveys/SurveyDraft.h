#pragma once
#include "book/SurveyCalls.h"

#include <QList>
#include <QString>

// A board survey as the editor holds it while it is written, and the rules of its questions.
namespace surveys {

struct QuestionType {
    QString wire;  // the question's "type"
    QString label; // as the type choice shows it
};
// The four types the editor offers, in the order it offers them.
const QList<QuestionType>& questionTypes();

// Spaces, tabs and the other Unicode space separators removed from both ends; line breaks kept.
QString trimSpaces(const QString& text);
// The same, line feeds, carriage returns and the Unicode line and paragraph separators removed too.
QString trimSpacesAndBreaks(const QString& text);

// A new blank rating question with a fresh id of eight lower-case hexadecimal digits.
BoardQuestion newQuestion();
// "choice" keeps a non-empty options list, else gets two default options; any other type drops the options.
void setQuestionType(BoardQuestion& question, const QString& type);
// The options joined with ", " (empty when there are none).
QString optionsText(const BoardQuestion& question);
// The field's text read at once: comma-separated, each piece trimmed, empty pieces dropped; an empty result is an
// empty list, so the key is still sent.
void setOptionsText(BoardQuestion& question, const QString& text);

struct SurveyDraft {
    QString title;
    QString intro;
    bool anonymous = false;
    QList<BoardQuestion> questions;
};

// A question of spaces only: the editor refuses to save it and says so at the question.
bool isBlankQuestion(const BoardQuestion& question);
// A title and at least one question with text (the save button's state; blank questions are refused on save).
bool canSave(const SurveyDraft& draft);
// What Save sends: the title trimmed, the introduction trimmed (left out when nothing is left), the questions exactly
// as edited.
pelmar::SurveyBody surveyBody(const SurveyDraft& draft);

} // namespace surveys

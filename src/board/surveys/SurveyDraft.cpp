/*
 * Holds the editing rules for a survey draft, from a new question to the body that is sent. Edits
 * change a question in place, and its options list has to stay in step with its type. The save
 * check and the blank-question check share one trimming rule, so a title or question made only of
 * spaces counts as empty in both.
 */
#include "board/surveys/SurveyDraft.h"

#include "platform/TextTrim.h"

#include <QUuid>

namespace surveys {
const QList<QuestionType>& questionTypes()
{
    static const QList<QuestionType> types{{QStringLiteral("rating"), QStringLiteral("1\u20135")},
                                           {QStringLiteral("yesno"), QStringLiteral("Yes / no")},
                                           {QStringLiteral("choice"), QStringLiteral("Choice")},
                                           {QStringLiteral("text"), QStringLiteral("Text")}};
    return types;
}

QString trimSpaces(const QString& text)
{
    return trimBlanks(text);
}

QString trimSpacesAndBreaks(const QString& text)
{
    return trimBlanksAndBreaks(text);
}

BoardQuestion newQuestion()
{
    BoardQuestion question;
    // The first eight characters of a UUID without braces come before its first hyphen, so the cut
    // holds only hexadecimal digits.
    question.id = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    question.type = QStringLiteral("rating");
    return question;
}

void setQuestionType(BoardQuestion& question, const QString& type)
{
    question.type = type;
    if (type == QLatin1String("choice")) {
        if (!question.options || question.options->isEmpty())
            question.options = QList<QString>{QStringLiteral("Option 1"), QStringLiteral("Option 2")};
    } else {
        // Dropping the list means that going from choice to text and back starts again with the
        // two default options.
        question.options.reset();
    }
}

QString optionsText(const BoardQuestion& question)
{
    return question.options ? question.options->join(QStringLiteral(", ")) : QString();
}

void setOptionsText(BoardQuestion& question, const QString& text)
{
    QList<QString> options;
    // SkipEmptyParts drops only zero-length pieces; the check after trimming drops those made of
    // spaces. "Red, ,Blue," gives Red and Blue. A comma always separates, so no option read here
    // can contain one.
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QString option = trimSpaces(piece);
        if (!option.isEmpty())
            options.append(option);
    }
    question.options = options;
}

bool isBlankQuestion(const BoardQuestion& question)
{
    return trimSpaces(question.text).isEmpty();
}

bool canSave(const SurveyDraft& draft)
{
    if (trimSpaces(draft.title).isEmpty())
        return false;
    // all_of is true for an empty list, so a draft without questions is refused too.
    return !std::all_of(draft.questions.cbegin(), draft.questions.cend(), isBlankQuestion);
}

pelmar::SurveyBody surveyBody(const SurveyDraft& draft)
{
    pelmar::SurveyBody body;
    body.title = trimSpaces(draft.title);
    const QString intro = trimSpacesAndBreaks(draft.intro);
    if (!intro.isEmpty())
        body.intro = intro;
    body.anonymous = draft.anonymous;
    // Blank questions are copied as well, so the caller has to refuse them before building the
    // body.
    body.questions = draft.questions;
    return body;
}

} // namespace surveys

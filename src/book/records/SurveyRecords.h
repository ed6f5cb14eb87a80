#pragma once
#include "book/records/PelmarJSON.h"
#include "json/RecordHash.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Board surveys, their templates and their totals.

struct BoardQuestion {
    QString id;
    QString text;
    QString type; // "rating", "choice" or "text"
    std::optional<QList<QString>> options;

    bool operator==(const BoardQuestion&) const = default;
    BOARDLYN_JSON_FIELDS(BoardQuestion, id, text, type, options)
};
BOARDLYN_RECORD_HASH(BoardQuestion)

struct BoardSurveyResults {
    struct Answer {
        std::optional<QString> name;
        PelmarJSON text; // required, but may be JSON null

        bool operator==(const Answer&) const = default;
        BOARDLYN_JSON_FIELDS(Answer, name, text)
    };

    struct Question {
        QString id;
        QString text;
        QString type;
        qint64 count = 0;
        std::optional<double> average;
        std::optional<QMap<QString, qint64>> spread; // keyed by the rating written as a whole number
        std::optional<QMap<QString, qint64>> counts; // keyed by the option's text
        std::optional<QList<Answer>> answers;

        // Answers for one rating value; a value without an entry counts 0.
        qint64 spreadCount(int rating) const { return spread ? spread->value(QString::number(rating), 0) : 0; }

        bool operator==(const Question&) const = default;
        BOARDLYN_JSON_FIELDS(Question, id, text, type, count, average, spread, counts, answers)
    };

    qint64 responses = 0;
    QList<QString> respondents;
    QList<Question> questions;

    bool operator==(const BoardSurveyResults&) const = default;
    BOARDLYN_JSON_FIELDS(BoardSurveyResults, responses, respondents, questions)
};
BOARDLYN_RECORD_HASH(BoardSurveyResults::Answer)
BOARDLYN_RECORD_HASH(BoardSurveyResults::Question)
BOARDLYN_RECORD_HASH(BoardSurveyResults)

struct BoardSurvey {
    QString id;
    QString title;
    std::optional<QString> intro;
    QList<BoardQuestion> questions;
    QString status;
    bool anonymous = false;
    QString createdAt;
    std::optional<qint64> responses;
    std::optional<BoardSurveyResults> results;

    bool operator==(const BoardSurvey&) const = default;
    BOARDLYN_JSON_FIELDS(BoardSurvey, id, title, intro, questions, status, anonymous, createdAt, responses, results)
};
BOARDLYN_RECORD_HASH(BoardSurvey)

struct BoardSurveyTemplate {
    QString key;
    QString title;
    std::optional<QString> intro;
    bool anonymous = false;
    QList<BoardQuestion> questions;

    bool operator==(const BoardSurveyTemplate&) const = default;
    BOARDLYN_JSON_FIELDS(BoardSurveyTemplate, key, title, intro, anonymous, questions)
};
BOARDLYN_RECORD_HASH(BoardSurveyTemplate)

// Coded in one file of the program instead of in every file that reads them.
BOARDLYN_JSON_EXTERN(BoardQuestion)
BOARDLYN_JSON_EXTERN(BoardSurveyResults::Answer)
BOARDLYN_JSON_EXTERN(BoardSurveyResults::Question)
BOARDLYN_JSON_EXTERN(BoardSurveyResults)
BOARDLYN_JSON_EXTERN(BoardSurvey)
BOARDLYN_JSON_EXTERN(BoardSurveyTemplate)

/*
 * Shows one survey with its results, and lets the user change its status, edit it or delete it.
 * Loading and status changes both run in m_action and replace m_survey; showSurvey then draws from
 * it. A deletion runs in m_deletion but reports its failure through m_action, so one error line
 * serves all three. showSurvey builds the inner sheet anew when the title differs and otherwise
 * refreshes it in place, down to question holders that redraw when their content or number
 * changes.
 */
#include "board/surveys/views/SurveyResultsSheet.h"

#include "board/surveys/SurveyTexts.h"
#include "book/SurveyCalls.h"
#include "platform/Detached.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmSheet.h"
#include "ui/RoundedBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kLoadingBlock = 60;  // the grey block while the survey loads
constexpr qreal kSurveyLoadingRadius = 10;
constexpr qreal kBlockGap = 8;       // between the parts of a question block
constexpr qreal kBarWidth = 18;
constexpr qreal kBarRadius = 3;
constexpr qreal kBarGap = 10;        // between the average and each bar
constexpr qreal kScoreGap = 3;       // bar to its score

// One answer: the name in bold when there is one, then the answer's text; both as the service sent them.
QLabel* answerParagraph(const BoardSurveyResults::Answer& answer, QWidget* parent)
{
    // The label reads this as rich text, so the name and the answer are both escaped before they
    // go in.
    QString html;
    if (answer.name)
        html = QStringLiteral("<b>") + answer.name->toHtmlEscaped() + QStringLiteral(":</b> ");
    // Escaping comes before the line breaks are turned into markup; the other way round, that
    // markup would be escaped too and appear as text. An answer without text gives an empty
    // string.
    html += answer.text.text().value_or(QString()).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("SurveyAnswer"));
    label->setTextFormat(Qt::RichText); // escaped above: only the bold name is markup
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setText(html);
    label->setWordWrap(true);
    label->setFont(Fonts::figtree(13.5));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Palette::ink);
    label->setPalette(colors);
    return label;
}

// The parts come in a fixed order, each present when the results carry its data: title, chart,
// counts, answers, and a line for a question without answers. The index counts from 0, so index 0
// is titled "1. ".
QWidget* questionBlock(qsizetype index, const BoardSurveyResults::Question& question, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("SurveyQuestionBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kBlockGap)));
    KitText* title = kitWrapped(QString::number(index + 1) + QStringLiteral(". ") + question.text,
                                Fonts::figtree(14, QFont::DemiBold), Palette::ink, 0, block);
    title->setObjectName(QStringLiteral("SurveyQuestionTitle"));
    column->addWidget(title);
    // A rating without an average gets no chart, because the chart would take the missing value as
    // 0 and show that.
    if (question.type == QLatin1String("rating") && question.average)
        column->addWidget(new SurveyRatingChart(question, block), 0, Qt::AlignLeft);
    if (question.counts) {
        KitText* counts = kitWrapped(surveys::countsLine(*question.counts), Fonts::figtree(13), Palette::muted, 0, block);
        counts->setObjectName(QStringLiteral("SurveyCounts"));
        column->addWidget(counts);
    }
    for (const BoardSurveyResults::Answer& answer : surveys::shownAnswers(question))
        column->addWidget(answerParagraph(answer, block));
    // Goes by the count, not by the answers listed above: three unnamed answers to a choice
    // question list nothing, and the line must still stay away.
    if (question.count == 0) {
        KitText* none = kitLine(QStringLiteral("No answers yet."), Fonts::figtree(13), Palette::muted, block);
        none->setObjectName(QStringLiteral("SurveyNoAnswers"));
        column->addWidget(none);
    }
    return block;
}

// A question's block, kept while the question is in the results; drawn again inside when what it shows changes.
class QuestionHolder : public QWidget {
public:
    explicit QuestionHolder(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }

    void setQuestion(qsizetype index, const BoardSurveyResults::Question& question)
    {
        // The index is compared as well, since it is part of the title: a question that moves from
        // second to first has the same content but needs a new block.
        if (m_block && index == m_index && question == m_question)
            return;
        m_index = index;
        m_question = question;
        dropLater(m_block);
        m_block = questionBlock(index, question, this);
        layout()->addWidget(m_block);
        m_block->show();
    }

private:
    qsizetype m_index = -1;
    // A copy of what the block shows, for comparing with the next results.
    BoardSurveyResults::Question m_question;
    QWidget* m_block = nullptr;
};
} // namespace

// Takes its values once and has no setter; changed results reach the screen because QuestionHolder
// makes a new block, and a new chart with it.
SurveyRatingChart::SurveyRatingChart(const BoardSurveyResults::Question& question, QWidget* parent)
    : QWidget(parent), m_average(surveys::averageText(question.average.value_or(0)))
{
    setObjectName(QStringLiteral("SurveyRatingChart"));
    // A score that nobody gave has an entry too, so there are five heights, as sizeHint counts on,
    // and the entry at index 0 belongs to score 1.
    for (int score = 1; score <= 5; ++score)
        m_heights.append(surveys::barHeight(question.spreadCount(score), question.count));
    setAccessibleName(m_average + QStringLiteral(" out of 5"));
    // Comes after m_average is set, because the width depends on that text.
    setFixedSize(sizeHint());
}

QSize SurveyRatingChart::sizeHint() const
{
    // Must add up as laid() places things, with the same fonts: the average, "/5", then five times
    // a gap and a bar, 5 * (10 + 18) = 140 points.
    const qreal average = QFontMetricsF(Fonts::figtree(24, QFont::Bold)).horizontalAdvance(m_average)
                          + QFontMetricsF(Fonts::figtree(12)).horizontalAdvance(QStringLiteral("/5"));
    const qreal width = average + 5 * (pt(kBarGap) + pt(kBarWidth));
    // The taller of the large number and a full bar with its score: 44 points, 3 points of gap and
    // the score's line.
    const qreal height = std::max(QFontMetricsF(Fonts::figtree(24, QFont::Bold)).height(),
                                  pt(surveys::kBarMax) + pt(kScoreGap) + QFontMetricsF(Fonts::figtree(11)).height());
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(height)));
}

// The fonts and rectangles of one paint, in the widget's coordinates. The fonts have to match
// those sizeHint measures with.
struct SurveyRatingChart::Laid {
    QFont big = Fonts::figtree(24, QFont::Bold);
    QFont small = Fonts::figtree(12);
    QFont scoreFont = Fonts::figtree(11);
    qreal baseline = 0; // the average and its "/5" share it with the bars' scores
    QRectF average;
    QRectF outOf;
    QList<QRectF> bars;
    QList<QRectF> scores;
};

SurveyRatingChart::Laid SurveyRatingChart::laid() const
{
    Laid laid;
    const QFontMetricsF bigMetrics(laid.big);
    const QFontMetricsF smallMetrics(laid.small);
    const QFontMetricsF scoreMetrics(laid.scoreFont);
    // Measured up from the bottom edge by the large font's descent, so the lowest parts of its
    // characters still fit.
    laid.baseline = height() - bigMetrics.descent();
    laid.average
        = QRectF(0, laid.baseline - bigMetrics.ascent(), bigMetrics.horizontalAdvance(m_average), bigMetrics.height());
    laid.outOf = QRectF(laid.average.right(), laid.baseline - smallMetrics.ascent(),
                        smallMetrics.horizontalAdvance(QStringLiteral("/5")), smallMetrics.height());
    // Runs to the right from the end of "/5". In points from there, the bars start at 10, 38, 66,
    // 94 and 122, and the last one ends at 140.
    qreal x = laid.outOf.right();
    const qreal scoreTop = height() - scoreMetrics.height();
    for (qreal barHeight : m_heights) {
        x += pt(kBarGap);
        // The bars share their lower edge, just above the scores, and grow upwards: a higher bar
        // has a smaller top.
        laid.bars << QRectF(x, scoreTop - pt(kScoreGap) - pt(barHeight), pt(kBarWidth), pt(barHeight));
        // 4 points wider than the bar on both sides, which keeps the score centred under it. Bars
        // stand 10 points apart, so 2 points remain between neighbouring scores.
        laid.scores << QRectF(x - pt(4), scoreTop, pt(kBarWidth) + pt(8), scoreMetrics.height());
        x += pt(kBarWidth);
    }
    return laid;
}

void SurveyRatingChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Laid at = laid();
    painter.setFont(at.big);
    painter.setPen(Palette::ink);
    // Given a point, drawText takes it as the baseline, so the large number and the small "/5"
    // stand on one line.
    painter.drawText(QPointF(at.average.left(), at.baseline), m_average);
    painter.setFont(at.small);
    painter.setPen(Palette::muted);
    painter.drawText(QPointF(at.outOf.left(), at.baseline), QStringLiteral("/5"));
    for (qsizetype i = 0; i < at.bars.size(); ++i) {
        // Set again for each bar, because the pen left over from the score before it would draw an
        // outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(at.bars.at(i), pt(kBarRadius), pt(kBarRadius));
        painter.setFont(at.scoreFont);
        painter.setPen(Palette::muted);
        painter.drawText(at.scores.at(i), Qt::AlignCenter, QString::number(i + 1));
    }
}

SurveyResultsSheet::SurveyResultsSheet(PelmarAPI& api, DeskDialogs& dialogs, QString id, std::function<void()> onClose,
                                       std::function<void(const BoardSurvey&)> onEdit, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_dialogs(dialogs)
    , m_id(std::move(id))
    , m_onClose(std::move(onClose))
    , m_onEdit(std::move(onEdit))
    , m_action(LatestAction::Options{[this] { showSurvey(); }, {}, {}})
    , m_deletion(LatestAction::Options{{}, {}, [this](const QString& failure) {
                                           // showSurvey reads the error from m_action, so the
                                           // failure is put there. m_deletion has no callback of
                                           // its own for changes, hence the direct call to redraw.
                                           m_action.setError(failure);
                                           showSurvey();
                                       }})
{
    setObjectName(QStringLiteral("SurveyResultsSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist by now, as buildSheet adds to it. With no survey yet this shows the
    // loading block, before the call starts.
    showSurvey();
    detached(this, load(), "load a survey's results");
}

// Reports the close however the sheet goes away, since it hangs on the destruction and not on a
// button.
SurveyResultsSheet::~SurveyResultsSheet()
{
    if (m_onClose)
        m_onClose();
}

QCoro::Task<> SurveyResultsSheet::load()
{
    auto call = pelmar::boardSurvey(m_api, m_id);
    // The result of the run is not looked at: showSurvey takes a failure's text from m_action.
    QCoro::Task<bool> ran = m_action.run(this, std::move(call), [this](pelmar::SurveyOut reply) {
        m_survey = std::move(reply.survey);
    });
    co_await ran;
}

void SurveyResultsSheet::changeStatus()
{
    // Loading runs in m_action as well, so a press during a load or another status change does
    // nothing.
    if (!m_survey || m_action.busy())
        return;
    const QString target = surveys::statusActionTarget(surveys::statusAction(m_survey->status));
    auto call = pelmar::setSurveyStatus(m_api, m_survey->id, target);
    detached(this,
             m_action.run(this, std::move(call),
                          [this](pelmar::SurveyOut reply) { m_survey = std::move(reply.survey); }),
             "change a survey's status");
}

void SurveyResultsSheet::remove()
{
    // removeConfirmed reads the survey's id without a check, so it is started only when a survey
    // is there.
    if (m_survey)
        detached(this, removeConfirmed(), "delete a survey");
}

QCoro::Task<> SurveyResultsSheet::removeConfirmed()
{
    // The sheet can be destroyed while the question is open or the deletion runs, so `self` is
    // tested after each wait before a member is used. The token and the id are read before the
    // first wait for the same reason.
    const QPointer<SurveyResultsSheet> self(this);
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    DeskDialogs::presenterOf(this, &token);
    const QString surveyId = m_survey->id;
    QCoro::Task<bool> asked = confirmDialog(m_dialogs, QStringLiteral("Delete this survey and its answers?"),
                                            QStringLiteral("Delete"));
    const bool chosen = co_await asked;
    if (!chosen || !self)
        co_return;
    auto call = pelmar::deleteSurvey(m_api, surveyId);
    QCoro::Task<bool> ran = m_deletion.run(this, std::move(call), [](PelmarJSON) {});
    const bool deleted = co_await ran;
    // Only this sheet: a dialog the user opened meanwhile stays.
    if (deleted && self)
        m_dialogs.closeIf(token);
}

void SurveyResultsSheet::showSurvey()
{
    // The sheet is made for the loading block, then once for the survey: its width and title are the sheet's own.
    const std::optional<QString> title = m_survey ? std::optional(m_survey->title) : std::nullopt;
    // No title stands for the loading state, so even a survey with an empty title differs from it
    // and gets its own sheet. The title is handed over when the sheet is made, so a changed one
    // means a new sheet.
    if (!m_sheet || title != m_sheetTitle)
        buildSheet(title);
    if (m_survey)
        showLoaded(*m_survey);
    // Both kinds of sheet have the error line, so a load that fails can show its text under the
    // loading block.
    m_error->setText(m_action.error());
    m_error->setVisible(!m_action.error().isEmpty());
    adjustSize();
}

void SurveyResultsSheet::buildSheet(const std::optional<QString>& title)
{
    PmSheet* old = m_sheet;
    m_sheetTitle = title;
    // The row list works on a layout inside the old sheet, so it goes before that sheet does.
    // buildLoaded makes a new one.
    m_questions.reset();
    if (m_survey) {
        m_sheet = new PmSheet(m_survey->title, surveys::resultsSubtitle(*m_survey), true, this);
        buildLoaded(m_sheet);
    } else {
        m_sheet = new PmSheet(QStringLiteral("Survey"), std::nullopt, false, this);
        auto* loading = new RoundedBlock(Palette::fillSoft, std::nullopt, kSurveyLoadingRadius, m_sheet);
        loading->setObjectName(QStringLiteral("SurveyLoading"));
        loading->setFixedHeight(int(pt(kLoadingBlock)));
        m_sheet->addContent(loading);
    }
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, m_sheet);
    m_error->setObjectName(QStringLiteral("SurveyResultsError"));
    m_sheet->addContent(m_error);
    m_sheet->castShadowFrom(this);
    // replaceWidget puts the new sheet in the old one's place but does not delete the old widget,
    // so that is dropped separately.
    if (old) {
        layout()->replaceWidget(old, m_sheet);
        dropLater(old);
    } else {
        layout()->addWidget(m_sheet);
    }
    m_sheet->show();
}

// Makes the parts without their content; showLoaded, which showSurvey calls straight after, fills
// them. They are children of the sheet, so each new sheet needs them made again.
void SurveyResultsSheet::buildLoaded(PmSheet* sheet)
{
    m_hint = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, sheet);
    m_hint->setObjectName(QStringLiteral("SurveyHint"));
    sheet->addContent(m_hint);
    m_respondents = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, sheet);
    m_respondents->setObjectName(QStringLiteral("SurveyRespondents"));
    sheet->addContent(m_respondents);
    m_blocks = new QWidget(sheet);
    auto* blocks = new QVBoxLayout(m_blocks);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(sheet->body()->spacing());
    m_questions = std::make_unique<KeyedRows<QWidget>>(blocks);
    sheet->addContent(m_blocks);

    QHBoxLayout* footer = sheet->footer();
    auto* remove = new PmButton(QStringLiteral("Delete"), std::nullopt, false, true, false, sheet);
    remove->setObjectName(QStringLiteral("SurveyDelete"));
    connect(remove, &PlainPress::clicked, this, &SurveyResultsSheet::remove);
    footer->addWidget(remove);
    // Keeps Delete at the left and pushes Edit and the status button to the right.
    footer->addStretch(1);
    m_edit = new PmButton(QStringLiteral("Edit"), std::nullopt, false, false, false, sheet);
    m_edit->setObjectName(QStringLiteral("SurveyEdit"));
    connect(m_edit, &PlainPress::clicked, this, [this] {
        // Hands over the survey as it is at the click, not as it was when the button was made.
        if (m_survey && m_onEdit)
            m_onEdit(*m_survey);
    });
    footer->addWidget(m_edit);
    m_status = new PmButton(QString(), std::nullopt, true, false, false, sheet);
    m_status->setObjectName(QStringLiteral("SurveyStatusAction"));
    connect(m_status, &PlainPress::clicked, this, &SurveyResultsSheet::changeStatus);
    footer->addWidget(m_status);
}

void SurveyResultsSheet::showLoaded(const BoardSurvey& survey)
{
    m_sheet->setSubtitle(surveys::resultsSubtitle(survey));
    const QString hint = surveys::resultsHint(survey);
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
    // Missing results and an empty list of names both hide the line.
    const bool answered = survey.results && !survey.results->respondents.isEmpty();
    m_respondents->setText(
        answered ? QStringLiteral("Answered by ") + survey.results->respondents.join(QStringLiteral(", ")) : QString());
    m_respondents->setVisible(answered);
    const QList<BoardSurveyResults::Question> questions
        = survey.results ? survey.results->questions : QList<BoardSurveyResults::Question>{};
    // Holders are matched by question id and made empty; the loop below fills them, because
    // setQuestion also needs the position.
    m_questions->show(
        questions, [](const BoardSurveyResults::Question& question) { return question.id; },
        [this](const BoardSurveyResults::Question&) -> QWidget* { return new QuestionHolder(m_blocks); },
        [](QWidget&, const BoardSurveyResults::Question&) {});
    for (qsizetype i = 0; i < questions.size(); ++i)
        static_cast<QuestionHolder*>(m_questions->rows().at(i))->setQuestion(i, questions.at(i));
    // Hidden when there are no questions, so the empty area takes no room in the sheet.
    m_blocks->setVisible(!questions.isEmpty());
    m_edit->setVisible(surveys::canEdit(survey));
    // Uses the same choice of action as changeStatus, so the label and what the press does agree.
    m_status->setTitle(surveys::statusActionLabel(surveys::statusAction(survey.status)));
    // Off while a change runs; the keyboard's place stays with it.
    m_statusFocus.setEnabled(m_status, m_sheet, !m_action.busy());
}

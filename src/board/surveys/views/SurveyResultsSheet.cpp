#include "board/surveys/views/SurveyResultsSheet.h"

#include "board/surveys/SurveyTexts.h"
#include "book/SurveyCalls.h"
#include "platform/Detached.h"
#include "ui/ConfirmDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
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
constexpr qreal kLoadingRadius = 10;
constexpr qreal kBlockGap = 8;       // between the parts of a question block
constexpr qreal kBarWidth = 18;
constexpr qreal kBarRadius = 3;
constexpr qreal kBarGap = 10;        // between the average and each bar
constexpr qreal kScoreGap = 3;       // bar to its score

// One answer: the name in bold when there is one, then the answer's text; both as the service sent them.
QLabel* answerParagraph(const BoardSurveyResults::Answer& answer, QWidget* parent)
{
    QString html;
    if (answer.name)
        html = QStringLiteral("<b>") + answer.name->toHtmlEscaped() + QStringLiteral(":</b> ");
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
    if (question.type == QLatin1String("rating") && question.average)
        column->addWidget(new SurveyRatingChart(question, block), 0, Qt::AlignLeft);
    if (question.counts) {
        KitText* counts = kitWrapped(surveys::countsLine(*question.counts), Fonts::figtree(13), Palette::muted, 0, block);
        counts->setObjectName(QStringLiteral("SurveyCounts"));
        column->addWidget(counts);
    }
    for (const BoardSurveyResults::Answer& answer : surveys::shownAnswers(question))
        column->addWidget(answerParagraph(answer, block));
    if (question.count == 0) {
        KitText* none = kitLine(QStringLiteral("No answers yet."), Fonts::figtree(13), Palette::muted, block);
        none->setObjectName(QStringLiteral("SurveyNoAnswers"));
        column->addWidget(none);
    }
    return block;
}
} // namespace

SurveyRatingChart::SurveyRatingChart(const BoardSurveyResults::Question& question, QWidget* parent)
    : QWidget(parent), m_average(surveys::averageText(question.average.value_or(0)))
{
    setObjectName(QStringLiteral("SurveyRatingChart"));
    for (int score = 1; score <= 5; ++score)
        m_heights.append(surveys::barHeight(question.spreadCount(score), question.count));
    setAccessibleName(m_average + QStringLiteral(" out of 5"));
    setFixedSize(sizeHint());
}

QSize SurveyRatingChart::sizeHint() const
{
    const qreal average = QFontMetricsF(Fonts::figtree(24, QFont::Bold)).horizontalAdvance(m_average)
                          + QFontMetricsF(Fonts::figtree(12)).horizontalAdvance(QStringLiteral("/5"));
    const qreal width = average + 5 * (pt(kBarGap) + pt(kBarWidth));
    const qreal height = std::max(QFontMetricsF(Fonts::figtree(24, QFont::Bold)).height(),
                                  pt(surveys::kBarMax) + pt(kScoreGap) + QFontMetricsF(Fonts::figtree(11)).height());
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(height)));
}

void SurveyRatingChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont big = Fonts::figtree(24, QFont::Bold);
    const QFont small = Fonts::figtree(12);
    const QFontMetricsF bigMetrics(big);
    const QFontMetricsF smallMetrics(small);
    // The average and its "/5" share the bottom line with the bars' scores.
    const qreal baseline = height() - bigMetrics.descent();
    painter.setFont(big);
    painter.setPen(Palette::ink);
    painter.drawText(QPointF(0, baseline), m_average);
    qreal x = bigMetrics.horizontalAdvance(m_average);
    painter.setFont(small);
    painter.setPen(Palette::muted);
    painter.drawText(QPointF(x, baseline), QStringLiteral("/5"));
    x += smallMetrics.horizontalAdvance(QStringLiteral("/5"));
    const QFont scoreFont = Fonts::figtree(11);
    const QFontMetricsF scoreMetrics(scoreFont);
    const qreal scoreTop = height() - scoreMetrics.height();
    for (int i = 0; i < m_heights.size(); ++i) {
        x += pt(kBarGap);
        const qreal barHeight = pt(m_heights.at(i));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::ink);
        painter.drawRoundedRect(QRectF(x, scoreTop - pt(kScoreGap) - barHeight, pt(kBarWidth), barHeight),
                                pt(kBarRadius), pt(kBarRadius));
        painter.setFont(scoreFont);
        painter.setPen(Palette::muted);
        painter.drawText(QRectF(x - pt(4), scoreTop, pt(kBarWidth) + pt(8), scoreMetrics.height()), Qt::AlignCenter,
                         QString::number(i + 1));
        x += pt(kBarWidth);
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
    , m_action(LatestAction::Options{[this] { rebuild(); }, {}, {}})
    , m_deletion(LatestAction::Options{{}, {}, [this](const QString& failure) {
                                           m_action.setError(failure);
                                           rebuild();
                                       }})
{
    setObjectName(QStringLiteral("SurveyResultsSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    rebuild();
    detached(this, load(), "load a survey's results");
}

SurveyResultsSheet::~SurveyResultsSheet()
{
    if (m_onClose)
        m_onClose();
}

QCoro::Task<> SurveyResultsSheet::load()
{
    auto call = pelmar::boardSurvey(m_api, m_id);
    QCoro::Task<bool> ran = m_action.run(this, std::move(call), [this](pelmar::SurveyOut reply) {
        m_survey = std::move(reply.survey);
    });
    co_await ran;
}

void SurveyResultsSheet::changeStatus()
{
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
    if (m_survey)
        detached(this, removeConfirmed(), "delete a survey");
}

QCoro::Task<> SurveyResultsSheet::removeConfirmed()
{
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

void SurveyResultsSheet::rebuild()
{
    PmSheet* old = m_sheet;
    if (m_survey) {
        m_sheet = new PmSheet(m_survey->title, surveys::resultsSubtitle(*m_survey), true, this);
        buildLoaded(m_sheet, *m_survey);
    } else {
        m_sheet = new PmSheet(QStringLiteral("Survey"), std::nullopt, false, this);
        auto* loading = new RoundedBlock(Palette::fillSoft, std::nullopt, kLoadingRadius, m_sheet);
        loading->setObjectName(QStringLiteral("SurveyLoading"));
        loading->setFixedHeight(int(pt(kLoadingBlock)));
        m_sheet->addContent(loading);
    }
    if (!m_action.error().isEmpty()) {
        KitText* error = kitWrapped(m_action.error(), Fonts::figtree(13), Palette::danger, 0, m_sheet);
        error->setObjectName(QStringLiteral("SurveyResultsError"));
        m_sheet->addContent(error);
    }
    m_sheet->castShadowFrom(this);
    if (old) {
        layout()->replaceWidget(old, m_sheet);
        old->hide();
        old->deleteLater();
    } else {
        layout()->addWidget(m_sheet);
    }
    m_sheet->show();
    adjustSize();
}

void SurveyResultsSheet::buildLoaded(PmSheet* sheet, const BoardSurvey& survey)
{
    const QString hint = surveys::resultsHint(survey);
    if (!hint.isEmpty()) {
        KitText* line = kitWrapped(hint, Fonts::figtree(13), Palette::muted, 0, sheet);
        line->setObjectName(QStringLiteral("SurveyHint"));
        sheet->addContent(line);
    }
    if (survey.results && !survey.results->respondents.isEmpty()) {
        KitText* line = kitWrapped(QStringLiteral("Answered by ") + survey.results->respondents.join(QStringLiteral(", ")),
                                   Fonts::figtree(13), Palette::muted, 0, sheet);
        line->setObjectName(QStringLiteral("SurveyRespondents"));
        sheet->addContent(line);
    }
    if (survey.results) {
        for (qsizetype i = 0; i < survey.results->questions.size(); ++i)
            sheet->addContent(questionBlock(i, survey.results->questions.at(i), sheet));
    }

    QHBoxLayout* footer = sheet->footer();
    auto* remove = new PmButton(QStringLiteral("Delete"), std::nullopt, false, true, false, sheet);
    remove->setObjectName(QStringLiteral("SurveyDelete"));
    connect(remove, &PlainPress::clicked, this, &SurveyResultsSheet::remove);
    footer->addWidget(remove);
    footer->addStretch(1);
    if (surveys::canEdit(survey)) {
        auto* edit = new PmButton(QStringLiteral("Edit"), std::nullopt, false, false, false, sheet);
        edit->setObjectName(QStringLiteral("SurveyEdit"));
        connect(edit, &PlainPress::clicked, this, [this] {
            if (m_survey && m_onEdit)
                m_onEdit(*m_survey);
        });
        footer->addWidget(edit);
    }
    auto* status = new PmButton(surveys::statusActionLabel(surveys::statusAction(survey.status)), std::nullopt, true,
                                false, false, sheet);
    status->setObjectName(QStringLiteral("SurveyStatusAction"));
    status->setEnabled(!m_action.busy());
    connect(status, &PlainPress::clicked, this, &SurveyResultsSheet::changeStatus);
    footer->addWidget(status);
}

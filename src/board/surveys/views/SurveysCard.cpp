#include "board/surveys/views/SurveysCard.h"

#include "platform/Clock.h"

#include "board/surveys/SurveyTexts.h"
#include "board/surveys/SurveysCardModel.h"
#include "board/surveys/views/SurveyEditorSheet.h"
#include "board/surveys/views/SurveyResultsSheet.h"
#include "book/views/BoardViewKit.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal kSurveysInset = 18;     // the card's inner margin
constexpr qreal kSurveysHeadGap = 8;    // under the heading row
constexpr qreal kSurveyRowSide = 18;    // row inset left and right
constexpr qreal kSurveyRowTop = 14;     // row inset above and below
constexpr qreal kSurveyRowSpacing = 14; // lines, count and chip
constexpr qreal kSurveyLineGap = 3;     // title to subtitle

// One survey of the list: title, day made, answers and state. The whole row opens its results.
class SurveyRow : public PlainPress {
public:
    SurveyRow(const BoardSurvey& survey, bool ruled, const QTimeZone& zone, QWidget* parent)
        : PlainPress(parent)
        , m_ruled(ruled)
    {
        setObjectName(QStringLiteral("SurveyRow"));
        setAccessibleName(survey.title);
        pointingHandOnHover(this);
        auto* row = new QHBoxLayout(this);
        const int side = int(pt(kSurveyRowSide));
        const int top = int(pt(kSurveyRowTop));
        row->setContentsMargins(side, top, side, top);
        row->setSpacing(int(pt(kSurveyRowSpacing)));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(pt(kSurveyLineGap)));
        KitText* title = kitWrapped(survey.title, Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, 0, this);
        title->setObjectName(QStringLiteral("SurveyTitle"));
        lines->addWidget(title);
        KitText* sub = kitWrapped(surveys::rowSubtitle(survey, zone), Fonts::figtree(13), Palette::muted, 0, this);
        sub->setObjectName(QStringLiteral("SurveySubtitle"));
        lines->addWidget(sub);
        row->addLayout(lines, 1);
        KitText* count = kitLine(surveys::rowAnswered(survey), Fonts::figtree(12.5), Palette::muted, this);
        count->setObjectName(QStringLiteral("SurveyAnswered"));
        count->setMinimumWidth(count->sizeHint().width()); // never cut
        row->addWidget(count, 0, Qt::AlignVCenter);
        auto* chip = statusChip(surveys::statusLabel(survey.status), survey.status == QLatin1String("open"), this);
        chip->setObjectName(QStringLiteral("SurveyChip"));
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        if (!m_ruled)
            return;
        painter.setPen(QPen(Palette::line, 1));
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }

private:
    bool m_ruled;
};
} // namespace

SurveysCard::SurveysCard(PelmarAPI& api, DeskDialogs& dialogs, QString companyId, const Clock& clock, QWidget* parent)
    : RoundedBlock(Palette::white, Palette::line, BoardLook::kCardRadius, parent)
    , m_api(api)
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_model(new SurveysCardModel(api, std::move(companyId), this))
{
    setObjectName(QStringLiteral("SurveysCard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(m_model, &SurveysCardModel::changed, this, &SurveysCard::rebuild);
    rebuild();
    detached(this, m_model->appear(), "load the surveys card");
}

void SurveysCard::startSurvey(const BoardSurveyTemplate& form)
{
    surveys::SurveyDraft draft{form.title, form.intro.value_or(QString()), form.anonymous, form.questions};
    const QPointer<SurveysCard> self(this);
    m_dialogs.open(new SurveyEditorSheet(m_api, m_model->companyId(), std::nullopt, std::move(draft),
                                         [self](QString id, DeskDialogs::Token editor) {
                                             return saved(self, std::move(id), editor);
                                         }));
}

void SurveysCard::editSurvey(const BoardSurvey& survey)
{
    surveys::SurveyDraft draft{survey.title, survey.intro.value_or(QString()), survey.anonymous, survey.questions};
    const QPointer<SurveysCard> self(this);
    m_dialogs.open(new SurveyEditorSheet(m_api, m_model->companyId(), survey.id, std::move(draft),
                                         [self](QString id, DeskDialogs::Token editor) {
                                             return saved(self, std::move(id), editor);
                                         }));
}

void SurveysCard::openResults(const QString& surveyId)
{
    const QPointer<SurveysCard> self(this);
    m_dialogs.open(new SurveyResultsSheet(
        m_api, m_dialogs, surveyId,
        [self] {
            if (self)
                detached(self, self->m_model->reload(), "reload the surveys");
        },
        [self](const BoardSurvey& survey) {
            if (self)
                self->editSurvey(survey);
        }));
}

QCoro::Task<> SurveysCard::saved(QPointer<SurveysCard> card, QString surveyId, DeskDialogs::Token editor)
{
    if (!card)
        co_return;
    QCoro::Task<> reload = card->m_model->reload();
    co_await reload;
    // A save that ends after the user closed the editor, or moved on to another dialog, leaves that dialog alone.
    if (card && card->m_dialogs.currentToken() == editor)
        card->openResults(surveyId);
}

void SurveysCard::rebuild()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_column->addWidget(m_body);

    const int inset = int(pt(kSurveysInset));
    const std::optional<QList<BoardSurvey>>& list = m_model->surveys();
    const bool any = list && !list->isEmpty();
    auto* top = new QVBoxLayout;
    top->setContentsMargins(inset, inset, inset, any ? int(pt(kSurveysHeadGap)) : inset);
    top->setSpacing(int(pt(kSurveysHeadGap)));
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Surveys"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, m_body), 1);
    if (any) {
        QList<RowMenu::Item> items;
        for (const BoardSurveyTemplate& form : m_model->templates())
            items.append({surveys::templateLabel(form), false, [this, form] { startSurvey(form); }});
        auto* menu = new RowMenu(items, m_body);
        menu->setObjectName(QStringLiteral("SurveysMenu"));
        menu->setAccessibleName(QStringLiteral("New survey"));
        head->addWidget(menu);
    }
    top->addLayout(head);
    if (list && list->isEmpty()) {
        QList<QWidget*> actions;
        for (const BoardSurveyTemplate& form : m_model->templates()) {
            auto* start = new PmSmallButton(surveys::templateLabel(form), form.key == QLatin1String("evaluation"),
                                            false, m_body);
            start->setObjectName(QStringLiteral("SurveysStart"));
            connect(start, &PlainPress::clicked, this, [this, form] { startSurvey(form); });
            actions.append(start);
        }
        auto* empty = new SideEmpty(QStringLiteral("No surveys yet"),
                                    QStringLiteral("Run the annual board evaluation or collect the directors' yearly "
                                                   "declarations of interest. Directors answer in the portal."),
                                    actions, m_body);
        empty->setObjectName(QStringLiteral("SurveysEmpty"));
        top->addWidget(empty);
    }
    column->addLayout(top);
    if (any) {
        for (qsizetype i = 0; i < list->size(); ++i) {
            auto* row = new SurveyRow(list->at(i), i > 0, m_clock.timeZone(), m_body);
            const QString id = list->at(i).id;
            connect(row, &PlainPress::clicked, this, [this, id] { openResults(id); });
            column->addWidget(row);
        }
    }
    if (!m_model->error().isEmpty()) {
        KitText* error = kitWrapped(m_model->error(), Fonts::figtree(13), Palette::danger, 0, m_body);
        error->setObjectName(QStringLiteral("SurveysError"));
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(inset, any ? inset / 2 : 0, inset, inset);
        holder->addWidget(error);
        column->addLayout(holder);
    }
    m_body->show();
}

/*
 * Shows a company's surveys as a card: a heading with a menu of templates, one row per survey, an
 * empty state with a start button per template, and an error line. The model holds the list and
 * the templates; its changed signal leads to showSurveys, which brings each of these parts up to
 * date from the model. A press on a row, a menu entry or a start button opens a dialog, and the
 * callbacks given to that dialog lead back to a reload of the model. They hold the card through a
 * QPointer, since it may be gone when they run.
 */
#include "board/surveys/views/SurveysCard.h"

#include "platform/Clock.h"

#include "board/surveys/SurveyTexts.h"
#include "board/surveys/SurveysCardModel.h"
#include "board/surveys/views/SurveyEditorSheet.h"
#include "board/surveys/views/SurveyResultsSheet.h"
#include "book/views/BoardCardParts.h"
#include "platform/Detached.h"
#include "ui/Fonts.h"
#include "ui/KeyedRows.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/RowMenu.h"
#include "ui/TabOrder.h"
#include "ui/TextChip.h"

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

// One survey of the list: title, day made, answers and state. The whole row opens its results. Kept while its survey
// is listed, so the row the keyboard is on keeps the focus across the list's reloads.
class SurveyRow : public PlainPress {
public:
    // Lays the row out with empty texts; setSurvey fills them afterwards, for a new row and for a
    // kept one alike.
    explicit SurveyRow(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("SurveyRow"));
        pointingHandOnHover(this);
        auto* row = new QHBoxLayout(this);
        const int side = int(pt(kSurveyRowSide));
        const int top = int(pt(kSurveyRowTop));
        row->setContentsMargins(side, top, side, top);
        row->setSpacing(int(pt(kSurveyRowSpacing)));
        auto* lines = new QVBoxLayout;
        lines->setSpacing(int(pt(kSurveyLineGap)));
        m_title = kitWrapped(QString(), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, 0, this);
        m_title->setObjectName(QStringLiteral("SurveyTitle"));
        lines->addWidget(m_title);
        m_subtitle = kitWrapped(QString(), Fonts::figtree(13), Palette::muted, 0, this);
        m_subtitle->setObjectName(QStringLiteral("SurveySubtitle"));
        lines->addWidget(m_subtitle);
        // The lines take all the spare width, which holds the count and the chip at the right end
        // of the row.
        row->addLayout(lines, 1);
        m_answered = kitLine(QString(), Fonts::figtree(12.5), Palette::muted, this);
        m_answered->setObjectName(QStringLiteral("SurveyAnswered"));
        row->addWidget(m_answered, 0, Qt::AlignVCenter);
        m_chip = statusChip(QString(), false, this);
        m_chip->setObjectName(QStringLiteral("SurveyChip"));
        row->addWidget(m_chip, 0, Qt::AlignVCenter);
    }

    const QString& surveyId() const { return m_id; }

    // Runs for each listed row on each showSurveys, so whatever depends on the survey must be set
    // here, not in the constructor. `ruled` is true for a row that has another above it.
    void setSurvey(const BoardSurvey& survey, bool ruled, const QTimeZone& zone)
    {
        // A press reads the id from here at that moment, so the row opens the survey it shows now.
        m_id = survey.id;
        setAccessibleName(survey.title);
        m_title->setText(survey.title);
        m_subtitle->setText(surveys::rowSubtitle(survey, zone));
        m_answered->setText(surveys::rowAnswered(survey));
        // Set after the text, because the size hint is that of the new text. When the card is
        // narrow, the wrapped title and subtitle give way instead.
        m_answered->setMinimumWidth(m_answered->sizeHint().width()); // never cut
        setStatusChip(m_chip, surveys::statusLabel(survey.status), survey.status == QLatin1String("open"));
        // The rule is painted by the row itself, so it needs a repaint when it comes or goes, for
        // instance when a new survey is listed above the former first row.
        if (ruled != m_ruled) {
            m_ruled = ruled;
            update();
        }
    }

protected:
    void paintContent(QPainter& painter) override
    {
        if (!m_ruled)
            return;
        painter.setPen(QPen(Palette::line, 1));
        // A pen 1 wide centred on 0.5 covers the band from 0 to 1. Centred on 0 it would lose its
        // upper half at the widget's edge.
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }

private:
    QString m_id;
    bool m_ruled = false;
    KitText* m_title;
    KitText* m_subtitle;
    KitText* m_answered;
    TextChip* m_chip;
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
    // Without margins here the rows and their rules reach from edge to edge. The heading and the
    // error line get their insets in showSurveys.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_top = new QVBoxLayout;
    m_top->setSpacing(int(pt(kSurveysHeadGap)));
    auto* head = new QHBoxLayout;
    head->addWidget(kitLine(QStringLiteral("Surveys"), Fonts::figtree(14.5, QFont::DemiBold), Palette::ink, this), 1);
    // Its entries are the templates as they are when it opens.
    m_menu = new RowMenu({}, this);
    m_menu->setItemSource([this] {
        QList<RowMenu::Item> items;
        // Each entry holds its own copy of the template, so it stays valid if the model replaces
        // its list while the menu is open.
        for (const BoardSurveyTemplate& form : m_model->templates())
            items.append({surveys::templateLabel(form), false, [this, form] { startSurvey(form); }});
        return items;
    });
    m_menu->setObjectName(QStringLiteral("SurveysMenu"));
    m_menu->setAccessibleName(QStringLiteral("New survey"));
    head->addWidget(m_menu);
    m_top->addLayout(head);
    m_column->addLayout(m_top);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_column->addLayout(rows);
    // The rows get a layout of their own, so they stay between the heading and the error line
    // however many come and go.
    m_rows = std::make_unique<KeyedRows<QWidget>>(rows);
    // A widget around the error line, not a bare layout: hidden, its margins take no room.
    m_errorHolder = new QWidget(this);
    m_errorBox = new QVBoxLayout(m_errorHolder);
    m_error = kitWrapped(QString(), Fonts::figtree(13), Palette::danger, 0, m_errorHolder);
    m_error->setObjectName(QStringLiteral("SurveysError"));
    m_errorBox->addWidget(m_error);
    m_column->addWidget(m_errorHolder);
    connect(m_model, &SurveysCardModel::changed, this, &SurveysCard::showSurveys);
    // Draws what the model holds before the load has brought anything.
    showSurveys();
    // Kept last: a QCoro task starts running at once, and a change it reports leads to
    // showSurveys, which needs the rows and the error line made above.
    detached(this, m_model->appear(), "load the surveys card");
}

// Defined here because the header only declares KeyedRows, and the unique_ptr needs the whole type
// to delete it.
SurveysCard::~SurveysCard() = default;

QWidget* SurveysCard::row(const QString& surveyId) const
{
    return m_rows->row(surveyId);
}

void SurveysCard::startSurvey(const BoardSurveyTemplate& form)
{
    // The draft is a copy of the template, with a missing intro as empty text. The editor gets no
    // survey id, which sets this call apart from editSurvey.
    surveys::SurveyDraft draft{form.title, form.intro.value_or(QString()), form.anonymous, form.questions};
    const QPointer<SurveysCard> self(this);
    m_dialogs.open(new SurveyEditorSheet(m_api, m_model->companyId(), std::nullopt, std::move(draft),
                                         [self](QString id, DeskDialogs::Token editor) {
                                             return saved(self, std::move(id), editor);
                                         }));
}

void SurveysCard::editSurvey(const BoardSurvey& survey)
{
    // Same path as startSurvey, but the draft comes from the survey and its id goes along.
    surveys::SurveyDraft draft{survey.title, survey.intro.value_or(QString()), survey.anonymous, survey.questions};
    const QPointer<SurveysCard> self(this);
    m_dialogs.open(new SurveyEditorSheet(m_api, m_model->companyId(), survey.id, std::move(draft),
                                         [self](QString id, DeskDialogs::Token editor) {
                                             return saved(self, std::move(id), editor);
                                         }));
}

// The sheet can change the survey's status or delete it, so its closing reloads the list. Its edit
// callback leads to editSurvey, which opens the editor.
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

// Static, with its arguments by value: the coroutine's frame keeps its own copies across the wait
// and never relies on a `this` that may be deleted meanwhile.
QCoro::Task<> SurveysCard::saved(QPointer<SurveysCard> card, QString surveyId, DeskDialogs::Token editor)
{
    if (!card)
        co_return;
    QCoro::Task<> reload = card->m_model->reload();
    // The card may be deleted during this wait, so the pointer is tested again before its members
    // are used.
    co_await reload;
    // A save that ends after the user closed the editor, or moved on to another dialog, leaves that dialog alone.
    if (card && card->m_dialogs.currentToken() == editor)
        card->openResults(surveyId);
}

// Tells three states apart: no list yet shows the heading without menu or empty state, an empty
// list adds the empty state, and a filled list shows the menu and the rows.
void SurveysCard::showSurveys()
{
    const int inset = int(pt(kSurveysInset));
    const std::optional<QList<BoardSurvey>>& list = m_model->surveys();
    const bool any = list && !list->isEmpty();
    // Above rows the gap is 8, to which the first row adds its own inset of 14, making 22 points.
    // Otherwise the full inset of 18 closes the heading part.
    m_top->setContentsMargins(inset, inset, inset, any ? int(pt(kSurveysHeadGap)) : inset);
    m_menu->setVisible(any);
    // A list that has not come yet counts as not empty, so "No surveys yet" doesn't appear before
    // the service has answered.
    showEmpty(list && list->isEmpty());
    const QTimeZone zone = m_clock.timeZone();
    // Without surveys an empty list still goes to the rows, so those of an earlier list are taken
    // away.
    const QList<BoardSurvey> shown = any ? *list : QList<BoardSurvey>{};
    m_rows->show(
        shown, [](const BoardSurvey& survey) { return survey.id; },
        [this](const BoardSurvey&) -> QWidget* {
            auto* row = new SurveyRow(this);
            // The row is also the sender, so the connection ends with it and the captured pointer
            // is not used after the row is gone.
            connect(row, &PlainPress::clicked, this, [this, row] { openResults(row->surveyId()); });
            return row;
        },
        [](QWidget&, const BoardSurvey&) {});
    // The rows are filled here and not in the empty callback above, because the rule depends on
    // the position. This relies on rows() following the order of `shown`; the cast holds because
    // the callback above makes SurveyRows.
    for (qsizetype i = 0; i < shown.size(); ++i)
        static_cast<SurveyRow*>(m_rows->rows().at(i))->setSurvey(shown.at(i), i > 0, zone);
    // Under rows the error line gets half an inset above it, 9 of 18. Without rows the heading
    // part's bottom margin already makes the gap.
    m_errorBox->setContentsMargins(inset, any ? inset / 2 : 0, inset, inset);
    m_error->setText(m_model->error());
    m_errorHolder->setVisible(!m_model->error().isEmpty());
}

// Runs on each change of the model and either keeps the empty state, makes it again or takes it
// away.
void SurveysCard::showEmpty(bool empty)
{
    // Its buttons are the templates': made again only when those change.
    QStringList forms;
    // Key and label together stand for a button, so a new label, another order or an added
    // template makes the lists differ.
    if (empty)
        for (const BoardSurveyTemplate& form : m_model->templates())
            forms << form.key + QLatin1Char('\n') + surveys::templateLabel(form);
    // The pointer is cleared along with the widget, so the next test sees that there is none and a
    // new one can be made.
    if (m_empty && (!empty || forms != m_emptyForms)) {
        dropLater(m_empty);
        m_empty = nullptr;
    }
    // With the same templates as before, a reload ends here and the buttons stay, along with any
    // keyboard focus on them.
    if (!empty || m_empty)
        return;
    // Made when the templates come, after the page: Tab reaches them after the card's head, where they show.
    const QList<QWidget*> head = tabStops(this);
    // The card's tab stops were read before this point because the buttons are made as its
    // children and would otherwise be among them.
    QList<QWidget*> actions;
    for (const BoardSurveyTemplate& form : m_model->templates()) {
        auto* start
            = new PmSmallButton(surveys::templateLabel(form), form.key == QLatin1String("evaluation"), false, this);
        start->setObjectName(QStringLiteral("SurveysStart"));
        connect(start, &PlainPress::clicked, this, [this, form] { startSurvey(form); });
        actions.append(start);
    }
    m_empty = new SideEmpty(QStringLiteral("No surveys yet"),
                            QStringLiteral("Run the annual board evaluation or collect the directors' yearly "
                                           "declarations of interest. Directors answer in the portal."),
                            actions, this);
    m_empty->setObjectName(QStringLiteral("SurveysEmpty"));
    m_emptyForms = forms;
    m_top->addWidget(m_empty);
    // A child made while its parent is on screen starts hidden. Shown here, it doesn't wait for
    // the layout to do so later from the event loop.
    m_empty->show();
    // The buttons follow the last stop the card had. If it had none, the place is looked up from
    // the heading part's layout.
    placeTabStops(head.isEmpty() ? tabStopBefore(m_top) : head.constLast(), actions);
}

#include "board/surveys/views/SurveyEditorSheet.h"

#include "book/SurveyCalls.h"
#include "book/views/CompanyPageParts.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/SystemSymbol.h"
#include "ui/TextDisc.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr qreal kIntroHeight = 56;
constexpr qreal kTickSide = 18;        // the anonymity box
constexpr qreal kTickGap = 7;          // box to label
constexpr qreal kNumberSide = 24;      // a question's number circle
constexpr qreal kNumberDrop = 9;       // the circle, down from the row's top
constexpr qreal kRemoveSide = 32;      // the remove button's frame
constexpr qreal kRemoveDrop = 5;
constexpr qreal kQuestionGap = 10;     // number, fields and remove button
constexpr qreal kFieldGap = 8;         // between a question's fields

// The anonymity switch: a ticked or empty box and what it means.
class AnonymityToggle : public PlainPress {
public:
    AnonymityToggle(bool on, QWidget* parent) : PlainPress(parent), m_on(on)
    {
        setObjectName(QStringLiteral("SurveyAnonymous"));
        setAccessibleName(label());
        setFixedHeight(int(pt(24)));
    }
    static QString label() { return QStringLiteral("Anonymous \u2014 you see totals, not who answered what"); }
    void setOn(bool on)
    {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Fonts::figtree(13));
        return QSize(int(pt(kTickSide) + pt(kTickGap) + metrics.horizontalAdvance(label()) + 2), int(pt(24)));
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, (height() - pt(kTickSide)) / 2, pt(kTickSide), pt(kTickSide));
        SystemSymbol::paint(painter, m_on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), box, 15,
                            QFont::Normal, m_on ? Palette::ink : Palette::muted);
        painter.setFont(Fonts::figtree(13));
        painter.setPen(Palette::muted);
        const qreal left = pt(kTickSide) + pt(kTickGap);
        painter.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, label());
    }

private:
    bool m_on;
};

// The remove button of a question row: a close icon in a square frame.
class RemoveButton : public PlainPress {
public:
    explicit RemoveButton(QWidget* parent) : PlainPress(parent)
    {
        setObjectName(QStringLiteral("SurveyRemoveQuestion"));
        setToolTip(QStringLiteral("Remove question"));
        setAccessibleName(QStringLiteral("Remove question"));
        setFixedSize(int(pt(kRemoveSide)), int(pt(kRemoveSide)));
        pointingHandOnHover(this);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal size = pt(15);
        paintDSIcon(painter, DSIconName::close, QPointF((width() - size) / 2, (height() - size) / 2), size, 2,
                    Palette::muted);
    }
};

QList<QPair<QString, QString>> typeOptions()
{
    QList<QPair<QString, QString>> options;
    for (const surveys::QuestionType& type : surveys::questionTypes())
        options.append({type.wire, type.label});
    return options;
}

// Sends the survey and hands its id on; the sheet may be closed by then, so nothing of it is touched.
QCoro::Task<> sendSurvey(PelmarAPI& api, QString companyId, std::optional<QString> id, pelmar::SurveyBody body,
                         std::shared_ptr<QString> savedId)
{
    if (id) {
        auto call = pelmar::updateSurvey(api, *id, std::move(body));
        *savedId = (co_await call).survey.id;
    } else {
        auto call = pelmar::newSurvey(api, companyId, std::move(body));
        *savedId = (co_await call).survey.id;
    }
}
} // namespace

SurveyEditorSheet::SurveyEditorSheet(PelmarAPI& api, QString companyId, std::optional<QString> id,
                                     surveys::SurveyDraft draft, Saved onSaved, QWidget* parent)
    : FormSheet(id ? QStringLiteral("Edit survey") : QStringLiteral("New survey"), std::nullopt, true,
                QStringLiteral("Save"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_companyId(std::move(companyId))
    , m_id(std::move(id))
    , m_draft(std::move(draft))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("SurveyEditorSheet"));
    m_title = new PmInput();
    m_title->setObjectName(QStringLiteral("SurveyTitleInput"));
    m_title->setText(m_draft.title);
    addContent(new PmField(QStringLiteral("Title"), m_title));
    connect(m_title, &PmInput::textEdited, this, [this](const QString& text) {
        m_draft.title = text;
        syncPrimary();
    });
    m_intro = new PmTextArea(kIntroHeight, false);
    m_intro->setObjectName(QStringLiteral("SurveyIntroInput"));
    m_intro->setText(m_draft.intro);
    addContent(new PmField(QStringLiteral("Introduction"), m_intro));
    connect(m_intro, &PmTextArea::textEdited, this, [this](const QString& text) { m_draft.intro = text; });
    auto* toggle = new AnonymityToggle(m_draft.anonymous, this);
    m_anonymous = toggle;
    connect(toggle, &PlainPress::clicked, this, [this] { setAnonymous(!m_draft.anonymous); });
    addContent(toggle);
    addContent(kitLine(QStringLiteral("Questions"), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, this));
    auto* holder = new QWidget(this);
    m_questions = new QVBoxLayout(holder);
    m_questions->setContentsMargins(0, 0, 0, 0);
    m_questions->setSpacing(0);
    addContent(holder);
    auto* add = new PmButton(QStringLiteral("Add question"), DSIconName::plus, false, false, false, this);
    add->setObjectName(QStringLiteral("SurveyAddQuestion"));
    pointingHandOnHover(add);
    connect(add, &PlainPress::clicked, this, &SurveyEditorSheet::addQuestion);
    body()->addWidget(add, 0, Qt::AlignLeft);
    addErrorLine();
    connect(primaryButton(), &PlainPress::clicked, this, &SurveyEditorSheet::save);
    rebuildQuestions();
    syncPrimary();
}

void SurveyEditorSheet::setAnonymous(bool anonymous)
{
    m_draft.anonymous = anonymous;
    static_cast<AnonymityToggle*>(m_anonymous)->setOn(anonymous);
}

void SurveyEditorSheet::addQuestion()
{
    m_draft.questions.append(surveys::newQuestion());
    rebuildQuestions();
    syncPrimary();
}

void SurveyEditorSheet::removeQuestion(qsizetype index)
{
    if (index < 0 || index >= m_draft.questions.size())
        return;
    m_draft.questions.removeAt(index);
    rebuildQuestions();
    syncPrimary();
}

void SurveyEditorSheet::setQuestionText(qsizetype index, const QString& text)
{
    if (index < 0 || index >= m_draft.questions.size())
        return;
    m_draft.questions[index].text = text;
    syncPrimary();
}

void SurveyEditorSheet::setQuestionType(qsizetype index, const QString& type)
{
    if (index < 0 || index >= m_draft.questions.size())
        return;
    surveys::setQuestionType(m_draft.questions[index], type);
    rebuildQuestions();
}

void SurveyEditorSheet::setOptionsText(qsizetype index, const QString& text)
{
    if (index < 0 || index >= m_draft.questions.size())
        return;
    surveys::setOptionsText(m_draft.questions[index], text);
}

bool SurveyEditorSheet::ready() const
{
    return surveys::canSave(m_draft);
}

void SurveyEditorSheet::save()
{
    if (busy() || !ready())
        return;
    // A question left blank would go to the board as an empty line: said at the question, nothing sent.
    bool blank = false;
    const QList<PmInput*> texts = m_rows->findChildren<PmInput*>(QStringLiteral("SurveyQuestionText"));
    for (qsizetype i = 0; i < m_draft.questions.size() && i < texts.size(); ++i) {
        if (surveys::isBlankQuestion(m_draft.questions.at(i))) {
            texts.at(i)->setInvalid(true);
            blank = true;
        }
    }
    if (blank) {
        showError(QStringLiteral("Type each question, or remove the ones left blank."));
        return;
    }
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    DeskDialogs::presenterOf(this, &token);
    auto savedId = std::make_shared<QString>();
    Done done;
    if (m_onSaved)
        done = [onSaved = m_onSaved, savedId, token] { return onSaved(*savedId, token); };
    run(sendSurvey(m_api, m_companyId, m_id, surveys::surveyBody(m_draft), savedId), std::move(done));
}

void SurveyEditorSheet::rebuildQuestions()
{
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    m_rows = new QWidget(this);
    auto* column = new QVBoxLayout(m_rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    for (qsizetype i = 0; i < m_draft.questions.size(); ++i) {
        const BoardQuestion& question = m_draft.questions.at(i);
        auto* row = new QWidget(m_rows);
        row->setObjectName(QStringLiteral("SurveyQuestionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(int(pt(kQuestionGap)));
        auto* number = new QVBoxLayout;
        number->setContentsMargins(0, int(pt(kNumberDrop)), 0, 0);
        number->addWidget(new TextDisc(QString::number(i + 1),
                                       {kNumberSide, Fonts::figtree(12, QFont::DemiBold), Palette::fillSoft, Palette::muted}, row));
        number->addStretch(1);
        line->addLayout(number);

        auto* fields = new QVBoxLayout;
        fields->setSpacing(int(pt(kFieldGap)));
        auto* text = new PmInput(QStringLiteral("Question"));
        text->setObjectName(QStringLiteral("SurveyQuestionText"));
        text->setText(question.text);
        connect(text, &PmInput::textEdited, this, [this, i, text](const QString& typed) {
            text->setInvalid(false);
            setQuestionText(i, typed);
        });
        fields->addWidget(text);
        auto* type = new FormMenu(typeOptions(), question.type, row);
        type->setObjectName(QStringLiteral("SurveyQuestionType"));
        connect(type, &FormMenu::picked, this, [this, i](const QString& picked) { setQuestionType(i, picked); });
        fields->addWidget(type);
        if (question.type == QLatin1String("choice")) {
            auto* options = new PmInput(QStringLiteral("Options, separated by commas"));
            options->setObjectName(QStringLiteral("SurveyQuestionOptions"));
            options->setText(surveys::optionsText(question));
            connect(options, &PmInput::textEdited, this, [this, i](const QString& typed) { setOptionsText(i, typed); });
            // The tidy form once the user leaves the field, not under the cursor while typing.
            const QPointer<PmInput> field(options);
            connect(options->lineEdit(), &QLineEdit::editingFinished, this, [this, i, field] {
                if (field && i < m_draft.questions.size())
                    field->setText(surveys::optionsText(m_draft.questions.at(i)));
            });
            fields->addWidget(options);
        }
        line->addLayout(fields, 1);

        auto* remove = new RemoveButton(row);
        connect(remove, &PlainPress::clicked, this, [this, i] { removeQuestion(i); });
        auto* removeColumn = new QVBoxLayout;
        removeColumn->setContentsMargins(0, int(pt(kRemoveDrop)), 0, 0);
        removeColumn->addWidget(remove);
        removeColumn->addStretch(1);
        line->addLayout(removeColumn);
        column->addWidget(row);
    }
    m_questions->addWidget(m_rows);
    m_rows->show();
}

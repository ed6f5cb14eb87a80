/*
 * Shows the form in which a board survey is written, and sends it when saved. The draft is the
 * record of what was typed: the fields write into it, and showQuestions draws the rows from it. A
 * question has its key in m_keys at the same index as in the draft, and a row asks for that index
 * anew on every signal, because positions shift when questions go. save marks blank questions and
 * stops, or starts a call that works on its own copies of the sheet's data.
 */
#include "board/surveys/views/SurveyEditorSheet.h"

#include "book/SurveyCalls.h"
#include "book/views/CompanyPageParts.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/FormMenu.h"
#include "ui/KeyedRows.h"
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
    // Changes the look alone. A click does not flip the box by itself: the sheet's click handler
    // flips the draft's value and comes here through setAnonymous, so the box follows the draft.
    void setOn(bool on)
    {
        m_on = on;
        update();
    }
    bool isOn() const { return m_on; }
    QSize sizeHint() const override
    {
        // The font has to be the one paintContent draws with, or the width would not fit the
        // label. The 2 added make up for the fraction that the cast to int cuts off.
        const QFontMetricsF metrics(Fonts::figtree(13));
        return QSize(int(pt(kTickSide) + pt(kTickGap) + metrics.horizontalAdvance(label()) + 2), int(pt(24)));
    }

protected:
    QRectF labelRect() const
    {
        const qreal left = pt(kTickSide) + pt(kTickGap);
        // Held at 0, so that a widget narrower than the box and its gap does not give a negative
        // width.
        return QRectF(left, 0, std::max<qreal>(0, width() - left), height());
    }
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, (height() - pt(kTickSide)) / 2, pt(kTickSide), pt(kTickSide));
        SystemSymbol::paint(painter, m_on ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), box, 15,
                            QFont::Normal, m_on ? Palette::ink : Palette::muted);
        painter.setFont(Fonts::figtree(13));
        painter.setPen(Palette::muted);
        painter.drawText(labelRect(), Qt::AlignLeft | Qt::AlignVCenter, label());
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

// Declared ahead because the row class below calls it in its constructor, while the definition
// stands after that class.
QList<QPair<QString, QString>> typeOptions();

} // namespace

// One question: its number, text, type and options, and its remove button. Kept while the question is there, so the
// control the user is on keeps the focus when another question comes, goes or changes type.
class SurveyQuestionRow : public QWidget {
public:
    // The handlers keep the key, not an index. With keys 0, 1 and 2, removing the first question
    // moves key 2 from index 2 to index 1, and the next signal of its row finds that through
    // questionIndex. They hold the sheet by reference, so a row must not outlive it.
    SurveyQuestionRow(SurveyEditorSheet& sheet, const QString& key, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("SurveyQuestionRow"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(int(pt(kQuestionGap)));
        m_numberColumn = new QVBoxLayout;
        m_numberColumn->setContentsMargins(0, int(pt(kNumberDrop)), 0, 0);
        // The stretch takes the height below, so the circle that setQuestion inserts at position 0
        // stays at the top.
        m_numberColumn->addStretch(1);
        line->addLayout(m_numberColumn);

        auto* fields = new QVBoxLayout;
        fields->setSpacing(int(pt(kFieldGap)));
        m_text = new PmInput(QStringLiteral("Question"));
        m_text->setObjectName(QStringLiteral("SurveyQuestionText"));
        // The mark that save puts on a blank question goes with the first edit, not with the next
        // attempt to save.
        connect(m_text, &PmInput::textEdited, this, [this, &sheet, key](const QString& typed) {
            m_text->setInvalid(false);
            sheet.setQuestionText(sheet.questionIndex(key), typed);
        });
        fields->addWidget(m_text);
        // Made without a parent, as the fields beside it are: the row's layout takes them in together, in the order
        // they read, which is their Tab order.
        m_type = new FormMenu(typeOptions(), QString());
        m_type->setObjectName(QStringLiteral("SurveyQuestionType"));
        // The sheet answers a pick with showQuestions, which comes back to this row's setQuestion
        // and shows or hides the options field.
        connect(m_type, &FormMenu::picked, this,
                [&sheet, key](const QString& picked) { sheet.setQuestionType(sheet.questionIndex(key), picked); });
        fields->addWidget(m_type);
        m_options = new PmInput(QStringLiteral("Options, separated by commas"));
        m_options->setObjectName(QStringLiteral("SurveyQuestionOptions"));
        connect(m_options, &PmInput::textEdited, this,
                [&sheet, key](const QString& typed) { sheet.setOptionsText(sheet.questionIndex(key), typed); });
        // The tidy form once the user leaves the field, not under the cursor while typing.
        connect(m_options->lineEdit(), &QLineEdit::editingFinished, this, [this, &sheet, key] {
            // The index is -1 once the question is removed, and reading the draft's list there
            // would be out of range.
            const qsizetype index = sheet.questionIndex(key);
            if (index >= 0)
                m_options->setText(surveys::optionsText(sheet.draft().questions.at(index)));
        });
        fields->addWidget(m_options);
        line->addLayout(fields, 1);

        auto* remove = new RemoveButton(this);
        connect(remove, &PlainPress::clicked, &sheet,
                [&sheet, key] { sheet.removeQuestion(sheet.questionIndex(key)); });
        auto* removeColumn = new QVBoxLayout;
        removeColumn->setContentsMargins(0, int(pt(kRemoveDrop)), 0, 0);
        removeColumn->addWidget(remove);
        removeColumn->addStretch(1);
        line->addLayout(removeColumn);
    }

    PmInput* textInput() const { return m_text; }

    // Shows the question as number `index`; a field keeps what it holds while that is the question's already.
    void setQuestion(qsizetype index, const BoardQuestion& question)
    {
        const QString number = QString::number(index + 1);
        // The circle gets its text when it is made, so a new number means a new circle: when the
        // first of three questions goes, the row that read 2 gets one that reads 1. On the first
        // call m_number is still null.
        if (!m_number || m_number->text() != number) {
            dropLater(m_number);
            m_number = new TextDisc(
                number, {kNumberSide, Fonts::figtree(12, QFont::DemiBold), Palette::fillSoft, Palette::muted}, this);
            m_numberColumn->insertWidget(0, m_number);
            // Qt leaves a child made under an already visible parent hidden at first, so it is
            // shown here at once.
            m_number->show();
        }
        // While the user types, the draft already equals the field. Writing the same text again
        // would move a line edit's cursor to the end.
        if (m_text->text() != question.text)
            m_text->setText(question.text);
        if (m_type->value() != question.type)
            m_type->setValue(question.type);
        const bool choice = question.type == QLatin1String("choice");
        // With the focus in the field its text is left alone, since the form made from the stored
        // options can differ from what is being typed; editingFinished brings that form in later.
        if (choice && !m_options->hasFocus())
            m_options->setText(surveys::optionsText(question));
        m_options->setVisible(choice);
    }

private:
    QVBoxLayout* m_numberColumn;
    TextDisc* m_number = nullptr;
    PmInput* m_text;
    FormMenu* m_type;
    PmInput* m_options;
};

namespace {
// The wire value stands first in each pair, the label second. The wire value is what the menu
// hands to setQuestionType and what setQuestion compares with the question's type.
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
    // An id means changing that survey, no id means creating one for the company. The strings and
    // the body are parameters by value, so the coroutine keeps them across the await; the api is a
    // reference and has to outlive the call. savedId is written after the reply, so a call that
    // throws leaves it empty.
    if (id) {
        auto call = pelmar::updateSurvey(api, *id, std::move(body));
        *savedId = (co_await call).survey.id;
    } else {
        auto call = pelmar::newSurvey(api, companyId, std::move(body));
        *savedId = (co_await call).survey.id;
    }
}
} // namespace

// The base class is built before the members, so `id` can still choose the heading there; it is
// moved into m_id afterwards.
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
    // Filled before the signal is connected, so the starting text cannot count as an edit.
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
    // Kept as a PlainPress because the toggle's class is local to this file and the header cannot
    // name it; setAnonymous casts it back.
    m_anonymous = toggle;
    connect(toggle, &PlainPress::clicked, this, [this] { setAnonymous(!m_draft.anonymous); });
    addContent(toggle);
    addContent(kitLine(QStringLiteral("Questions"), Fonts::figtree(13.5, QFont::DemiBold), Palette::ink, this));
    m_holder = new QWidget(this);
    m_questions = new QVBoxLayout(m_holder);
    m_questions->setContentsMargins(0, 0, 0, 0);
    m_questions->setSpacing(int(pt(12)));
    // Works on the layout inside m_holder, so both have to exist before the first showQuestions.
    m_rows = std::make_unique<KeyedRows<QWidget>>(m_questions);
    addContent(m_holder);
    auto* add = new PmButton(QStringLiteral("Add question"), DSIconName::plus, false, false, false, this);
    add->setObjectName(QStringLiteral("SurveyAddQuestion"));
    pointingHandOnHover(add);
    connect(add, &PlainPress::clicked, this, &SurveyEditorSheet::addQuestion);
    // Added to the body with left alignment, so the button keeps its own width instead of
    // stretching across the form.
    body()->addWidget(add, 0, Qt::AlignLeft);
    addErrorLine();
    connect(primaryButton(), &PlainPress::clicked, this, &SurveyEditorSheet::save);
    // Last, when the fields, the row list and the error line exist: a draft that already has
    // questions gets its keys and rows here.
    showQuestions();
    syncPrimary();
}

// Defined here because the header only declares KeyedRows ahead, and the unique_ptr needs the
// complete type to delete it.
SurveyEditorSheet::~SurveyEditorSheet() = default;

void SurveyEditorSheet::setAnonymous(bool anonymous)
{
    m_draft.anonymous = anonymous;
    static_cast<AnonymityToggle*>(m_anonymous)->setOn(anonymous);
}

void SurveyEditorSheet::addQuestion()
{
    m_draft.questions.append(surveys::newQuestion());
    showQuestions();
    syncPrimary();
}

void SurveyEditorSheet::removeQuestion(qsizetype index)
{
    // A row whose question is already gone passes -1, and the call ends here without a change.
    if (index < 0 || index >= m_draft.questions.size())
        return;
    m_draft.questions.removeAt(index);
    // The key goes from the same index as the question. With keys 0, 1 and 2 and the middle
    // question removed, a key left behind would make the row of the removed question show the one
    // after it.
    m_keys.removeAt(index);
    showQuestions();
    syncPrimary();
}

// The text came from the row's own field, so the rows are not drawn again; the primary button is
// synced because the draft has changed.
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
    // Needed for the options field, which is visible for the choice type alone.
    showQuestions();
}

void SurveyEditorSheet::setOptionsText(qsizetype index, const QString& text)
{
    if (index < 0 || index >= m_draft.questions.size())
        return;
    // No redraw here: the field keeps the text as typed until the user leaves it.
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
    // Goes through the whole list, so all blank questions are marked in one attempt. Row i belongs
    // to question i because showQuestions left them in the same order, and the second bound keeps
    // the row access in range.
    for (qsizetype i = 0; i < m_draft.questions.size() && i < m_rows->rows().size(); ++i) {
        if (surveys::isBlankQuestion(m_draft.questions.at(i))) {
            static_cast<SurveyQuestionRow*>(m_rows->rows().at(i))->textInput()->setInvalid(true);
            blank = true;
        }
    }
    if (blank) {
        showError(QStringLiteral("Type each question, or remove the ones left blank."));
        return;
    }
    // Read before the call starts, as the sheet may be closed when the reply comes and could not
    // be asked then.
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    DeskDialogs::presenterOf(this, &token);
    // Shared by the call, which fills it, and by `done`, which reads it. `done` also copies
    // m_onSaved and the token instead of holding the sheet; without a callback it stays empty.
    auto savedId = std::make_shared<QString>();
    Done done;
    if (m_onSaved)
        done = [onSaved = m_onSaved, savedId, token] { return onSaved(*savedId, token); };
    run(sendSurvey(m_api, m_companyId, m_id, surveys::surveyBody(m_draft), savedId), std::move(done));
}

qsizetype SurveyEditorSheet::questionIndex(const QString& key) const
{
    return m_keys.indexOf(key);
}

// Keys come from a counter that never goes back, not from positions. With keys 0, 1 and 2,
// removing the second leaves 0 and 2; the next question gets 3, where its position would give 2 a
// second time.
void SurveyEditorSheet::showQuestions()
{
    // A question new to the list gets a key of its own for the life of the sheet.
    while (m_keys.size() < m_draft.questions.size())
        m_keys.append(QString::number(m_nextKey++));
    QList<qsizetype> order;
    for (qsizetype i = 0; i < m_draft.questions.size(); ++i)
        order.append(i);
    // Matches rows to questions by key and makes a row for a new key. The update callback is empty
    // because the loop below fills the rows, old and new, once they are in order; a removal
    // changes the number of each question after it.
    m_rows->show(
        order, [this](qsizetype i) { return m_keys.at(i); },
        [this](qsizetype i) -> QWidget* { return new SurveyQuestionRow(*this, m_keys.at(i), m_holder); },
        [](QWidget&, qsizetype) {});
    for (qsizetype i = 0; i < order.size(); ++i)
        static_cast<SurveyQuestionRow*>(m_rows->rows().at(i))->setQuestion(i, m_draft.questions.at(i));
}

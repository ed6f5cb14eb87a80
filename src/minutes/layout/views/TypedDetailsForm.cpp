/*
 * Builds the letterhead details form and keeps it in step with a TypedDetails model, which loads
 * and saves. The first showEvent() starts the load; each changed() signal runs sync(), which shows
 * a waiting page until the model has a practice, then fills the fields once and afterwards
 * refreshes just the logo, messages and buttons. Typing flows the other way, from a field into the
 * model's editForm(). Saving, logo upload and logo removal run as detached coroutines, and sync()
 * reads busy() and error() to show how they stand.
 */
#include "minutes/layout/views/TypedDetailsForm.h"

#include "minutes/layout/TypedDetails.h"
#include "minutes/layout/views/LayoutParts.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "platform/Detached.h"
#include "platform/EmailAddress.h"
#include "platform/FilePanels.h"
#include "platform/TextTrim.h"
#include "ui/DSDialog.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
QLineEdit* lineField()
{
    auto* field = new QLineEdit;
    field->setFrame(false);
    return field;
}

// The form may be destroyed while the file panel is open, so it is held by a QPointer and tested
// after the wait; a null form or an empty list of paths ends the coroutine before the model is
// touched. Nothing uses the form after the upload, so no second test is needed there. The panels
// reference must stay valid until the choice is made.
QCoro::Task<void> pickLogo(QPointer<TypedDetailsForm> form, FilePanels& panels)
{
    QCoro::Task<QStringList> asking =
        panels.chooseOpenPaths(QStringLiteral("Choose a logo"), LayoutTexts::logoFilters, false);
    const QStringList paths = co_await asking;
    if (!form || paths.isEmpty())
        co_return;
    QCoro::Task<void> uploading = form->model().uploadLogo(paths.first());
    co_await uploading;
}
} // namespace

// ---- ConfirmStrip ----

ConfirmStrip::ConfirmStrip(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_question = kitWrapped(QString(), Fonts::figtree(14, QFont::Medium), Palette::ink);
    row->addWidget(m_question, 1);
    m_keep = new LineButton(QStringLiteral("Keep"), LineButton::Style{std::nullopt, false, false, 34, 14});
    m_remove = new LineButton(QStringLiteral("Remove"), LineButton::Style{std::nullopt, true, false, 34, 14});
    row->addWidget(m_keep);
    row->addWidget(m_remove);
    // An explicit hide() keeps the strip hidden when its parent is shown; without it the empty
    // question would appear with the form. Only ask() brings it back.
    hide();
    connect(m_keep, &LineButton::clicked, this, &QWidget::hide);
    // Hides before emitting, so a slot that calls ask() again leaves the new question on screen.
    // Keep just hides and emits nothing.
    connect(m_remove, &LineButton::clicked, this, [this] {
        hide();
        Q_EMIT confirmed();
    });
}

void ConfirmStrip::ask(const QString& question)
{
    m_question->setText(question);
    show();
}

QString ConfirmStrip::question() const
{
    return m_question->text();
}

// ---- TypedDetailsForm ----

TypedDetailsForm::TypedDetailsForm(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new TypedDetails(context.ownPractice, context.store, this))
{
    // The order of the two addWidget() calls on this stack matters: the waiting page becomes index
    // 0 and the form index 1, and sync() and showsForm() use those numbers.
    m_stack = new QStackedLayout(this);
    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->setContentsMargins(0, 40, 0, 40);
    // The same text later carries a load error: sync() replaces the wording and the colour when
    // there is no practice to show.
    m_state = kitWrapped(QStringLiteral("Loading your details\u2026"), Fonts::figtree(14), Palette::muted);
    m_state->setAlignment(Qt::AlignHCenter);
    waitingLayout->addWidget(m_state);
    m_stack->addWidget(waiting);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_firm = lineField();
    m_address = new QPlainTextEdit;
    m_address->setFrameStyle(0);
    // Tab moves on to the next field instead of typing a tab character into the address.
    m_address->setTabChangesFocus(true);
    m_secretary = lineField();
    m_membership = lineField();
    m_email = lineField();
    m_phone = lineField();
    column->addWidget(new FieldBox(QStringLiteral("Firm or practice name"), m_firm, 46));
    column->addWidget(new FieldBox(QStringLiteral("Address"), m_address, 72));
    column->addWidget(new FieldBox(QStringLiteral("Company secretary\u2019s name"), m_secretary, 46,
                                   QStringLiteral("Signs certified extracts")));
    column->addWidget(new FieldBox(QStringLiteral("Membership number"), m_membership, 46,
                                   QStringLiteral("e.g. ICSAN FCIS 4412 or CGISA 5678")));
    m_emailBox = new FieldBox(QStringLiteral("Email"), m_email, 46);
    column->addWidget(m_emailBox);
    column->addWidget(new FieldBox(QStringLiteral("Phone"), m_phone, 46));

    auto* logoBlock = new QVBoxLayout;
    logoBlock->setSpacing(6);
    logoBlock->addWidget(kitWrapped(QStringLiteral("Logo"), Fonts::figtree(13, QFont::Medium), Palette::inkSoft));
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(12);
    m_logoArea = new QWidget;
    auto* logoAreaLayout = new QHBoxLayout(m_logoArea);
    logoAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_noLogo = kitWrapped(QStringLiteral("No logo"), Fonts::figtree(13, QFont::Medium), Palette::muted);
    m_noLogo->setWrap(false);
    logoAreaLayout->addWidget(m_noLogo, 0, Qt::AlignVCenter);
    logoRow->addWidget(m_logoArea, 0, Qt::AlignVCenter);
    m_logoButton = new LineButton(QStringLiteral("Upload"), LineButton::Style{DSIconName::upload, false, false, 34, 14});
    logoRow->addWidget(m_logoButton);
    m_removeLogo = new LineButton(QStringLiteral("Remove"), LineButton::Style{std::nullopt, false, false, 34, 14});
    logoRow->addWidget(m_removeLogo);
    logoRow->addStretch(1);
    logoBlock->addLayout(logoRow);
    m_confirm = new ConfirmStrip;
    logoBlock->addWidget(m_confirm);
    logoBlock->addWidget(kitWrapped(QStringLiteral("PNG or JPEG, under 300 KB. Wide logos are fine."), Fonts::figtree(13), Palette::muted));
    column->addLayout(logoBlock);
    m_error = errorLine();
    column->addWidget(m_error);
    m_cancel = new LineButton(QStringLiteral("Cancel"), LineButton::Style{std::nullopt, false, false, 40, 15});
    m_save = new LineButton(QStringLiteral("Save"), LineButton::Style{std::nullopt, true, false, 40, 15});
    m_foot = new DialogFoot({m_cancel, m_save});
    column->addWidget(m_foot);
    m_stack->addWidget(form);

    // Ties one line field to one member of the model's form. textEdited fires for the user's
    // typing but not for setText(), so fillFields() does not count as an edit. sync() follows each
    // keystroke so that Save reflects canSave() at once. A field the user empties is stored as an
    // empty string, not as nullopt.
    const auto edit = [this](QLineEdit* field, std::optional<QString> PelmarPractice::*member) {
        connect(field, &QLineEdit::textEdited, this, [this, member](const QString& value) {
            m_model->editForm().*member = value;
            sync();
        });
    };
    edit(m_firm, &PelmarPractice::firmName);
    edit(m_secretary, &PelmarPractice::secretaryName);
    edit(m_membership, &PelmarPractice::membership);
    edit(m_email, &PelmarPractice::email);
    edit(m_phone, &PelmarPractice::phone);
    // QPlainTextEdit has no textEdited, and textChanged also fires for setPlainText(). m_filled is
    // still false while fillFields() runs, so the loaded address is not written back as if the
    // user had typed it.
    connect(m_address, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filled)
            m_model->editForm().address = m_address->toPlainText();
    });
    connect(m_model, &TypedDetails::changed, this, &TypedDetailsForm::sync);
    connect(m_model, &TypedDetails::saved, this, &TypedDetailsForm::saved);
    connect(m_cancel, &LineButton::clicked, this, &TypedDetailsForm::cancelled);
    connect(m_save, &LineButton::clicked, this, &TypedDetailsForm::save);
    // A problem set by save() stays under the field until the next keystroke, then goes; the
    // address is not checked again before the next save().
    connect(m_email, &QLineEdit::textEdited, this, [this] { m_emailBox->setProblem(std::nullopt); });
    connect(m_logoButton, &LineButton::clicked, this,
            [this] { detached(this, pickLogo(this, m_context.panels), "logo upload"); });
    // Only asks. The removal itself starts from the strip's confirmed() signal.
    connect(m_removeLogo, &LineButton::clicked, this,
            [this] { m_confirm->ask(QStringLiteral("Remove your logo from the letterhead?")); });
    connect(m_confirm, &ConfirmStrip::confirmed, this, [this] { detached(this, m_model->removeLogo(), "logo removal"); });
    // Must come last, since sync() touches widgets and buttons created throughout the constructor.
    sync();
}

void TypedDetailsForm::save()
{
    // Printed on every letterhead: an address that is not one is refused at its field, nothing sent.
    const QString email = trimSpacesAndTabs(m_email->text());
    // The trimmed copy serves this check only; the model's form keeps the text as it was typed.
    if (const auto problem = optionalEmailProblem(email)) {
        m_emailBox->setProblem(problem);
        return;
    }
    detached(this, m_model->save(), "typed details save");
}

// Without a parent the foot leaves the form's layout and is no longer deleted with the form, so
// the caller must give it a new parent. Its buttons keep working because the connections belong to
// the buttons, not to their place. sync() goes on writing to m_save, so the foot must not be
// destroyed while the form can still sync.
QWidget* TypedDetailsForm::takeFoot()
{
    m_foot->setParent(nullptr);
    return m_foot;
}

// QList::value() returns a null pointer for an index outside 0 to 4: field(2) is the membership
// number, field(5) is null.
QLineEdit* TypedDetailsForm::field(int index) const
{
    const QList<QLineEdit*> fields{m_firm, m_secretary, m_membership, m_email, m_phone};
    return fields.value(index);
}

bool TypedDetailsForm::showsForm() const
{
    return m_stack->currentIndex() == 1;
}

void TypedDetailsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown. The flag lets only the first one load, so
    // hiding the form and showing it again keeps what was typed.
    if (m_started)
        return;
    m_started = true;
    detached(this, m_model->load(), "typed details load");
}

// Unset members become empty text. m_filled is set last, because the address handler relies on it
// being false during the fill.
void TypedDetailsForm::fillFields()
{
    const PelmarPractice& form = m_model->form();
    m_firm->setText(form.firmName.value_or(QString()));
    m_address->setPlainText(form.address.value_or(QString()));
    m_secretary->setText(form.secretaryName.value_or(QString()));
    m_membership->setText(form.membership.value_or(QString()));
    m_email->setText(form.email.value_or(QString()));
    m_phone->setText(form.phone.value_or(QString()));
    m_filled = true;
}

// Brings the widgets in line with the model. It runs on model changes and on keystrokes in the
// line fields, so it must be cheap to repeat and must not disturb text being typed.
void TypedDetailsForm::sync()
{
    const std::optional<PelmarPractice>& practice = m_model->practice();
    if (!practice) {
        m_stack->setCurrentIndex(0);
        if (!m_model->error().isEmpty()) {
            m_state->setText(m_model->error());
            m_state->setColor(Palette::danger);
        }
        return;
    }
    // Filling again on a later sync would replace the user's text and move the cursor.
    if (!m_filled)
        fillFields();
    m_stack->setCurrentIndex(1);
    const std::optional<QString>& logo = practice->logo;
    // The image is rebuilt only when the logo differs from the one shown, not on each keystroke.
    // m_shownLogo starts as nullopt, so a practice without a logo skips this block and "No logo"
    // stays as built. When a logo arrives the label is hidden and an image added; when it goes,
    // the image is deleted and the label returns.
    if (logo != m_shownLogo) {
        m_shownLogo = logo;
        // Deleting a widget also takes it out of its layout, and deleting null does nothing, so
        // the first logo needs no special case.
        delete m_logo;
        m_logo = nullptr;
        if (logo) {
            m_logo = new LayoutImage(*logo, m_context.images, QSize(120, 40));
            m_logoArea->layout()->addWidget(m_logo);
        }
        m_noLogo->setVisible(!logo);
    }
    m_logoButton->setTitle(logo ? QStringLiteral("Replace") : QStringLiteral("Upload"));
    m_removeLogo->setVisible(bool(logo));
    // One call of the form at a time: a logo changed during a save would be overwritten by the save's older reply.
    m_logoButton->setEnabled(!m_model->busy());
    m_removeLogo->setEnabled(!m_model->busy());
    // Withdraws an open question once there is no logo left to remove.
    if (!logo)
        m_confirm->hide();
    showMessageLine(m_error, m_model->error());
    m_save->setTitle(m_model->busy() ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(m_model->canSave());
}

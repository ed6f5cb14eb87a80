/*
 * Builds the two dialog bodies through which a letterhead is added: one takes a file and has the
 * user review it, the other frames the typed details form. In the first, the upload model holds
 * the state and its changed signal runs one function that matches the widgets to it, so the
 * controls act on the model and leave the display alone. Both bodies close themselves when saved()
 * arrives.
 */
#include "minutes/layout/views/LetterheadDialogs.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "minutes/layout/views/UploadChecks.h"
#include "platform/Detached.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QVBoxLayout>

// The context is copied, but its store, client, panels and dialogs are references, so those must
// outlive this widget.
AddLetterheadDialog::AddLetterheadDialog(const LayoutViewContext& context, std::function<void()> onTyped,
                                         QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(new LetterheadUpload(context.store, this))
    , m_onTyped(std::move(onTyped))
{
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_drop = new QWidget;
    auto* layout = new QVBoxLayout(m_drop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_fileDrop = new FileDrop(QStringLiteral("Drop your letterhead here"),
                              QStringLiteral("Word, PDF or an image (PNG, JPEG). We use the header, and the footer if "
                                             "it has one."),
                              QStringLiteral("Choose a file"), LayoutTexts::letterheadFilters, 225, m_context.panels);
    connect(m_fileDrop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_model->files(), m_model->files().inspectLetterhead(path), "letterhead inspection");
    });
    layout->addWidget(m_fileDrop);
    m_dropError = errorLine();
    layout->addWidget(m_dropError);
    layout->addLayout(orDivider());
    auto* typed = new LineButton(QStringLiteral("Type your firm\u2019s details instead"),
                                 LineButtonStyle{DSIconName::edit, false, true, 40, 15});
    connect(typed, &LineButton::clicked, this, [this] {
        if (m_onTyped)
            m_onTyped();
    });
    layout->addWidget(typed);
    m_body->addWidget(m_drop);
    DSDialogOptions options;
    options.width = 640;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(dialogFrame(QStringLiteral("Add a letterhead"), options, body));
    connect(m_model, &LetterheadUpload::changed, this, &AddLetterheadDialog::showStep);
    connect(m_model, &LetterheadUpload::saved, this, [this] { closeOwnDialog(this); });
    // No change has been signalled yet, so this first call sets the drop, the busy state and the
    // error line.
    showStep();
}

// The drop, made once, until a file is read; then the review of that file with its footer choice.
void AddLetterheadDialog::showStep()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasLetterhead();
    // A review belongs to the file it was built from. With a review of a.pdf up, a clear or a read
    // of b.pdf drops it, and for b.pdf the next block builds a new one in the same pass.
    // letterheadFile() is dereferenced only when check holds.
    if (m_check && (!check || *files.letterheadFile() != m_checkFile)) {
        dropLater(m_check);
        m_check = nullptr;
    }
    if (check && !m_check) {
        // The footer choice is kept in the model and the review writes it back there, so it does
        // not depend on this widget staying.
        m_check = new LetterheadCheck(*files.letterheadView(), m_model->footer, std::nullopt, m_context.images);
        m_checkFile = *files.letterheadFile();
        connect(m_check, &LetterheadCheck::footerChanged, this, [this](bool on) { m_model->footer = on; });
        connect(m_check, &LetterheadCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &LetterheadCheck::use, this,
                [this] { detached(m_model, m_model->save(), "letterhead upload"); });
        m_body->addWidget(m_check);
    }
    // Hidden, not deleted: going back clears the files and the same drop returns.
    m_drop->setVisible(!check);
    if (m_check) {
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
    }
    m_fileDrop->setBusy(files.busy());
    showMessageLine(m_dropError, files.error());
}

// ---- TypedDetailsDialog ----

TypedDetailsDialog::TypedDetailsDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent)
    , m_form(new TypedDetailsForm(context))
{
    DSDialogOptions options;
    options.subtitle = QStringLiteral("Printed at the top of your minutes and company documents.");
    options.width = 560;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Save and Cancel stay in sight under the fields, however short the window.
    auto* frame = new DSDialog(QStringLiteral("Your letterhead details"), options);
    frame->setContent(m_form);
    frame->setFoot(m_form->takeFoot());
    outer->addWidget(frame);
    // The presenter is looked up on cancel, since the dialog is not yet inside one while it is
    // being built; with none found, nothing closes.
    connect(m_form, &TypedDetailsForm::cancelled, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_form, &TypedDetailsForm::saved, this, [this] {
        // Emitted before the close, so that listeners run while the dialog is still open.
        Q_EMIT saved();
        closeOwnDialog(this);
    });
}

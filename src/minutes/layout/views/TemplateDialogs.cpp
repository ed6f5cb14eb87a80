/*
 * Builds the two dialogs that add and change Word templates, each a thin view over a model object
 * it creates as its child. User input goes into the model; the model's changed signal then brings
 * the view up to date through showStep() or sync(), and its saved or finished signal closes the
 * dialog. Saving, removing and inspecting run as detached tasks, so their results reach the view
 * through these signals and not as return values. The upload dialog swaps between two frames,
 * while the menu dialog keeps one frame throughout.
 */
#include "minutes/layout/views/TemplateDialogs.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/UploadChecks.h"
#include "platform/Detached.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

UploadTemplateDialog::UploadTemplateDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(new TemplateUpload(context.store, this))
    , m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    DSDialogOptions options;
    options.subtitle = QStringLiteral("Minutes are written into it, keeping your header, footer, fonts and numbering.");
    options.width = 600;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_drop = new FileDrop(QStringLiteral("Drop your Word file here"), QStringLiteral("Word .docx, up to 5 MB"),
                          QStringLiteral("Choose a .docx file"), LayoutTexts::wordFilters, 210, m_context.panels);
    // Picking a file just starts the inspection. The dialog moves on when the model reports a
    // change and showStep() finds a template that has been read.
    connect(m_drop, &FileDrop::picked, this, [this](const QString& path) {
        detached(&m_model->files(), m_model->files().inspectTemplate(path), "template inspection");
    });
    column->addWidget(m_drop);
    m_dropError = errorLine();
    column->addWidget(m_dropError);
    m_dropFrame = dialogFrame(QStringLiteral("Upload a Word template"), options, body);
    m_outer->addWidget(m_dropFrame);
    connect(m_model, &TemplateUpload::changed, this, &UploadTemplateDialog::showStep);
    connect(m_model, &TemplateUpload::saved, this, [this] { closeOwnDialog(this); });
    // Sets the first state by the same path as later changes. With no file read, showStep() sees
    // no switch and leaves the size alone, so the constructor adjusts it itself.
    showStep();
    adjustSize();
}

// The drop until a file is read, then the review of that file in a frame of its own; the drop is made once, the
// review once per file.
void UploadTemplateDialog::showStep()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasTemplate();
    // Compared before m_framedCheck is overwritten further down. The dialog is resized when it
    // goes from drop to review or back, not on the other changes, such as a new error or saving
    // state.
    const bool switched = check != m_framedCheck;
    // A review is kept as long as the file path is the same, so the changed signals that come
    // while saving don't throw away what was entered in it. Another path, or no file, drops it.
    if (m_checkFrame && (!check || *files.templateFile() != m_checkFile)) {
        dropLater(m_checkFrame);
        m_checkFrame = nullptr;
        // Both pointers are cleared together, because m_check sits inside the dropped frame and
        // the code below would otherwise go on writing to it.
        m_check = nullptr;
    }
    if (check && !m_checkFrame) {
        DSDialogOptions options;
        // Keeps what follows the last slash: "/home/docs/minutes.docx" becomes "minutes.docx". A
        // path without a slash is kept whole.
        const QString file = files.templateFile()->section(QLatin1Char('/'), -1);
        options.subtitle = QStringLiteral("A sample meeting, written into ") + file + QStringLiteral(".");
        options.width = 760;
        // The layout may not be loaded yet; the review is then made without a letterhead preview.
        const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
        m_check = new TemplateCheck(*files.templateFile(), *files.templateLook(),
                                    layout ? layout->letterhead.preview : std::nullopt, m_context.images);
        m_checkFile = *files.templateFile();
        // Going back forgets the read file. Once hasTemplate() is false, showStep() removes the
        // review and shows the drop again.
        connect(m_check, &TemplateCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &TemplateCheck::save, this, [this](const QString& name, const QString& kind, bool isDefault) {
            detached(m_model, m_model->save(name, kind, isDefault), "template upload");
        });
        m_checkFrame = dialogFrame(QStringLiteral("Check your template"), options, m_check);
        m_outer->addWidget(m_checkFrame);
    }
    m_framedCheck = check;
    m_dropFrame->setVisible(!check);
    // Saving state and error are passed on at each change, also to a review that was kept, since
    // its constructor is given neither.
    if (m_check) {
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
    }
    m_drop->setBusy(files.busy());
    // The same error goes to the drop as well. Its line lies in the drop frame, so it is out of
    // sight while the review is up.
    showMessageLine(m_dropError, files.error());
    if (switched)
        adjustSize();
}

// ---- TemplateMenuDialog ----

TemplateMenuDialog::TemplateMenuDialog(const LayoutViewContext& context, const MinutesTemplateRow& row, QWidget* parent)
    : QWidget(parent)
    , m_editor(new TemplateEditor(context.store, row, this))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    const std::optional<MinutesLayoutData>& layout = context.store.layout();
    // The organisation-wide letterhead wins over the template's own: with a preview in the layout
    // that one is drawn, and without a layout or a preview the head comes from the template's
    // look.
    std::optional<LetterheadPreview> head
        = layout && layout->letterhead.preview ? layout->letterhead.preview : templateOwnHead(row.look);
    addPageCard(top, new LayoutPagePreview(head, row.look, QStringLiteral("classic"), true, 7.5, context.images));
    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    m_name = new QLineEdit(row.name);
    m_name->setFrame(false);
    side->addWidget(new FieldBox(QStringLiteral("Name"), m_name, 46));
    m_kind = new QComboBox;
    for (const TemplateKindOption& option : templateKindOptions())
        m_kind->addItem(option.label, option.key);
    // findData() gives -1 for a meeting kind that isn't among the options, which leaves the box
    // with nothing selected.
    m_kind->setCurrentIndex(m_kind->findData(row.meetingKind));
    side->addWidget(new FieldBox(QStringLiteral("Use it for"), m_kind, 46));
    m_default = new LayoutCheckRow(QStringLiteral("My default template"), row.isDefault);
    side->addWidget(m_default);
    m_remove = new PlainPress;
    auto* removeLayout = new QHBoxLayout(m_remove);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    m_removeText = kitWrapped(QStringLiteral("Remove template"), Fonts::figtree(14, QFont::DemiBold), Palette::danger);
    removeLayout->addWidget(m_removeText);
    side->addWidget(m_remove, 0, Qt::AlignLeft);
    m_confirm = new ConfirmStrip;
    side->addWidget(m_confirm);
    m_error = errorLine();
    side->addWidget(m_error);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);
    auto* cancel = new LineButton(QStringLiteral("Cancel"), plainLineStyle());
    m_save = new LineButton(QStringLiteral("Save"), navyLineStyle());
    column->addWidget(new DialogFoot({cancel, m_save}));

    DSDialogOptions options;
    options.subtitle = row.fileName;
    options.width = 720;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(dialogFrame(row.name, options, body));

    // textEdited fires for typing, not for text set by code. The sync() afterwards is needed
    // because canSave() is read there, so Save follows the name as it is typed.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_editor->name = value;
        sync();
    });
    // activated fires when the user picks an entry, so a kind without a matching option isn't
    // overwritten in the editor until a choice is made.
    connect(m_kind, &QComboBox::activated, this, [this] { m_editor->kind = m_kind->currentData().toString(); });
    // The editor's flag is flipped first and the row is then set from it, so the tick shows what
    // will be saved.
    connect(m_default, &LayoutCheckRow::clicked, this, [this] {
        m_editor->isDefault = !m_editor->isDefault;
        m_default->setOn(m_editor->isDefault);
    });
    // The presenter is looked up at the click; a dialog that isn't in one ignores Cancel.
    connect(cancel, &LineButton::clicked, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_save, &LineButton::clicked, this, [this] { detached(m_editor, m_editor->save(), "template edit"); });
    // This press just asks. The removal starts from the strip's confirmed signal, and the question
    // takes the name from row(), not the one being typed in the field.
    connect(m_remove, &PlainPress::clicked, this, [this] {
        m_confirm->ask(QStringLiteral("Remove \u201c") + m_editor->row().name
                       + QStringLiteral("\u201d? Minutes will no longer be written into it."));
    });
    connect(m_confirm, &ConfirmStrip::confirmed, this,
            [this] { detached(m_editor, m_editor->remove(), "template removal"); });
    connect(m_editor, &TemplateEditor::changed, this, &TemplateMenuDialog::sync);
    connect(m_editor, &TemplateEditor::finished, this, [this] { closeOwnDialog(this); });
    sync();
}

// Brings the buttons and the error line in step with the editor. busy() is read as "save",
// "remove" or empty: during "remove" the remove button reads "Removing…" and is disabled, the save
// button keeps its title "Save", and whether it can be pressed is left to canSave().
void TemplateMenuDialog::sync()
{
    const QString& busy = m_editor->busy();
    m_save->setTitle(busy == QLatin1String("save") ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(m_editor->canSave());
    m_removeText->setText(busy == QLatin1String("remove") ? QStringLiteral("Removing\u2026")
                                                          : QStringLiteral("Remove template"));
    m_remove->setEnabled(busy.isEmpty());
    showMessageLine(m_error, m_editor->error());
}

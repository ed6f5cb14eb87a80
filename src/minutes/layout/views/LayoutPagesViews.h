#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/views/LayoutParts.h"

#include <QWidget>
#include <functional>
#include <memory>

template<class Row> class KeyedRows;
class KitText;
class LetterheadPageModel;
class LetterheadUpload;
class LineButton;
class QBoxLayout;
class QVBoxLayout;
class TemplateEditor;
class TemplateUpload;
class TemplatesPageModel;
class TypedDetailsForm;
class ConfirmStrip;

// "Minutes templates": the firm's Word templates, the built-in looks and a summary of its letterhead.
class TemplatesPage : public QWidget {
    Q_OBJECT
public:
    TemplatesPage(const LayoutViewContext& context, std::function<void()> onBack, std::function<void()> onLetterhead,
                  QWidget* parent = nullptr);
    ~TemplatesPage() override;
    TemplatesPageModel& model() const { return *m_model; }
    QList<PlainPress*> builtinCards() const;
    // Each uploaded template's "More for …" button, in list order.
    QList<PlainPress*> templateRows() const;
    // None until there are templates (before that the invitation has the upload button).
    LineButton* uploadButton() const;
    LineButton* letterheadButton() const { return m_letterhead; }

    void openUpload();
    void openTemplateMenu(const QString& templateId);

private:
    void showLayout();
    void showLetterhead(const MinutesLayoutData::Letterhead& letterhead);
    // The page's parts, top to bottom, built once.
    QBoxLayout* header();
    QWidget* ownTemplates();
    QWidget* uploadInvitation();
    QWidget* builtinLooks();
    QWidget* letterheadSummary();

    LayoutViewContext m_context;
    TemplatesPageModel* m_model;
    std::function<void()> m_onLetterhead;
    LineButton* m_upload = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_ownTemplates = nullptr;
    QWidget* m_invitation = nullptr;
    QWidget* m_builtins = nullptr;
    QWidget* m_letterheadSummary = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_templateRows;
    std::unique_ptr<KeyedRows<QWidget>> m_builtinCards;
    QBoxLayout* m_builtinLayout = nullptr;
    KitText* m_builtinSub = nullptr;
    KitText* m_builtinError = nullptr;
    QVBoxLayout* m_headBox = nullptr;
    QWidget* m_head = nullptr;
    std::optional<LetterheadPart> m_shownHead;
    KitText* m_noHead = nullptr;
    KitText* m_letterheadKind = nullptr;
    KitText* m_letterheadName = nullptr;
    KitText* m_letterheadSub = nullptr;
    LineButton* m_letterhead = nullptr;
};

// Adds a Word template: drop or choose, review, save; closes after the store has the new template.
class UploadTemplateDialog : public QWidget {
    Q_OBJECT
public:
    explicit UploadTemplateDialog(const LayoutViewContext& context, QWidget* parent = nullptr);
    TemplateUpload& model() const { return *m_model; }

private:
    void showStep();

    LayoutViewContext m_context;
    TemplateUpload* m_model;
    QVBoxLayout* m_outer;
    QWidget* m_dropFrame = nullptr;
    class FileDrop* m_drop = nullptr;
    KitText* m_dropError = nullptr;
    QWidget* m_checkFrame = nullptr;
    class TemplateCheck* m_check = nullptr;
    QString m_checkFile;
    bool m_framedCheck = false;
};

// Edits or removes one uploaded template; removing asks first, naming the template.
class TemplateMenuDialog : public QWidget {
    Q_OBJECT
public:
    TemplateMenuDialog(const LayoutViewContext& context, const MinutesTemplateRow& row, QWidget* parent = nullptr);
    TemplateEditor& editor() const { return *m_editor; }
    LineButton* saveButton() const { return m_save; }
    PlainPress* removeButton() const { return m_remove; }
    ConfirmStrip* confirm() const { return m_confirm; }
    class QLineEdit* nameField() const { return m_name; }

private:
    void sync();

    TemplateEditor* m_editor;
    class QLineEdit* m_name;
    class QComboBox* m_kind;
    LayoutCheckRow* m_default;
    PlainPress* m_remove;
    KitText* m_removeText;
    ConfirmStrip* m_confirm;
    KitText* m_error;
    LineButton* m_save;
};

// "Letterhead": none, an uploaded file or the typed details, with their preview and the ways to change them.
class LetterheadPage : public QWidget {
    Q_OBJECT
public:
    LetterheadPage(const LayoutViewContext& context, std::function<void()> onBack, QWidget* parent = nullptr);
    ~LetterheadPage() override;
    LetterheadPageModel& model() const { return *m_model; }
    LineButton* button(const QString& title) const;
    ConfirmStrip* confirm() const { return m_confirm; }

    void openAdd();
    void openTyped();

private:
    void showLetterhead();
    void showUploadedFile(const MinutesLayoutData::Letterhead* letterhead);
    void showTypedDetails(bool typed);
    // The page's parts, top to bottom, built once; the buttons they make are kept for button().
    LineButton* addButton(QBoxLayout* into, const QString& title, LineButtonStyle style, Qt::Alignment align = {});
    QBoxLayout* header();
    QWidget* ways();

    LayoutViewContext m_context;
    LetterheadPageModel* m_model;
    KitText* m_sub = nullptr;
    LineButton* m_replace = nullptr;
    LineButton* m_edit = nullptr;
    ConfirmStrip* m_confirm = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_ways = nullptr;
    QWidget* m_untilNote = nullptr;
    QWidget* m_pageBox = nullptr;
    class LayoutPagePreview* m_page = nullptr;
    QVBoxLayout* m_detailsSlot = nullptr;
    QWidget* m_fileRow = nullptr;
    KitText* m_fileName = nullptr;
    KitText* m_fileUse = nullptr;
    QWidget* m_details = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_detailRows;
    QWidget* m_whereNote = nullptr;
    class TextLink* m_swap = nullptr;
    KitText* m_error = nullptr;
    QList<LineButton*> m_buttons;
    std::optional<QString> m_practiceKey;
    bool m_practiceAsked = false;
};

// Adds a letterhead file: drop or choose, review with the footer choice, save into the store.
class AddLetterheadDialog : public QWidget {
    Q_OBJECT
public:
    AddLetterheadDialog(const LayoutViewContext& context, std::function<void()> onTyped, QWidget* parent = nullptr);
    LetterheadUpload& model() const { return *m_model; }

private:
    void showStep();

    LayoutViewContext m_context;
    LetterheadUpload* m_model;
    std::function<void()> m_onTyped;
    QVBoxLayout* m_body;
    QWidget* m_drop = nullptr;
    class FileDrop* m_fileDrop = nullptr;
    KitText* m_dropError = nullptr;
    class LetterheadCheck* m_check = nullptr;
    QString m_checkFile;
};

// The typed details in their own dialog. saved() fires once the store has reloaded.
class TypedDetailsDialog : public QWidget {
    Q_OBJECT
public:
    explicit TypedDetailsDialog(const LayoutViewContext& context, QWidget* parent = nullptr);
    TypedDetailsForm* form() const { return m_form; }

Q_SIGNALS:
    void saved();

private:
    TypedDetailsForm* m_form;
};

// The two layout pages in one window, until the profile hosts them: templates first, letterhead on demand.
class MinutesLayoutWindow : public QWidget {
    Q_OBJECT
public:
    MinutesLayoutWindow(MinutesLayoutStore& store, PelmarAPI& ownPractice, LayoutImages* images, FilePanels& panels,
                        QWidget* parent = nullptr);
    ~MinutesLayoutWindow() override;
    DeskDialogs& dialogs() const { return *m_dialogs; }
    TemplatesPage* templatesPage() const { return m_templates; }
    LetterheadPage* letterheadPage() const { return m_letterhead; }
    void showLetterhead();
    void showTemplates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DeskDialogs* m_dialogs;
    class QStackedWidget* m_stack;
    TemplatesPage* m_templates;
    LetterheadPage* m_letterhead;
};

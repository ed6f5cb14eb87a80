/*
 * Declares the two template dialogs, which share a shape: a model made in the constructor, a
 * private method that redraws from it, and accessors that hand out parts. The view context is
 * passed by reference to both, but the upload dialog keeps a copy, since it builds its review
 * later, after the constructor has returned.
 */
#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "minutes/layout/views/LayoutParts.h"

#include <QWidget>

class ConfirmStrip;
class KitText;
class LineButton;
class QVBoxLayout;
class TemplateEditor;
class TemplateUpload;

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
    // Null while no file is under review; set and cleared together with m_check, which lies inside
    // it.
    QWidget* m_checkFrame = nullptr;
    class TemplateCheck* m_check = nullptr;
    // Path of the file the present review was made for. A different path from the model means the
    // review has to be rebuilt.
    QString m_checkFile;
    // Which step the last showStep() displayed, true for the review; comparing with it tells a
    // switch of step from other changes.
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

#pragma once
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/views/LayoutParts.h"
#include "ui/DSDialog.h"
#include "ui/LineButton.h"

#include <QWidget>
#include <functional>
#include <memory>

class KitText;
class LineButton;
class QVBoxLayout;
class LetterheadCheck;
class TemplateCheck;
template<class Row> class KeyedRows;

// The steps of choosing a meeting's template and letterhead, drawn from a LayoutSteps model: each step's page is
// made once and follows the model's changes in place. The host frames it and decides what a finished pick does.
class LayoutStepsView : public QWidget {
    Q_OBJECT
public:
    LayoutStepsView(const LayoutViewContext& context, LayoutSteps& steps, QWidget* parent = nullptr);
    ~LayoutStepsView() override;

    LayoutSteps& steps() const { return m_steps; }
    // The choices of the step shown, in their order.
    QList<OptionRow*> rows() const;
    LineButton* button(const QString& title) const;
    LayoutCheckRow* forAllRow() const;
    // The page of the step shown.
    QWidget* body() const { return m_body; }

private:
    void showStep();
    // Each step's page, and what follows the model on it.
    QWidget* templatePage();
    void showTemplates();
    QWidget* letterheadPage();
    void showLetterheads();
    QWidget* templateUploadPage();
    void showTemplateUpload();
    QWidget* letterheadAddPage();
    void showLetterheadAdd();
    QWidget* typedPage();
    LineButton* addButton(QLayout* layout, const QString& title, LineButtonStyle style);

    LayoutViewContext m_context;
    LayoutSteps& m_steps;
    QVBoxLayout* m_outer;
    QWidget* m_body = nullptr;
    QList<LineButton*> m_buttons;
    QWidget* m_templatePage = nullptr;
    std::unique_ptr<KeyedRows<OptionRow>> m_templateRows;
    QWidget* m_letterheadPage = nullptr;
    std::unique_ptr<KeyedRows<OptionRow>> m_letterheadRows;
    KitText* m_letterheadError = nullptr;
    LayoutCheckRow* m_forAll = nullptr;
    LineButton* m_useLetterhead = nullptr;
    QWidget* m_templateUploadPage = nullptr;
    QVBoxLayout* m_templateUploadColumn = nullptr;
    QWidget* m_templateDrop = nullptr;
    FileDrop* m_templateFileDrop = nullptr;
    KitText* m_templateDropError = nullptr;
    TemplateCheck* m_check = nullptr;
    QString m_checkFile;
    QWidget* m_letterheadAddPage = nullptr;
    QVBoxLayout* m_letterheadAddColumn = nullptr;
    QWidget* m_letterheadDrop = nullptr;
    FileDrop* m_letterheadFileDrop = nullptr;
    KitText* m_letterheadDropError = nullptr;
    LetterheadCheck* m_letterheadCheck = nullptr;
    QString m_letterheadCheckFile;
    QWidget* m_typedPage = nullptr; // kept while the typed step shows, so its form keeps what was typed
};

// The dialog that changes the layout of an open meeting's minutes: one standard frame whose title, width and back
// control follow the step, showing "Loading…" until the firm's layout is there and then the steps, each step in place
// of the one before. A finished pick goes to onApply, then the dialog closes itself.
class LayoutDialog : public DSDialog {
    Q_OBJECT
public:
    LayoutDialog(const LayoutViewContext& context, LayoutStep start, LayoutPick pick, std::optional<QString> format,
                 std::function<void(const LayoutPick&)> onApply, QWidget* parent = nullptr);

    LayoutSteps& steps() const { return *m_steps; }
    DSDialog* frame() { return this; }
    LayoutStepsView* stepsView() const { return m_view; }
    bool waiting() const { return m_view == nullptr; }

private:
    void sync();

    LayoutViewContext m_context;
    LayoutSteps* m_steps;
    std::function<void(const LayoutPick&)> m_onApply;
    LayoutStepsView* m_view = nullptr;
};

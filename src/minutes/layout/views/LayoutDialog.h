#pragma once
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/views/LayoutParts.h"
#include "ui/DSDialog.h"
#include "ui/LineButton.h"

#include <QWidget>
#include <functional>

class KitText;
class LineButton;
class QVBoxLayout;
class TemplateCheck;

// The steps of choosing a meeting's template and letterhead, drawn from a LayoutSteps model and rebuilt when it
// changes. The host frames it and decides what a finished pick does.
class LayoutStepsView : public QWidget {
    Q_OBJECT
public:
    LayoutStepsView(const LayoutViewContext& context, LayoutSteps& steps, QWidget* parent = nullptr);

    LayoutSteps& steps() const { return m_steps; }
    QList<OptionRow*> rows() const { return m_rows; }
    LineButton* button(const QString& title) const;
    LayoutCheckRow* forAllRow() const { return m_forAll; }
    QWidget* body() const { return m_body; }

private:
    void rebuild();
    void buildTemplate(QVBoxLayout* column);
    void buildLetterhead(QVBoxLayout* column);
    void buildTemplateUpload(QVBoxLayout* column);
    void buildLetterheadAdd(QVBoxLayout* column);
    void buildTyped(QVBoxLayout* column);
    LineButton* addButton(QLayout* layout, const QString& title, LineButtonStyle style);

    LayoutViewContext m_context;
    LayoutSteps& m_steps;
    QVBoxLayout* m_outer;
    QWidget* m_body = nullptr;
    QList<OptionRow*> m_rows;
    QList<LineButton*> m_buttons;
    LayoutCheckRow* m_forAll = nullptr;
    QWidget* m_typed = nullptr; // kept while the typed step shows, so its form keeps what was typed
    // Kept while the same file is reviewed, so a failed save keeps the name, kind and default entered.
    TemplateCheck* m_check = nullptr;
    QString m_checkFile;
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

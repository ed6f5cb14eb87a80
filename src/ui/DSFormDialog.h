#pragma once
#include "platform/LatestAction.h"
#include "ui/DSDialog.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class LineButton;
class DialogFoot;
class QVBoxLayout;

// A dialog that applies a form: the form, a failure line, and a footer with Cancel and the main action. While
// apply() runs the main action is disabled; a failure shows its words and leaves the form exactly as typed; success
// closes this dialog (only this one: a dialog opened since is left alone) and reports applied().
class DSFormDialog : public DSDialog {
    Q_OBJECT
public:
    DSFormDialog(const QString& title, const QString& applyTitle, DSDialogOptions options = {},
                 QWidget* parent = nullptr);

    // The form's own rule for whether it can be applied (for example: required fields filled).
    void setApplyAllowed(bool allowed);
    bool isRunning() const { return m_action.busy(); }
    QString failureText() const;

    LineButton* applyButton() const { return m_apply; }
    LineButton* cancelButton() const { return m_cancel; }
    // Where the form's fields go, above the failure line.
    QVBoxLayout* formLayout() const { return m_form; }

    // Runs the form's apply now, as the main action does (ignored while running or not allowed).
    void runApply();

signals:
    void applied();
    // The main action or another one of the form's started or ended.
    void runningChanged(bool running);

protected:
    // Does the work; a failure throws, a UserError with the words to show (any other error shows general words).
    // Escape or a click outside may close and delete the dialog while this runs: after each await, check a QPointer
    // to the dialog before touching it.
    virtual QCoro::Task<> apply() = 0;
    // Runs another action of the form (a removal beside the save) the way the main one runs: busy, its failure on the
    // failure line, closed on success. Ignored while an action runs; the form's apply rule does not hold it back.
    void runAction(std::function<QCoro::Task<>()> work);

private:
    QCoro::Task<> runApplyTask(std::function<QCoro::Task<>()> work);
    void refreshApply();
    void showFailure(const QString& text);

    QVBoxLayout* m_form = nullptr;
    KitText* m_failure = nullptr;
    LineButton* m_apply = nullptr;
    LineButton* m_cancel = nullptr;
    bool m_allowed = true;
    LatestAction m_action;
};

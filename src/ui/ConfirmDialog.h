#pragma once
#include "ui/DSDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class DeskDialogs;
class PmButton;

// The question asked before a destructive action: the message naming what goes, the confirming button (the default:
// it holds the focus, so Return chooses it) and Cancel. Cancel, Escape, the backdrop and the close button answer no.
class ConfirmDialog : public DSDialog {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 440;
    static constexpr int kMessageLines = 5;

    ConfirmDialog(const QString& message, const QString& button, QWidget* parent = nullptr);

    PmButton* confirmButton() const { return m_confirm; }
    PmButton* cancelButton() const { return m_cancel; }

signals:
    // The confirming button was chosen; the dialog has already asked its presenter to close it.
    void confirmed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PmButton* m_confirm = nullptr;
    PmButton* m_cancel = nullptr;
};

// Asks before a destructive action; true only when the user chose the confirming button. Views take one by
// reference, so a test may answer without a dialog.
class Confirmer {
public:
    virtual ~Confirmer() = default;
    virtual QCoro::Task<bool> confirm(QString message, QString button) = 0;
};

// A window's confirmer: a ConfirmDialog through the window's presenter, over the dialog shown (which comes back when
// the question closes).
class DialogConfirmer final : public Confirmer {
public:
    explicit DialogConfirmer(DeskDialogs& dialogs);
    QCoro::Task<bool> confirm(QString message, QString button) override;

private:
    QPointer<DeskDialogs> m_dialogs;
};

// The same as DialogConfirmer(dialogs).confirm(message, button). A presenter gone before the answer answers no.
QCoro::Task<bool> confirmDialog(DeskDialogs& dialogs, QString message, QString button);

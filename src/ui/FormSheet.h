#pragma once
#include "platform/LatestAction.h"
#include "ui/DeskDialogs.h"
#include "ui/PmSheet.h"

#include <QCoro/QCoroTask>
#include <functional>

class KitText;
class PmButton;

// The sheet a form is filled in: the title, the form's fields in the body, the failure line where the form puts it,
// and Cancel (always enabled) with the main action in the footer. run() marks the sheet busy (the main action
// disabled, titled `busyAction`) and sends; on success it awaits `done` (the page's reload, when there is one), then
// closes this sheet only if it is still the one shown, so a late success never closes a sheet opened since. A
// failure shows its words on the failure line and keeps everything typed. The request runs to its end even when the
// sheet was closed meanwhile: code that runs after an await checks a QPointer to the sheet before touching it.
class FormSheet : public PmSheet {
    Q_OBJECT
public:
    using Done = std::function<QCoro::Task<>()>;

    FormSheet(const QString& title, const std::optional<QString>& sub, bool wide, QString action, QString busyAction,
              QWidget* parent = nullptr);

    PmButton* primaryButton() const { return m_primary; }
    PmButton* cancelButton() const { return m_cancel; }
    QString errorText() const;
    bool busy() const { return m_request.busy(); }

signals:
    // The request started or ended (its failure, if any, is on the failure line by then).
    void busyChanged(bool busy);

protected:
    // Whether the input is complete; the primary button is enabled only then (and while not busy).
    virtual bool ready() const { return true; }
    // Re-reads ready(); call after every edit.
    void syncPrimary();
    // Whether the main action may start now: not busy, and ready. A request made from the keyboard (Return in a
    // field) asks first, as the disabled button cannot.
    bool canRun() const { return !busy() && ready(); }
    // Puts the failure line at the end of the body so far; the form calls it where the line belongs (after its
    // fields, or before them).
    void addErrorLine();
    // Sends `request` (already started) with the sheet busy; see the class comment.
    void run(QCoro::Task<> request, Done done = {});
    // The failure line's words (empty hides it).
    void showError(const QString& text);
    // The primary button's title while not busy, for a form whose action names what it does ("Keep 3 items").
    void setActionTitle(const QString& title);

private:
    friend struct FormSheetRun;
    void syncBusy();

    QString m_action;
    QString m_busyAction;
    PmButton* m_cancel;
    PmButton* m_primary;
    KitText* m_error;
    LatestAction m_request; // the request and the reload after it
};

#pragma once
#include "platform/LatestAction.h"
#include "ui/DeskDialogs.h"
#include "ui/PmSheet.h"

#include <QCoro/QCoroTask>
#include <functional>

class KitText;
class PmButton;

// A company form that sends one request: Cancel (always enabled) and a primary button in the footer, the failure
// line at the foot of the body. run() marks the sheet busy and sends; on success it awaits `done` (the page's
// reload), then closes this sheet only if it is still the one shown, so a late success never closes a sheet the
// user opened since. A failure shows its words and keeps what was typed. The request runs to its end even when the
// sheet was closed meanwhile.
class CompanySheet : public PmSheet {
    Q_OBJECT
public:
    using Done = std::function<QCoro::Task<>()>;

    CompanySheet(const QString& title, const std::optional<QString>& sub, bool wide, QString action,
                 QString busyAction, QWidget* parent = nullptr);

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
    // Puts the failure line at the end of the body; the form calls it after adding its fields.
    void addErrorLine();
    void run(QCoro::Task<> request, Done done);
    // The failure line's words (empty hides it).
    void showError(const QString& text);
    // The primary button's title while not busy, for a form whose action names what it does ("Keep 3 items").
    void setActionTitle(const QString& title);

private:
    friend struct CompanySheetRun;
    void syncBusy();

    QString m_action;
    QString m_busyAction;
    PmButton* m_cancel;
    PmButton* m_primary;
    KitText* m_error;
    LatestAction m_request; // the request and the reload after it
};

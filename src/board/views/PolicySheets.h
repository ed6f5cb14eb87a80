#pragma once
#include "book/PolicyCalls.h"
#include "platform/LatestAction.h"
#include "ui/FormSheet.h"
#include "ui/PmSheet.h"

#include <functional>
#include <optional>

class Clipboard;
class FormMenu;
class DateBox;
class KitText;
class PlainPress;
class PmButton;
class PmTextArea;
class Clock;

// Asks the service to draft one policy for the company (about half a minute). On success it closes itself only if it
// is still the dialog shown, hands the policy to `onDone` (saying whether the user is still waiting on it: false when
// they closed the sheet and opened another dialog meanwhile, which the new policy must not replace), then awaits
// `reload`, the page's reload of the company.
class DraftPolicySheet : public FormSheet {
    Q_OBJECT
public:
    using OnDone = std::function<void(const PelmarPolicy& policy, bool awaited)>;

    using Reload = std::function<QCoro::Task<>()>;

    DraftPolicySheet(PelmarAPI& api, QString companyId, std::optional<PelmarPolicyCatalog> catalog,
                     QList<QString> taken, QString sector, OnDone onDone, Reload reload, QWidget* parent = nullptr);

    FormMenu* kindMenu() const { return m_kindMenu; }
    FormMenu* sectorMenu() const { return m_sectorMenu; }
    PmTextArea* notesInput() const { return m_notes; }
    QString kind() const { return m_kind; }
    QString sector() const { return m_sector; }
    QString coversText() const;
    void draft();

protected:
    bool ready() const override { return !m_kind.isEmpty(); }

private:
    void chooseKind(const QString& kind);

    PelmarAPI& m_api;
    QString m_companyId;
    QList<PelmarPolicyKind> m_kinds;
    QString m_kind;
    QString m_sector;
    OnDone m_onDone;
    Reload m_reload;
    FormMenu* m_kindMenu;
    FormMenu* m_sectorMenu;
    KitText* m_covers;
    PmTextArea* m_notes;
};

// One policy: its instruments, the adoption, its text to edit and save, copy, share with the board as a PDF in the
// reference library, and delete. Saved and adopted policies go to `onChange`, a deleted one's id to `onDeleted`, even
// when the sheet was closed meanwhile; each such change then awaits `reload`, the page's reload of the company.
// Unsaved edits are asked about before the sheet closes.
class PolicySheet : public PmSheet {
    Q_OBJECT
public:
    struct Services {
        PelmarAPI& api;
        Clipboard& clipboard;
        DeskDialogs& dialogs;
        const Clock& clock;
    };
    using Reload = std::function<QCoro::Task<>()>;
    static constexpr int kNoteMs = 2200;

    PolicySheet(Services services, PelmarPolicy policy, std::function<void(const PelmarPolicy&)> onChange,
                std::function<void(const QString&)> onDeleted, std::function<void()> onLibrary, Reload reload,
                QWidget* parent = nullptr);

    // Shows the sheet as the window's dialog with its close guard; returns its token.
    static DeskDialogs::Token present(PolicySheet* sheet, DeskDialogs& dialogs);

    const PelmarPolicy& policy() const { return m_policy; }
    bool dirty() const;
    bool busy() const { return m_action.busy(); }
    PmTextArea* editor() const { return m_editor; }
    DateBox* adoptBox() const { return m_adoptBox; }
    PmButton* adoptButton() const { return m_adopt; }
    PmButton* saveButton() const { return m_save; }
    PmButton* shareButton() const { return m_share; }
    PmButton* copyButton() const { return m_copy; }
    PmButton* deleteButton() const { return m_delete; }
    PlainPress* libraryButton() const { return m_library; }
    QString note() const { return m_noteText; }
    QString errorText() const { return m_action.error(); }
    void setNoteInterval(int ms) { m_noteMs = ms; }

    void adopt();
    void saveEdits();
    void shareWithBoard();
    void remove();
    void copy();
    void openLibrary();

private:
    void sync();
    void flash(const QString& message);
    void took(const pelmar::PolicyOut& out);
    QCoro::Task<> confirmAndDelete();

    Services m_services;
    PelmarPolicy m_policy;
    std::function<void(const PelmarPolicy&)> m_onChange;
    std::function<void(const QString&)> m_onDeleted;
    std::function<void()> m_onLibrary;
    Reload m_reload;
    LatestAction m_action;
    QString m_noteText;
    int m_noteMs = kNoteMs;
    QWidget* m_adoptRow;
    DateBox* m_adoptBox;
    PmButton* m_adopt;
    PmTextArea* m_editor;
    KitText* m_error;
    PmButton* m_delete;
    QWidget* m_noteBox;
    KitText* m_note;
    PmButton* m_copy;
    PmButton* m_share;
    PmButton* m_save;
    PlainPress* m_library;
};

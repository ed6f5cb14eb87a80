#pragma once
#include "platform/LatestAction.h"
#include "sharing/SharingRecords.h"
#include "ui/DSDialog.h"

class AssignedStore;
class Clock;
class KitText;
class LineButton;
class ShareTextBox;

// An action a teammate assigned to the user: where it comes from, the user's last update, a note for the assigner
// and the two ways to answer, "Send update" (only with a note) and "Mark done". A failure shows under the note and
// keeps it; a success closes this dialog once the list is renewed.
class AssignedDialog : public DSDialog {
    Q_OBJECT
public:
    AssignedDialog(AssignedAction item, AssignedStore& store, const Clock& clock, QWidget* parent = nullptr);

    ShareTextBox* noteBox() const { return m_note; }
    LineButton* sendButton() const { return m_send; }
    LineButton* doneButton() const { return m_done; }
    QString errorText() const;
    QString originText() const;
    bool isBusy() const { return m_update.busy(); }
    void send(bool done);

private:
    QCoro::Task<void> runSend(bool done);
    void refresh();

    AssignedAction m_item;
    AssignedStore& m_store;
    LatestAction m_update;
    QString m_origin;
    ShareTextBox* m_note = nullptr;
    KitText* m_error = nullptr;
    LineButton* m_send = nullptr;
    LineButton* m_done = nullptr;
};

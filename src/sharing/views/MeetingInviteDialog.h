#pragma once
#include "platform/LatestAction.h"
#include "sharing/SharingRecords.h"
#include "ui/DSDialog.h"

#include <memory>

template<class Row> class KeyedRows;
class KitText;
class LineButton;
class MeetingPeopleStore;
class MinutesAPI;
class PlainPress;
class QToolButton;
class Segmented;
class ShareTextBox;

// The owner shares a meeting with teammates: tick them (in order), choose edit or view, add a note and send; below,
// everyone with access, whose access the owner changes or removes (removing asks first). Every call answers with the
// meeting's whole sharing, which goes to the store; the dialog draws from the store, so a poll redraws it too.
class MeetingInviteDialog : public DSDialog {
    Q_OBJECT
public:
    MeetingInviteDialog(MeetingPeopleStore& store, MinutesAPI& api, QWidget* parent = nullptr);
    ~MeetingInviteDialog() override;

    static QString invitedSentence(const QStringList& names);

    const QStringList& picked() const { return m_picked; }
    void toggle(const QString& userId);
    void send();
    // "edit", "view" or "remove" (asks first, over this dialog).
    void setAccess(const QString& shareId, const QString& access);

    QStringList teammateNames() const;
    QStringList peopleNames() const;
    QString peopleHeading() const;
    QString emptyTeamText() const;
    QString errorText() const;
    QString sentText() const;
    PlainPress* teammateRow(int index) const;
    QToolButton* accessMenu(int index) const;
    LineButton* sendButton() const { return m_send; }
    LineButton* closeButtonOfFoot() const { return m_done; }
    Segmented* accessChoice() const { return m_access; }
    ShareTextBox* noteBox() const { return m_note; }
    bool isBusy() const { return m_change.busy(); }

private:
    void showSharing();
    QWidget* ownerChip();
    QToolButton* accessButton(const QString& shareId);
    void refreshControls();
    void perform(QCoro::Task<MeetingPeopleData> call, QStringList invited);
    QCoro::Task<void> runPerform(QCoro::Task<MeetingPeopleData> call, QStringList invited);
    QCoro::Task<void> askThenRemove(QString shareId);

    MeetingPeopleStore& m_store;
    MinutesAPI& m_api;
    QStringList m_picked;
    QString m_accessValue = QStringLiteral("edit");
    LatestAction m_change;
    QString m_sent;
    QWidget* m_teamHost = nullptr;
    std::unique_ptr<KeyedRows<PlainPress>> m_teamRows;
    KitText* m_emptyTeam = nullptr;
    QWidget* m_pickedBlock = nullptr;
    Segmented* m_access = nullptr;
    ShareTextBox* m_note = nullptr;
    KitText* m_errorLine = nullptr;
    QWidget* m_sentBlock = nullptr;
    KitText* m_sentLine = nullptr;
    KitText* m_heading = nullptr;
    QWidget* m_peopleHost = nullptr;
    std::unique_ptr<KeyedRows<QWidget>> m_peopleRows;
    LineButton* m_done = nullptr;
    LineButton* m_send = nullptr;
};

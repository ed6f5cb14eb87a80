#pragma once
#include "ui/DSDialog.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class DeskDialogs;
class KitText;
class LineButton;
class TeamPageModel;

// Asks the owner before a member is taken out of the team; on "Remove from team" it closes, then runs `remove`.
class RemoveMemberDialog : public DSDialog {
    Q_OBJECT
public:
    RemoveMemberDialog(const QString& name, DeskDialogs& dialogs, std::function<void()> remove,
                       QWidget* parent = nullptr);
    LineButton* removeButton() const { return m_remove; }
    LineButton* cancelButton() const { return m_cancel; }

private:
    LineButton* m_remove;
    LineButton* m_cancel;
};

// Asks before a pending invitation is withdrawn (the invitee's link stops working).
class CancelInviteDialog : public DSDialog {
    Q_OBJECT
public:
    CancelInviteDialog(const QString& email, DeskDialogs& dialogs, std::function<void()> cancel,
                       QWidget* parent = nullptr);
    LineButton* confirmButton() const { return m_confirm; }

private:
    LineButton* m_confirm;
};

// Asks a member before they leave the team, and leaves it through the page's model: the dialog closes itself when
// the service confirms, and only if it is still the dialog on show.
class LeaveTeamDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 520;
    LeaveTeamDialog(const QString& name, TeamPageModel& model, DeskDialogs& dialogs, QWidget* parent = nullptr);

    QString title() const;
    QString errorText() const;
    LineButton* leaveButton() const { return m_leave; }
    LineButton* stayButton() const { return m_stay; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    QPointer<TeamPageModel> m_model;
    DeskDialogs& m_dialogs;
    KitText* m_title;
    KitText* m_error;
    LineButton* m_leave;
    LineButton* m_stay;
    QWidget* m_close;
};

#pragma once
#include "platform/LatestAction.h"
#include "ui/DSDialog.h"

#include <QPointer>
#include <functional>

class AuthService;
class DeskDialogs;
class KitText;
class LineButton;
class MinutesAPI;
class QLineEdit;
class LineButton;
class UrlOpener;

// Where support is reached; part of the application's configuration.
namespace profile {
inline const QString kSupportEmail = QStringLiteral("support@boardlyn.com");
inline const QString kSupportPhone = QStringLiteral("+44 20 7946 0321");
} // namespace profile

// "Sign out?": the red button closes the dialog, then signs out.
class SignOutDialog : public DSDialog {
    Q_OBJECT
public:
    SignOutDialog(DeskDialogs& dialogs, std::function<void()> signOut, QWidget* parent = nullptr);
    LineButton* signOutButton() const { return m_signOut; }

private:
    LineButton* m_signOut;
};

// "Delete your account?": asks the service to delete the account; once it has, the dialog closes (only itself) and
// `deleted` runs (the sign-out and the removal of what this device keeps of the user).
class DeleteAccountDialog : public DSDialog {
    Q_OBJECT
public:
    DeleteAccountDialog(MinutesAPI& api, DeskDialogs& dialogs, std::function<void()> deleted, QWidget* parent = nullptr);
    LineButton* deleteButton() const { return m_delete; }
    LineButton* cancelButton() const { return m_cancel; }
    QString errorText() const;

private:
    void sync();
    QCoro::Task<void> deleting();

    MinutesAPI& m_api;
    DeskDialogs& m_dialogs;
    std::function<void()> m_deleted;
    LatestAction m_action;
    KitText* m_error;
    LineButton* m_cancel;
    LineButton* m_delete;
};

// "Help and support": the support address and number; each row opens its link and the dialog stays.
class HelpDialog : public DSDialog {
    Q_OBJECT
public:
    HelpDialog(UrlOpener& opener, QWidget* parent = nullptr);
    QList<QWidget*> rows() const { return m_rows; }
    // The link each row opens.
    static QUrl emailLink();
    static QUrl phoneLink();

private:
    QList<QWidget*> m_rows;
};

// "Edit profile": the name, saved on the service. The saved name (as the service returns it) becomes the session's
// user's name at once, but only while the same user is signed in; `onSaved` shows it on the page.
class EditProfileDialog : public DSDialog {
    Q_OBJECT
public:
    EditProfileDialog(MinutesAPI& api, AuthService& auth, DeskDialogs& dialogs, const QString& email, const QString& value,
                      std::function<void(const QString&)> onSaved, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    LineButton* saveButton() const { return m_save; }
    QString errorText() const;
    void save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    QCoro::Task<void> saving(QString name);

    MinutesAPI& m_api;
    QPointer<AuthService> m_auth;
    DeskDialogs& m_dialogs;
    std::function<void(const QString&)> m_onSaved;
    std::optional<QString> m_uid;
    LatestAction m_action;
    QLineEdit* m_name;
    KitText* m_error;
    LineButton* m_cancel;
    LineButton* m_save;
};

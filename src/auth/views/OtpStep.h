#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>

class AuthService;
class KitText;

// The six boxes that show a code typed into a hidden entry; a click anywhere on them focuses the entry.
class OtpBoxes : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDigits = 6;
    explicit OtpBoxes(QWidget* parent = nullptr);
    QLineEdit* entry() const { return m_entry; }
    // The box that takes the next digit (the sixth once all six are there).
    int activeBox() const;
    QString character(int box) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF boxRect(int box) const;
    QLineEdit* m_entry;
};

// Checks the six-digit code the service e-mailed to a signed-in user whose address is not verified yet, and can
// ask for a new one. It never navigates: a successful check changes the session's state.
class OtpStep : public QWidget {
    Q_OBJECT
public:
    OtpStep(AuthService& auth, const QString& email, QWidget* parent = nullptr);

    QString code() const;
    OtpBoxes* boxes() const { return m_boxes; }
    PrimaryButton* verifyButton() const { return m_verify; }
    TextLink* resendButton() const { return m_resend; }
    KitText* resendMessage() const { return m_resendMessage; }
    ErrorLine* errorLine() const { return m_error; }
    bool isLoading() const { return m_check.busy(); }
    bool isResending() const { return m_resendCall.busy(); }
    void verify();
    void resend();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showResend();

    AuthService& m_auth;
    QString m_email;
    OtpBoxes* m_boxes;
    TextLink* m_resend;
    KitText* m_resendMessage;
    ErrorLine* m_error;
    PrimaryButton* m_verify;
    LatestAction m_check;
    LatestAction m_resendCall;
};

#pragma once
#include "auth/views/AuthWidgets.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <functional>

class DSCheck;
class UrlOpener;

// The South-African legal site's terms page at its South-African section.
QUrl saAddendumTermsPageURL();

// The consent box: the addendum document link, and a tick with the agreement sentence linking the terms and the
// addendum's page.
class SaAddendumBox : public QWidget {
    Q_OBJECT
public:
    SaAddendumBox(const QUrl& pdf, const QUrl& page, UrlOpener& opener, QWidget* parent = nullptr);

    bool isAgreed() const { return m_agreed; }
    void setAgreed(bool agreed);
    PlainPress* documentLink() const { return m_document; }
    PlainPress* checkBox() const { return m_check; }
    LinkedText* sentence() const { return m_sentence; }
    const QUrl& pdf() const { return m_pdf; }

Q_SIGNALS:
    void agreedChanged(bool agreed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl m_pdf;
    PlainPress* m_document;
    PlainPress* m_check;
    DSCheck* m_checkLook;
    LinkedText* m_sentence;
    bool m_agreed = false;
};

// What the gate needs of the service's addendum status: the two addresses, as the service sent them.
struct SaAddendumLinks {
    QString pdfUrl;
    QString pageUrl;
};

// Holds an account that must accept the South African Customer Addendum until it does, or signs out.
class SaAddendumGateView : public QWidget {
    Q_OBJECT
public:
    // accept: records the acceptance at the service; throws a UserError whose text is shown when it fails.
    using Accept = std::function<QCoro::Task<void>()>;
    SaAddendumGateView(const SaAddendumLinks& status, Accept accept, std::function<void()> signOut, UrlOpener& opener,
                       QWidget* parent = nullptr);

    // An address from the service is used only when it is an absolute http(s) address with a host.
    static QUrl checkedLink(const QString& text, const QUrl& fallback);

    SaAddendumBox* box() const { return m_box; }
    ErrorLine* errorLine() const { return m_error; }
    PrimaryButton* continueButton() const { return m_continue; }
    FormFooter* footer() const { return m_footer; }
    bool isSaving() const { return m_submit.busy(); }
    void submit();

private:
    QCoro::Task<> runSubmit();
    void showSubmit();

    Accept m_accept;
    LatestAction m_submit;
    SaAddendumBox* m_box;
    ErrorLine* m_error;
    PrimaryButton* m_continue;
    FormFooter* m_footer;
};

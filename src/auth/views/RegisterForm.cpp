/*
 * Builds the sign-up form and sends the registration once its input passes. Typing only updates
 * whether the button is allowed, while the validators write messages when a field is left and
 * again on submit. m_southAfrica decides whether the addendum's tick is required; once
 * showAddendum() has set it, nothing clears it, and the tick then counts in canSubmit(), in
 * submit() and in the value sent to the service. A successful registration causes no navigation
 * here.
 */
#include "auth/views/RegisterForm.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "auth/views/SaAddendum.h"
#include "net/ServiceAddresses.h"
#include "platform/Clock.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QPointer>

// The opener is kept by reference because the addendum box may be built long after construction,
// so it must outlive the form. The clock is read only in this constructor and is not kept.
RegisterForm::RegisterForm(AuthService& auth, const Clock& clock, UrlOpener& opener, QWidget* parent)
    : AuthScreenView(parent)
    , m_auth(auth)
    , m_opener(opener)
    , m_call({[this] { refresh(); }, QStringLiteral("Registration failed"),
              [this](const QString& failure) { m_error->setMessage(failure); }})
{
    // Compares the zone's id, not its offset: Africa/Maputo shares the same UTC+2 but does not
    // match, and such a user has to press the link below the form.
    m_southAfrica = clock.timeZone().id() == QByteArrayLiteral("Africa/Johannesburg");

    AuthFormColumn column(this, QStringLiteral("Create Account"),
                          QStringLiteral("Join Boardlyn to streamline your meeting minutes"));
    m_back = column.back();
    // Each field keeps its error line's room, which takes most of the space between two fields.
    constexpr qreal kBetweenFields = 8;
    m_name = column.addField(QStringLiteral("Full Name"), QStringLiteral("e.g. Thandi Mokoena"), false, 56);
    m_email = column.addField(QStringLiteral("Email Address"), QStringLiteral("e.g. thandi@company.com"), false,
                              kBetweenFields);
    m_password = column.addField(QStringLiteral("Password"), QStringLiteral("Create password"), true, kBetweenFields);
    m_confirm = column.addField(QStringLiteral("Confirm Password"), QStringLiteral("Confirm password"), true,
                                kBetweenFields);
    // All four fields feed refresh(), because canSubmit() depends on each of them. The validators
    // are connected to blurred instead, so no field message appears in the middle of typing.
    for (WebField* field : {m_name, m_email, m_password, m_confirm}) {
        field->reserveErrorLine();
        connect(field, &WebField::textChanged, this, &RegisterForm::refresh);
    }
    connect(m_name, &WebField::blurred, this, &RegisterForm::validateName);
    connect(m_email, &WebField::blurred, this, &RegisterForm::validateEmail);
    connect(m_password, &WebField::blurred, this, &RegisterForm::validatePassword);
    connect(m_confirm, &WebField::blurred, this, &RegisterForm::validateConfirm);

    // Holds the addendum's place between the last field and the button, so that the box can be
    // added later without rebuilding the column. The 24-point gap is inside the slot, so it takes
    // no room while the slot is hidden.
    m_addendumSlot = new QWidget(this);
    auto* slotLayout = new QVBoxLayout(m_addendumSlot);
    slotLayout->setContentsMargins(0, qRound(pt(24)), 0, 0);
    m_addendumSlot->hide();
    column.addWidget(m_addendumSlot);

    m_submit = column.addSubmit(QStringLiteral("Create Account"), 54);
    m_error = column.error();
    m_footer = column.addFooter(QStringLiteral("Already have an account?"), QStringLiteral("Log In"), 22);

    // Parts with an empty address are plain text; the others are links.
    m_terms = new LinkedText({{QStringLiteral("By continuing, you agree to our "), {}},
                              {QStringLiteral("Terms of Service"), termsURL()},
                              {QStringLiteral(" and "), {}},
                              {QStringLiteral("Privacy Policy"), privacyURL()},
                              {QStringLiteral("."), {}}},
                             12, Palette::muted, Palette::cobalt, std::nullopt, this);
    m_terms->setCentered(true);
    // Capturing the reference binds to the opener itself, not to the constructor's parameter, so
    // the lambda still works after the constructor has returned.
    connect(m_terms, &LinkedText::linkActivated, this, [&opener](const QUrl& link) { opener.open(link); });
    column.addWidget(m_terms, 88);
    auto* southAfricaRow = new QHBoxLayout;
    southAfricaRow->addStretch(1);
    m_southAfricaButton = authTextLink(QStringLiteral("Signing up from South Africa?"), Fonts::figtree(12),
                                         Palette::muted, this);
    m_southAfricaButton->setUnderline(true);
    southAfricaRow->addWidget(m_southAfricaButton);
    southAfricaRow->addStretch(1);
    column.addLayout(southAfricaRow, 8);
    column.addSpace(24);

    connect(m_back, &AuthBackRow::clicked, this, [this] { Q_EMIT navigate(AuthScreen::landing()); });
    connect(m_footer, &FormFooter::clicked, this, [this] { Q_EMIT navigate(AuthScreen::signIn()); });
    connect(m_southAfricaButton, &PlainPress::clicked, this, &RegisterForm::showAddendum);
    connect(m_submit, &PlainPress::clicked, this, &RegisterForm::submit);
    // showAddendum() returns at once when the flag is set, so the flag is lowered first. Without
    // that no box would be built, m_addendum would stay null and canSubmit() could never become
    // true.
    if (m_southAfrica) {
        m_southAfrica = false;
        showAddendum();
    }
    refresh();
}

// Works once: the flag keeps a second call from adding another box. It ends in refresh(), so the
// fields and the submit button must exist before it is called.
void RegisterForm::showAddendum()
{
    if (m_southAfrica)
        return;
    m_southAfrica = true;
    // The slot is the parent and so owns the box.
    m_addendum = new SaAddendumBox(saAddendumPdfURL(), saAddendumTermsPageURL(), m_opener, m_addendumSlot);
    m_addendumSlot->layout()->addWidget(m_addendum);
    m_addendumSlot->show();
    m_southAfricaButton->hide();
    connect(m_addendum, &SaAddendumBox::agreedChanged, this, &RegisterForm::refresh);
    // The new box starts unticked, so a button that was allowed a moment ago is turned off here
    // until the user agrees.
    refresh();
}

bool RegisterForm::validateName()
{
    m_name->setError(FormChecks::trimmed(m_name->text()).isEmpty() ? std::optional(QStringLiteral("Enter your full name"))
                                                                   : std::nullopt);
    return !m_name->error();
}

bool RegisterForm::validateEmail()
{
    m_email->setError(FormChecks::emailFieldError(m_email->text()));
    return !m_email->error();
}

// An empty password gets its own message before the strength check. The text is not trimmed, so
// spaces count as characters.
bool RegisterForm::validatePassword()
{
    const QString password = m_password->text();
    if (password.isEmpty())
        m_password->setError(QStringLiteral("Enter your password"));
    else if (!FormChecks::isStrongPassword(password))
        m_password->setError(QStringLiteral("Min 8 chars, 1 upper, 1 lower, 1 number"));
    else
        m_password->setError(std::nullopt);
    return !m_password->error();
}

// Emptiness is tested before equality, so two empty password fields do not pass as a match.
bool RegisterForm::validateConfirm()
{
    const QString confirm = m_confirm->text();
    if (confirm.isEmpty())
        m_confirm->setError(QStringLiteral("Confirm your password"));
    else if (confirm != m_password->text())
        m_confirm->setError(QStringLiteral("Passwords do not match"));
    else
        m_confirm->setError(std::nullopt);
    return !m_confirm->error();
}

// Tests completeness, not validity: a single letter in each field is enough outside South Africa,
// and submit() then shows what is wrong. The pointer test covers the addendum being required
// before its box exists.
bool RegisterForm::canSubmit() const
{
    return !FormChecks::trimmed(m_name->text()).isEmpty() && !FormChecks::trimmed(m_email->text()).isEmpty() &&
           !m_password->text().isEmpty() && !m_confirm->text().isEmpty() &&
           (!m_southAfrica || (m_addendum && m_addendum->isAgreed()));
}

void RegisterForm::refresh()
{
    m_submit->setAllowed(canSubmit());
    m_submit->setBusy(m_call.busy());
}

void RegisterForm::submit()
{
    if (m_call.busy())
        return;
    // Every check runs, so all messages are brought up to date at once.
    const bool name = validateName();
    const bool email = validateEmail();
    const bool password = validatePassword();
    // Compares with the password as it is now, which may have changed since the confirm field was
    // last left.
    const bool confirm = validateConfirm();
    // The results are collected first because chaining the calls with && would stop at the first
    // failure and leave later fields with old messages.
    if (!name || !email || !password || !confirm)
        return;
    // submit() is public and can be called without the button, so the tick is tested here as well.
    if (m_southAfrica && !(m_addendum && m_addendum->isAgreed()))
        return;
    m_error->setMessage(std::nullopt);
    // True only for a shown and ticked addendum; a user who never opened the box sends false.
    const bool accepted = m_southAfrica && m_addendum && m_addendum->isAgreed();
    QCoro::Task<AuthUser> call = m_auth.registerAccount(
        FormChecks::trimmed(m_name->text()), FormChecks::trimmed(m_email->text()), m_password->text(), accepted);
    // The returned user is ignored and nothing follows the call, so no coroutine of the form's own
    // is needed. Failures reach m_error through the handler given to m_call.
    detached(this, m_call.run(this, std::move(call), [](const AuthUser&) {}), "registration");
}

/*
 * Asks South African customers to agree to the addendum, either as a box inside another form or as
 * a whole screen that blocks the account until they do. The box owns the tick and announces each
 * change, so its host can react. The gate tests the tick, runs the accept function it was given
 * through a LatestAction, and showSubmit() turns that action's state into the button's look and
 * the error line. It neither closes nor navigates after a success; that is left to its owner.
 */
#include "auth/views/SaAddendum.h"

#include "auth/views/AuthSplit.h"
#include "net/ServiceAddresses.h"
#include "platform/UserError.h"
#include "platform/SetIfChanged.h"
#include "platform/UrlOpener.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DSSwitch.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {
constexpr qreal kSaAddendumBoxRadius = 12;
} // namespace

// Derived from the PDF's address so that both share a scheme and host: only the path and the
// fragment are replaced, so /docs/a.pdf would become /terms with the fragment south-africa.
QUrl saAddendumTermsPageURL()
{
    QUrl url = saAddendumPdfURL();
    url.setPath(QStringLiteral("/terms"));
    url.setFragment(QStringLiteral("south-africa"));
    return url;
}

SaAddendumBox::SaAddendumBox(const QUrl& pdf, const QUrl& page, UrlOpener& opener, QWidget* parent)
    : QWidget(parent), m_pdf(pdf)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(qRound(pt(16)), qRound(pt(14)), qRound(pt(16)), qRound(pt(14)));
    column->setSpacing(qRound(pt(12)));

    // A PlainPress has to be told its role and name for screen readers to announce it as a link.
    // The tick below gets the same treatment as a check box.
    m_document = new PlainPress(this);
    m_document->setAccessibleRole(QAccessible::Link);
    m_document->setAccessibleName(QStringLiteral("South African Customer Addendum (PDF)"));
    auto* linkRow = new QHBoxLayout(m_document);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(qRound(pt(8)));
    auto* icon = new DSIcon(DSIconName::download, 16, 1.75, m_document);
    icon->setColor(Palette::cobalt);
    linkRow->addWidget(icon);
    linkRow->addWidget(kitLine(QStringLiteral("South African Customer Addendum (PDF)"),
                               Fonts::figtree(13, QFont::DemiBold), Palette::cobalt, m_document));
    // The stretch takes up the rest of the row, so empty space beside the link is not part of its
    // click area.
    auto* documentRow = new QHBoxLayout;
    documentRow->addWidget(m_document);
    documentRow->addStretch(1);
    column->addLayout(documentRow);
    // The opener is captured by reference and must outlive the box; the address is read from m_pdf
    // at each click.
    connect(m_document, &PlainPress::clicked, this, [this, &opener] { opener.open(m_pdf); });

    auto* agreeRow = new QHBoxLayout;
    agreeRow->setSpacing(qRound(pt(10)));
    // m_check takes the press and m_checkLook only draws the state. The truth is m_agreed, which
    // changes through setAgreed() alone.
    m_check = new PlainPress(this);
    m_check->setAccessibleRole(QAccessible::CheckBox);
    m_check->setAccessibleName(QStringLiteral("I agree"));
    auto* checkLayout = new QVBoxLayout(m_check);
    checkLayout->setContentsMargins(0, qRound(pt(1)), 0, 0);
    m_checkLook = new DSCheck(false, m_check);
    checkLayout->addWidget(m_checkLook);
    agreeRow->addWidget(m_check, 0, Qt::AlignTop);
    connect(m_check, &PlainPress::clicked, this, [this] { setAgreed(!m_agreed); });

    // Only the links in the sentence react; a click on its plain words does not change the tick.
    m_sentence = new LinkedText({{QStringLiteral("I agree to the Boardlyn "), {}},
                                 {QStringLiteral("Terms of Service"), termsURL()},
                                 {QStringLiteral(" and the "), {}},
                                 {QStringLiteral("South African Customer Addendum"), page},
                                 {QStringLiteral(", including its Data Processing Agreement."), {}}},
                                13, Palette::ink, Palette::cobalt, 18.85, this);
    connect(m_sentence, &LinkedText::linkActivated, this, [&opener](const QUrl& link) { opener.open(link); });
    agreeRow->addWidget(m_sentence, 1);
    column->addLayout(agreeRow);
}

// Setting the same value again does nothing and sends no signal. On a change m_agreed is stored
// before the signal goes out, so a listener that calls isAgreed(), as the register form's
// refresh() does, reads the new value.
void SaAddendumBox::setAgreed(bool agreed)
{
    if (!setIfChanged(m_agreed, agreed))
        return;
    m_checkLook->setOn(agreed);
    Q_EMIT agreedChanged(agreed);
}

void SaAddendumBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    dsCardBackground(painter, QRectF(rect()), {Palette::surface::row, Palette::line, kSaAddendumBoxRadius});
}

// Strict parsing makes malformed text an invalid URL, where Qt's tolerant mode would try to repair
// it. Empty, malformed or relative text such as "terms" therefore ends in the fallback.
QUrl SaAddendumGateView::checkedLink(const QString& text, const QUrl& fallback)
{
    const QUrl url(text, QUrl::StrictMode);
    return UrlOpener::isOpenable(url) ? url : fallback;
}

// The action gets no failure handler, unlike those of the other forms: showSubmit() reads the
// error from m_submit instead. That callback uses m_continue and m_error, so nothing may be
// submitted before this body has set them.
SaAddendumGateView::SaAddendumGateView(const SaAddendumLinks& status, Accept accept, std::function<void()> signOut,
                                       UrlOpener& opener, QWidget* parent)
    : QWidget(parent)
    , m_accept(std::move(accept))
    , m_submit({[this] { showSubmit(); }, UserError::somethingWentWrong(), {}})
{
    // Created without a parent, because the AuthSplit that takes it is built only after the column
    // is filled.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormTitle(QStringLiteral("One more step"),
                                    QStringLiteral("As a South African customer, our South African Customer Addendum and "
                                                   "its Data Processing Agreement apply to your account."),
                                    content));
    addGap(column, 32);
    m_box = new SaAddendumBox(checkedLink(status.pdfUrl, saAddendumPdfURL()),
                              checkedLink(status.pageUrl, saAddendumTermsPageURL()), opener, content);
    column->addWidget(m_box);
    m_error = new ErrorLine(content);
    column->addWidget(m_error);
    addGap(column, 40);
    m_continue = new PrimaryButton(QStringLiteral("Continue"), content);
    m_continue->makeDefault(this);
    column->addWidget(m_continue);
    addGap(column, 22);
    m_footer = new FormFooter(QStringLiteral("Not you?"), QStringLiteral("Sign out"), content);
    column->addWidget(m_footer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthSplit(content, true, 40, 64, this));

    // Any change of the tick clears the line, whether it held the reminder to tick the box or a
    // failure from the last attempt.
    connect(m_box, &SaAddendumBox::agreedChanged, this, [this] { m_error->setMessage(std::nullopt); });
    connect(m_continue, &PlainPress::clicked, this, &SaAddendumGateView::submit);
    // The function is moved into the lambda, which keeps it for as long as the connection lasts.
    // It may be empty, and calling an empty std::function throws, hence the test.
    connect(m_footer, &FormFooter::clicked, this, [signOut = std::move(signOut)] {
        if (signOut)
            signOut();
    });
}

// The button stays pressable without the tick, and a press then explains what is missing; the
// register form turns its button off instead.
void SaAddendumGateView::submit()
{
    if (m_submit.busy())
        return;
    if (!m_box->isAgreed()) {
        m_error->setMessage(QStringLiteral("Tick the box to continue."));
        return;
    }
    runSubmit();
}

QCoro::Task<> SaAddendumGateView::runSubmit()
{
    // A copy: the gate (and its member) may be gone before the acceptance finishes.
    const Accept accept = m_accept;
    // With no accept function a coroutine that finishes at once stands in, which counts as a
    // success. Its lambda captures nothing, which matters because the lambda object is gone after
    // this statement while a coroutine may still run.
    QCoro::Task<void> accepting = accept ? accept() : []() -> QCoro::Task<void> { co_return; }();
    QCoro::Task<bool> running = m_submit.run(this, std::move(accepting), [] {});
    // No member is touched after the wait, so no QPointer to the gate is needed here.
    co_await running;
}

// Starting gives busy with no error and clears the line; a failure gives not busy with a text and
// shows it.
void SaAddendumGateView::showSubmit()
{
    m_continue->setBusy(m_submit.busy());
    // A success leaves the line alone: it was cleared when the submit began.
    if (m_submit.busy() || !m_submit.error().isEmpty())
        m_error->setMessage(m_submit.error().isEmpty() ? std::nullopt : std::optional(m_submit.error()));
}

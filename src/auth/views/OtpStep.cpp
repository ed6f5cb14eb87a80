/*
 * Asks for the e-mailed code, submits it and can request a new one. One unseen QLineEdit holds the
 * code: OtpBoxes filters and paints its text, and OtpStep reads the same text to decide whether
 * Verify is enabled. Checking and resending are separate calls, each with its own busy state, and
 * both report failures in the one error line. A successful check changes nothing in this widget.
 */
#include "auth/views/OtpStep.h"

#include "auth/AuthService.h"
#include "auth/FormChecks.h"
#include "platform/Detached.h"
#include "platform/Graphemes.h"
#include "ui/CardBackground.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {

constexpr qreal kBoxHeight = 56;
constexpr qreal kBoxGap = 8;
constexpr qreal kBoxRadius = 12;
constexpr qreal kActiveBorder = 1.5;

} // namespace

OtpBoxes::OtpBoxes(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(qRound(pt(kBoxHeight)));
    setCursor(Qt::IBeamCursor);
    // The entry takes focus, keys and pastes but is never seen: the boxes draw its text.
    m_entry = new QLineEdit(this);
    // Kept tiny instead of hidden, because a hidden widget cannot hold keyboard focus.
    m_entry->setGeometry(0, 0, 1, 1);
    m_entry->setFrame(false);
    m_entry->setAccessibleName(QStringLiteral("Verification code"));
    QPalette palette = m_entry->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    palette.setColor(QPalette::HighlightedText, Qt::transparent);
    m_entry->setPalette(palette);
    // Only a hint to on-screen keyboards; typed keys and pastes are not limited by it, hence the
    // filter below.
    m_entry->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_entry, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString filtered = FormChecks::filterCode(text, kDigits);
        // Writing the text back emits textChanged again; the comparison ends this once the filter
        // has nothing more to change.
        if (filtered != text)
            m_entry->setText(filtered);
        update();
    });
}

int OtpBoxes::activeBox() const
{
    // The next box to fill, counted from 0: three characters give 3, the fourth box. A full code
    // would point past the end, so the last box stays active.
    return std::min<int>(int(Graphemes::count(m_entry->text())), kDigits - 1);
}

QString OtpBoxes::character(int box) const
{
    // The split views point into this string, so it must be a local that outlives them, not a
    // temporary.
    const QString text = m_entry->text();
    const QList<QStringView> list = Graphemes::split(text);
    return box < list.size() ? list.at(box).toString() : QString();
}

QSize OtpBoxes::sizeHint() const
{
    // Six boxes of 48 points and five gaps of 8 make 328. This is only a preference: boxRect()
    // divides whatever width the widget gets.
    return {qRound(pt(6 * 48 + 5 * kBoxGap)), qRound(pt(kBoxHeight))};
}

QRectF OtpBoxes::boxRect(int box) const
{
    const qreal gap = pt(kBoxGap);
    // With six boxes, a width of 328 and one pixel to the point, this is (328 - 40) / 6 = 48, and
    // box 1 starts at 56.
    const qreal boxWidth = (width() - gap * (kDigits - 1)) / kDigits;
    return QRectF(box * (boxWidth + gap), 0, boxWidth, height());
}

void OtpBoxes::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = m_entry->text();
    const QList<QStringView> list = Graphemes::split(text);
    const int active = activeBox();
    painter.setFont(Fonts::figtree(20));
    for (int i = 0; i < kDigits; ++i) {
        const QRectF box = boxRect(i);
        const bool isActive = i == active;
        const qreal stroke = isActive ? kActiveBorder : 1.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::white);
        const QPainterPath shape = continuousRoundedRect(box, kBoxRadius);
        painter.drawPath(shape);
        painter.setPen(QPen(isActive ? Palette::ink : Palette::edge::dash, pt(stroke)));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the outline in by half the stroke, 0.75 points
        // for the active box, keeps the border inside the box.
        const qreal inset = pt(stroke) / 2;
        painter.drawPath(continuousRoundedRect(box.adjusted(inset, inset, -inset, -inset), kBoxRadius - inset));
        if (i < list.size()) {
            painter.setPen(Palette::ink);
            painter.drawText(box, Qt::AlignCenter, list.at(i).toString());
        }
    }
}

void OtpBoxes::mousePressEvent(QMouseEvent* event)
{
    // The entry covers a single pixel, so clicks arrive here; wherever they land, typing continues
    // in the same entry.
    m_entry->setFocus(Qt::MouseFocusReason);
    event->accept();
}

OtpStep::OtpStep(AuthService& auth, const QString& email, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_email(email)
    , m_check({[this] { refresh(); }, QStringLiteral("Invalid verification code"),
               [this](const QString& failure) { m_error->setMessage(failure); }})
    , m_resendCall({[this] { showResend(); }, QStringLiteral("Could not resend code"),
                    [this](const QString& failure) { m_error->setMessage(failure); }})
{
    // The callbacks given to m_check and m_resendCall use widgets created in this body, so neither
    // call may start before it has finished.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new FormTitle(QStringLiteral("Verify Your Email"),
                                    QStringLiteral("We sent a 6-digit code to your email address"), this));
    addGap(column, 74);
    m_boxes = new OtpBoxes(this);
    column->addWidget(m_boxes);
    addGap(column, 32);

    auto* resendRow = new QHBoxLayout;
    resendRow->addStretch(1);
    m_resend = authTextLink(QStringLiteral("Resend Code"), Fonts::figtree(15, QFont::Medium), Palette::ink, this);
    m_resend->setUnderline(true);
    resendRow->addWidget(m_resend);
    m_resendMessage = kitLine(QString(), Fonts::figtree(15), Palette::placeholder, this);
    // The confirmation shares the row with the link and takes its place after a successful resend.
    m_resendMessage->hide();
    resendRow->addWidget(m_resendMessage);
    resendRow->addStretch(1);
    column->addLayout(resendRow);

    m_error = new ErrorLine(this);
    column->addWidget(m_error);
    addGap(column, 32);
    m_verify = new PrimaryButton(QStringLiteral("Verify"), this);
    m_verify->makeDefault(this);
    column->addWidget(m_verify);

    // refresh() reads the entry and not the signal's argument, so it is right even when the boxes'
    // filter, connected earlier, has already replaced the text.
    connect(m_boxes->entry(), &QLineEdit::textChanged, this, &OtpStep::refresh);
    connect(m_verify, &PlainPress::clicked, this, &OtpStep::verify);
    connect(m_resend, &PlainPress::clicked, this, &OtpStep::resend);
    // Applies the rule to the empty entry, so Verify starts disabled.
    refresh();
}

QString OtpStep::code() const
{
    return m_boxes->entry()->text();
}

void OtpStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on each show, so the user can type or paste at once without clicking a box.
    m_boxes->entry()->setFocus(Qt::OtherFocusReason);
}

void OtpStep::refresh()
{
    m_verify->setAllowed(Graphemes::count(code()) == OtpBoxes::kDigits);
    m_verify->setBusy(m_check.busy());
}

void OtpStep::verify()
{
    // Repeats the button's own conditions, so a direct call cannot start a second check or send an
    // incomplete code.
    if (m_check.busy() || Graphemes::count(code()) != OtpBoxes::kDigits)
        return;
    m_error->setMessage(std::nullopt);
    QCoro::Task<void> call = m_auth.verifyCode(m_email, code());
    // The success callback is empty because there is nothing to update here; refresh(), passed to
    // m_check, sets the button from busy().
    detached(this, m_check.run(this, std::move(call), [] {}), "code check");
}

void OtpStep::showResend()
{
    // Sets every property from the one flag in both directions, so repeated calls do no harm and a
    // failed resend gets its link back.
    const bool sending = m_resendCall.busy();
    m_resend->setTitle(sending ? QStringLiteral("Sending\u2026") : QStringLiteral("Resend Code"));
    m_resend->setUnderline(!sending);
    m_resend->setColor(sending ? Palette::placeholder : Palette::ink);
    m_resend->setEnabled(!sending);
}

void OtpStep::resend()
{
    if (m_resendCall.busy())
        return;
    m_error->setMessage(std::nullopt);
    QCoro::Task<void> call = m_auth.requestCode(m_email);
    detached(this,
             m_resendCall.run(this, std::move(call),
                              [this] {
                                  m_resendMessage->setText(QStringLiteral("A new code was sent to your email."));
                                  m_resendMessage->show();
                                  // Nothing in this class shows the link again, so a step allows
                                  // one successful resend; after a failure the link stays for
                                  // another try.
                                  m_resend->hide();
                              }),
             "code resend");
}

/*
 * Builds the first sign-in screen, paints its Google button and runs the sign-in behind it. A
 * click reaches googleSignIn(), which hands googleThenService() to m_call; that coroutine awaits
 * the browser's token, then the service's answer, and turns failures into texts for the user. The
 * busy state of m_call drives both the button's spinner and the cancel link, while browserOpened
 * decides when the link first appears. The service objects are held by reference, so they must
 * outlive the screen and a sign-in still running after it.
 */
#include "auth/views/AuthLanding.h"

#include "auth/AuthService.h"
#include "auth/GoogleAuth.h"
#include "platform/Detached.h"
#include "platform/LogCategories.h"
#include "ui/CardBackground.h"
#include "ui/DSBrandMark.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

constexpr qreal kGoogleIcon = 20;
constexpr qreal kGoogleRadius = 12;
const QString kGoogleFailed = QStringLiteral("Could not sign in with Google. Please try again or use email sign-in.");

// The browser's sign-in, then the service's. It holds no screen but the cancel link, so a session the browser brings
// back is stored even when the landing has gone meanwhile.
QCoro::Task<void> googleThenService(GoogleAuth& google, AuthService& auth, QPointer<QWidget> cancel)
{
    // The browser may come back long after the user signed in another way: that later session stays.
    const quint64 generation = auth.sessionGeneration();
    QString token;
    // The failure is kept and thrown later, so that the cancel link below is hidden on the failing
    // path as well as on success.
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> browsing = google.signIn();
        token = co_await browsing;
    } catch (const GoogleAuthError& error) {
        qCInfo(lcAuth) << "Google sign-in ended:" << error.detail();
        // Cancelled and NotConfigured keep their own text; a Failed sign-in shows the general
        // message, and its detail goes to the log alone.
        failure = error.kind() == GoogleAuthError::Kind::Failed ? kGoogleFailed : error.text();
    } catch (const std::exception&) {
        failure = kGoogleFailed;
    }
    // Null once the landing has been destroyed. The link goes before the service is asked, because
    // the browser's part is over and cancel() ends only that.
    if (cancel)
        cancel->hide();
    if (failure)
        throw UserError(*failure);
    // Compared after the browser wait and with no further wait before signInWithGoogle() is
    // called, so the session cannot change on this thread between the check and the call.
    if (auth.sessionGeneration() != generation) {
        qCInfo(lcAuth) << "dropped a Google sign-in that outlived its session";
        throw UserError(kGoogleFailed);
    }
    const QString provider = QStringLiteral("google");
    try {
        QCoro::Task<AuthUser> signingIn = auth.signInWithGoogle(token, provider);
        co_await signingIn;
    } catch (const UserError&) {
        // Only a UserError is reworded here; any other exception leaves the coroutine unchanged.
        throw UserError(kGoogleFailed);
    }
}

// A Google mark in a 20-point square: four coloured arcs and the bar of the G.
void paintGoogleMark(QPainter& painter, const QRectF& square)
{
    // The pen straddles the path, so the ring is inset by half a stroke to keep its outer edge on
    // the square. A 20-point square gives a stroke of 4, an inset of 2 and a ring 16 wide.
    const qreal stroke = square.width() * 0.2;
    const QRectF ring = square.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    struct Arc {
        QColor colour;
        int start;
        int span;
    };
    // Start and span in degrees, counter-clockwise from three o'clock. Each arc starts where the
    // one before ends (45 + 100 = 145, 145 + 70 = 215, 215 + 110 = 325) and blue stops at 360,
    // which leaves 0 to 45 open as the gap of the G.
    const Arc arcs[] = {{QColor(0xEA, 0x43, 0x35), 45, 100},  // red, top
                        {QColor(0xFB, 0xBC, 0x05), 145, 70},  // yellow, left
                        {QColor(0x34, 0xA8, 0x53), 215, 110}, // green, bottom
                        {QColor(0x42, 0x85, 0xF4), 325, 35}}; // blue, right
    for (const Arc& arc : arcs) {
        painter.setPen(QPen(arc.colour, stroke, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arc angles in sixteenths of a degree, so red starts at 45 * 16 = 720. Flat
        // caps keep a colour from running over its neighbour.
        painter.drawArc(ring, arc.start * 16, arc.span * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x42, 0x85, 0xF4));
    // From the centre to the right edge, one stroke high: in a 20-point square x runs from 10 to
    // 20 and y from 8 to 12, meeting the end of the blue arc.
    painter.drawRect(QRectF(square.center().x(), square.center().y() - stroke / 2, square.width() / 2, stroke));
}

} // namespace

GoogleButton::GoogleButton(QWidget* parent) : PlainPress(parent)
{
    setFixedHeight(qRound(pt(AuthStyle::kButtonHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Continue with Google"));
    m_spin = new QTimer(this);
    // A step of 30 degrees every 80 ms makes a full turn in 12 steps, just under a second.
    m_spin->setInterval(80);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

// Disabling the button blocks further clicks while busy. With animations off the timer stays
// stopped and paintContent() draws the same arc standing still.
void GoogleButton::setLoading(bool loading)
{
    m_loading = loading;
    setEnabled(!loading);
    if (loading && Motion::animationsEnabled())
        m_spin->start();
    else
        m_spin->stop();
    update();
}

QSize GoogleButton::sizeHint() const
{
    return {qRound(pt(300)), qRound(pt(AuthStyle::kButtonHeight))};
}

void GoogleButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the opacity the painter arrives with, so a fade already set there is kept.
    painter.setOpacity(painter.opacity() * (m_loading ? AuthStyle::kDimmedOpacity : 1.0));
    dsCardBackground(painter, QRectF(rect()), {Palette::white, Palette::ink, kGoogleRadius});

    const QString title = QStringLiteral("Continue with Google");
    const QFont font = Fonts::figtree(15);
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(title);
    const qreal icon = pt(kGoogleIcon);
    // Icon, gap and title are centred as one group: with one pixel per point, a width of 300 and a
    // title of 150 give (300 - 20 - 12 - 150) / 2 = 59.
    const qreal x = (width() - icon - pt(12) - titleWidth) / 2;
    const QRectF square(x, (height() - icon) / 2, icon, icon);
    if (m_loading) {
        painter.setPen(QPen(Palette::muted, pt(2), Qt::SolidLine, Qt::RoundCap));
        // Negative angles run clockwise, so a growing m_angle turns the arc that way. The
        // 270-degree span leaves a quarter open, which makes the turning visible.
        painter.drawArc(square.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    } else {
        paintGoogleMark(painter, square);
    }
    painter.setFont(font);
    painter.setPen(Palette::ink);
    // The two extra units of width are slack for rounding, since text wider than its rectangle
    // would be clipped.
    painter.drawText(QRectF(square.right() + pt(12), 0, titleWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     title);
    paintFocusRing(painter, QRectF(rect()), kGoogleRadius);
}

AuthLanding::AuthLanding(AuthService& auth, GoogleAuth& google, QWidget* parent)
    : AuthScreenView(parent)
    , m_auth(auth)
    , m_googleAuth(google)
    , m_call({[this] {
                  // m_google and m_cancel are set in the constructor's body, so this callback must
                  // not run before that is done.
                  m_google->setLoading(m_call.busy());
                  if (!m_call.busy())
                      m_cancel->hide();
              },
              kGoogleFailed, [this](const QString& failure) { setError(failure); }})
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DSBrandMark(80, Palette::ink, this), 0, Qt::AlignHCenter);
    addGap(column, 8);
    auto* name = kitLine(QStringLiteral("Boardlyn"), Fonts::figtree(28, QFont::DemiBold), Palette::ink, this);
    name->setLineSpacing(9.8);
    column->addWidget(name, 0, Qt::AlignHCenter);
    addGap(column, 4);
    QFont taglineFont = Fonts::figtree(12);
    taglineFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(1));
    auto* tagline = kitLine(QStringLiteral("AI-powered meeting minutes"), taglineFont, Palette::teal, this);
    tagline->setLineSpacing(AuthStyle::spacingFor(12));
    column->addWidget(tagline, 0, Qt::AlignHCenter);
    addGap(column, 48);

    m_google = new GoogleButton(this);
    column->addWidget(m_google);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->setContentsMargins(0, qRound(pt(10)), 0, 0);
    m_cancel = authTextLink(QStringLiteral("Cancel Google sign-in"), Fonts::figtree(13, QFont::Medium), Palette::muted,
                            this);
    m_cancel->setUnderline(true);
    m_cancel->hide();
    cancelRow->addStretch(1);
    cancelRow->addWidget(m_cancel);
    cancelRow->addStretch(1);
    column->addLayout(cancelRow);
    // The error sits in a slot with its own top margin. Hiding the slot removes text and margin
    // together, so no empty band stays above the divider.
    m_errorSlot = new QWidget(this);
    auto* errorLayout = new QVBoxLayout(m_errorSlot);
    errorLayout->setContentsMargins(0, qRound(pt(14 + 4)), 0, 0);
    m_error = authWrapped(QString(), Fonts::figtree(13), Palette::danger, AuthStyle::spacingFor(13), m_errorSlot);
    m_error->setAlignment(Qt::AlignHCenter);
    errorLayout->addWidget(m_error);
    m_errorSlot->hide();
    column->addWidget(m_errorSlot);
    addGap(column, 14);

    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(0, qRound(pt(12)), 0, qRound(pt(12)));
    divider->setSpacing(qRound(pt(12)));
    // Both rules get the same stretch, and "or" is added after the first one, which keeps it in
    // the middle.
    for (int side = 0; side < 2; ++side) {
        auto* rule = new QFrame(this);
        rule->setFixedHeight(qRound(pt(1)));
        fillBackground(rule, Palette::line);
        divider->addWidget(rule, 1, Qt::AlignVCenter);
        if (side == 0) {
            auto* orText = kitLine(QStringLiteral("or"), Fonts::figtree(13), Palette::ink, this);
            divider->addWidget(orText);
        }
    }
    column->addLayout(divider);
    addGap(column, 14);
    m_email = authTextLink(QStringLiteral("Continue with Email"), Fonts::figtree(15), Palette::ink, this);
    m_email->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_email->setMinimumHeight(qRound(pt(15 * 1.3 + 16)));
    column->addWidget(m_email);
    addGap(column, 24);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(0);
    footer->addStretch(1);
    auto* prompt = kitLine(QStringLiteral("Already have an account? "), Fonts::figtree(12), Palette::muted, this);
    prompt->setLineSpacing(AuthStyle::spacingFor(12));
    footer->addWidget(prompt);
    m_logIn = authTextLink(QStringLiteral("Log in"), Fonts::figtree(12, QFont::Medium), Palette::ink, this);
    footer->addWidget(m_logIn);
    footer->addStretch(1);
    column->addLayout(footer);
    addGap(column, 24);

    connect(m_google, &PlainPress::clicked, this, &AuthLanding::googleSignIn);
    // The signal comes from a GoogleAuth passed in from outside, so the busy check keeps the link
    // hidden unless this screen's own call is running.
    connect(&m_googleAuth, &GoogleAuth::browserOpened, this, [this] { m_cancel->setVisible(m_call.busy()); });
    // Only the browser step is told to stop. Its sign-in then ends with a Cancelled error, which
    // comes back through googleThenService() like other failures.
    connect(m_cancel, &PlainPress::clicked, this, [this] { m_googleAuth.cancel(); });
    connect(m_email, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::registration()); });
    connect(m_logIn, &PlainPress::clicked, this, [this] { Q_EMIT navigate(AuthScreen::signIn()); });
}

// No value clears the text and hides the slot; a value shows the slot, even if its text is empty.
void AuthLanding::setError(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    m_errorSlot->setVisible(error.has_value());
}

void AuthLanding::googleSignIn()
{
    // Callers can reach this method without the button, so the disabled button alone would not
    // keep out a second sign-in.
    if (m_call.busy())
        return;
    setError(std::nullopt);
    // Started once busy: the browser opens before the first wait, and the cancel link shows only while busy.
    const auto steps = [this](const LatestAction::Still&) { return googleThenService(m_googleAuth, m_auth, m_cancel); };
    detached(this, m_call.runSteps(this, QString(), steps, [] {}), "Google sign-in");
}

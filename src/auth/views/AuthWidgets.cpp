/*
 * Builds the shared controls that sign-in screens are assembled from, and the column that stacks
 * them. AuthFormColumn installs a layout on the screen and appends to it, so the order of its add
 * calls is the order on screen. User input travels up as signals: the entry's text and focus
 * changes, and presses on the buttons and links. The outcome comes back down through setError(),
 * setMessage(), setBusy() and setAllowed(), which store the new state and refresh what is shown.
 */
#include "auth/views/AuthWidgets.h"

#include "ui/BackLink.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/Shifted.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kBackRowHeight = 56;
constexpr qreal kRevealIcon = 18;
constexpr int kSpinnerStepMs = 110; // one spoke on: about a turn a second
constexpr qreal kSpinnerSize = 16;
// Must divide 360 evenly, since the button steps and decodes its angle in whole degrees (360 / 8 =
// 45), and must stay above 1, since the fade divides by one less.
constexpr int kSpinnerSpokes = 8;

// Masks a password with the same bullet the screens use in their placeholders, so the dots do not change glyph or
// size when the first character is typed.
class BulletEcho : public QProxyStyle {
public:
    static constexpr char16_t kBullet = 0x2022;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kBullet;
        // Other hints keep the base style's answer, so only the mask character differs from a
        // normal entry.
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Turns the height its lines need at the current width into a minimum height, which a layout
// respects even when it never asks for a height at a width.
class FittedText : public KitText {
public:
    using KitText::KitText;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        KitText::resizeEvent(event);
        const int needed = heightForWidth(width());
        // A new minimum can make the layout resize this widget again; the comparison ends that
        // cycle once the height already fits the width.
        if (minimumHeight() != needed)
            setMinimumHeight(needed);
    }
};

} // namespace

// With no parent given, the layout the label is added to adopts it; FormTitle relies on that.
KitText* authWrapped(const QString& text, const QFont& font, const QColor& color, qreal lineSpacing, QWidget* parent)
{
    auto* label = new FittedText(text, parent);
    label->setTextFont(font);
    label->setColor(color);
    label->setLineSpacing(lineSpacing);
    label->setWrap(true);
    return label;
}

// Scales first and rounds last, because the layout takes whole pixels only.
void addGap(QBoxLayout* layout, qreal points)
{
    layout->addSpacing(qRound(pt(points)));
}

// ---- AuthBackRow

AuthBackRow::AuthBackRow(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(qRound(pt(kBackRowHeight)));
    m_button = new BackLink({}, BackLink::round(), this);
    connect(m_button, &PlainPress::clicked, this, &AuthBackRow::clicked);
    // 8 points left of its place in the row, drawn past the row's edge without moving anything else.
    showShifted(m_button, this, QPointF(-pt(8), qRound((pt(kBackRowHeight) - m_button->height()) / 2)));
    // The row creates no layout of its own here, so it has to claim the button's width itself.
    setMinimumWidth(m_button->width());
}

// ---- FormTitle

FormTitle::FormTitle(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(4)));
    // 11.2 is the usual line spacing factor written out: 32 * 0.35. The label has no parent until
    // the column takes it in.
    column->addWidget(authWrapped(title, Fonts::figtree(32, QFont::DemiBold), Palette::ink, 11.2));
    // Without a subtitle no label is made, so the title has no empty line or 4-point gap under it.
    if (subtitle)
        column->addWidget(authWrapped(*subtitle, Fonts::figtree(13), Palette::muted, AuthStyle::spacingFor(13)));
}

// ---- WebField

class WebField::Box : public QWidget {
public:
    // Keeps no copy of the field's state: painting asks the field for its error and focus, so the
    // field must call update() on the box whenever either changes.
    Box(WebField* field, QWidget* parent) : QWidget(parent), m_field(field)
    {
        setFixedHeight(qRound(pt(AuthStyle::kFieldHeight)));
        setCursor(Qt::IBeamCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = Palette::edge::dash;
        // An error outranks focus: a field being corrected stays red until its error is cleared.
        if (m_field->error())
            border = Palette::danger;
        else if (m_field->lineEdit()->hasFocus())
            border = Palette::ink;
        dsCardBackground(painter, QRectF(rect()), {Palette::white, border, AuthStyle::kFieldRadius});
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Presses on the padding around the entry land here and are handed to it, so the whole box
        // acts as the entry.
        m_field->lineEdit()->setFocus(Qt::MouseFocusReason);
        event->accept();
    }

private:
    WebField* m_field;
};

// Stacks the caption, the box and the error text. Only a secure field gets the bullet mask and the
// reveal button; otherwise m_reveal and m_revealIcon stay null, and so does what revealButton()
// returns.
WebField::WebField(const QString& label, const QString& placeholder, bool secure, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(qRound(pt(8)));

    QFont labelFont = Fonts::figtree(12, QFont::Medium);
    labelFont.setLetterSpacing(QFont::AbsoluteSpacing, pt(1.0));
    column->addWidget(kitLine(label.toUpper(), labelFont, Palette::ink, this));
    // Item 0 is the caption added just above. Anything placed ahead of it in the column would make
    // this cast pick the wrong widget.
    static_cast<KitText*>(column->itemAt(0)->widget())->setLineSpacing(AuthStyle::spacingFor(12));

    m_box = new Box(this, this);
    auto* row = new QHBoxLayout(m_box);
    // A secure field has no right margin because the reveal button reaches the box's edge and
    // brings its own 12-point inset, which is then clickable too.
    row->setContentsMargins(qRound(pt(AuthStyle::kFieldPadding)), 0, secure ? 0 : qRound(pt(AuthStyle::kFieldPadding)), 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(m_box);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(Fonts::figtree(14));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    // A transparent base lets the fill and border painted by the box show through the entry.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Palette::ink);
    palette.setColor(QPalette::PlaceholderText, Palette::placeholder);
    m_edit->setPalette(palette);
    m_edit->setAccessibleName(label);
    if (secure) {
        auto* echo = new BulletEcho;
        // setStyle() does not take ownership, so the entry is made the style's parent and frees
        // it.
        echo->setParent(m_edit);
        m_edit->setStyle(echo);
        m_edit->setEchoMode(QLineEdit::Password);
    }
    // Focus events go to the entry itself; the filter lets the field repaint its box and report
    // blurred() without subclassing QLineEdit.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    connect(m_edit, &QLineEdit::textChanged, this, &WebField::textChanged);

    if (secure) {
        m_reveal = new PlainPress(m_box);
        m_reveal->setAccessibleName(QStringLiteral("Show password"));
        // A click shows what is typed and leaves the typing in the field.
        m_reveal->setFocusPolicy(Qt::TabFocus);
        auto* iconRow = new QHBoxLayout(m_reveal);
        iconRow->setContentsMargins(qRound(pt(8)), qRound(pt(8)), qRound(pt(12)), qRound(pt(8)));
        m_revealIcon = new DSIcon(DSIconName::eyeOff, kRevealIcon, 1.75, m_reveal);
        m_revealIcon->setColor(Palette::muted);
        iconRow->addWidget(m_revealIcon);
        row->addWidget(m_reveal);
        connect(m_reveal, &PlainPress::clicked, this, [this] { setRevealed(!m_revealed); });
    }
    column->addWidget(m_box);

    m_errorText = authWrapped(QString(), Fonts::figtree(12), Palette::danger, AuthStyle::spacingFor(12), this);
    // A hidden widget takes no room or spacing in the column, so the field is shorter until an
    // error shows or reserveErrorLine() is called.
    m_errorText->hide();
    column->addWidget(m_errorText);
}

QString WebField::text() const
{
    return m_edit->text();
}

void WebField::setText(const QString& text)
{
    m_edit->setText(text);
}

QRect WebField::boxRect() const
{
    // In the field's own coordinates, as the box is its direct child; the caption and the error
    // text are outside it.
    return m_box->geometry();
}

// Whether the optional holds a value decides, not its text: an empty string still turns the border
// red and shows the line, while std::nullopt clears both, except for a reserved line.
void WebField::setError(const std::optional<QString>& error)
{
    m_error = error;
    m_errorText->setText(error.value_or(QString()));
    m_errorText->setVisible(error.has_value() || m_reservesError);
    m_box->update();
}

void WebField::reserveErrorLine()
{
    // Stays set for the field's lifetime, so a later setError(std::nullopt) empties the line but
    // leaves it visible.
    m_reservesError = true;
    // An empty text still takes one line.
    m_errorText->show();
}

// For secure fields only, since it uses the reveal button and its icon unchecked. Changing the
// echo mode leaves the typed text as it is.
void WebField::setRevealed(bool revealed)
{
    m_revealed = revealed;
    m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    // The icon shows the present state, the accessible name what the next click will do: a masked
    // password has the crossed eye and reads "Show password".
    m_revealIcon->setName(revealed ? DSIconName::eye : DSIconName::eyeOff);
    m_reveal->setAccessibleName(revealed ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
}

bool WebField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn) {
            // The filter runs before the entry handles the event. That is early enough, as
            // update() only queues a paint and the box reads hasFocus() when it is painted.
            m_box->update();
        } else if (event->type() == QEvent::FocusOut) {
            m_box->update();
            // The window losing focus or a context menu opening is not the user leaving the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Q_EMIT blurred();
        }
    }
    // The filter only observes: the event still goes on to the entry, which needs it for its
    // cursor and selection.
    return QWidget::eventFilter(watched, event);
}

// ---- PrimaryButton

PrimaryButton::PrimaryButton(const QString& title, QWidget* parent) : PlainPress(parent), m_title(title)
{
    setFixedHeight(qRound(pt(AuthStyle::kButtonHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_spin = new QTimer(this);
    m_spin->setInterval(kSpinnerStepMs);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // Steps through 0, 45, ... 315 and wraps to 0, so the angle stays a valid spoke position.
        m_angle = (m_angle + 360 / kSpinnerSpokes) % 360;
        update();
    });
}

void PrimaryButton::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void PrimaryButton::setAllowed(bool allowed)
{
    m_allowed = allowed;
    refresh();
}

// Combines two independent flags, so their order does not matter: if setAllowed(false) arrives
// during a call, the button stays disabled after setBusy(false).
void PrimaryButton::refresh()
{
    setEnabled(m_allowed && !m_busy);
    // With animations off the spinner is still painted while busy, but stands still. A repeated
    // start() only restarts the interval; the angle carries on from where it was.
    if (m_busy && Motion::animationsEnabled())
        m_spin->start();
    else
        m_spin->stop();
    update();
}

// Call it once per button. Two active shortcuts for one key in the same window are ambiguous to
// Qt, which then does not emit activated(). The shortcuts are children of scope and are destroyed
// with it.
void PrimaryButton::makeDefault(QWidget* scope)
{
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), scope);
        // Wherever the focus is in the window (a busy button hands its focus on), as long as the screen shows.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The shortcuts belong to scope, so disabling the button does not silence them; this
            // check is what stops Return during a running call.
            if (isEnabled() && isVisible())
                click();
        });
    }
}

QSize PrimaryButton::sizeHint() const
{
    return {qRound(pt(200)), qRound(pt(AuthStyle::kButtonHeight))};
}

QFont PrimaryButton::titleFont()
{
    QFont font = Fonts::figtree(16, QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -pt(0.16));
    return font;
}

void PrimaryButton::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies the opacity already on the painter instead of replacing it, so dimming adds to
    // whatever was set before.
    painter.setOpacity(painter.opacity() * (isEnabled() ? 1.0 : AuthStyle::kDimmedOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::ink);
    painter.drawPath(continuousRoundedRect(QRectF(rect()), AuthStyle::kButtonRadius));

    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const qreal titleWidth = metrics.horizontalAdvance(m_title);
    // Spinner and title are centred as one group. At one pixel to the point, a 300-wide button
    // with a 60-wide title starts at (300 - 60 - 24) / 2 = 108 when busy, and its title at 132.
    const qreal spinner = m_busy ? pt(kSpinnerSize) + pt(8) : 0;
    qreal x = (width() - titleWidth - spinner) / 2;
    if (m_busy) {
        // The spinner stays at full strength over the dimmed fill, so it reads light on dark.
        painter.save();
        painter.setOpacity(contentOpacity());
        const QPointF centre(x + pt(kSpinnerSize) / 2, height() / 2.0);
        const int step = m_angle / (360 / kSpinnerSpokes);
        for (int i = 0; i < kSpinnerSpokes; ++i) {
            QColor spoke = Palette::white;
            // The spoke the turn has reached is brightest; the ones behind it fade.
            const int age = (step - i + kSpinnerSpokes) % kSpinnerSpokes;
            // At step 2, spoke 2 has age 0 and full alpha, spoke 1 has age 1 and about 0.89, and
            // spoke 3, next in turn, has age 7 and 0.2. Adding the spoke count keeps the remainder
            // from going negative.
            spoke.setAlphaF(1.0 - 0.8 * age / (kSpinnerSpokes - 1));
            painter.setPen(QPen(spoke, pt(2), Qt::SolidLine, Qt::RoundCap));
            // Taking off 90 degrees puts spoke 0 at the top; y grows downwards, so rising numbers
            // run clockwise.
            const qreal angle = qDegreesToRadians(i * 360.0 / kSpinnerSpokes - 90);
            const QPointF direction(std::cos(angle), std::sin(angle));
            painter.drawLine(centre + direction * pt(kSpinnerSize) * 0.22, centre + direction * pt(kSpinnerSize) * 0.46);
        }
        // Brings back the dimmed opacity, so the title fades with the fill while the spinner does
        // not.
        painter.restore();
        x += spinner;
    }
    painter.setFont(font);
    painter.setPen(Palette::white);
    painter.drawText(QRectF(x, 0, titleWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    paintFocusRing(painter, QRectF(rect()), AuthStyle::kButtonRadius);
}

// ---- Text links

TextLink* authTextLink(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    // pixelSize() is -1 for a font sized in points, so the point size is used then. Half the
    // spacing goes on each side: size 15 gives 5.25 in all, 2.625 above and below.
    const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const TextLink::Look look{font, color, AuthStyle::spacingFor(size) / 2, Palette::placeholder, true, QAccessible::Button};
    return new TextLink(text, look, parent);
}

// ---- FormFooter

FormFooter::FormFooter(const QString& prompt, const QString& link, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The row has no spacing, so the added blank is what separates the question from the link.
    auto* text = kitLine(prompt + QLatin1Char(' '), Fonts::figtree(12), Palette::muted, this);
    text->setLineSpacing(AuthStyle::spacingFor(12));
    row->addWidget(text);
    m_link = authTextLink(link, Fonts::figtree(12, QFont::Medium), Palette::ink, this);
    row->addWidget(m_link);
    row->addStretch(1);
    connect(m_link, &PlainPress::clicked, this, &FormFooter::clicked);
}

// ---- ErrorLine

ErrorLine::ErrorLine(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    // The gap is a margin inside this widget, so it disappears with the message when the line is
    // hidden.
    column->setContentsMargins(0, qRound(pt(16)), 0, 0);
    m_text = authWrapped(QString(), Fonts::figtree(13), Palette::danger, AuthStyle::spacingFor(13), this);
    m_text->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_text);
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        QColor color = Palette::danger;
        color.setAlphaF(value.toReal());
        m_text->setColor(color);
    });
    hide();
}

void ErrorLine::setMessage(const std::optional<QString>& message)
{
    m_message = message;
    m_text->setText(message.value_or(QString()));
    setAccessibleName(message.value_or(QString()));
    setVisible(message.has_value());
    if (!message)
        return;
    // A message set while the last one is still fading in starts again from nothing, which makes a
    // repeated failure visible.
    m_fade->stop();
    if (Motion::animationsEnabled()) {
        m_text->setColor(Qt::transparent);
        m_fade->start();
    } else {
        // Set outright, because a stopped fade may have left the text partly transparent.
        m_text->setColor(Palette::danger);
    }
    // Sent last, once the text and accessible name are in place, so a reader announces the new
    // message. Clearing returns earlier and announces nothing.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

std::optional<QString> ErrorLine::message() const
{
    return m_message;
}

// ---- AuthFormColumn

AuthFormColumn::AuthFormColumn(AuthScreenView* screen, const QString& title, const std::optional<QString>& subtitle)
    : m_screen(screen), m_column(new QVBoxLayout(screen))
{
    // The layout and widgets belong to the screen; this object only points at them and must not be
    // used after the screen is gone.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_back = new AuthBackRow(screen);
    m_column->addWidget(m_back);
    m_column->addWidget(new FormTitle(title, subtitle, screen));
}

void AuthFormColumn::addSpace(qreal points)
{
    // A zero or negative space adds no item at all.
    if (points > 0)
        addGap(m_column, points);
}

WebField* AuthFormColumn::addField(const QString& label, const QString& placeholder, bool secure, qreal spaceAbove)
{
    auto* field = new WebField(label, placeholder, secure, m_screen);
    addWidget(field, spaceAbove);
    return field;
}

void AuthFormColumn::addWidget(QWidget* widget, qreal spaceAbove)
{
    addSpace(spaceAbove);
    m_column->addWidget(widget);
}

void AuthFormColumn::addLayout(QLayout* layout, qreal spaceAbove)
{
    addSpace(spaceAbove);
    m_column->addLayout(layout);
}

PrimaryButton* AuthFormColumn::addSubmit(const QString& title, qreal spaceAbove)
{
    // The error line shows inside the space above the button, so a failure does not move the button from under
    // the pointer for the next try; only a message too long for that space makes room for itself.
    auto* slot = new QWidget(m_screen);
    auto* slotColumn = new QVBoxLayout(slot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    slotColumn->setSpacing(0);
    // Until this runs, error() returns null, so a screen has to add its submit button before
    // reporting a failure.
    m_error = new ErrorLine(slot);
    slotColumn->addWidget(m_error);
    slotColumn->addStretch(1);
    // A 40-point space, for example, holds the line's 16-point margin and 24 points of text;
    // taller messages grow the slot and push the button down.
    slot->setMinimumHeight(qRound(pt(spaceAbove)));
    m_column->addWidget(slot);
    auto* button = new PrimaryButton(title, m_screen);
    button->makeDefault(m_screen);
    m_column->addWidget(button);
    return button;
}

FormFooter* AuthFormColumn::addFooter(const QString& prompt, const QString& link, qreal spaceAbove)
{
    auto* footer = new FormFooter(prompt, link, m_screen);
    addWidget(footer, spaceAbove);
    return footer;
}

// ---- LinkedText

LinkedText::LinkedText(const QList<Span>& spans, qreal size, const QColor& color, const QColor& linkColor,
                       std::optional<qreal> lineHeight, QWidget* parent)
    : QWidget(parent), m_spans(spans)
{
    const qreal line = lineHeight.value_or(1.55 * size);
    // The default line of 1.55 less 1.2 leaves the usual 0.35 of the size. Size 12 gives a line of
    // 18.6 and a spacing of 4.2; a requested line below 1.2 times the size gives 0, not a negative
    // margin.
    const qreal spacing = std::max<qreal>(0, line - 1.2 * size);
    QString html;
    for (const Span& span : spans) {
        if (span.link.isEmpty()) {
            html += span.text.toHtmlEscaped();
        } else {
            // All three values go into one arg() call, which substitutes in a single pass. In
            // chained calls, a %20 inside the encoded address would be taken for a placeholder.
            html += QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
                        .arg(QString::fromUtf8(span.link.toEncoded()).toHtmlEscaped(), linkColor.name(),
                             span.text.toHtmlEscaped());
        }
    }
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setFont(Fonts::figtree(size));
    // The label must not open links itself, or clicks would bypass linkActivated() and the owner's
    // UrlOpener.
    m_label->setOpenExternalLinks(false);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Link, linkColor);
    m_label->setPalette(palette);
    // The html goes in last for the same reason: an arg() call after it would scan its percent
    // signs.
    m_label->setText(QStringLiteral("<p style=\"line-height:%1px; margin:0;\">%2</p>").arg(qRound(pt(size + spacing))).arg(html));
    connect(m_label, &QLabel::linkActivated, this,
            [this](const QString& link) { Q_EMIT linkActivated(QUrl(link, QUrl::StrictMode)); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, qRound(pt(spacing / 2)), 0, qRound(pt(spacing / 2)));
    column->addWidget(m_label);
}

void LinkedText::setCentered(bool centered)
{
    m_label->setAlignment(centered ? Qt::AlignHCenter : Qt::AlignLeft);
}

QString LinkedText::plainText() const
{
    // Built from the spans, not the label, so neither markup nor escaped characters appear in it.
    QString text;
    for (const Span& span : m_spans)
        text += span.text;
    return text;
}

QList<QUrl> LinkedText::links() const
{
    // Keeps the order of the text and any repeated address.
    QList<QUrl> result;
    for (const Span& span : m_spans) {
        if (!span.link.isEmpty())
            result.append(span.link);
    }
    return result;
}

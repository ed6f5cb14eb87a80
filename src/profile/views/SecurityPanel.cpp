/*
 * Shows a password change in three stages: ask for a code, enter it with the new password, and
 * read that it is done. The widgets for all three are built once, while PasswordChange, a child of
 * the panel, holds the stage, the texts, the busy flag and the error. Edits and clicks go to that
 * object, and its changed signal runs sync(), which copies its state back into the widgets. Text
 * or visibility set on these widgets elsewhere is lost at the next sync().
 */
#include "profile/views/SecurityPanel.h"

#include "platform/Detached.h"
#include "profile/PasswordChange.h"
#include "ui/DSDialog.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr qreal kSecGap = 16;

// A paragraph with the e-mail in bold; the address is the user's own text, escaped.
QLabel* secParagraph(const QString& before, const QString& email, const QString& after, qreal lineSpacing,
                     QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setFont(Fonts::figtree(15));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::inkSoft);
    label->setPalette(palette);
    // Measured from the label's font, so setFont has to come first. With a font height of 18.7 and
    // a pt(4) of 4, 22.7 is cut to line-height:22px; a spacing of 0 leaves the style out.
    const QString style = lineSpacing > 0
        ? QStringLiteral(" style=\"line-height:%1px\"").arg(int(QFontMetricsF(label->font()).height() + pt(lineSpacing)))
        : QString();
    // Rich text would read < or & in the address as markup, hence the escaping. The four values go
    // in with one arg() call, so a %1 inside the address is not taken for a placeholder.
    label->setText(QStringLiteral("<p%1>%2<b>%3</b>%4</p>")
                       .arg(style, before.toHtmlEscaped(), email.toHtmlEscaped(), after.toHtmlEscaped()));
    return label;
}

QLineEdit* secField(const QString& name, bool secret, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setFont(Fonts::figtree(16));
    field->setAccessibleName(name);
    if (secret)
        field->setEchoMode(QLineEdit::Password);
    // Replaces the whole set of hints, including those setEchoMode has set, so the secret branch
    // has to name ImhHiddenText itself.
    field->setInputMethodHints(secret ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                      : Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return field;
}

LineButtonStyle secButtonStyle()
{
    LineButtonStyle style;
    style.navy = true;
    style.height = 44;
    style.size = 16;
    return style;
}
} // namespace

SecurityPanel::SecurityPanel(AuthService& auth, const QString& email, QWidget* parent)
    : QWidget(parent), m_change(new PasswordChange(auth, email, this))
{
    setObjectName(QStringLiteral("SecurityPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(kSecGap)));
    column->addWidget(kitLine(QStringLiteral("Password"), Fonts::figtree(17, QFont::DemiBold), Palette::ink, this));

    m_start = new QWidget(this);
    auto* start = new QVBoxLayout(m_start);
    start->setContentsMargins(0, 0, 0, 0);
    start->setSpacing(int(pt(kSecGap)));
    m_explain = secParagraph(QStringLiteral("We\u2019ll email a code to "), email,
                             QStringLiteral(". Enter it with your new password."), 4, m_start);
    start->addWidget(m_explain);
    m_send = new LineButton(QStringLiteral("Email me a code"), secButtonStyle(), m_start);
    m_send->setObjectName(QStringLiteral("sendCodeButton"));
    start->addWidget(m_send, 0, Qt::AlignLeft);
    column->addWidget(m_start);

    m_codeStage = new QWidget(this);
    auto* code = new QVBoxLayout(m_codeStage);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(int(pt(kSecGap)));
    m_codeExplain = secParagraph(QStringLiteral("Enter the code sent to "), email, QStringLiteral("."), 0, m_codeStage);
    code->addWidget(m_codeExplain);
    m_code = secField(QStringLiteral("Code"), false, m_codeStage);
    code->addWidget(new FieldBox(QStringLiteral("Code"), m_code, 46, std::nullopt, m_codeStage));
    m_password = secField(QStringLiteral("New password"), true, m_codeStage);
    code->addWidget(new FieldBox(QStringLiteral("New password"), m_password, 46, std::nullopt, m_codeStage));
    m_changeButton = new LineButton(QStringLiteral("Change password"), secButtonStyle(), m_codeStage);
    m_changeButton->setObjectName(QStringLiteral("changePasswordButton"));
    code->addWidget(m_changeButton, 0, Qt::AlignLeft);
    column->addWidget(m_codeStage);

    m_done = kitLine(QStringLiteral("Your password is changed."), Fonts::figtree(15, QFont::Medium), Palette::teal, this);
    column->addWidget(m_done);
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, this);
    column->addWidget(m_error);

    // textEdited fires for the user's typing but not for setText, so texts written by sync() do
    // not come back here as edits.
    connect(m_code, &QLineEdit::textEdited, m_change, &PasswordChange::setCode);
    connect(m_password, &QLineEdit::textEdited, m_change, &PasswordChange::setPassword);
    connect(m_send, &PlainPress::clicked, this, [this] { detached(this, m_change->sendCode(), "password code request"); });
    connect(m_changeButton, &PlainPress::clicked, this,
            [this] { detached(this, m_change->changePassword(), "password change"); });
    connect(m_change, &PasswordChange::changed, this, &SecurityPanel::sync);
    // Without this first call the widgets of all three stages would show together. It uses the
    // widgets made above, so it has to stay after them.
    sync();
}

// Returns the paragraph's rich text with its tags, not the plain words, and an empty string once
// the change is done.
QString SecurityPanel::explanation() const
{
    const QLabel* shown = m_change->stage() == PasswordChange::Stage::Start ? m_explain : m_codeExplain;
    return m_change->stage() == PasswordChange::Stage::Done ? QString() : shown->text();
}

QString SecurityPanel::doneText() const
{
    // isVisibleTo tells whether the line would show if the panel did, so the answer holds even
    // before the panel is on screen.
    return m_done->isVisibleTo(this) ? m_done->text() : QString();
}

QString SecurityPanel::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

void SecurityPanel::sync()
{
    using Stage = PasswordChange::Stage;
    const Stage stage = m_change->stage();
    const bool busy = m_change->busy();
    m_start->setVisible(stage == Stage::Start);
    m_codeStage->setVisible(stage == Stage::Code);
    m_done->setVisible(stage == Stage::Done);
    m_send->setTitle(busy ? QStringLiteral("Sending\u2026") : QStringLiteral("Email me a code"));
    m_send->setEnabled(!busy);
    m_changeButton->setTitle(busy ? QStringLiteral("Saving\u2026") : QStringLiteral("Change password"));
    m_changeButton->setEnabled(m_change->canChange());
    // setText moves the cursor to the end, so it is skipped when the texts agree; otherwise a
    // digit typed in the middle of a code could make the cursor jump.
    if (m_code->text() != m_change->code())
        m_code->setText(m_change->code());
    if (m_password->text() != m_change->password())
        m_password->setText(m_change->password());
    m_error->setText(m_change->error());
    // Hidden while empty, so the layout keeps no gap for it.
    m_error->setVisible(!m_change->error().isEmpty());
}

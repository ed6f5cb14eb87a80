/*
 * Builds a fixed-size tabbed window once, in the constructor, and afterwards keeps it in step with
 * the model through sync(), which copies the sign-in state and the consent flag into the widgets.
 * User actions go the other way: the sign-out button and the switch call into the model, and the
 * model's change signals bring sync() back. The model and the opener are held by reference, so
 * both must outlive the window.
 */
#include "app/views/SettingsView.h"

#include "app/AppModel.h"
#include "net/ServiceAddresses.h"
#include "platform/UrlOpener.h"
#include "ui/DSSwitch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// QLabel by default guesses whether its text is rich text; fixing the format shows "<b>Ann</b>"
// letter for letter. The label has no parent yet: the layout or stack it is added to takes it
// over.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

SettingsView::SettingsView(AppModel& model, UrlOpener& opener, std::function<void()> openMinutesLayout, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(kSize);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        // Window context lets the keys work whichever child of this window has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    // The order of the pages matters: signed out is added first (index 0) and signed in second
    // (index 1), and sync() and showsSignedIn() rely on those numbers.
    m_account = new QStackedWidget;
    auto* signedOut = plainLabel(QStringLiteral("Not signed in."));
    signedOut->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_account->addWidget(signedOut);
    auto* signedIn = new QWidget;
    auto* form = new QFormLayout(signedIn);
    // Names and addresses come from the service: never read as markup.
    m_name = plainLabel(QString());
    m_email = plainLabel(QString());
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(plainLabel(QStringLiteral("Name")), m_name);
    form->addRow(plainLabel(QStringLiteral("Email")), m_email);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_signOut = new QPushButton(QStringLiteral("Sign Out"));
    row->addWidget(m_signOut);
    form->addRow(row);
    m_account->addWidget(signedIn);
    m_tabs->addTab(m_account, QStringLiteral("Account"));
    // Nothing is redrawn here; the page changes when authStateChanged brings sync() round.
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_model.signOut(); });

    auto* privacy = new QWidget;
    auto* column = new QVBoxLayout(privacy);
    auto* switchRow = new QHBoxLayout;
    auto* switchLabel = plainLabel(QStringLiteral("Send content to AI services (AssemblyAI, DeepSeek)"));
    m_switch = new DSSwitch;
    // The label is a separate widget, so its text is also given to the switch as the name
    // assistive tools read out.
    m_switch->setAccessibleName(switchLabel->text());
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(m_switch);
    column->addLayout(switchRow);
    m_signInNote = plainLabel(QStringLiteral("Sign in to change this setting."));
    m_signInNote->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_signInNote);
    auto* note = plainLabel(QStringLiteral("Transcription, minutes and Ask AI need this. Both providers delete your "
                                           "data after processing and never use it to train their models."));
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note);
    // A link in the link colour, underlined, with the pointing hand; the opener decides where it goes.
    m_privacyLink = new QLabel(QStringLiteral("<a href=\"privacy\">Privacy Policy</a>"));
    m_privacyLink->setTextFormat(Qt::RichText);
    m_privacyLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Were this on, QLabel would open the href itself and linkActivated would not be emitted.
    m_privacyLink->setOpenExternalLinks(false);
    m_privacyLink->setAccessibleName(QStringLiteral("Privacy Policy"));
    // The href "privacy" only makes the text a link. The handler ignores it and asks the opener
    // for privacyURL().
    connect(m_privacyLink, &QLabel::linkActivated, this, [&opener] { opener.open(privacyURL()); });
    column->addWidget(m_privacyLink, 0, Qt::AlignLeft);
    column->addStretch(1);
    m_tabs->addTab(privacy, QStringLiteral("Privacy"));
    // The consent object has the last word: after accept() or revoke() the switch is set from
    // hasAccepted(), so a choice that did not take effect flips back.
    connect(m_switch, &DSSwitch::toggled, this, [this](bool on) {
        if (on)
            m_model.consent().accept();
        else
            m_model.consent().revoke();
        // The switch always shows the model's flag.
        m_switch->setOn(m_model.consent().hasAccepted());
    });

    // Without a callback there is no Minutes tab and m_minutesLayout stays null, which sync()
    // tests before using it.
    if (openMinutesLayout) {
        auto* minutes = new QWidget;
        auto* minutesColumn = new QVBoxLayout(minutes);
        auto* minutesNote = plainLabel(QStringLiteral("Your Word templates, the built-in looks and your letterhead."));
        minutesNote->setWordWrap(true);
        minutesColumn->addWidget(minutesNote);
        m_minutesLayout = new QPushButton(QStringLiteral("Minutes templates\u2026"));
        minutesColumn->addWidget(m_minutesLayout, 0, Qt::AlignLeft);
        minutesColumn->addStretch(1);
        m_tabs->addTab(minutes, QStringLiteral("Minutes"));
        // The callback moves into the connection, so openMinutesLayout must not be read after this
        // line.
        connect(m_minutesLayout, &QPushButton::clicked, this, [open = std::move(openMinutesLayout)] { open(); });
    }

    connect(&model, &AppModel::authStateChanged, this, &SettingsView::sync);
    connect(&model.consent(), &AiDataConsent::changed, this, &SettingsView::sync);
    // The first fill comes last because sync() writes to the labels, the switch and the note
    // without checking that they exist.
    sync();
}

bool SettingsView::showsSignedIn() const
{
    return m_account->currentIndex() == 1;
}

QString SettingsView::shownName() const
{
    // sync() writes the name only while somebody is signed in, so after a sign-out this still
    // returns the last text; ask showsSignedIn() first.
    return m_name->text();
}

QString SettingsView::shownEmail() const
{
    return m_email->text();
}

void SettingsView::sync()
{
    const AuthState& state = m_model.authState();
    // Both tests are needed, since user() is dereferenced below.
    const bool signedIn = state.isSignedIn() && state.user();
    m_account->setCurrentIndex(signedIn ? 1 : 0);
    if (signedIn) {
        // Stands in for a name or an email that is absent; one that is present but empty shows as
        // empty.
        const QString dash = QStringLiteral("\u2014");
        m_name->setText(state.user()->displayName.value_or(dash));
        m_email->setText(state.user()->email.value_or(dash));
    }
    m_switch->setOn(m_model.consent().hasAccepted());
    // The choice is kept per user: signed out there is nobody to record it for.
    m_switch->setEnabled(signedIn);
    m_signInNote->setVisible(!signedIn);
    if (m_minutesLayout)
        m_minutesLayout->setEnabled(signedIn);
}

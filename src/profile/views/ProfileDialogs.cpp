/*
 * Provides the dialogs of the profile page: signing out, deleting the account, reaching support
 * and changing the display name. The two that call the service work alike: a button starts a
 * coroutine, m_action runs the call, and its callback leads to sync(), which sets the button
 * titles, the enabled states and the error line. What has to follow a successful call even when
 * the dialog is gone is part of the call itself, in pdlgDeleteAndThen() and pdlgSaveAndRename().
 * Afterwards pdlgCloseOwn() closes the dialog, if it is still on show.
 */
#include "profile/views/ProfileDialogs.h"

#include "auth/AccountCalls.h"
#include "auth/AuthService.h"
#include "platform/Detached.h"
#include "platform/UrlOpener.h"
#include "profile/ProfileText.h"
#include "profile/views/ProfileParts.h"
#include "ui/CardBackground.h"
#include "ui/DSIcon.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
LineButton* pdlgCancelButton(QWidget* parent)
{
    LineButtonStyle style;
    style.height = 48;
    style.size = 16;
    return new LineButton(QStringLiteral("Cancel"), style, parent);
}

// The stretch comes first and pushes the buttons to the right, in the order given. The row has no
// owner yet, so the caller must add it to a layout or set it on a widget.
QHBoxLayout* pdlgTrailingRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(pt(10)));
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// Closes `dialog` if it is still the one on show.
void pdlgCloseOwn(QWidget* dialog, DeskDialogs& dialogs)
{
    // The token stands for this one showing of the dialog. A plain close() after a slow reply
    // could take down another dialog that was opened in the meantime.
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs::presenterOf(dialog, &token) == &dialogs)
        dialogs.closeIf(token);
}

// The account is gone once the service says so: what follows runs even when the dialog was closed meanwhile.
QCoro::Task<void> pdlgDeleteAndThen(MinutesAPI& api, std::function<void()> deleted)
{
    // If the call fails with an exception, co_await throws it on and `deleted` does not run, so
    // the user stays signed in. `deleted` is taken by value and lives in the coroutine's frame,
    // which keeps it usable after the dialog is destroyed.
    QCoro::Task<void> call = account::deleteAccount(api);
    co_await call;
    if (deleted)
        deleted();
}

// The saved name becomes the session user's and the page's, even when the dialog was closed meanwhile; only while
// the same user is signed in, so a late reply never names the next user.
QCoro::Task<account::DisplayNameOut> pdlgSaveAndRename(MinutesAPI& api, QPointer<AuthService> auth,
                                                       std::optional<QString> uid, QString name,
                                                       std::function<void(const QString&)> onSaved)
{
    QCoro::Task<account::DisplayNameOut> call = account::setDisplayName(api, name);
    account::DisplayNameOut out = co_await call;
    // The order of the conditions matters: renameUser() does the renaming, and only when it
    // returns true is the page told. Both get the name from the service's answer, not the one that
    // was typed. Without a known user the name is saved at the service, but nothing is renamed
    // here.
    if (auth && uid && auth->renameUser(*uid, out.displayName) && onSaved)
        onSaved(out.displayName);
    // Returned even when the renaming was skipped, since the save itself has succeeded.
    co_return out;
}

// One way of reaching support: caption, value and a chevron on a white card.
class PDlgContactRow : public PlainPress {
public:
    PDlgContactRow(const QString& caption, const QString& value, QWidget* parent)
        : PlainPress(parent), m_caption(caption), m_value(value)
    {
        // Caption and value are painted and not child labels, so a screen reader has only this
        // name to go by.
        setAccessibleName(caption + QStringLiteral(": ") + value);
        setFixedHeight(int(pt(60)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pointingHandOnHover(this);
    }

protected:
    void paintContent(QPainter& painter) override
    {
        dsCardBackground(painter, rect(), {Palette::white, Palette::line, pt(12)});
        const QFont captionFont = Fonts::figtree(13);
        const QFont valueFont = Fonts::figtree(15, QFont::DemiBold);
        const qreal h1 = QFontMetricsF(captionFont).height();
        const qreal h2 = QFontMetricsF(valueFont).height();
        // Centres the two lines and the 2 pt gap between them as one block. In a row 60 high with
        // line heights of 16 and 18, top is (60 - 16 - 2 - 18) / 2 = 12 and the value starts at 12
        // + 16 + 2 = 30.
        const qreal top = (height() - h1 - pt(2) - h2) / 2;
        painter.setFont(captionFont);
        painter.setPen(Palette::muted);
        painter.drawText(QRectF(pt(16), top, width(), h1), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
        painter.setFont(valueFont);
        painter.setPen(Palette::ink);
        painter.drawText(QRectF(pt(16), top + h1 + pt(2), width(), h2), Qt::AlignLeft | Qt::AlignVCenter, m_value);
        // The point is the icon's top left corner: its own 16 pt and a margin of 16 pt from the
        // right edge. In a row of 432 by 60 that gives x = 400 and y = 22.
        paintDSIcon(painter, DSIconName::chevronRight, QPointF(width() - pt(16) - pt(16), (height() - pt(16)) / 2),
                    pt(16), 2, Palette::muted);
        paintFocusRing(painter, rect(), pt(12));
    }

private:
    QString m_caption;
    QString m_value;
};
} // namespace

SignOutDialog::SignOutDialog(DeskDialogs& dialogs, std::function<void()> signOut, QWidget* parent)
    : DSDialog(QStringLiteral("Sign out?"),
               DSDialogOptions{QStringLiteral("You can sign back in any time with your email."), 440, 28, {}, 1},
               parent)
    , m_signOut(redButton(QStringLiteral("Sign out")))
{
    setObjectName(QStringLiteral("SignOutDialog"));
    auto* body = new QWidget;
    auto* cancel = pdlgCancelButton(body);
    // The button was made in the initialiser list, before there was a body to put it in, so it
    // gets its parent here.
    m_signOut->setParent(body);
    body->setLayout(pdlgTrailingRow({cancel, m_signOut}));
    setContent(body);
    QPointer<DeskDialogs> presenter(&dialogs);
    connect(cancel, &PlainPress::clicked, this, [presenter] {
        if (presenter)
            presenter->close();
    });
    // The question is closed before signOut runs, so it is already dismissed when the sign-out
    // takes effect. Both the presenter and the callback may be missing.
    connect(m_signOut, &PlainPress::clicked, this, [presenter, signOut = std::move(signOut)] {
        if (presenter)
            presenter->close();
        if (signOut)
            signOut();
    });
}

DeleteAccountDialog::DeleteAccountDialog(MinutesAPI& api, DeskDialogs& dialogs, std::function<void()> deleted,
                                         QWidget* parent)
    : DSDialog(QStringLiteral("Delete your account?"),
               DSDialogOptions{QStringLiteral("This permanently deletes your account, all transcripts and audio files. "
                                              "It can\u2019t be undone."),
                               480, 28, {}, 1},
               parent)
    , m_api(api)
    , m_dialogs(dialogs)
    , m_deleted(std::move(deleted))
    , m_action({[this] { sync(); }, QStringLiteral("Could not delete the account. Try again later."), {}})
{
    setObjectName(QStringLiteral("DeleteAccountDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(12)));
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, body);
    column->addWidget(m_error);
    m_cancel = pdlgCancelButton(body);
    m_delete = redButton(QStringLiteral("Delete"), body);
    column->addLayout(pdlgTrailingRow({m_cancel, m_delete}));
    setContent(body);
    connect(m_cancel, &PlainPress::clicked, this, [this] { m_dialogs.close(); });
    // The busy check keeps a second click from sending another deletion while the first is still
    // running.
    connect(m_delete, &PlainPress::clicked, this, [this] {
        if (!m_action.busy())
            detached(this, deleting(), "account deletion");
    });
    // Comes last because sync() uses m_error, m_cancel and m_delete, which are set only above.
    sync();
}

QCoro::Task<void> DeleteAccountDialog::deleting()
{
    // Closed first, then signed out (the sign-out ends the dialogs' session anyway).
    bool applied = false;
    // The dialog may be destroyed while the service is still answering, so the follow-up holds a
    // guarded pointer to it and its own copy of the callback. Closing is then skipped, but the
    // callback still runs.
    QPointer<DeleteAccountDialog> self(this);
    std::function<void()> deleted = m_deleted;
    QCoro::Task<void> call = pdlgDeleteAndThen(m_api, [self, deleted] {
        if (self)
            pdlgCloseOwn(self, self->m_dialogs);
        if (deleted)
            deleted();
    });
    // Everything that follows a success has already happened inside the call, so the run gets an
    // empty callback. Nothing after the co_await touches a member, as the dialog may no longer
    // exist by then.
    const auto nothingMore = [] {};
    applied = co_await m_action.run(this, std::move(call), nothingMore);
    Q_UNUSED(applied);
}

// Asks whether the error line itself is hidden, so the answer is right even before the dialog is
// on screen. A hidden line counts as no error, whatever text it holds.
QString DeleteAccountDialog::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// While the deletion runs both buttons are disabled, so Cancel cannot suggest that it could still
// be stopped. After a failure they come back, with the error above them, for another try.
void DeleteAccountDialog::sync()
{
    const bool busy = m_action.busy();
    m_delete->setTitle(busy ? QStringLiteral("Deleting\u2026") : QStringLiteral("Delete"));
    m_delete->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    showMessageLine(m_error, m_action.error());
}

HelpDialog::HelpDialog(UrlOpener& opener, QWidget* parent)
    : DSDialog(QStringLiteral("Help and support"),
               DSDialogOptions{QStringLiteral("We're here to help with any questions about Boardlyn."), 480, 28, {}, 1},
               parent)
{
    setObjectName(QStringLiteral("HelpDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(8)));
    const QList<std::tuple<QString, QString, QUrl>> contacts{
        {QStringLiteral("Email"), profile::kSupportEmail, emailLink()},
        {QStringLiteral("Phone"), profile::kSupportPhone, phoneLink()}};
    // `contacts` ends with the constructor, so each slot takes its own copy of the link. The
    // opener is held by reference and must outlive the dialog.
    for (const auto& [caption, value, link] : contacts) {
        auto* row = new PDlgContactRow(caption, value, body);
        column->addWidget(row);
        m_rows.append(row);
        connect(row, &PlainPress::clicked, this, [&opener, link = link] { opener.open(link); });
    }
    setContent(body);
}

QUrl HelpDialog::emailLink()
{
    return QUrl(QStringLiteral("mailto:") + profile::kSupportEmail);
}

// A dialling link must not contain spaces, while the number on show keeps them: "+1 555 0100"
// becomes "tel:+15550100". The removal works on a copy, and only plain spaces are taken out.
QUrl HelpDialog::phoneLink()
{
    return QUrl(QStringLiteral("tel:") + QString(profile::kSupportPhone).remove(QLatin1Char(' ')));
}

EditProfileDialog::EditProfileDialog(MinutesAPI& api, AuthService& auth, DeskDialogs& dialogs, const QString& email,
                                     const QString& value, std::function<void(const QString&)> onSaved, QWidget* parent)
    : DSDialog(QStringLiteral("Edit profile"), DSDialogOptions{std::nullopt, 480, 28, {}, 1}, parent)
    , m_api(api)
    , m_auth(&auth)
    , m_dialogs(dialogs)
    , m_onSaved(std::move(onSaved))
    , m_action({[this] { sync(); }, QStringLiteral("Could not save your name. Try again."), {}})
{
    setObjectName(QStringLiteral("EditProfileDialog"));
    // The user is noted when the dialog opens, not when the reply arrives, so pdlgSaveAndRename()
    // can tell whether the same user is still signed in. With nobody signed in m_uid stays empty
    // and the renaming is skipped.
    if (auth.state().isSignedIn() && auth.state().user())
        m_uid = auth.state().user()->uid;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(22)));
    m_name = new QLineEdit(value);
    m_name->setFrame(false);
    m_name->setFont(Fonts::figtree(16));
    m_name->setAccessibleName(QStringLiteral("Your name"));
    column->addWidget(new FieldBox(QStringLiteral("Your name"), m_name, 46, std::nullopt, body));
    auto* shown = kitLine(email, Fonts::figtree(16), Palette::muted);
    column->addWidget(new FieldBox(QStringLiteral("Email"), shown, 46,
                                   QStringLiteral("Your email is how you sign in, so it can\u2019t be changed here."),
                                   body));
    m_error = kitWrapped(QString(), Fonts::figtree(14), Palette::danger, 0, body);
    column->addWidget(m_error);
    LineButtonStyle style;
    style.height = 48;
    style.size = 16;
    m_cancel = new LineButton(QStringLiteral("Cancel"), style, body);
    // Set between the two buttons, so that Cancel is made without it and only Save with it.
    style.navy = true;
    m_save = new LineButton(QStringLiteral("Save"), style, body);
    column->addLayout(pdlgTrailingRow({m_cancel, m_save}));
    setContent(body);
    connect(m_cancel, &PlainPress::clicked, this, [this] { m_dialogs.close(); });
    connect(m_save, &PlainPress::clicked, this, &EditProfileDialog::save);
    // Return reaches save() even while the Save button is disabled, which is why save() checks the
    // name and the busy state itself.
    connect(m_name, &QLineEdit::returnPressed, this, &EditProfileDialog::save);
    connect(m_name, &QLineEdit::textChanged, this, &EditProfileDialog::sync);
    sync();
}

void EditProfileDialog::showEvent(QShowEvent* event)
{
    DSDialog::showEvent(event);
    // m_name is the timer's context: if the field is destroyed within the 200 ms, the call is
    // dropped and the captured pointer is not used.
    QTimer::singleShot(200, m_name, [name = m_name] { name->setFocus(Qt::OtherFocusReason); });
}

QString EditProfileDialog::errorText() const
{
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// A name that is empty after trimSpaces(), or a save that is still running, makes this do nothing
// and show no message. The trimmed name is the one sent.
void EditProfileDialog::save()
{
    const QString name = profile::trimSpaces(m_name->text());
    if (name.isEmpty() || m_action.busy())
        return;
    detached(this, saving(name), "profile name");
}

// `name` is taken by value because the coroutine goes on after save() has returned and its local
// string is gone.
QCoro::Task<void> EditProfileDialog::saving(QString name)
{
    QCoro::Task<account::DisplayNameOut> call = pdlgSaveAndRename(m_api, m_auth, m_uid, name, m_onSaved);
    const auto nothingMore = [](account::DisplayNameOut) {};
    // The dialog is touched again only when the result was applied. In any other case it is left
    // open, so the typed name is kept for another try.
    const bool applied = co_await m_action.run(this, std::move(call), nothingMore);
    if (applied)
        pdlgCloseOwn(this, m_dialogs);
}

// Runs at each change of the text as well as for m_action, so Save becomes available with the
// first character that counts. The field itself stays editable during a save, without effect on
// the name already on its way.
void EditProfileDialog::sync()
{
    const bool busy = m_action.busy();
    m_save->setTitle(busy ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(!busy && !profile::trimSpaces(m_name->text()).isEmpty());
    m_cancel->setEnabled(!busy);
    showMessageLine(m_error, m_action.error());
}

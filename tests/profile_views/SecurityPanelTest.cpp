/*
 * Takes the password panel through its stages: ask for a code, type it with a new password, and
 * send both. Success moves the panel from Start to Code to Done, while a refused step stays where
 * it was and shows the service's words. Most checks use a rig that builds the panel directly on
 * the signed-in session; one goes through the profile page to see that it passes on the e-mail.
 * The code and password can be typed only after the rig has reached the code stage.
 */
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/ProfilePageFactory.h"
#include "profile/PasswordChange.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileParts.h"
#include "profile/views/SecurityPanel.h"
#include "routes/Routes.h"
#include "ui/DeskDialogs.h"
#include "ui/LineButton.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using standin::Reply;

namespace {
// Both the address given to the panel and the one expected in the requests it sends.
const QString kEmail = QStringLiteral("u1@boardlyn.test");

struct SecurityRig : ServicesRig {
    // Declared in the derived rig, so it is destroyed before the base's services, whose session it
    // was given.
    std::unique_ptr<SecurityPanel> panel;

    SecurityRig()
    {
        standin::installAuthRoutes(server);
        make();
        signIn(QStringLiteral("u1"));
        panel = std::make_unique<SecurityPanel>(services->auth(), kEmail);
        panel->resize(700, 500);
        panel->show();
    }
    // Asks for the code and waits for the code stage.
    void reachCodeStage()
    {
        QTest::mouseClick(panel->sendButton(), Qt::LeftButton);
        // On a timeout the macro returns from this helper only: the test is marked as failed but
        // its remaining steps still run.
        QTRY_COMPARE(panel->change().stage(), PasswordChange::Stage::Code);
    }
    // As typed: the fields report an edit (a tab typed into a field would move the focus instead).
    void type(const QString& code, const QString& password)
    {
        // setText() does not emit textEdited, so the signal is emitted by hand. The text is set
        // first, so that a slot reading the field finds the new value.
        panel->codeField()->setText(code);
        Q_EMIT panel->codeField()->textEdited(code);
        panel->passwordField()->setText(password);
        Q_EMIT panel->passwordField()->textEdited(password);
    }
};
} // namespace

class SecurityPanelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row opens the page with the e-mail the profile shows.
    void openedFromTheProfile()
    {
        ServicesRig rig;
        standin::installAppRoutes(rig.server);
        standin::installProfileRoutes(rig.server);
        rig.make();
        rig.signIn(QStringLiteral("u1"));
        DeskDialogs dialogs;
        std::unique_ptr<DeskProfile> page(static_cast<DeskProfile*>(makeProfilePage(*rig.services, dialogs)));
        page->show();
        QTest::mouseClick(page->row(QStringLiteral("Password and security")), Qt::LeftButton);
        QTRY_VERIFY(page->subPage());
        QCOMPARE(static_cast<ProfileSubPage*>(page->subPage())->title(), QStringLiteral("Password and security"));
        auto* panel = page->subPage()->findChild<SecurityPanel*>();
        QVERIFY(panel);
        // The explanation is rich text with the address in bold, so the tags are part of what is
        // compared.
        QVERIFY(panel->explanation().contains(QStringLiteral("<b>u1@boardlyn.test</b>")));
        QTRY_VERIFY(panel->sendButton()->isVisible());
    }

    // Each stage's outcome: where the panel goes, what it says, and what stays typed.
    void stages_data()
    {
        QTest::addColumn<bool>("atCode");       // the step runs from the code stage (else from the start)
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");        // 0: the route's own answer
        QTest::addColumn<QString>("detail");
        QTest::addColumn<PasswordChange::Stage>("stage");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("doneText");
        QTest::addColumn<bool>("typedKept");
        using Stage = PasswordChange::Stage;
        QTest::newRow("code sent") << false << "/otp/request" << 0 << "" << Stage::Code << "" << "" << true;
        // The last column is checked only for steps that run from the code stage; here nothing has
        // been typed and its value has no effect.
        QTest::newRow("code refused") << false << "/otp/request" << 429 << "Too many requests." << Stage::Start
                                      << "Too many requests." << "" << true;
        // Success empties the form: neither the code nor the password may still stand as typed.
        QTest::newRow("changed") << true << "/password-reset" << 0 << "" << Stage::Done << ""
                                 << "Your password is changed." << false;
        QTest::newRow("wrong code") << true << "/password-reset" << 400 << "Invalid or expired code" << Stage::Code
                                    << "Invalid or expired code" << "" << true;
    }
    void stages()
    {
        QFETCH(bool, atCode);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(PasswordChange::Stage, stage);
        QFETCH(QString, error);
        QFETCH(QString, doneText);
        QFETCH(bool, typedKept);
        SecurityRig rig;
        // A scripted reply comes after 30 ms; with status 0 the route answers by itself.
        if (status != 0)
            rig.server.script("POST", path, Reply::detail(status, detail).after(30));
        LineButton* button = rig.panel->sendButton();
        if (atCode) {
            rig.reachCodeStage();
            // The blanks and the tab around the code must be gone from the request, while the
            // spaces inside the password must arrive untouched.
            rig.type(QStringLiteral("  123456\t"), QStringLiteral("new pass 1"));
            button = rig.panel->changeButton();
        }
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Read before the event loop can handle the reply: the caption tells which step is under
        // way, and the disabled button prevents a second request.
        QCOMPARE(button->title(), atCode ? QStringLiteral("Saving\u2026") : QStringLiteral("Sending\u2026"));
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(!rig.panel->change().busy());
        QCOMPARE(rig.panel->change().stage(), stage);
        QCOMPARE(rig.panel->errorText(), error);
        QCOMPARE(rig.panel->doneText(), doneText);
        // Picked by path, because a run from the code stage has also sent the earlier request for
        // a code.
        const QJsonObject sent = rig.server.requests("POST", path).last().json().toObject();
        QCOMPARE(sent.value("email").toString(), kEmail);
        if (atCode) {
            QCOMPARE(sent.value("code").toString(), QStringLiteral("123456"));
            QCOMPARE(sent.value("newPassword").toString(), QStringLiteral("new pass 1"));
            // Compares two truths: with typedKept true the field must still hold the raw text,
            // blanks included, and with false it must not.
            QCOMPARE(rig.panel->codeField()->text() == QStringLiteral("  123456\t"), typedKept);
            QCOMPARE(rig.panel->passwordField()->text() == QStringLiteral("new pass 1"), typedKept);
            // isVisibleTo asks whether the field would show whenever the panel does, so the result
            // does not depend on the state of the window.
            QCOMPARE(rig.panel->codeField()->isVisibleTo(rig.panel.get()), stage == PasswordChange::Stage::Code);
        }
        if (stage == PasswordChange::Stage::Code && !atCode)
            QVERIFY(rig.panel->codeField()->isVisibleTo(rig.panel.get()));
    }

    // "Change password" is offered only for a code that is not blank and a password of 8 characters as typed.
    void changeButtonEnabled_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "123456" << "abcdefgh" << true;
        QTest::newRow("blank code") << " \t " << "abcdefgh" << false;
        QTest::newRow("seven characters") << "123456" << "abcdefg" << false;
        // The password is not trimmed, so eight spaces count as eight characters, whereas a code
        // made only of blanks counts as none.
        QTest::newRow("eight spaces") << "1" << "        " << true;
        QTest::newRow("eight with an accent made of two") << "1" << QStringLiteral("abcdefge\u0301") << true;
        // The letter and its combining accent count as one character. This text has 8 code units
        // but 7 characters and is too short; the one above has 9 units and 8 characters and is
        // enough.
        QTest::newRow("seven with an accent made of two") << "1" << QStringLiteral("abcdefe\u0301") << false;
    }
    void changeButtonEnabled()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        SecurityRig rig;
        rig.reachCodeStage();
        // With both fields still empty the button is disabled, so an enabled one below comes from
        // what was typed.
        QVERIFY(!rig.panel->changeButton()->isEnabled());
        rig.type(code, password);
        QCOMPARE(rig.panel->changeButton()->isEnabled(), enabled);
        QCOMPARE(rig.panel->passwordField()->echoMode(), QLineEdit::Password);
        // Return in a field submits nothing.
        QTest::keyClick(rig.panel->passwordField(), Qt::Key_Return);
        // This holds for the enabled cases too, where a submit on Return would have sent a
        // request.
        QCOMPARE(rig.server.count("POST", "/password-reset"), 0);
    }

};
BOARDLYN_TEST(SecurityPanelTest)
#include "SecurityPanelTest.moc"

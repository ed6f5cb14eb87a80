#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "app/views/ProfilePageFactory.h"
#include "profile/DeadlineAlerts.h"
#include "profile/views/AlertsCard.h"
#include "profile/views/DeskProfile.h"
#include "profile/views/ProfileParts.h"
#include "routes/Routes.h"
#include "ui/DSSwitch.h"
#include "ui/DeskDialogs.h"
#include "ui/TitledPress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using standin::Reply;

namespace {
// The arguments follow the rows of the card: 0 is email, 1 push, 2 weekly.
QJsonObject alerts(bool email, bool push, bool weekly)
{
    return QJsonObject{{"email", email}, {"push", push}, {"weekly", weekly}};
}

// The base class holds the services and card is a member here, so the card is destroyed before the
// services it uses.
struct AlertsRig : ServicesRig {
    std::unique_ptr<AlertsCard> card;

    // Takes any JSON value, not just an object, so a test can have the server answer null.
    explicit AlertsRig(const QJsonValue& settings = alerts(true, false, true))
    {
        standin::installProfileRoutes(server);
        standin::setAlertSettings(server, settings);
        make();
        signIn(QStringLiteral("u1"));
    }
    // Kept apart from the constructor so that a test can script the GET reply before the card asks
    // for it.
    AlertsCard& open()
    {
        card = std::make_unique<AlertsCard>(services->pelmar());
        card->resize(900, 400);
        card->show();
        return *card;
    }
    // Valid after open() only, as card is null until then.
    QList<bool> shown() const
    {
        return {card->toggle(0)->isOn(), card->toggle(1)->isOn(), card->toggle(2)->isOn()};
    }
};
} // namespace

class AlertsCardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The Notifications row opens the card in its sub-page, with the service's values.
    void openedFromTheProfile()
    {
        AlertsRig rig(alerts(false, true, true));
        // The profile page reads more than the alert settings, so it needs the app's routes as
        // well.
        standin::installAppRoutes(rig.server);
        DeskDialogs dialogs;
        std::unique_ptr<DeskProfile> page(static_cast<DeskProfile*>(makeProfilePage(*rig.services, dialogs)));
        page->show();
        QTest::mouseClick(page->row(QStringLiteral("Notifications")), Qt::LeftButton);
        QTRY_VERIFY(page->subPage());
        QCOMPARE(static_cast<ProfileSubPage*>(page->subPage())->title(), QStringLiteral("Notifications"));
        auto* card = page->subPage()->findChild<AlertsCard*>();
        QVERIFY(card);
        // The sub-page can open before the settings are in, so the switches are read once the card
        // is drawn.
        QTRY_VERIFY(card->showsCard());
        QCOMPARE((QList<bool>{card->toggle(0)->isOn(), card->toggle(1)->isOn(), card->toggle(2)->isOn()}),
                 (QList<bool>{false, true, true}));
    }

    // Leaving the profile while a switch saves: the page goes with its switches and their writers, and the reply that
    // arrives afterwards reaches none of them.
    void leavingWhileASwitchSaves()
    {
        AlertsRig rig(alerts(true, false, true));
        standin::installAppRoutes(rig.server);
        DeskDialogs dialogs;
        std::unique_ptr<DeskProfile> page(static_cast<DeskProfile*>(makeProfilePage(*rig.services, dialogs)));
        page->show();
        QTest::mouseClick(page->row(QStringLiteral("Notifications")), Qt::LeftButton);
        QTRY_VERIFY(page->subPage());
        auto* card = page->subPage()->findChild<AlertsCard*>();
        QVERIFY(card);
        QTRY_VERIFY(card->showsCard());
        rig.server.script("PATCH", "/pelmar/alerts/settings", Reply::json(QJsonObject{{"settings", alerts(true, true, true)}}).after(50));
        bool answered = false;
        QObject watching;
        // Listens on the network manager, which stays when the page goes. The card has loaded by
        // now, so a reply on this path belongs to the PATCH, and the flag stays set whatever other
        // replies follow.
        QObject::connect(&rig.services->network(), &QNetworkAccessManager::finished, &watching,
                         [&answered](QNetworkReply* reply) {
                             answered = answered || reply->url().path() == QLatin1String("/pelmar/alerts/settings");
                         });
        QTest::mouseClick(card->toggle(1), Qt::LeftButton);
        QTRY_COMPARE(rig.server.count("PATCH", "/pelmar/alerts/settings"), 1);
        page.reset();
        QTRY_VERIFY(answered);
        // Work posted by the reply's arrival runs here, so that anything still aimed at the
        // destroyed page would show up within the test.
        QVERIFY(postedEventsHandled());
        QCOMPARE(rig.server.requests("PATCH", "/pelmar/alerts/settings").last().json().toObject(),
                 (QJsonObject{{"push", true}}));
    }

    // Nothing at all is drawn until settings arrive; a null reply or a failure leaves it so.
    void emptyUntilLoaded_data()
    {
        QTest::addColumn<QJsonValue>("settings");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("settings") << QJsonValue(alerts(true, true, false)) << 200 << true;
        // A null answer comes with status 200 but carries no settings, so the card stays undrawn
        // just as after an error.
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 200 << false;
        QTest::newRow("failure") << QJsonValue(alerts(true, true, false)) << 500 << false;
    }
    void emptyUntilLoaded()
    {
        QFETCH(QJsonValue, settings);
        QFETCH(int, status);
        QFETCH(bool, shown);
        AlertsRig rig(settings);
        if (status != 200)
            rig.server.script("GET", "/pelmar/alerts/settings", Reply::detail(status, "Down."));
        AlertsCard& card = rig.open();
        // The event loop has not been run since open(), so the reply cannot have been handled yet.
        QVERIFY(!card.showsCard());
        QTRY_COMPARE(rig.server.count("GET", "/pelmar/alerts/settings"), 1);
        QTRY_COMPARE(card.showsCard(), shown);
        if (shown)
            QCOMPARE(rig.shown(), (QList<bool>{true, true, false}));
    }

    // Each flip sends its one setting and nothing else; the switches then show what the service holds.
    void flipSendsOneKey_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("value");
        // Each row asks for the opposite of the rig's default of email on, push off, weekly on, so
        // one click gives the value.
        QTest::newRow("deadline emails off") << 0 << "email" << false;
        QTest::newRow("phone notifications on") << 1 << "push" << true;
        QTest::newRow("Monday summary off") << 2 << "weekly" << false;
    }
    void flipSendsOneKey()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(bool, value);
        AlertsRig rig;
        AlertsCard& card = rig.open();
        QTRY_VERIFY(card.showsCard());
        QTest::mouseClick(card.toggle(row), Qt::LeftButton);
        QCOMPARE(card.toggle(row)->isOn(), value); // moves before the service answers
        QTRY_COMPARE(rig.server.count("PATCH", "/pelmar/alerts/settings"), 1);
        QCOMPARE(rig.server.requests("PATCH", "/pelmar/alerts/settings").last().json().toObject(),
                 (QJsonObject{{key, value}}));
        // Looks at the stored settings as well, since a switch moves before the server has agreed.
        QTRY_COMPARE(standin::alertSettings(rig.server).toObject().value(key).toBool(), value);
        QCOMPARE(card.toggle(row)->isOn(), value);
    }

    // A failed change puts that switch back on the service's value; a change of another switch made meanwhile
    // stays, and nothing else is sent.
    void failedFlipReverts()
    {
        AlertsRig rig;
        AlertsCard& card = rig.open();
        QTRY_VERIFY(card.showsCard());
        // Only the first PATCH, for weekly, fails, and late; the one for push is answered by the
        // normal route.
        rig.server.script("PATCH", "/pelmar/alerts/settings", Reply::detail(500, "Down.").after(100));
        QTest::mouseClick(card.toggle(2), Qt::LeftButton);
        QTest::mouseClick(card.toggle(1), Qt::LeftButton);
        QCOMPARE(rig.shown(), (QList<bool>{true, true, false}));
        QTRY_COMPARE(rig.server.count("PATCH", "/pelmar/alerts/settings"), 2);
        // Weekly returns to true after the failure, while push keeps its new true.
        QTRY_COMPARE(rig.shown(), (QList<bool>{true, true, true}));
        QCOMPARE(standin::alertSettings(rig.server).toObject(), alerts(true, true, true));
        // Still two requests: the switch goes back without sending the old value to the server.
        QCOMPARE(rig.server.count("PATCH", "/pelmar/alerts/settings"), 2);
    }

    // The summary's note, by what the service reports; "Sending…" and no clicks while it runs.
    void summaryNote_data()
    {
        QTest::addColumn<QJsonValue>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("note");
        const auto sent = [](QJsonArray channels, int items) {
            return QJsonValue(QJsonObject{{"channels", channels}, {"items", items}});
        };
        QTest::newRow("one") << sent({"email"}, 1) << 200 << "Sent. 1 deadline in the summary. Check your inbox.";
        QTest::newRow("none") << sent({"email"}, 0) << 200 << "Sent. 0 deadlines in the summary. Check your inbox.";
        // Email only has to be among the channels, not first.
        QTest::newRow("several") << sent({"push", "email"}, 12) << 200
                                 << "Sent. 12 deadlines in the summary. Check your inbox.";
        // Without the email channel the note leaves out both the count and the inbox, although 4
        // items were reported.
        QTest::newRow("push only") << sent({"push"}, 4) << 200 << "Sent.";
        // For an error the note is the detail text of the reply, word for word.
        QTest::newRow("refused") << QJsonValue(QJsonObject{{"detail", "Try later."}}) << 503 << "Try later.";
    }
    void summaryNote()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(int, status);
        QFETCH(QString, note);
        AlertsRig rig;
        AlertsCard& card = rig.open();
        QTRY_VERIFY(card.showsCard());
        rig.server.script("POST", "/pelmar/alerts/test", Reply::json(reply, status).after(50));
        QTest::mouseClick(card.summaryButton(), Qt::LeftButton);
        QCOMPARE(card.summaryButton()->title(), QStringLiteral("Sending\u2026"));
        QVERIFY(!card.summaryButton()->isEnabled());
        // Lands on a disabled button; the request count of 1 below shows that it had no effect.
        QTest::mouseClick(card.summaryButton(), Qt::LeftButton);
        QTRY_COMPARE(card.noteText(), note);
        QCOMPARE(card.summaryButton()->title(), QStringLiteral("Email me the summary now"));
        QVERIFY(card.summaryButton()->isEnabled());
        QCOMPARE(rig.server.count("POST", "/pelmar/alerts/test"), 1);
        // The next request clears the note at once.
        QTest::mouseClick(card.summaryButton(), Qt::LeftButton);
        QCOMPARE(card.noteText(), QString());
        QTRY_VERIFY(card.summaryButton()->isEnabled());
        // The scripted reply was used up by the first request, so this text comes from the route's
        // own answer, with 3 items.
        QCOMPARE(card.noteText(), QStringLiteral("Sent. 3 deadlines in the summary. Check your inbox."));
    }
};
BOARDLYN_TEST(AlertsCardTest)
#include "AlertsCardTest.moc"

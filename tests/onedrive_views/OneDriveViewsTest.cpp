/*
 * Drives the OneDrive button and its card through real mouse and key events, and checks the texts
 * they show and when a connection ends. The widget tests build a HostedDrive: it prepares what the
 * drive finds at start, creates the drive through the rig, and puts a host's button into a shown
 * window. From there a test clicks, calls the drive directly or scripts the fake server, then
 * reads the button's state and the card's texts. Results that need the event loop are polled with
 * QTRY macros; plain QCOMPARE and QVERIFY mark changes that must be there as soon as the call
 * returns. The kept items and the expected times share one fixed moment, 15 January 2026, 09:30
 * UTC.
 */
#include "DriveRig.h"
#include "ServicesRig.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "onedrive/OneDriveTexts.h"
#include "onedrive/views/OneDriveViews.h"
#include "ui/Fonts.h"
#include "ui/PlainPress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>

using standin::Reply;
using State = OneDriveButton::State;

namespace {

const QString key = QStringLiteral("meeting-7");

// A window with the OneDrive button in its header row and the card over it, as the editor window hosts them.
struct HostedDrive {
    // Declared before the window, so it is destroyed after it: the window owns the button, and the
    // host behind that button was built on this rig's drive.
    DriveRig rig;
    QWidget window;
    std::unique_ptr<OneDriveHost> owned;
    OneDriveHost* host = nullptr;
    // Handed to the host when it asks for the last saved document. It stays empty until a test
    // fills it, so a test that presses the retry must set it first.
    std::optional<OneDrive::Document> saved;

    // The order matters: settings, kept file and secret are written before rig.make(), and the
    // host comes after it because it takes *rig.drive. With `kept` left empty no connection is
    // written, and the button starts without an account.
    explicit HostedDrive(bool configured = true, const QByteArray& kept = {})
    {
        if (!configured)
            rig.writeSettings(QString());
        if (!kept.isEmpty()) {
            rig.writeKept(kept);
            // The fake server never issued this token. The drive therefore starts with an account
            // and looks connected, but the first refresh is refused; tests that need a working
            // upload call rig.connect() first.
            await(rig.secrets.write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-unknown")));
        }
        // The opener records the address but does not go through the sign-in, so a test can stop
        // at "connecting". Tests that want a finished sign-in set this to true before
        // rig.connect().
        rig.opener.follow = false;
        rig.make();
        window.resize(900, 560);
        auto* row = new QHBoxLayout(&window);
        row->addStretch(1);
        OneDriveHost::Sources sources;
        sources.fileKey = [] { return std::optional<QString>(key); };
        // The colon is deliberate test data: it cannot stay in the uploaded name, so a file not
        // yet uploaded is shown as "Board meeting- March.docx".
        sources.fileName = [] { return QStringLiteral("Board meeting: March"); };
        // Reads the member at the time of the call, not now, so a test can set `saved` after
        // construction. It captures `this`, so a HostedDrive must stay where it was built.
        sources.savedDocument = [this]() -> QCoro::Task<std::optional<OneDrive::Document>> { co_return saved; };
        host = new OneDriveHost(*rig.drive, rig.clock, window, std::move(sources));
        row->addWidget(host->button(), 0, Qt::AlignTop);
        // isVisible() is false for a child of a hidden window, so the card checks in the tests
        // hold only once the window is shown.
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window not shown");
    }

    OneDriveButton* button() const { return host->button(); }
    OneDriveCard* card() const { return host->card(); }
};

// The kept file of a connected account that belongs to "user-1". `items` is pasted in as it is, so
// it has to be a complete JSON object; the default is one without uploads.
QByteArray keptConnected(const QByteArray& items = "{}")
{
    return R"({"account":{"email":"ada.lovelace@outlook.test","name":"Ada Lovelace","personal":true},"items":)" + items +
           R"(,"user":"user-1"})";
}

// The kept item of `key`, uploaded `secondsAgo` before the rig's clock.
QByteArray keptItem(qint64 secondsAgo, const QString& webUrl = QStringLiteral("https://onedrive.live.com/?id=A1"))
{
    // Must stay equal to the rig's clock, or the expected texts drift. 30 seconds back is
    // 09:29:30, which shows as "just now" or 09:29; 2 * 86400 seconds back is 13 January, 09:30.
    const QDateTime now(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc());
    const double seconds = double(now.addSecs(-secondsAgo).toSecsSinceEpoch()) - 978307200.0;
    // The name has " - " where the name made from the title has "- ", so a test can tell whether
    // the card shows the kept name or a freshly made one. The format 'f' with 0 decimals keeps the
    // large number out of exponent notation.
    return QStringLiteral(R"({"%1":{"id":"A1","name":"Board meeting - March.docx","webUrl":"%2","updatedAt":%3}})")
        .arg(key, webUrl)
        .arg(seconds, 0, 'f', 0)
        .toUtf8();
}

// Counts the widgets built into `parent`.
class BuiltWidgets : public QObject {
public:
    // The filter sits on `parent` alone, so only its direct children are counted, and only those
    // added after this object was created. Create it once the part under test is already built.
    explicit BuiltWidgets(QWidget* parent) { parent->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ChildAdded also arrives for layouts and other plain objects; isWidgetType() keeps them
        // out. A widget moved here from another parent counts too.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++count;
        // The base class returns false, so the event still reaches the watched widget.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// A slot named with _data fills a table, and the slot without that ending runs once for each row.
// Every row of a widget test therefore gets its own HostedDrive, and no connection carries over.
class OneDriveViewsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "ada lovelace" << "x@y.test" << "AL";
        // The first two words count, not the first and the last: MA, not ME.
        QTest::newRow("three words") << "Mary Ann Evans" << "" << "MA";
        QTest::newRow("e-mail with a dot") << "" << "grace.hopper@navy.test" << "GH";
        // With no dot before the @, the second letter comes from the domain: grace@navy gives GN.
        QTest::newRow("e-mail without a dot") << "" << "grace@navy.test" << "GN";
        QTest::newRow("one word") << "Plato" << "" << "P";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, initials);
        // Account takes the e-mail before the name, the reverse of the table's columns.
        QCOMPARE(onedrive_text::initials(OneDrive::Account{email, name, false}), initials);
    }

    void momentTexts_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("updated");
        // Now: 15 January 2026, 09:30 in London (UTC in winter).
        QTest::newRow("30 s ago") << qint64(30) << "09:29" << "just now";
        // The 30 and 60 second rows bracket the change from "just now" to a time. Both moments,
        // 09:29:30 and 09:29:00, read 09:29, since seconds are cut and not rounded.
        QTest::newRow("60 s ago") << qint64(60) << "09:29" << "at 09:29";
        QTest::newRow("earlier today") << qint64(3 * 3600) << "06:30" << "at 06:30";
        // 09:30 less 12 hours is 21:30 on the 14th. Less than a day has passed, but the calendar
        // day differs, so the date is shown, and the updated text has no "at".
        QTest::newRow("yesterday") << qint64(12 * 3600) << "14 Jan, 21:30" << "14 Jan, 21:30";
    }
    void momentTexts()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, moment);
        QFETCH(QString, updated);
        const QDateTime now(QDate(2026, 1, 15), QTime(9, 30), QTimeZone::utc());
        const QTimeZone zone("Europe/London");
        QCOMPARE(onedrive_text::momentText(now.addSecs(-secondsAgo), now, zone), moment);
        QCOMPARE(onedrive_text::updatedText(now.addSecs(-secondsAgo), now, zone), updated);
        // The day is the device zone's: 23:30 UTC is already tomorrow in Tokyo.
        QCOMPARE(onedrive_text::momentText(QDateTime(QDate(2026, 1, 14), QTime(23, 30), QTimeZone::utc()), now,
                                           QTimeZone("Asia/Tokyo")),
                 QStringLiteral("08:30"));
    }

    // The composition root tells OneDrive who is signed in to Boardlyn: another user drops the connection.
    void appUserSwitchDropsTheConnection()
    {
        ServicesRig rig;
        const QString folder = rig.folder.filePath(QStringLiteral("OneDrive"));
        QDir().mkpath(folder);
        QFile kept(folder + QStringLiteral("/onedrive.json"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(keptConnected());
        // Closing flushes the text to disk, so the services made below find the complete file.
        kept.close();
        await(rig.secrets->write(OneDrive::kSecretService, OneDrive::kSecretAccount, QStringLiteral("rt-1")));
        AppServices& services = rig.make();
        // The same user as in the kept file, so the connection is taken up and not dropped.
        // Restoring finishes later, hence the polling before the account is checked.
        rig.signIn(QStringLiteral("user-1"));
        QTRY_VERIFY(services.oneDrive().restored());
        QVERIFY(services.oneDrive().account());

        rig.signIn(QStringLiteral("user-2"));
        // No polling here: the account must be gone by the time the sign-in of the other user
        // returns. The file and the secret are removed in the background, so each of them is
        // waited for in its own way below.
        QVERIFY(!services.oneDrive().account());
        QVERIFY(services.oneDrive().waitForFileWork());
        QVERIFY(!QFileInfo::exists(kept.fileName()));
        QTRY_VERIFY(!await(rig.secrets->read(OneDrive::kSecretService, OneDrive::kSecretAccount)).ok());
    }

    // With no configuration a click must lead nowhere: no page is opened in the browser and no
    // card appears.
    void notConfiguredOpensNothing()
    {
        HostedDrive hosted(false);
        QCOMPARE(hosted.button()->state(), State::notConfigured);
        QCOMPARE(hosted.button()->title(), QStringLiteral("Not configured"));
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QVERIFY(hosted.rig.opener.opened.isEmpty());
        QVERIFY(!hosted.host->binding().isOpen());
    }

    // Without an account the button connects directly; the sign-in shows "Connecting…", and clicking cancels it.
    void connectAndCancel()
    {
        HostedDrive hosted;
        QCOMPARE(hosted.button()->state(), State::saveTo);
        QCOMPARE(hosted.button()->title(), QStringLiteral("Save to OneDrive"));
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        // The opener does not follow the address, so the sign-in stays pending and the button can
        // be seen, and clicked, in this state.
        QTRY_COMPARE(hosted.button()->state(), State::connecting);
        QCOMPARE(hosted.button()->title(), QStringLiteral("Connecting to OneDrive\u2026"));
        QCOMPARE(hosted.button()->toolTip(), QStringLiteral("Cancel"));
        QCOMPARE(hosted.rig.opener.opened.size(), 1);
        QVERIFY(!hosted.host->binding().isOpen());
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QTRY_COMPARE(hosted.button()->state(), State::saveTo);
        QVERIFY(!hosted.host->binding().isOpen());
        // Cancelling is not a failure. An error left here would turn the button to "not connected"
        // and open the card, as in failedConnection().
        QVERIFY(!hosted.host->binding().connectError());
    }

    // A failed connection: its text is the card's message and the button reads "not connected"; Not now clears it.
    void failedConnection()
    {
        HostedDrive hosted;
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QTRY_COMPARE(hosted.rig.opener.opened.size(), 1);
        const QUrl authorize = hosted.rig.opener.opened.first();
        // The answer has to carry the same state value as the request, so it is taken out of the
        // address that the opener recorded.
        const QString state = QUrlQuery(authorize).queryItemValue(QStringLiteral("state"));
        QNetworkAccessManager browser;
        // Plays the browser after the user said no: it calls the local port on which the drive
        // waits for the sign-in, with an error in place of a code.
        QNetworkReply* reply = browser.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/?error=access_denied&state=%2").arg(hosted.rig.drive->signInPort()).arg(state))));
        QTRY_VERIFY(reply->isFinished());
        reply->deleteLater();
        QTRY_COMPARE(hosted.button()->state(), State::notConnected);
        QCOMPARE(hosted.button()->title(), QStringLiteral("OneDrive not connected"));
        // The card opens by itself here; the only click so far was the one that began the sign-in.
        QTRY_VERIFY(hosted.card()->isVisible());
        QCOMPARE(hosted.card()->heading(), QStringLiteral("OneDrive wasn\u2019t connected"));
        QVERIFY(hosted.card()->texts().contains(QStringLiteral("You didn\u2019t allow Boardlyn to save to your OneDrive.")));
        QVERIFY(hosted.card()->action(QStringLiteral("Try again")));
        QTest::mouseClick(hosted.card()->action(QStringLiteral("Not now")), Qt::LeftButton);
        QVERIFY(!hosted.card()->isVisible());
        QCOMPARE(hosted.button()->state(), State::saveTo);
    }

    void connectedCard_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canOpen");
        // Nothing is kept for this file, so its name is made from the title and there is no page
        // to open.
        QTest::newRow("never uploaded") << QByteArray("{}") << "Board meeting- March.docx" << "Goes up on the next save" << false;
        QTest::newRow("uploaded 30 s ago") << keptItem(30) << "Board meeting - March.docx" << "Updated just now" << true;
        // 09:30 less two hours is 07:30 on the same day, so the time stands without a date.
        QTest::newRow("earlier today") << keptItem(2 * 3600) << "Board meeting - March.docx" << "Updated at 07:30" << true;
        QTest::newRow("another day") << keptItem(2 * 86400) << "Board meeting - March.docx" << "Updated 13 Jan, 09:30" << true;
        // Uploaded, but kept without a web address: the name and the time still show, and only the
        // link is disabled.
        QTest::newRow("no web address") << keptItem(30, QString()) << "Board meeting - March.docx" << "Updated just now" << false;
    }
    void connectedCard()
    {
        QFETCH(QByteArray, items);
        QFETCH(QString, fileName);
        QFETCH(QString, status);
        QFETCH(bool, canOpen);
        HostedDrive hosted(true, keptConnected(items));
        // Checked without waiting: a kept connection has to be restored by the time HostedDrive is
        // built.
        QCOMPARE(hosted.button()->state(), State::connected);
        QCOMPARE(hosted.button()->title(), QStringLiteral("OneDrive"));
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QVERIFY(hosted.card()->isVisible());
        QCOMPARE(hosted.card()->heading(), QStringLiteral("Saving to OneDrive"));
        const QStringList texts = hosted.card()->texts();
        // On failure this prints all the card's texts, so a changed wording can be seen at once.
        QVERIFY2(texts.contains(fileName), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(status), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("ada.lovelace@outlook.test")));
        QVERIFY(texts.contains(QStringLiteral("Personal account \u00B7 Microsoft")));
        PlainPress* open = hosted.card()->action(QStringLiteral("Open in OneDrive"));
        // The link stays on the card in every row and is only disabled when there is no page, so
        // action() finds it either way.
        QCOMPARE(open->isEnabled(), canOpen);

        // The card hangs below the button, right edges aligned.
        const QRect button(hosted.button()->mapTo(&hosted.window, QPoint()), hosted.button()->size());
        // Relative to the panel's parent, while the button was mapped to the window. The two
        // compare only because the card starts at the window's top left corner.
        const QRect panel = hosted.card()->panel()->geometry();
        QCOMPARE(panel.right(), button.right());
        // QRect::bottom() is the last row inside the rectangle: a button with top 0 and height 30
        // has bottom 29. The 1 leads to the first row below it, and the gap is counted from there.
        QCOMPARE(panel.top(), button.bottom() + 1 + qRound(pt(10)));

        if (canOpen) {
            QTest::mouseClick(open, Qt::LeftButton);
            // A count of 1 also shows that restoring the connection opened no page of its own.
            QCOMPARE(hosted.rig.opener.opened.size(), 1);
            QVERIFY(!hosted.card()->isVisible());
        }
    }

    void escapeAndOutsideClickClose()
    {
        HostedDrive hosted(true, keptConnected());
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QVERIFY(hosted.card()->isVisible());
        // Sent to the panel and not to the button, since the open card is what has to handle the
        // key.
        QTest::keyClick(hosted.card()->panel(), Qt::Key_Escape);
        QVERIFY(!hosted.card()->isVisible());
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QVERIFY(hosted.card()->isVisible());
        // The click goes to the card, which covers the window around its panel. In a window of 900
        // by 560 this point is at the lower left, while the panel hangs at the right edge under
        // the button.
        QTest::mouseClick(hosted.card(), Qt::LeftButton, {}, QPoint(20, 400));
        QVERIFY(!hosted.card()->isVisible());
        // Closing the card is only that: the account stays and nothing is opened.
        QVERIFY(hosted.rig.drive->account());
        QVERIFY(hosted.rig.opener.opened.isEmpty());
    }

    void stopSaving()
    {
        HostedDrive hosted(true, keptConnected(keptItem(30)));
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QTest::mouseClick(hosted.card()->action(QStringLiteral("Stop saving to OneDrive")), Qt::LeftButton);
        QVERIFY(!hosted.card()->isVisible());
        // The account is dropped within the click. The button then offers saving again and does
        // not report a failed connection.
        QVERIFY(!hosted.rig.drive->account());
        QCOMPARE(hosted.button()->state(), State::saveTo);
    }

    // Trouble from a refused refresh asks only to sign in again; trouble from an unreachable drive offers a retry.
    void troubleCards_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in refused") << true
            << "Your minutes are saved in Boardlyn. Sign in to OneDrive again so its copy keeps up.";
        // The time is that of the kept item, uploaded 30 seconds before 09:30. It reads 09:29 and
        // not "just now", because the sentence needs a time after "from".
        QTest::newRow("drive unreachable") << false
            << "Your minutes are saved in Boardlyn. OneDrive couldn\u2019t be reached, so its copy is from 09:29. We\u2019ll "
               "try again on the next save.";
    }
    void troubleCards()
    {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        // Without the branch below, the drive still holds the token the fake never issued, so the
        // save is refused at the refresh.
        HostedDrive hosted(true, keptConnected(keptItem(30)));
        if (!refused) {
            // A token the fake issued, then a drive that fails.
            hosted.rig.opener.follow = true;
            // Replaces the unknown token but must leave the kept item in place, since the expected
            // message still quotes that item's time.
            hosted.rig.connect();
            // Has to answer one upload only: the retry further down expects success although
            // nothing resets the script.
            hosted.rig.server.script("PUT", QStringLiteral("/v1.0/me/drive/**"),
                                     Reply::json(QJsonObject{{"error", QJsonObject{{"message", "Service unavailable"}}}}, 503));
        }
        // The retry asks the host for this document. It has the same key, title and bytes as the
        // save that fails next.
        hosted.saved = OneDrive::Document{key, QStringLiteral("Board meeting: March"), QByteArray("PK-bytes")};
        hosted.rig.drive->save(key, QStringLiteral("Board meeting: March"), "PK-bytes");
        QTRY_COMPARE(hosted.button()->state(), State::notUpdated);
        QCOMPARE(hosted.button()->title(), QStringLiteral("OneDrive not updated"));
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QCOMPARE(hosted.card()->heading(), QStringLiteral("OneDrive wasn\u2019t updated"));
        QVERIFY2(hosted.card()->texts().contains(message), qPrintable(hosted.card()->texts().join(u'|')));
        QVERIFY(hosted.card()->action(QStringLiteral("Sign in again")));
        // action() gives null when the card has no button of that title. Trying again cannot help
        // while the sign-in is refused, so the retry must be missing then.
        QCOMPARE(hosted.card()->action(QStringLiteral("Try again now")) != nullptr, !refused);
        if (!refused) {
            // Retry hands the last saved document over again; the drive answers this time.
            QTest::mouseClick(hosted.card()->action(QStringLiteral("Try again now")), Qt::LeftButton);
            QVERIFY(!hosted.card()->isVisible());
            QTRY_COMPARE(hosted.button()->state(), State::connected);
        }
    }

    // An upload's progress shows in the open card in place: its links, and the focus on one, stay.
    void connectedCardKeepsItsParts()
    {
        HostedDrive hosted(true, keptConnected(keptItem(3 * 3600)));
        hosted.rig.opener.follow = true;
        // Gives the drive a token the fake accepts, so the save below can reach "Updated just
        // now".
        hosted.rig.connect();
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        QVERIFY(hosted.card()->texts().contains(QStringLiteral("Updated at 06:30")));
        // A QPointer turns null when its widget is deleted, so the comparisons at the end fail if
        // the card was rebuilt, even if a new button got the old address.
        const QPointer<PlainPress> open = hosted.card()->action(QStringLiteral("Open in OneDrive"));
        const QPointer<PlainPress> stop = hosted.card()->action(QStringLiteral("Stop saving to OneDrive"));
        QVERIFY(open && stop);
        stop->setFocus();
        // The window remembers its focus widget even when it is not the active window, so this
        // does not depend on the desktop as hasFocus() would.
        QCOMPARE(hosted.window.focusWidget(), stop.data());

        BuiltWidgets built(hosted.card()->panel());
        hosted.rig.drive->save(key, QStringLiteral("Board meeting: March"), "PK-bytes");
        // Expected right after save() returns, before the event loop has run.
        QVERIFY(hosted.card()->texts().contains(QStringLiteral("Saving\u2026")));
        QTRY_VERIFY(!hosted.rig.drive->fileState(key)->uploading);
        QVERIFY2(hosted.card()->texts().contains(QStringLiteral("Updated just now")),
                 qPrintable(hosted.card()->texts().join(u'|')));
        // A widget dropped with deleteLater() lives on until its event is handled. Running the
        // posted events first makes sure that a late deletion or rebuild shows in the checks
        // below.
        QVERIFY(postedEventsHandled());
        QCOMPARE(hosted.card()->action(QStringLiteral("Open in OneDrive")), open.data());
        QCOMPARE(hosted.card()->action(QStringLiteral("Stop saving to OneDrive")), stop.data());
        QCOMPARE(hosted.window.focusWidget(), stop.data());
        QCOMPARE(built.count, 0);
    }

    // The trouble card's buttons are kept by title: a change that drops one leaves the other, and one that adds one
    // builds only that one.
    void troubleCardKeepsItsButtons()
    {
        HostedDrive hosted(true, keptConnected(keptItem(30)));
        hosted.rig.opener.follow = true;
        hosted.rig.connect();
        // The upload fails while the token is good, which is the trouble that offers both buttons.
        hosted.rig.server.script(
            "PUT", QStringLiteral("/v1.0/me/drive/**"),
            Reply::json(QJsonObject{{"error", QJsonObject{{"message", "Service unavailable"}}}}, 503));
        hosted.rig.drive->save(key, QStringLiteral("Board meeting: March"), "PK-bytes");
        QTRY_COMPARE(hosted.button()->state(), State::notUpdated);
        QTest::mouseClick(hosted.button(), Qt::LeftButton);
        const QPointer<PlainPress> signIn = hosted.card()->action(QStringLiteral("Sign in again"));
        QVERIFY(signIn && hosted.card()->action(QStringLiteral("Try again now")));

        // A refused refresh leaves only "Sign in again": the same button.
        standin::revokeOneDriveTokens(hosted.rig.server);
        // The call is made for what it does to the trouble, not for a token. A UserError is the
        // expected outcome of the refused refresh, so it is swallowed and the card is judged
        // instead.
        try {
            await(hosted.rig.drive->accessToken(true));
        } catch (const UserError&) {
        }
        QTRY_VERIFY(!hosted.card()->action(QStringLiteral("Try again now")));
        QVERIFY(postedEventsHandled());
        QCOMPARE(hosted.card()->action(QStringLiteral("Sign in again")), signIn.data());

        // Signed in again, the retry comes back as the one widget built.
        BuiltWidgets built(hosted.card()->panel());
        hosted.rig.connect();
        QTRY_VERIFY(hosted.card()->action(QStringLiteral("Try again now")));
        QVERIFY(postedEventsHandled());
        QCOMPARE(hosted.card()->action(QStringLiteral("Sign in again")), signIn.data());
        // Only the retry was built: "Sign in again" kept its widget through both changes.
        QCOMPARE(built.count, 1);
        // Signing in sends no document, so the copy is still out of date and the trouble stays.
        QCOMPARE(hosted.card()->heading(), QStringLiteral("OneDrive wasn\u2019t updated"));
    }
};

// The class is declared in a .cpp file, so moc's output for its Q_OBJECT has to be included here,
// after the class.
BOARDLYN_TEST(OneDriveViewsTest)
#include "OneDriveViewsTest.moc"

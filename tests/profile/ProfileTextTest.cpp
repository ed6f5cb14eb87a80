/*
 * Checks the texts a profile shows: name, address and initials from the optional profile reply and
 * session user, and the line on calendar connections. Each test reads its inputs and expected
 * texts from table rows, builds the plain structs and calls the profile functions on them
 * directly.
 */
#include "TestRegistry.h"

#include "capture/CalendarConnectService.h"
#include "profile/ProfileText.h"

#include <QTest>

class ProfileTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Name, e-mail and initials from the profile reply and the session's user.
    void derived_data()
    {
        QTest::addColumn<QVariant>("meName");
        QTest::addColumn<QVariant>("meEmail");
        QTest::addColumn<QVariant>("userName");
        QTest::addColumn<QVariant>("userEmail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        const QVariant none;
        // With no name at all, the part before the @ serves as the name, with its first letter
        // raised. The dot does not split words, so the initials are just R.
        QTest::newRow("address only") << none << QVariant("records.office@firm.test") << none << none
                                      << "Records.office" << "records.office@firm.test" << "R";
        QTest::newRow("padded name") << QVariant("  north  wind trust \t") << none << none << QVariant("a@b.test")
                                     << "north  wind trust" << "a@b.test" << "NW";
        // A blank profile name still counts as present: the session name is passed over and the
        // address gives Zed.
        QTest::newRow("blank profile name skips the session's") << QVariant("   ") << none << QVariant("Session Name")
                                                                << QVariant("zed@firm.test") << "Zed" << "zed@firm.test"
                                                                << "Z";
        QTest::newRow("session name when no profile name") << none << none << QVariant("Ada Obi") << QVariant("a@b.c")
                                                           << "Ada Obi" << "a@b.c" << "AO";
        QTest::newRow("nothing") << none << none << none << none << "You" << "" << "Y";
        QTest::newRow("one word") << QVariant("cher") << none << none << none << "cher" << "" << "C";
        // Spaces and tabs around a name are cut in the padded row, but a line break has to stay,
        // which QString::trimmed() would remove.
        QTest::newRow("line break kept") << QVariant("Ada\n") << none << none << none << "Ada\n" << "" << "A";
    }
    void derived()
    {
        QFETCH(QVariant, meName);
        QFETCH(QVariant, meEmail);
        QFETCH(QVariant, userName);
        QFETCH(QVariant, userEmail);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, initials);
        // An invalid QVariant means a missing value, while a valid blank string stays a value; the
        // blank-name row depends on that difference.
        const auto opt = [](const QVariant& v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        // Left unset when both its fields are missing, so rows such as "nothing" cover an absent
        // reply, not just an empty one.
        std::optional<ProfileMe> me;
        if (meName.isValid() || meEmail.isValid())
            me = ProfileMe{opt(meEmail), opt(meName), std::nullopt};
        std::optional<AuthUser> user;
        if (userName.isValid() || userEmail.isValid())
            user = AuthUser{QStringLiteral("u1"), opt(userEmail), opt(userName), true};
        QCOMPARE(profile::displayName(me, user), name);
        QCOMPARE(profile::email(me, user), email);
        QCOMPARE(profile::initials(name, email), initials);
    }

    void calendar_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("providers");
        QTest::addColumn<QString>("text");
        QTest::newRow("off") << false << QStringList{"google"} << "Not connected";
        QTest::newRow("none listed") << true << QStringList{} << "Connected";
        QTest::newRow("outlook first") << true << QStringList{"outlook", "google"} << "Connected \u00B7 Outlook";
        QTest::newRow("google") << true << QStringList{"google"} << "Connected \u00B7 Google";
        // The first provider decides: zoho has no name of its own here, so the text is the general
        // Calendar although google follows.
        QTest::newRow("other") << true << QStringList{"zoho", "google"} << "Connected \u00B7 Calendar";
    }
    void calendar()
    {
        QFETCH(bool, connected);
        QFETCH(QStringList, providers);
        QFETCH(QString, text);
        CalendarStatus status;
        status.connected = connected;
        for (const QString& provider : providers)
            status.connections.append(CalendarConnection{provider, std::nullopt, std::nullopt});
        QCOMPARE(profile::calendarText(status), text);
    }
};
BOARDLYN_TEST(ProfileTextTest)
#include "ProfileTextTest.moc"

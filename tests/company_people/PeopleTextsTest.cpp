/*
 * Checks the plain functions behind the people screens, without a window or a server: reading
 * typed numbers, writing counts, initials and detail lines, building the body for a new person,
 * limiting transfers and encoding a WhatsApp message. In the table cases a _data method supplies
 * rows to the method of the same name. People are decoded from JSON and bodies encoded back to it,
 * so those expectations cover the JSON rules too. The default locale is shared by the cases and is
 * set before the first of them.
 */
#include "FakeClock.h"
#include "TestRegistry.h"
#include "book/WhatsAppLink.h"
#include "book/records/PeopleRecords.h"
#include "companies/people/PeopleTexts.h"
#include "json/Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <QUrlQuery>

using namespace people;

namespace {

// Builds the person by decoding JSON, as a reply would be. An empty meta and a null date leave
// their keys out altogether, so a case can tell a missing value from an empty one.
PelmarPerson personWith(const QString& role, const QJsonObject& meta, const char* appointed = nullptr,
                        const char* ceased = nullptr)
{
    QJsonObject json{{"id", "p"}, {"name", "Ada Obi"}, {"role", role}};
    if (!meta.isEmpty())
        json.insert("meta", meta);
    if (appointed)
        json.insert("appointed_on", appointed);
    if (ceased)
        json.insert("ceased_on", ceased);
    return json::decode<PelmarPerson>(json, json::snakeCaseReplies);
}

// Compact JSON of a QJsonObject has its keys sorted, so one person gives one exact text. Expected
// bodies must therefore list keys alphabetically, whatever the order of the fields.
QByteArray bodyOf(const PelmarPersonIn& person)
{
    return QJsonDocument(json::encode(person, json::snakeCaseOmitAbsent).toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

class PeopleTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first case. Without it, grouping commas and month names could
    // follow the machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void readsOnlyWholeDecimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "100" << true << 100.0;
        QTest::newRow("fraction") << "12.5" << true << 12.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("negative reads") << "-5" << true << -5.0;
        QTest::newRow("zero reads") << "0" << true << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("leading space") << " 50" << false << 0.0;
        QTest::newRow("trailing space") << "50 " << false << 0.0;
        QTest::newRow("grouping") << "1,000" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        // The largest double is about 1.8e308, so this text has no finite value and counts as
        // unreadable.
        QTest::newRow("too large") << "1e999" << false << 0.0;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << false << 0.0;
    }
    void readsOnlyWholeDecimals()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto n = readNumber(text);
        QCOMPARE(n.has_value(), reads);
        if (reads)
            QCOMPARE(*n, value);
    }

    void writesShareCountsAndInitials()
    {
        QCOMPARE(shareCountText(1250), QStringLiteral("1,250"));
        QCOMPARE(shareCountText(2.5), QStringLiteral("2"));  // halves to even
        QCOMPARE(shareCountText(3.5), QStringLiteral("4"));
        // No double equals 1e30 exactly; the nearest one is written out digit by digit, and with
        // no grouping, unlike 1,250.
        QCOMPARE(shareCountText(1e30), QStringLiteral("1000000000000000019884624838656"));
        QCOMPARE(personInitials("Jane Doe"), QStringLiteral("JD"));
        QCOMPARE(personInitials("Mary Ann Smith"), QStringLiteral("MS"));
        QCOMPARE(personInitials("Ada"), QStringLiteral("A"));
        // An apostrophe parts words as a space does, and of several words the first and the last
        // count.
        QCOMPARE(personInitials("O'Brien"), QStringLiteral("OB"));
        QCOMPARE(personInitials(QString::fromUtf8("\u00C9lan Moor")), QStringLiteral("\u00C9M"));
        // The accent is a separate code point here and must stay with its letter when that is
        // raised to upper case, so two initials take three code points.
        QCOMPARE(personInitials(QStringLiteral("e\u0301lan Moor")), QStringLiteral("E\u0301M"));
        QCOMPARE(personInitials(QString::fromUtf8("\u674E\u96F7")), QString::fromUtf8("\u674E"));
        QCOMPARE(personInitials(QStringLiteral("\u2014 \u2014")), QStringLiteral("\u00B7"));
    }

    void writesDetailLinesAndShares()
    {
        const QJsonObject held{{"shares", 250}, {"share_class", "preference"}};
        QCOMPARE(personDetailText(personWith("member", held, "2021-04-05")),
                 QString::fromUtf8("250 preference shares \u00B7 since 5 Apr 2021"));
        // A share count held as a string reads like a number, and a missing share class reads as
        // ordinary.
        QCOMPARE(personDetailText(personWith("member", {{"shares", "250"}}, "2021-04-05")),
                 QString::fromUtf8("250 ordinary shares \u00B7 since 5 Apr 2021"));
        QCOMPARE(personDetailText(personWith("director", {}, "2019-01-01", "2023-11-30")),
                 QStringLiteral("ceased 30 Nov 2023"));
        // An empty interest keeps its place between the separators.
        QCOMPARE(personDetailText(personWith("psc", {{"interest", ""}, {"amount", 12}}, "2020-01-02")),
                 QString::fromUtf8(" \u00B7 12 \u00B7 since 2 Jan 2020"));
        QCOMPARE(personDetailText(personWith("member", {})), QString());
        // 100 of 300 is 33.33..., shown to one decimal; 100 of 400 is a whole 25 and gets no ".0".
        // A zero total or an unknown holding gives no text, which avoids a division by zero.
        QCOMPARE(sharePercentText(100.0, 300), std::optional<QString>("33.3%"));
        QCOMPARE(sharePercentText(100.0, 400), std::optional<QString>("25%"));
        QCOMPARE(sharePercentText(100.0, 0), std::nullopt);
        QCOMPARE(sharePercentText(std::nullopt, 100), std::nullopt);
    }

    // The body as it travels, for the add form's cases.
    void addsPeopleWithExactBodies_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("isNew");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("shares");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QByteArray>("body");
        // A new director needs a date before the form is ready; a secretary already in office, two
        // rows below, does not.
        QTest::newRow("new director without a date") << "director" << "new" << "" << "" << "" << "" << false << QByteArray();
        QTest::newRow("new director") << "director" << "new" << "2025-01-02" << "" << "" << "" << true
                                      << QByteArray(R"({"appointed_on":"2025-01-02","meta":{},"name":"Ada Obi","notify":true,"role":"director"})");
        QTest::newRow("secretary in office") << "secretary" << "existing" << "" << "" << "" << "" << true
                                             << QByteArray(R"({"meta":{},"name":"Ada Obi","notify":false,"role":"secretary"})");
        QTest::newRow("shareholder") << "member" << "new" << "" << "100" << "" << "" << true
                                     << QByteArray(R"({"meta":{"share_class":"preference","shares":100},"name":"Ada Obi","notify":false,"role":"member"})");
        // "1,000" is unreadable, so it neither blocks the form nor reaches the body, and the share
        // class goes with it. "-5" and "0" in the next rows can be read, and it is their value
        // that blocks the form.
        QTest::newRow("grouped shares are left out") << "member" << "new" << "" << "1,000" << "" << "" << true
                                                     << QByteArray(R"({"meta":{},"name":"Ada Obi","notify":false,"role":"member"})");
        QTest::newRow("negative shares") << "member" << "new" << "" << "-5" << "" << "" << false << QByteArray();
        QTest::newRow("zero shares") << "member" << "new" << "" << "0" << "" << "" << false << QByteArray();
        // Interest is sent as typed, spaces included, while the e-mail loses its outer space and
        // tab.
        QTest::newRow("psc of spaces, e-mail kept") << "psc" << "new" << "" << "" << "  " << " a@b.test\t" << true
                                                    << QByteArray(R"({"meta":{"email":"a@b.test","interest":"  "},"name":"Ada Obi","notify":false,"role":"psc"})");
    }
    void addsPeopleWithExactBodies()
    {
        QFETCH(QString, role);
        QFETCH(QString, isNew);
        QFETCH(QString, since);
        QFETCH(QString, shares);
        QFETCH(QString, interest);
        QFETCH(QString, email);
        QFETCH(bool, ready);
        QFETCH(QByteArray, body);
        AddPersonForm form;
        form.role = role;
        form.isNew = isNew;
        // Padded in each row, so every expected body also proves that the name is trimmed.
        form.name = QStringLiteral(" Ada Obi\t");
        form.since = since;
        form.shares = shares;
        // Set for all roles, yet expected in a body only beside a share count.
        form.shareClass = QStringLiteral("preference");
        form.interest = interest;
        form.email = email;
        QCOMPARE(canAddPerson(form), ready);
        // The hint is about shares: it is due for a member with -5 or 0, but not for the director
        // who lacks a date.
        QCOMPARE(addPersonSharesHint(form).has_value(), role == "member" && !ready);
        if (ready)
            QCOMPARE(bodyOf(addPersonBody(form)), body);
    }

    void limitsTransfers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("held");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("all of it") << "100" << 100.0 << "Bo" << true;
        QTest::newRow("a fraction") << "12.5" << 100.0 << "Bo" << true;
        QTest::newRow("more than held") << "101" << 100.0 << "Bo" << false;
        QTest::newRow("zero") << "0" << 100.0 << "Bo" << false;
        QTest::newRow("negative") << "-5" << 100.0 << "Bo" << false;
        // Here an unreadable amount does refuse, even though 1,000 would fit within 5,000; the add
        // form lets the same text pass.
        QTest::newRow("grouped") << "1,000" << 5000.0 << "Bo" << false;
        QTest::newRow("leading space") << " 50" << 100.0 << "Bo" << false;
        QTest::newRow("nobody named") << "5" << 100.0 << " \t" << false;
        QTest::newRow("nothing held") << "1" << 0.0 << "Bo" << false;
    }
    void limitsTransfers()
    {
        QFETCH(QString, typed);
        QFETCH(double, held);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(canTransfer(typed, held, to), allowed);
        // The hint concerns the amount, so the row with nobody named is refused without one: 5 of
        // 100 is a fine amount.
        QCOMPARE(transferSharesHint(typed, held).has_value(), !allowed && !typed.isEmpty() && to == "Bo");
    }

    void changesOnlyTheEmail()
    {
        const PelmarMeta meta{{"email", PelmarJSON("old@x.test")}, {"address", PelmarJSON("1 Road")}, {"shares", PelmarJSON(5)}};
        const PelmarMeta cleared = metaWithEmail(meta, QStringLiteral("  "));
        QVERIFY(!cleared.contains("email"));
        QCOMPARE(cleared.value("address"), PelmarJSON("1 Road"));
        QCOMPARE(cleared.value("shares"), PelmarJSON(5));
        QCOMPARE(metaWithEmail(std::nullopt, QStringLiteral(" n@x.test ")), (PelmarMeta{{"email", PelmarJSON("n@x.test")}}));
    }

    void todayIsTheClocksDay()
    {
        // Lagos is one hour ahead of UTC, so 23:30 on the 20th is already 00:30 on the 21st there.
        // A day taken in UTC would give the 20th.
        const QTimeZone lagos("Africa/Lagos");
        FakeClock clock(QDateTime(QDate(2026, 1, 20), QTime(23, 30), QTimeZone::utc()), lagos);
        QCOMPARE(todayISO(clock), QStringLiteral("2026-01-21"));
    }

    // Only letters, marks and digits stay: "&" no longer cuts the message and "+" is no space.
    void whatsAppKeepsTheWholeMessage()
    {
        const QString message = QString::fromUtf8("Fill in: https://x.test/f?a=1&b=2 + more #1 \u00E9\u0301 \u0663\nThanks");
        const QByteArray encoded = book::whatsAppText(message);
        // Even the full stop is escaped, as %2E, and the line break as %0A. The accented letter,
        // its extra combining mark and the Arabic-Indic digit stay as raw UTF-8 bytes.
        QCOMPARE(encoded, QByteArray("Fill%20in%3A%20https%3A%2F%2Fx%2Etest%2Ff%3Fa%3D1%26b%3D2%20%2B%20more%20%231%20")
                              + QString::fromUtf8("\u00E9\u0301").toUtf8() + "%20" + QString::fromUtf8("\u0663").toUtf8()
                              + "%0AThanks");
        const QUrl link = book::whatsAppLink(message);
        QVERIFY(link.isValid());
        QCOMPARE(link.host(), QStringLiteral("wa.me"));
        QCOMPARE(QUrlQuery(link).queryItemValue("text", QUrl::FullyDecoded), message);
    }
};

BOARDLYN_TEST(PeopleTextsTest)
#include "PeopleTextsTest.moc"

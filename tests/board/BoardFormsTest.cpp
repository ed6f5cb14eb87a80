/*
 * Checks the plain helpers behind the board forms, which turn typed or stored values into counts,
 * sentences, lists, labels, instants and encoded text. Most checks come as a pair of slots: the
 * one ending in _data fills a table, and Qt Test then runs its partner once for each row, with
 * QFETCH reading columns by the names they were added under. The helpers are called directly with
 * values built on the spot, so no server, model or shared state is involved and the slots can run
 * in any order.
 */
#include "TestRegistry.h"
#include "board/BoardForms.h"

#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>
#include <ctime>

namespace {
// Fills four fields and leaves the rest of the meeting at its defaults. Leaving out the time gives
// no value at all, which the date check below treats differently from an empty string.
PelmarMeeting formMeeting(const QString& id, const QString& kind, const QString& date,
                          std::optional<QString> time = std::nullopt)
{
    PelmarMeeting meeting;
    meeting.id = id;
    meeting.kind = kind;
    meeting.meetingDate = date;
    meeting.meetingTime = std::move(time);
    return meeting;
}
} // namespace

class BoardFormsTest : public QObject {
    Q_OBJECT
private slots:
    void guestCodeLength_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("length");
        QTest::newRow("five letters") << "ABCDE" << 5;
        QTest::newRow("six letters") << "ABCDEF" << 6;
        // Seven characters go in, but the two spaces and the hyphen add nothing, so four are left.
        QTest::newRow("spaces and a hyphen drop") << "ABCD  -" << 4;
        QTest::newRow("letters and digits spaced") << "AB CD 1 2" << 6;
        // Three Cyrillic letters, two Han characters and one Arabic-Indic digit make 3 + 2 + 1 =
        // 6. A test for A to Z and 0 to 9 would find none of them.
        QTest::newRow("other scripts count") << "\u0416\u0416\u0416\u4E2D\u4E2D\u0661" << 6;
        // A letter with a combining accent is one character to the user; the accent alone is not a letter.
        QTest::newRow("decomposed accents") << "e\u0301e\u0301e\u0301" << 3;
        // Each of these letters takes two UTF-16 units, so the string's size is 6 while the count
        // must be 3. Going through it one QChar at a time would see surrogate halves, not letters.
        QTest::newRow("letters beyond the basic plane") << "\U0001D400\U0001D401\U0001D402" << 3;
        QTest::newRow("symbols only") << "!!??##" << 0;
    }
    void guestCodeLength()
    {
        QFETCH(QString, code);
        QFETCH(int, length);
        QCOMPARE(board::guestCodeLength(code), length);
    }

    void invitesSentence_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("two sent") << QStringList{"Ada Obi", "Ben Eze"} << QStringList{}
                                  << "Sent to Ada Obi, Ben Eze.";
        // An empty sent list still gives its own first sentence, and the advice about missing
        // addresses follows it.
        QTest::newRow("one missing") << QStringList{} << QStringList{"Cy Ume"}
                                     << "No invites sent. No email on record for Cy Ume \u2014 add it on the People "
                                        "tab, or send by WhatsApp.";
        QTest::newRow("both") << QStringList{"Ada Obi"} << QStringList{"Cy Ume", "Di Oke"}
                              << "Sent to Ada Obi. No email on record for Cy Ume, Di Oke \u2014 add it on the "
                                 "People tab, or send by WhatsApp.";
        QTest::newRow("none") << QStringList{} << QStringList{} << "No invites sent.";
        // Names are joined exactly as given: the space before Ada survives, hence two spaces after
        // the comma, and the repeated Ben is listed twice.
        QTest::newRow("as received") << QStringList{"Ben", " Ada", "Ben"} << QStringList{}
                                     << "Sent to Ben,  Ada, Ben.";
    }
    void invitesSentence()
    {
        QFETCH(QStringList, sent);
        QFETCH(QStringList, missing);
        QFETCH(QString, sentence);
        QCOMPARE(board::invitesSentence(sent, missing), sentence);
    }

    void agendaItems_data()
    {
        QTest::addColumn<QString>("agenda");
        QTest::addColumn<QStringList>("items");
        // Both a dot and a closing bracket end a number, the space after it is optional as
        // "3.Reports" shows, leading spaces are dropped, and the blank line gives no item.
        QTest::newRow("numbered") << "1. Welcome\n\n2) Minutes of the last meeting\n  3.Reports"
                                  << QStringList{"Welcome", "Minutes of the last meeting", "Reports"};
        // Digits with no dot or bracket after them belong to the item, so the year must not be
        // taken for numbering.
        QTest::newRow("a year stays") << "2026 budget" << QStringList{"2026 budget"};
        // The first line is empty once its number is removed and the second holds just a tab, so
        // neither becomes an item. The trailing tab after AOB is trimmed.
        QTest::newRow("only a number") << "4.\n\t\nAOB\t" << QStringList{"AOB"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void agendaItems()
    {
        QFETCH(QString, agenda);
        QFETCH(QStringList, items);
        QCOMPARE(board::agendaItems(agenda), items);
    }

    void plannedMeetingsNewestFirstWithoutWritten()
    {
        // The dates are given out of order, and the written entry has the latest one, so it would
        // come first if it were merely sorted and not left out.
        const QList<PelmarMeeting> planned = board::plannedMeetings(
            {formMeeting("m-1", "board", "2026-03-01"), formMeeting("w-1", "written", "2026-12-01"),
             formMeeting("m-2", "agm", "2026-11-20"), formMeeting("m-3", "egm", "2025-01-05")});
        QStringList ids;
        QStringList labels;
        for (const PelmarMeeting& meeting : planned) {
            ids.append(meeting.id);
            labels.append(board::meetingLabel(meeting));
        }
        QCOMPARE(ids, QStringList({"m-2", "m-1", "m-3"}));
        // The kind is spelled out in words, and the day has no leading zero: 2026-03-01 becomes 1
        // Mar 2026.
        QCOMPARE(labels, QStringList({"Annual General Meeting \u2014 20 Nov 2026", "Board Meeting \u2014 1 Mar 2026",
                                      "Extraordinary General Meeting \u2014 5 Jan 2025"}));
    }

    // The meeting's day and time in the clock's zone, sent as the same instant in UTC; the device stays at UTC.
    void meetingDateTimeInUtc_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("hasTime");
        QTest::addColumn<QString>("sent");
        const QByteArray london("Europe/London");
        // A meeting without a time is taken to start at 10:00 local time. London is one hour ahead
        // of UTC in July, which gives 09:00.
        QTest::newRow("summer, no time: 10:00") << london << "2026-07-01"
                                                << "" << false << "2026-07-01T09:00:00Z";
        // The same zone has no offset in January, so 18:30 stays 18:30. With the summer rows this
        // shows that the offset is looked up for the meeting's own date.
        QTest::newRow("winter") << london << "2026-01-15"
                                << "18:30" << true << "2026-01-15T18:30:00Z";
        // Just the day is taken from the date field. Its midnight is ignored in favour of the
        // separate time, and 08:05 in summer becomes 07:05.
        QTest::newRow("date with a time part") << london << "2026-07-01T00:00:00"
                                               << "08:05" << true << "2026-07-01T07:05:00Z";
        QTest::newRow("Lagos") << QByteArray("Africa/Lagos") << "2026-03-10"
                               << "09:00" << true << "2026-03-10T08:00:00Z";
        // 09:00 less 13 hours is 20:00 on the previous day, so the date has to move along with the
        // time.
        QTest::newRow("UTC+13, the day before in UTC") << QByteArray("Pacific/Tongatapu") << "2026-03-10"
                                                       << "09:00" << true << "2026-03-09T20:00:00Z";
        // A time that is present but empty does not fall back to 10:00 as a missing one does. It
        // gives no instant, shown here as an empty string.
        QTest::newRow("empty time gives none") << london << "2026-07-01"
                                               << "" << true << "";
        QTest::newRow("unreadable date") << london << "soon"
                                         << "10:00" << true << "";
    }
    void meetingDateTimeInUtc()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(bool, hasTime);
        QFETCH(QString, sent);
        // A string column cannot tell a missing time from an empty one, so hasTime decides which
        // of the two the meeting gets.
        const PelmarMeeting meeting =
            formMeeting("m", "board", date, hasTime ? std::optional<QString>(time) : std::nullopt);
        const std::optional<QDateTime> when = board::meetingDateTime(meeting, QTimeZone(zone));
        // No result is compared as a null QString, which Qt holds equal to the empty string in the
        // table.
        QCOMPARE(when ? board::utcStamp(*when) : QString(), sent);
    }

    // What the chat receives: letters, marks and digits of any script as they are, everything else percent-encoded,
    // so that the invitation arrives whole.
    void whatsAppText_data()
    {
        QTest::addColumn<QString>("invite");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain words") << "Hello Ada" << "Hello%20Ada";
        // Left as they are, these would change how the address is read: the ampersand starts
        // another parameter, the hash starts the fragment, and a plus can be read as a space.
        QTest::newRow("query delimiters") << "a&b=c?d#e+f" << "a%26b%3Dc%3Fd%23e%2Bf";
        // The percent sign has to be encoded as well, or it would look like the start of an
        // escape.
        QTest::newRow("line break and percent") << "100%\nok" << "100%25%0Aok";
        QTest::newRow("other scripts and digits") << QString::fromUtf8("Ẹ́kú ١٢ 日本") << QString::fromUtf8("Ẹ́kú%20١٢%20日本");
        // Encoding works on UTF-8 bytes, so the dash and the naira sign become three escapes each
        // and the emoji four, while the digit 5 stays.
        QTest::newRow("dash, naira and emoji") << QString::fromUtf8("— ₦5 🙂")
                                               << "%E2%80%94%20%E2%82%A65%20%F0%9F%99%82";
        QTest::newRow("empty") << "" << "";
    }
    void whatsAppText()
    {
        QFETCH(QString, invite);
        QFETCH(QString, encoded);
        QCOMPARE(board::whatsAppText(invite), encoded);
        // The address carries it to no number, and reads back as the invitation.
        const QUrl address = board::whatsAppAddress(invite);
        QVERIFY(address.isValid());
        QCOMPARE(address.scheme(), QStringLiteral("https"));
        QCOMPARE(address.path(), QStringLiteral("/"));
        // Full decoding must give back the invitation itself. Text encoded twice would come back
        // as "Hello%20Ada", and text cut at an ampersand would come back short.
        QCOMPARE(QUrlQuery(address).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), invite);
    }

    void memberInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "Ada Obi" << "AO";
        // The first two words count and later ones are ignored, so the surname Eze adds nothing
        // here.
        QTest::newRow("three words") << "Ngozi Ada Eze" << "NA";
        QTest::newRow("one word") << "Tunde" << "T";
        QTest::newRow("case as typed") << "ada obi" << "ao";
        // Runs of spaces make no empty words, so the initials are the same as without them.
        QTest::newRow("extra spaces") << "  Ada   Obi " << "AO";
        QTest::newRow("empty") << "" << "";
        // The first letter is a surrogate pair and must be taken whole. Taking one QChar would
        // leave half a character.
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("𝐀da Obi") << QString::fromUtf8("𝐀O");
        // The accent is a separate code point after the e and has to stay with it, so this initial
        // is two QChars long.
        QTest::newRow("combining mark kept") << "e\u0301mile Obi" << "e\u0301O";
    }
    void memberInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(board::memberInitials(name), initials);
    }
};

BOARDLYN_TEST(BoardFormsTest)
#include "BoardFormsTest.moc"

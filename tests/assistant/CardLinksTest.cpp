/*
 * Checks where a link on an answer's card may lead. A link is sorted into one of four kinds: none,
 * a meeting inside the app, an address for the browser, or refused. Relative links are completed
 * with the web app's address, and a web address on another host is marked for confirmation first.
 * The table gives the expected result for a link, and the one test reads the parts that matter for
 * its kind.
 */
#include "TestRegistry.h"

#include "assistant/CardLinks.h"

#include <QTest>

// Lets the kind be stored in a column of the data table, which keeps its cells as QVariant.
Q_DECLARE_METATYPE(CardLink::Kind)

class CardLinksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksLeadWhereTheyMay_data()
    {
        QTest::addColumn<QString>("href"); // "<none>": absent
        QTest::addColumn<CardLink::Kind>("kind");
        QTest::addColumn<QString>("target"); // meeting id, or the address opened
        QTest::addColumn<QString>("tab");    // "<none>": absent
        QTest::addColumn<bool>("confirm");
        using K = CardLink::Kind;
        QTest::newRow("absent") << "<none>" << K::None << "" << "<none>" << false;
        QTest::newRow("transcript with tab") << "/transcript?id=abc&tab=minutes" << K::Meeting << "abc" << "minutes"
                                             << false;
        // The order of the parameters does not matter, "a%20b" is decoded to "a b", and the second
        // id is ignored.
        QTest::newRow("first id wins") << "/transcript?tab=actions&id=a%20b&id=c" << K::Meeting << "a b" << "actions"
                                       << false;
        // The tab's name is passed on without a check, so whoever opens the meeting has to cope
        // with a name it does not know.
        QTest::newRow("unknown tab kept as text") << "/transcript?id=abc&tab=bogus" << K::Meeting << "abc" << "bogus"
                                                  << false;
        // With no id there is no meeting to open, so the link goes to the web app's own page with
        // its query intact.
        QTest::newRow("transcript without id") << "/transcript?tab=minutes" << K::Browser
                                               << "https://app.boardlyn.test/transcript?tab=minutes" << "<none>"
                                               << false;
        // An id with no value is treated like a missing one.
        QTest::newRow("id without value") << "/transcript?id&tab=x" << K::Browser
                                          << "https://app.boardlyn.test/transcript?id&tab=x" << "<none>" << false;
        QTest::newRow("relative") << "/companies/42" << K::Browser << "https://app.boardlyn.test/companies/42"
                                  << "<none>" << false;
        QTest::newRow("web app absolute") << "https://app.boardlyn.test/x" << K::Browser
                                          << "https://app.boardlyn.test/x" << "<none>" << false;
        QTest::newRow("other host asks first") << "https://elsewhere.test/p?q=1" << K::Browser
                                               << "https://elsewhere.test/p?q=1" << "<none>" << true;
        // The link takes its scheme from the web app's address but names its own host, so it must
        // not pass for a relative link and skip the question.
        QTest::newRow("scheme-relative host asks") << "//elsewhere.test/p" << K::Browser << "https://elsewhere.test/p"
                                                   << "<none>" << true;
        QTest::newRow("file refused") << "file:///etc/passwd" << K::Refused << "" << "<none>" << false;
        QTest::newRow("javascript refused") << "javascript:alert(1)" << K::Refused << "" << "<none>" << false;
        QTest::newRow("custom scheme refused") << "ms-settings:display" << K::Refused << "" << "<none>" << false;
        QTest::newRow("desktop file refused") << "file:///usr/share/applications/x.desktop" << K::Refused << ""
                                              << "<none>" << false;
    }
    void linksLeadWhereTheyMay()
    {
        QFETCH(QString, href);
        QFETCH(QString, tab);
        QFETCH(QString, target);
        // A text column cannot hold an absent value, so the marker is turned into one here; an
        // empty link would be a different case.
        const std::optional<QString> given = href == QLatin1String("<none>") ? std::nullopt : std::optional(href);
        const CardLink link = cardLink(given, QUrl(QStringLiteral("https://app.boardlyn.test")));
        QTEST(link.kind, "kind");
        QTEST(link.confirm, "confirm");
        // The target and tab columns are read for these two kinds; for the others the kind and the
        // confirm flag say everything.
        if (link.kind == CardLink::Kind::Meeting) {
            QCOMPARE(link.meetingId, target);
            QCOMPARE(link.tab, tab == QLatin1String("<none>") ? std::nullopt : std::optional(tab));
        } else if (link.kind == CardLink::Kind::Browser) {
            // Compared in encoded form, so that decoding for display cannot hide a difference in
            // the address.
            QCOMPARE(link.url.toString(QUrl::FullyEncoded), target);
        }
    }
};

BOARDLYN_TEST(CardLinksTest)
#include "CardLinksTest.moc"

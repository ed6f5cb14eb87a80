/*
 * Checks how OpenBook keeps one shared-book record as JSON under a single preference key, reads it
 * back and announces changes through AppEvents. Some tests put raw bytes into the preferences to
 * see which forms read; others call save and then look at the stored bytes, the posted events and
 * the read-only flag. The preferences and events are declared before the book that is given them,
 * so they outlive it.
 */
#include "MemoryPreferences.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "book/OpenBook.h"
#include "platform/AppEvents.h"
#include "platform/Preferences.h"

#include <QSignalSpy>

class OpenBookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedForms_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("hasFirm");
        QTest::newRow("plain keys") << QByteArray(R"({"ownerId":"o1","ownerName":"Ann","role":"editor"})") << true << false;
        // A null firm counts as no firm, and unknown members are ignored.
        QTest::newRow("firm null, extra member")
            << QByteArray(R"({"ownerId":"o1","ownerName":"Ann","firmName":null,"role":"viewer","x":1})") << true << false;
        QTest::newRow("firm") << QByteArray(R"({"ownerId":"o1","ownerName":"Ann","firmName":"F","role":"r"})") << true << true;
        // The stored form uses camelCase keys only; snake_case names do not read back.
        QTest::newRow("service keys") << QByteArray(R"({"owner_id":"o1","owner_name":"Ann","role":"r"})") << false << false;
        // A wrong type in the optional firm makes the whole entry unreadable, not just the firm.
        QTest::newRow("firm a number") << QByteArray(R"({"ownerId":"o1","ownerName":"Ann","firmName":3,"role":"r"})") << false << false;
        QTest::newRow("not json") << QByteArray("owner") << false << false;
        QTest::newRow("null") << QByteArray("null") << false << false;
    }
    void storedForms()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, readable);
        QFETCH(bool, hasFirm);
        MemoryPreferences prefs;
        AppEvents events;
        OpenBook book(prefs, events);
        // Written after the book was constructed, so current() has to look at the preferences when
        // called and not at a copy taken earlier.
        prefs.setValue(OpenBook::preferenceKey, stored);
        const auto current = book.current();
        QCOMPARE(current.has_value(), readable);
        QCOMPARE(book.ownerId().has_value(), readable);
        if (current)
            QCOMPARE(current->firmName.has_value(), hasFirm);
        QVERIFY(prefs.contains(OpenBook::preferenceKey)); // an unreadable entry is left in place
    }

    void saveStoresPlainKeysAndAlwaysAnnounces()
    {
        MemoryPreferences prefs;
        AppEvents events;
        OpenBook book(prefs, events);
        QStringList posted;
        std::optional<QString> seenOwner;
        QObject::connect(&events, &AppEvents::posted, [&](const QString& name, const QVariantMap& info) {
            posted << name;
            QVERIFY(info.isEmpty());
            seenOwner = book.ownerId(); // observers already read the new value
        });
        book.save(std::nullopt); // nothing stored yet: still announced
        const PelmarOpenBook shared{QStringLiteral("o9"), QStringLiteral("Bea"), std::nullopt, QStringLiteral("viewer")};
        book.save(shared);
        // Saving an equal value is announced too: the empty save and these two make the three
        // names expected below.
        book.save(shared);
        QCOMPARE(posted, QStringList(3, QStringLiteral("pelmarChanged")));
        QCOMPARE(*seenOwner, QStringLiteral("o9"));
        // Compares exact bytes, so key order matters and an absent firm must be left out, not
        // written as null.
        QCOMPARE(prefs.value(OpenBook::preferenceKey).toByteArray(),
                 QByteArray(R"({"ownerId":"o9","ownerName":"Bea","role":"viewer"})"));
        QCOMPARE(*book.current(), shared);
        QVERIFY(book.isReadOnly());
        // Saving nothing removes the key, and without a book the read-only flag is false.
        book.save(std::nullopt);
        QVERIFY(!prefs.contains(OpenBook::preferenceKey));
        QVERIFY(!book.isReadOnly());
    }

    void onlyViewerIsReadOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("viewer") << "viewer" << true;
        // The role is matched exactly, case included, so only the literal viewer locks the book.
        QTest::newRow("Viewer") << "Viewer" << false;
        QTest::newRow("view") << "view" << false;
        QTest::newRow("editor") << "editor" << false;
    }
    void onlyViewerIsReadOnly()
    {
        QFETCH(QString, role);
        QFETCH(bool, readOnly);
        MemoryPreferences prefs;
        AppEvents events;
        OpenBook book(prefs, events);
        book.save(PelmarOpenBook{"o", "n", std::nullopt, role});
        QCOMPARE(book.isReadOnly(), readOnly);
    }
};
BOARDLYN_TEST(OpenBookTest)
#include "OpenBookTest.moc"

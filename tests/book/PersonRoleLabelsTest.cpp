/*
 * Pins the fixed table that turns role keys into display labels: an exact match is replaced by its
 * label, and other text comes back unchanged.
 */
#include "TestRegistry.h"
#include "book/PersonRoleLabels.h"

#include <QTest>

class PersonRoleLabelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("director") << "director" << "Director";
        QTest::newRow("secretary") << "secretary" << "Secretary";
        QTest::newRow("member is a shareholder") << "member" << "Shareholder";
        QTest::newRow("psc") << "psc" << "Person with significant control";
        QTest::newRow("debenture") << "debenture" << "Debenture holder";
        // Unlisted keys are not reworded: the underscore stays and no capitals are added.
        QTest::newRow("unknown key unchanged") << "nominee_director" << "nominee_director";
        QTest::newRow("case counts") << "Member" << "Member";
        QTest::newRow("upper case stays") << "MEMBER" << "MEMBER";
        // The key is not trimmed before the lookup, so surrounding spaces prevent a match.
        QTest::newRow("spaces count") << " psc " << " psc ";
        QTest::newRow("empty") << "" << "";
    }
    void labels()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(personRoleLabel(role), label);
    }

    void tableHoldsTheFiveInOrder()
    {
        QStringList keys;
        for (const auto& entry : personRoleLabels())
            keys << entry.first;
        // Compares whole lists, so a moved, added or dropped entry fails here even if the labels
        // are right.
        QCOMPARE(keys, (QStringList{"director", "secretary", "member", "psc", "debenture"}));
    }
};

BOARDLYN_TEST(PersonRoleLabelsTest)
#include "PersonRoleLabelsTest.moc"

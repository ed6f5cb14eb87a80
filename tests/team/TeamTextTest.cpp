#include "TestRegistry.h"

#include "team/TeamText.h"

#include <QTest>

class TeamTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only cuts") << " @ . " << "";
        QTest::newRow("three words") << "ada byron lovelace" << "AB";
        QTest::newRow("one word") << "ada" << "A";
        QTest::newRow("dotted address") << "grace.mensah@boardlyn.test" << "GM";
        QTest::newRow("tab and newline") << "\tzo\u00EB\nobi" << "ZO";
        QTest::newRow("combining accent kept") << "e\u0301mile zola" << "E\u0301Z";
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(team::initials(text), expected);
    }

    void splitWordsKeepsCase()
    {
        QCOMPARE(team::splitWords(QStringLiteral("  Ada.Obi@Firm  x ")),
                 QStringList({QStringLiteral("Ada"), QStringLiteral("Obi"), QStringLiteral("Firm"), QStringLiteral("x")}));
    }

    void monogram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << "Demo Secretarial Ltd" << "DS";
        QTest::newRow("ampersand is no word") << "Bello & Co" << "BC";
        QTest::newRow("ampersand joined") << "Bello&Co" << "BC";
        QTest::newRow("one word") << "acacia" << "AC";
        QTest::newRow("one letter") << "x" << "X";
        QTest::newRow("punctuation words skipped") << "(The) Board 7" << "B7";
        QTest::newRow("only punctuation") << "--*" << "--";
        QTest::newRow("sharp s grows") << "\u00DF" << "SS";
        QTest::newRow("number first") << "3rd Street Partners" << "3S";
        QTest::newRow("empty") << "" << "";
    }
    void monogram()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(team::monogram(name), expected);
    }
};
BOARDLYN_TEST(TeamTextTest)
#include "TeamTextTest.moc"

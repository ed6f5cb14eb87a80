/*
 * Checks the text rules of the sign-in forms, which are plain functions that need no service or
 * server. Each slot feeds the rows of its _data partner to one FormChecks function and compares
 * the result. The rows sit mostly at the edges of a rule: one character too few, one kind of
 * character missing, or Unicode text that a check for ASCII alone would judge differently.
 */
#include "TestRegistry.h"
#include "auth/FormChecks.h"

#include <QTest>

class FormChecksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t a b \t ") << QStringLiteral("a b");
        // Space characters beyond ASCII are removed at both ends: a no-break space and an
        // ideographic space before the x, and an em space after it.
        QTest::newRow("no-break and ideographic spaces") << QStringLiteral("\u00A0\u3000x\u2003") << QStringLiteral("x");
        // QString::trimmed() would strip these line breaks too, so it cannot stand in for this
        // function.
        QTest::newRow("line breaks stay") << QStringLiteral("\nx\n") << QStringLiteral("\nx\n");
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
    }
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(FormChecks::trimmed(text), trimmed);
    }

    void emails_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ann.lee+board@boardlyn.co.za" << true;
        QTest::newRow("space inside") << "ann lee@boardlyn.com" << false;
        // The bare check refuses surrounding spaces. emailFieldError trims first, which is why its
        // last row accepts a padded address.
        QTest::newRow("space around (not trimmed here)") << " ann@boardlyn.com" << false;
        QTest::newRow("no dot in domain") << "ann@boardlyn" << false;
        QTest::newRow("one letter after the dot") << "ann@boardlyn.c" << false;
        QTest::newRow("digit after the dot") << "ann@boardlyn.c0" << false;
        QTest::newRow("two at signs") << "ann@x@boardlyn.com" << false;
        QTest::newRow("non-ascii letter") << "anné@boardlyn.com" << false;
        QTest::newRow("upper case") << "ANN@BOARDLYN.COM" << true;
        // In a regular expression a plain $ also matches just before a final newline, so a pattern
        // ending in it would wrongly accept this row.
        QTest::newRow("trailing newline") << "ann@boardlyn.com\n" << false;
    }
    void emails()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(FormChecks::isValidEmail(email), valid);
    }

    void emailField_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Enter your email address";
        QTest::newRow("only spaces") << "  \t " << "Enter your email address";
        QTest::newRow("invalid") << "ann@boardlyn" << "Enter a valid email address";
        QTest::newRow("valid once trimmed") << "  ann@boardlyn.com\t" << "";
    }
    void emailField()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        // A missing error is turned into an empty text here, so the empty message in the last row
        // stands for a valid field.
        QCOMPARE(FormChecks::emailFieldError(email).value_or(QString()), message);
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("strong");
        // Has a capital, small letters and a digit but only seven characters, one short of the
        // eight that the next valid row reaches.
        QTest::newRow("seven with all kinds") << "Abcde1x" << false;
        QTest::newRow("eight small and digits") << "abcdefg1" << false;
        QTest::newRow("eight with all kinds") << "Abcdefg1" << true;
        QTest::newRow("no digit") << "Abcdefgh" << false;
        QTest::newRow("no capital") << "abcdefg1" << false;
        QTest::newRow("no small letter") << "ABCDEFG1" << false;
        // The number need not be a decimal digit. This row has a fraction, the next a Roman
        // numeral sign, and the one after that a digit of another script.
        QTest::newRow("fraction as the number") << QStringLiteral("Abcdefg\u00BD") << true;
        QTest::newRow("roman numeral letter as the number") << QStringLiteral("Abcdefg\u2163") << true;
        QTest::newRow("arabic-indic digit") << QStringLiteral("Abcdefg\u0663") << true;
        QTest::newRow("greek letters") << QStringLiteral("Ωmega\u03B1\u03B2 1") << true;
        // e + combining acute counts once: seven user-perceived characters.
        QTest::newRow("combining marks count once") << QStringLiteral("Ae\u0301e\u0301e\u03011x") << false;
        // Three spaces and five other characters make exactly eight, so the password would be too
        // short if spaces were left out.
        QTest::newRow("spaces count") << "A b c 1d" << true;
        // Long enough at eight characters, with a capital and a digit, but the symbols do not make
        // up for the missing small letter.
        QTest::newRow("symbols only besides") << "A!!!!!!1" << false;
    }
    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(bool, strong);
        QCOMPARE(FormChecks::isStrongPassword(password), strong);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("digits") << "123456" << "123456";
        // Non-digits are dropped and the rest is cut after six digits, so a separator uses up none
        // of the six: 123 456 still gives the full code.
        QTest::newRow("seventh digit dropped") << "1234567" << "123456";
        QTest::newRow("groups split by a space") << "123 456" << "123456";
        QTest::newRow("pairs with hyphens") << "12-34-56" << "123456";
        QTest::newRow("ten digits") << "1234567890" << "123456";
        QTest::newRow("letters") << "abc" << "";
        // Digits of other scripts are kept as typed and not changed to ASCII. Only the x goes,
        // which leaves three characters.
        QTest::newRow("other scripts' digits") << QStringLiteral("\u0661\u0662x3") << QStringLiteral("\u0661\u06623");
    }
    void codes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QCOMPARE(FormChecks::filterCode(typed), code);
    }
};

BOARDLYN_TEST(FormChecksTest)
#include "FormChecksTest.moc"

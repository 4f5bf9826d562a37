/*
 * Checks Decimal parsing, rounding and exact summing, and the stored form of password hashes.
 * Where a test has a slot of the same name ending in _data, Qt Test runs that slot first and then
 * the test once for each of its rows. Nothing here opens a window, so the program runs without a
 * GUI application.
 */
#include "platform/passwordhash.h"
#include "platform/value.h"

#include <QTest>

using rt::Decimal;

class TestValue : public QObject
{
    Q_OBJECT

private slots:
    void decimalParseAndFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("twoPlaces");
        QTest::addColumn<QString>("general");
        QTest::newRow("whole") << "15" << true << "15.00" << "15";
        QTest::newRow("cents") << "1234.5" << true << "1234.50" << "1234.5";
        // Half a cent rounds away from zero, also below zero: -0.005 gives -0.01.
        QTest::newRow("negative") << "-0.005" << true << "-0.01" << "-0.005";
        // Rounding happens twice: parsing keeps four places, so 0.00005 becomes 0.0001, and two
        // places of that give 0.00.
        QTest::newRow("rounding past four places") << "0.00005" << true << "0.00" << "0.0001";
        QTest::newRow("leading point") << ".25" << true << "0.25" << "0.25";
        QTest::newRow("empty") << "" << false << "" << "";
        QTest::newRow("letters") << "12a" << false << "" << "";
        QTest::newRow("two points") << "1.2.3" << false << "" << "";
        QTest::newRow("sign only") << "-" << false << "" << "";
    }
    void decimalParseAndFormat()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const auto d = Decimal::parse(text);
        QCOMPARE(d.has_value(), ok);
        if (!ok)
            return;
        QFETCH(QString, twoPlaces);
        QFETCH(QString, general);
        QCOMPARE(d->toString(2), twoPlaces);
        QCOMPARE(d->toGeneralString(), general);
    }

    void decimalSumIsExact()
    {
        Decimal sum;
        for (int i = 0; i < 1000; ++i)
            sum += *Decimal::parse(u"0.10");
        // Binary floating point would drift over a thousand additions of 0.10; this compares for
        // equality without a tolerance.
        QCOMPARE(sum, Decimal::fromInt(100));
    }

    void passwordHashRoundTrip()
    {
        const QString stored = rt::PasswordHash::make(QStringLiteral("秘密 pass"));
        QCOMPARE(stored.size(), 49);
        QVERIFY(stored.startsWith(QLatin1String("$a2$")));
        QVERIFY(rt::PasswordHash::isHashed(stored));
        QVERIFY(rt::PasswordHash::verify(stored, QStringLiteral("秘密 pass")));
        QVERIFY(!rt::PasswordHash::verify(stored, QStringLiteral("秘密 Pass")));
        // The same text hashes differently each time, so a password is checked through verify and
        // not by comparing two hashes.
        QVERIFY(rt::PasswordHash::make(QStringLiteral("x")) != rt::PasswordHash::make(QStringLiteral("x")));
    }

    void plainValuesAreNotHashes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "123456";
        QTest::newRow("marker only") << "$a2$";
        // The marker and the separator are there, but '!' is outside the base64 alphabet.
        QTest::newRow("bad base64") << "$a2$!!!!!!!!!!!!!!!!!!!!!!$!!!!!!!!!!!!!!!!!!!!!!";
    }
    void plainValuesAreNotHashes()
    {
        QFETCH(QString, stored);
        QVERIFY(!rt::PasswordHash::isHashed(stored));
        // The stored text is offered as its own password: a plain value must not match even
        // itself.
        QVERIFY(!rt::PasswordHash::verify(stored, stored));
    }
};

QTEST_GUILESS_MAIN(TestValue)
#include "tst_value.moc"

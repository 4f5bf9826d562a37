#include "platform/utf8.h"

#include <QTest>

#include <string>

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    // Each flaw is also tried behind runs of ASCII of every length up to 17, so that it falls at every
    // place of the eight-byte steps and in the byte-wise tail.
    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("GG20260001") << true;
        QTest::newRow("chinese") << QByteArray("广告消耗") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("highest") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("overlong two") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("overlong four") << QByteArray("\xf0\x80\x80\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xe5\xb9") << false;
        QTest::newRow("bad continuation") << QByteArray("\xe5\x41\x41") << false;
        QTest::newRow("invalid lead") << QByteArray("\xff") << false;
    }
    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        for (int run = 0; run <= 17; ++run) {
            const std::string before(std::size_t(run), 'a');
            for (const std::string &text : {before + bytes.toStdString(), before + bytes.toStdString() + "tail-of-ascii"}) {
                QVERIFY2(rt::isValidUtf8(text) == valid, qPrintable(QStringLiteral("after %1 ASCII bytes").arg(run)));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"

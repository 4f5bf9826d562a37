#include "platform/utf8.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

// Both checks on a copy of exactly the text's bytes, so that the sanitizers catch a read beyond them.
struct Verdicts
{
    bool fast, bytewise;
};

Verdicts judge(const std::string &text)
{
    const std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view view(exact.get(), text.size());
    return {rt::isValidUtf8(view), rt::isValidUtf8Bytewise(view)};
}

QByteArray hex(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size())).toHex(' ');
}

} // namespace

class TestUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInfo("vectorised check: %s", rt::isValidUtf8Vectorised() ? "yes" : "no");
    }

    // Each flaw is tried behind every number of bytes up to 100, ASCII alone or after a Chinese
    // character, so that it falls at every place of the 16- and 32-byte blocks of short and long texts
    // and of their last, partial block, and is followed by nothing, by ASCII or by Chinese.
    void strictUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("GG20260001") << true;
        QTest::newRow("chinese") << QByteArray("广告消耗") << true;
        QTest::newRow("lowest two") << QByteArray("\xc2\x80") << true;
        QTest::newRow("highest two") << QByteArray("\xdf\xbf") << true;
        QTest::newRow("lowest three") << QByteArray("\xe0\xa0\x80") << true;
        QTest::newRow("below surrogates") << QByteArray("\xed\x9f\xbf") << true;
        QTest::newRow("above surrogates") << QByteArray("\xee\x80\x80") << true;
        QTest::newRow("lowest four") << QByteArray("\xf0\x90\x80\x80") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("highest") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("nul") << QByteArray("a\0b", 3) << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("continuation too many") << QByteArray("\xe5\xb9\xbf\x80") << false;
        QTest::newRow("two then continuation") << QByteArray("\xc3\xa9\xbf") << false;
        QTest::newRow("four then continuation") << QByteArray("\xf0\x9f\x98\x80\x80") << false;
        QTest::newRow("overlong two") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong two c1") << QByteArray("\xc1\xbf") << false;
        QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("overlong three highest") << QByteArray("\xe0\x9f\xbf") << false;
        QTest::newRow("overlong four") << QByteArray("\xf0\x80\x80\xaf") << false;
        QTest::newRow("overlong four highest") << QByteArray("\xf0\x8f\xbf\xbf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("last surrogate") << QByteArray("\xed\xbf\xbf") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lead f5") << QByteArray("\xf5\x80\x80\x80") << false;
        QTest::newRow("lead f8") << QByteArray("\xf8\x88\x80\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xe5\xb9") << false;
        QTest::newRow("three, lead only") << QByteArray("\xe5") << false;
        QTest::newRow("two, lead only") << QByteArray("\xc3") << false;
        QTest::newRow("four cut after three") << QByteArray("\xf0\x9f\x98") << false;
        QTest::newRow("four cut after two") << QByteArray("\xf0\x9f") << false;
        QTest::newRow("four cut after one") << QByteArray("\xf0") << false;
        QTest::newRow("bad continuation") << QByteArray("\xe5\x41\x41") << false;
        QTest::newRow("bad third") << QByteArray("\xe5\xb9\x41") << false;
        QTest::newRow("bad fourth") << QByteArray("\xf0\x9f\x98\x41") << false;
        QTest::newRow("lead after lead") << QByteArray("\xe5\xe5\xb9\xbf") << false;
        QTest::newRow("invalid lead") << QByteArray("\xff") << false;
    }
    void strictUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        const std::string flaw = bytes.toStdString();
        for (const std::string lead : {"", "广"}) {
            for (std::size_t run = 0; run <= 100; ++run) {
                const std::string before = lead + std::string(run, 'a');
                for (const std::string after : {"", "tail-of-ascii", "广告消耗费用合计"}) {
                    const std::string text = before + flaw + after;
                    const Verdicts v = judge(text);
                    QVERIFY2(v.fast == valid && v.bytewise == valid, hex(text).constData());
                }
            }
        }
    }

    // Four bytes of every kind that matters (each end of each range a lead or a second byte may take,
    // and the bytes just outside them) in every order, straddling the ends of the 16- and 32-byte
    // blocks and of the first 64 bytes, ending the text or not.
    void everyShortSequenceAtBlockEnds()
    {
        const unsigned char kinds[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2,
                                       0xdf, 0xe0, 0xe1, 0xed, 0xee, 0xef, 0xf0, 0xf3, 0xf4, 0xf5, 0xff};
        std::string text;
        for (const std::size_t at : {0, 14, 15, 29, 30, 31, 47, 62, 63, 64}) {
            for (const bool chineseFirst : {false, true}) {
                const std::string before = chineseFirst && at >= 3 ? "广" + std::string(at - 3, 'a') : std::string(at, 'a');
                for (const unsigned char a : kinds)
                    for (const unsigned char b : kinds)
                        for (const unsigned char c : kinds)
                            for (const unsigned char d : kinds)
                                for (const char *after : {"", "z"}) {
                                    text = before;
                                    text += char(a);
                                    text += char(b);
                                    text += char(c);
                                    text += char(d);
                                    text += after;
                                    const Verdicts v = judge(text);
                                    if (v.fast != v.bytewise)
                                        QFAIL(hex(text).constData());
                                }
            }
        }
    }

    // Texts like the program's (codes, Chinese names and remarks, now and then a character of four
    // bytes), of up to 140 bytes, with up to three bytes changed, dropped, added or cut off.
    void agreesOnMutatedTexts()
    {
        std::mt19937 random(20261231);
        const auto below = [&](unsigned n) { return unsigned(random() % n); };
        const auto continuation = [&] { return char(0x80 + below(64)); };
        for (int round = 0; round < 200000; ++round) {
            std::string text;
            const std::size_t length = below(141);
            while (text.size() < length) {
                const unsigned kind = below(100);
                if (kind < 40) {
                    text += char(0x20 + below(95));
                } else if (kind < 50) {
                    text += char(0xc2 + below(30));
                    text += continuation();
                } else if (kind < 95) {
                    const unsigned code = 0x4e00 + below(0x5200); // the common Chinese characters
                    text += char(0xe0 | code >> 12);
                    text += char(0x80 | (code >> 6 & 0x3f));
                    text += char(0x80 | (code & 0x3f));
                } else {
                    text += char(0xf0 + below(4));
                    text += char(0x90 + below(32));
                    text += continuation();
                    text += continuation();
                }
            }
            for (unsigned change = below(4); change > 0 && !text.empty(); --change) {
                const std::size_t at = below(unsigned(text.size()));
                switch (below(5)) {
                case 0: text[at] = char(below(256)); break;
                case 1: text[at] = char(text[at] ^ (1 << below(8))); break;
                case 2: text.erase(at, 1); break;
                case 3: text.insert(at, 1, char(0x80 + below(128))); break;
                default: text.resize(at); break;
                }
            }
            const Verdicts v = judge(text);
            if (v.fast != v.bytewise)
                QFAIL(hex(text).constData());
        }
    }
};

QTEST_APPLESS_MAIN(TestUtf8)
#include "tst_utf8.moc"

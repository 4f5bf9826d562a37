// Fonts are asked for by the face a window names; where that face is missing, one of the same kind that
// has the Chinese characters stands in.

#include "platform/controls.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool hasChinese(const QString &family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese);
}

// Judges by name alone: a family counts as serif when its name contains one of the marks, in upper
// or lower case. The marks go through fromUtf8 because the last one is not ASCII.
bool looksSerif(const QString &family)
{
    for (const char *mark : {"Serif", "Song", "Ming", "SimSun", "宋"})
        if (family.contains(QString::fromUtf8(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void faceOfTheSameKind_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("serif");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("宋体") << u"宋体"_s << true << true;
        QTest::newRow("SimSun") << u"SimSun"_s << true << true;
        QTest::newRow("黑体") << u"黑体"_s << false << true;
        QTest::newRow("Arial") << u"Arial"_s << false << false;
        QTest::newRow("MS Sans Serif") << u"MS Sans Serif"_s << false << false;
        QTest::newRow("a face nobody has") << u"Pennadex Missing Face"_s << false << true;
    }
    void faceOfTheSameKind()
    {
        QFETCH(QString, face);
        QFETCH(bool, serif);
        QFETCH(bool, chinese);
        const QFont f = rt::Font(face, 9, 700);
        // families() holds the request, so the asked face must stay first even where it is not
        // installed. value(0) gives an empty string on an empty list, which fails the comparison
        // without an out-of-range access.
        QCOMPARE(f.families().value(0), face);
        QCOMPARE(f.pointSize(), 9);
        QCOMPARE(f.weight(), QFont::Bold);
        // QFontInfo reports the family the font system picked, which can differ from the one
        // requested in the QFont.
        const QString used = QFontInfo(f).family();
        QVERIFY2(QFontDatabase::families().contains(used), qPrintable(used));
        QVERIFY2(looksSerif(used) == serif, qPrintable(used));
        if (chinese)
            QVERIFY2(hasChinese(used), qPrintable(used));
        // Whatever the face, Chinese text reaches a face that has its characters.
        bool reachesChinese = false;
        // One installed family with Chinese coverage anywhere in the list is enough, so Arial can
        // pass here although its row does not ask for Chinese in the face used.
        for (const QString &family : rt::FontFamilies(face))
            reachesChinese = reachesChinese || (QFontDatabase::families().contains(family) && hasChinese(family));
        QVERIFY(reachesChinese);
    }

    // An installed face is used as named, ahead of any stand-in.
    void installedFaceIsUsed()
    {
        const QStringList installed = QFontDatabase::families();
        // mid clips at the end of the list, so fewer than eight installed families just means
        // fewer rounds.
        for (const QString &face : installed.mid(0, 8)) {
            if (QFontDatabase::isPrivateFamily(face))
                continue;
            QCOMPARE(QFontInfo(rt::Font(face, 10)).family(), face);
        }
    }

    void passwordShowsAsterisks()
    {
        rt::SingleLineEdit edit(nullptr, "sle_2", 0, 0, 400, 80);
        edit.SetPassword(true);
        // Five key presses, the blank included, must show as five asterisks while text() keeps
        // what was typed.
        QTest::keyClicks(&edit, u"pa ss"_s);
        QCOMPARE(edit.text(), u"pa ss"_s);
        QCOMPARE(edit.displayText(), u"*****"_s);
        edit.SetPassword(false);
        QCOMPARE(edit.displayText(), u"pa ss"_s);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"

/*
 * Tests the text file in which rt::RegistrySet and rt::RegistryGet keep their values. Each test
 * builds its own RegistrySandbox, which determines where the store lies, and then works from two
 * sides: through the two calls, and on the file's bytes with writeAll and readAll. Both calls
 * return 1 on success and -1 otherwise. Damaged or oversized stores are planted with writeAll
 * before the first call, while WritesFail makes writing fail for the length of a block, so the
 * state left behind is checked after that block.
 */
#include "platform/registry.h"
#include "support/registrysandbox.h"
#include "support/writesfail.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"hkey_current_user\\software\\odbc\\odbc.ini\\ZQ"_s;
const QString Program = u"hkey_current_user\\software\\pennadex"_s;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives the same empty array as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // The sandbox's store folder may not exist before the first write, and opening a file does not
    // create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void storeLivesInTheConfigFolder()
    {
        testsupport::RegistrySandbox sandbox;
        QCOMPARE(rt::registryStorePath(), sandbox.configFolder() + u"/pennadex/registry.ini"_s);
        QCOMPARE(rt::RegistrySet(Key, u"Uid"_s, rt::RegString, u"dba"_s), 1);
        QVERIFY(QFile::exists(sandbox.storePath()));
    }

    void keysAndNamesIgnoreCase()
    {
        testsupport::RegistrySandbox sandbox;
        rt::RegistrySet(Key, u"DatabaseFile"_s, u"/a/ZQ.db"_s);
        QString v;
        QCOMPARE(rt::RegistryGet(u"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\zq"_s, u"databasefile"_s, v), 1);
        QCOMPARE(v, u"/a/ZQ.db"_s);
        // A write under another spelling replaces the value instead of adding a second one.
        rt::RegistrySet(u"HKEY_CURRENT_USER\\SOFTWARE\\odbc\\odbc.ini\\ZQ"_s, u"DATABASEFILE"_s, u"/b/ZQ.db"_s);
        QCOMPARE(rt::RegistryGet(Key, u"DatabaseFile"_s, v), 1);
        QCOMPARE(v, u"/b/ZQ.db"_s);
        // Counts in the raw file, where the key line ends in "ZQ]" and does not match: a leftover
        // /a/ZQ.db beside /b/ZQ.db would make 2.
        QCOMPARE(readAll(sandbox.storePath()).count("ZQ.db"), 1);
    }

    void valuesKeepTheirText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"  a b  "_s;
        QTest::newRow("backslashes") << u"C:\\work\\ZQ.db"_s;
        QTest::newRow("newline") << u"one\ntwo\r\n"_s;
        QTest::newRow("equals and brackets") << u"a=b [c] ;d"_s;
        QTest::newRow("chinese") << u"数据库"_s;
    }
    void valuesKeepTheirText()
    {
        QFETCH(QString, value);
        testsupport::RegistrySandbox sandbox;
        QCOMPARE(rt::RegistrySet(Key, u"PWD"_s, value), 1);
        // A second write to the same key has to carry PWD along unchanged, whatever characters it
        // holds.
        rt::RegistrySet(Key, u"Debug"_s, u"no"_s);
        // Differs from every row's value, so a read that left its target alone would not pass, not
        // even for the empty value, which must count as found.
        QString read = u"unchanged"_s;
        QCOMPARE(rt::RegistryGet(Key, u"PWD"_s, read), 1);
        QCOMPARE(read, value);
    }

    void missingValueLeavesTarget()
    {
        testsupport::RegistrySandbox sandbox;
        QString v = u"kept"_s;
        // No store exists yet at this point; the second read finds the key but not the name. Both
        // give -1 and leave v alone.
        QCOMPARE(rt::RegistryGet(Key, u"PWD"_s, v), -1);
        rt::RegistrySet(Key, u"Uid"_s, u"dba"_s);
        QCOMPARE(rt::RegistryGet(Key, u"PWD"_s, v), -1);
        QCOMPARE(v, u"kept"_s);
    }

    void storeIsOwnerOnly()
    {
        testsupport::RegistrySandbox sandbox;
        writeAll(sandbox.storePath(), "[k]\nv=1\n");
        // Starts from mode 0644, so the 0600 below must come from the write and not from the
        // file's earlier mode.
        QFile::setPermissions(sandbox.storePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                       | QFile::ReadGroup);
        rt::RegistrySet(Key, u"PWD"_s, u"wmz"_s);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(sandbox.storePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // Nothing of the write is left beside the store.
        QCOMPARE(QDir(QFileInfo(sandbox.storePath()).absolutePath()).entryList(QDir::Files),
                 QStringList{u"registry.ini"_s});
        QString v;
        // The value planted before the write must survive it.
        QCOMPARE(rt::RegistryGet(u"k"_s, u"v"_s, v), 1);
    }

    // A store with lines that do not parse: what parses is read, and the next write keeps a copy of
    // the file as it was, then writes what parsed and the new value.
    void corruptStoreKeepsACopyAndWhatParses_data()
    {
        QTest::addColumn<QByteArray>("bad");
        // Tells whether the bad bytes may also stand in the middle of a key without changing what
        // the good lines after them mean.
        QTest::addColumn<bool>("alsoWithinAKey");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12) << true;
        QTest::newRow("not utf-8") << QByteArray("v=\xc3\x28") << true;
        QTest::newRow("line without value") << QByteArray("just text") << true;
        QTest::newRow("bad escape") << QByteArray("v=a\\q") << true;
        // The length is given because the constructor would otherwise stop at the NUL: v, =, a,
        // NUL and b make 5.
        QTest::newRow("NUL in a value") << QByteArray("v=a\0b", 5) << true;
        // The values under a broken key line belong to no key.
        QTest::newRow("open bracket") << QByteArray("[k\nv=1") << false;
        // Within a key this line would be a valid value, so it is bad only at the top of the file.
        QTest::newRow("value before any key") << QByteArray("PWD=wmz") << false;
    }
    void corruptStoreKeepsACopyAndWhatParses()
    {
        QFETCH(QByteArray, bad);
        QFETCH(bool, alsoWithinAKey);
        testsupport::RegistrySandbox sandbox;
        // The bad bytes come first, before any key, and where allowed again between Uid and Debug.
        // Reading Debug back then shows that a rejected line does not end the key it stands in.
        const QByteArray bytes = bad + "\n[hkey_current_user\\software\\pennadex]\nDataSourcePassword=Sesame\n["
                                 + Key.toUtf8() + "]\nUid=dba\n" + (alsoWithinAKey ? bad + "\n" : QByteArray())
                                 + "Debug=no\n";
        writeAll(sandbox.storePath(), bytes);
        // Reading must already work on the damaged file, before any write has repaired it.
        QCOMPARE(sandbox.value(Program, u"DataSourcePassword"_s), u"Sesame"_s);
        QCOMPARE(sandbox.value(Key, u"Uid"_s), u"dba"_s);

        QCOMPARE(rt::RegistrySet(Key, u"PWD"_s, u"geheim"_s), 1);
        QCOMPARE(readAll(sandbox.storePath() + u".bad"_s), bytes);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(sandbox.storePath() + u".bad"_s).constData(), &st), 0);
        // The copy holds the same passwords as the store, so it needs the same owner-only mode.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(sandbox.value(Program, u"DataSourcePassword"_s), u"Sesame"_s);
        QCOMPARE(sandbox.value(Key, u"Uid"_s), u"dba"_s);
        QCOMPARE(sandbox.value(Key, u"Debug"_s), u"no"_s);
        QCOMPARE(sandbox.value(Key, u"PWD"_s), u"geheim"_s);
        QVERIFY(!readAll(sandbox.storePath()).contains(bad));
        // Written anew, the store is sound: the copy is not made again.
        QFile::remove(sandbox.storePath() + u".bad"_s);
        QCOMPARE(rt::RegistrySet(Key, u"Debug"_s, u"yes"_s), 1);
        QVERIFY(!QFile::exists(sandbox.storePath() + u".bad"_s));
    }

    // More than 1 MiB is not a store the program wrote: it counts as corrupt, and of it the whole lines
    // within the first MiB are kept.
    void oversizedStoreCountsAsCorrupt()
    {
        testsupport::RegistrySandbox sandbox;
        QByteArray bytes = "[hkey_current_user\\software\\pennadex]\nWebAddress=www.example.org\n";
        const QByteArray filler = "; " + QByteArray(97, 'x') + "\n";
        while (bytes.size() <= (1 << 20))
            bytes += filler;
        writeAll(sandbox.storePath(), bytes);
        QCOMPARE(sandbox.value(Program, u"WebAddress"_s), u"www.example.org"_s);
        QCOMPARE(rt::RegistrySet(Key, u"Uid"_s, u"dba"_s), 1);
        QCOMPARE(readAll(sandbox.storePath() + u".bad"_s), bytes);
        // The filler lines are not carried into the rewritten store; only the keys and values are.
        QVERIFY(QFileInfo(sandbox.storePath()).size() < 4096);
        QCOMPARE(sandbox.value(Program, u"WebAddress"_s), u"www.example.org"_s);
        QCOMPARE(sandbox.value(Key, u"Uid"_s), u"dba"_s);

        // Exactly 1 MiB is still a store.
        bytes.truncate(1 << 20);
        // Swapping the last byte for a newline keeps the size at exactly 1 MiB and ends the cut
        // line properly, so size alone is on trial.
        bytes.chop(1);
        bytes += '\n';
        writeAll(sandbox.storePath(), bytes);
        // Removes the copy made by the first half; otherwise the final check would find that one.
        QFile::remove(sandbox.storePath() + u".bad"_s);
        QCOMPARE(rt::RegistrySet(Key, u"Uid"_s, u"sa"_s), 1);
        QVERIFY(!QFile::exists(sandbox.storePath() + u".bad"_s));
    }

    // A corrupt store whose copy cannot be written is left as it is: the write fails.
    void corruptStoreWithoutCopyIsNotWritten()
    {
        testsupport::RegistrySandbox sandbox;
        const QByteArray bytes = "[k]\nv=1\njust text\n";
        writeAll(sandbox.storePath(), bytes);
        {
            // Failing writes stop the copy from being made, and without it RegistrySet must not
            // replace the store, since the line "just text" would be lost.
            testsupport::WritesFail fail;
            QCOMPARE(rt::RegistrySet(Key, u"Uid"_s, u"dba"_s), -1);
        }
        QCOMPARE(readAll(sandbox.storePath()), bytes);
        QCOMPARE(sandbox.value(u"k"_s, u"v"_s), u"1"_s);
    }

    void failedWriteLeavesTheStoreAsItWas()
    {
        testsupport::RegistrySandbox sandbox;
        rt::RegistrySet(Key, u"DatabaseFile"_s, u"/old/ZQ.db"_s);
        const QByteArray before = readAll(sandbox.storePath());
        {
            testsupport::WritesFail fail;
            // The new path is longer than the old one, so a store overwritten in place, even
            // partly, would differ from the bytes taken before.
            QCOMPARE(rt::RegistrySet(Key, u"DatabaseFile"_s, u"/new/folder/with/a/long/name/ZQ.db"_s), -1);
        }
        QCOMPARE(readAll(sandbox.storePath()), before);
        QString v;
        QCOMPARE(rt::RegistryGet(Key, u"DatabaseFile"_s, v), 1);
        QCOMPARE(v, u"/old/ZQ.db"_s);
    }

    void badNamesAreRefused()
    {
        testsupport::RegistrySandbox sandbox;
        // Each of these would break the line format: an empty key, a "]" that closes the key line
        // early, a "=" that splits the name, and a newline that splits the line.
        QCOMPARE(rt::RegistrySet(QString(), u"v"_s, u"1"_s), -1);
        QCOMPARE(rt::RegistrySet(u"a]b"_s, u"v"_s, u"1"_s), -1);
        QCOMPARE(rt::RegistrySet(Key, u"a=b"_s, u"1"_s), -1);
        QCOMPARE(rt::RegistrySet(Key, u"line\nbreak"_s, u"1"_s), -1);
        // Refusal comes before anything is written, so four refused calls leave no store at all.
        QVERIFY(!QFile::exists(sandbox.storePath()));
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"

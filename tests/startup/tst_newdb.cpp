/*
 * Runs the database-making tool as a separate process, hands it a password on standard input and
 * examines what it leaves behind. The tests work in a sandboxed registry and a temporary folder:
 * newdb() runs the tool to its end, then scalar() reads single values through a connection that is
 * closed again before it returns. The typed password is checked against its stored hash, while the
 * data-source password is checked by connecting through the global rt::sqlca, which cleanup()
 * disconnects after each test.
 */
#include "platform/passwordhash.h"
#include "platform/registry.h"
#include "platform/transaction.h"
#include "startup/settings.h"
#include "support/registrysandbox.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The status is -1 when the tool could not be started or did not exit normally, so a comparison
// with 0 fails in both cases.
struct Run
{
    int status = -1;
    QString errors;
};

Run newdb(const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + u"/../tools/newdb/pennadex-newdb"_s, args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    // Ends the tool's standard input once the bytes are written, so that a read finding no line
    // ends instead of waiting. The "no input" row depends on this.
    p.closeWriteChannel();
    // Waits up to one minute. The wait also pushes out the buffered input, as no event loop is
    // running here to do it.
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Reads one value on a connection of its own.
QVariant scalar(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is not made, so looking at a database cannot add a
    // file to the folder.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    rt::Statement stmt(db, sql);
    QVariant result;
    if (stmt.isValid() && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const rt::Value v = stmt.column(0);
        if (v.kind() == rt::Value::Kind::Text)
            result = v.text();
        else if (!v.isNull())
            result = qlonglong(v.toLong());
    }
    // The statement has to go before the connection: sqlite3_close() refuses with SQLITE_BUSY
    // while a prepared statement is still open on it.
    stmt = rt::Statement();
    sqlite3_close(db);
    return result;
}

} // namespace

class TestNewDb : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, also after a failed check, so no
    // connection carries over into the next one.
    void cleanup() { rt::sqlca.Disconnect(); }

    void makesTheBooksWithTheTypedPassword()
    {
        testsupport::RegistrySandbox registry;
        QTemporaryDir dir;
        // The first line alone is the password, with its inner blanks kept. The second line is
        // there to show that it is not taken in.
        const Run run = newdb({dir.path()}, "Mein Pass 9\nignored second line\n");
        QCOMPARE(run.status, 0);
        const QString file = dir.filePath(u"ZQ.db"_s);
        // Only the database is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"ZQ.db"_s});
        for (const QString &table : {u"管理员"_s, u"客户信息"_s, u"消耗"_s, u"广告"_s, u"广告消耗"_s})
            QVERIFY2(scalar(file, u"SELECT count(*) FROM sqlite_master WHERE name = '%1'"_s.arg(table)).toInt() == 1,
                     qPrintable(table));
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 管理员"_s).toInt(), 1);
        const QString stored = scalar(file, u"SELECT 密码 FROM 管理员 WHERE 账号 = 'amdin'"_s).toString();
        // The form of the hash alone does not show what was hashed, so verify() must accept the
        // first line and reject the second.
        QVERIFY(rt::PasswordHash::isHashed(stored));
        QVERIFY(!stored.contains(u"Mein"_s));
        QVERIFY(rt::PasswordHash::verify(stored, u"Mein Pass 9"_s));
        QVERIFY(!rt::PasswordHash::verify(stored, u"ignored second line"_s));
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告"_s).toInt(), 0);
        // The engine's user of the data source, with the default data-source password.
        QCOMPARE(rt::sqlca.ConnectFile(file, u"dba"_s, u"wmz"_s), 0);
    }

    void dataSourcePasswordFromTheSetting()
    {
        testsupport::RegistrySandbox registry;
        // Stored before the tool starts, because the tool gets no argument for this password and
        // has to find it in the registry.
        rt::RegistrySet(startup::ProgramKey, u"DataSourcePassword"_s, u"geheim"_s);
        QTemporaryDir dir;
        QCOMPARE(newdb({dir.path()}, "pw\n").status, 0);
        const QString file = dir.filePath(u"ZQ.db"_s);
        // The default is tried first and must fail with -1, which shows that the setting replaces
        // it.
        QCOMPARE(rt::sqlca.ConnectFile(file, u"dba"_s, u"wmz"_s), -1);
        QCOMPARE(rt::sqlca.ConnectFile(file, u"dba"_s, u"geheim"_s), 0);
    }

    void refusesToOverwrite()
    {
        testsupport::RegistrySandbox registry;
        QTemporaryDir dir;
        const QString file = dir.filePath(u"ZQ.db"_s);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The content is no database, so the refusal has to rest on the file being there and not
        // on what it holds.
        f.write("the books of someone");
        f.close();
        // The option follows the folder here and precedes it in demoYear(), so both orders are
        // exercised.
        const Run run = newdb({dir.path(), u"--demo"_s}, "pw\n");
        QVERIFY(run.status != 0);
        QVERIFY(run.errors.contains(u"exists"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the books of someone"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"ZQ.db"_s});
    }

    void refusedInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("no folder") << QStringList{} << QByteArray("pw\n");
        QTest::newRow("two folders") << QStringList{u"a"_s, u"b"_s} << QByteArray("pw\n");
        QTest::newRow("unknown option") << QStringList{u"--password=x"_s} << QByteArray("pw\n");
        // The "@" stands for the temporary folder, which does not exist yet when the rows are
        // built. refusedInput() puts its path in, so "@/none" becomes a subfolder that is not
        // there.
        QTest::newRow("empty password") << QStringList{u"@"_s} << QByteArray("\n");
        QTest::newRow("no input") << QStringList{u"@"_s} << QByteArray();
        QTest::newRow("blank around password") << QStringList{u"@"_s} << QByteArray(" pw\n");
        QTest::newRow("missing folder") << QStringList{u"@/none"_s} << QByteArray("pw\n");
    }
    void refusedInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        testsupport::RegistrySandbox registry;
        QTemporaryDir dir;
        for (QString &a : args)
            a.replace(u"@"_s, dir.path());
        QVERIFY(newdb(args, input).status != 0);
        // A refusal must leave the folder empty, with no half-made database that would block the
        // next try.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void demoYear()
    {
        testsupport::RegistrySandbox registry;
        QTemporaryDir dir;
        QCOMPARE(newdb({u"--demo"_s, dir.path()}, "pw\n").status, 0);
        const QString file = dir.filePath(u"ZQ.db"_s);
        QVERIFY(scalar(file, u"SELECT count(*) FROM 客户信息"_s).toInt() >= 5);
        QVERIFY(scalar(file, u"SELECT count(*) FROM 消耗"_s).toInt() >= 5);
        QVERIFY(scalar(file, u"SELECT count(*) FROM 广告"_s).toInt() >= 50);
        QVERIFY(scalar(file, u"SELECT count(*) FROM 广告消耗"_s).toInt() >= 50);
        // Every month of 2026 has orders, and nothing lies outside the year.
        QCOMPARE(scalar(file, u"SELECT count(DISTINCT substr(登记时间, 1, 7)) FROM 广告"_s).toInt(), 12);
        // The times are text, and year-first text sorts in order of time. The lower bound without
        // a time sorts before '2026-01-01 00:00:00', so the first midnight counts as inside.
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告 WHERE 登记时间 NOT BETWEEN '2026-01-01' AND '2026-12-31 23:59:59'"_s).toInt(), 0);
        // The ties between the tables hold, and the texts fit their columns.
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告 WHERE 所属客户 NOT IN (SELECT 客户名称 FROM 客户信息)"_s).toInt(), 0);
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告消耗 WHERE 广告编号 NOT IN (SELECT 广告编号 FROM 广告)"_s).toInt(), 0);
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告消耗 WHERE 消耗名称 NOT IN (SELECT 消耗名称 FROM 消耗)"_s).toInt(), 0);
        // The cast to BLOB makes length() count bytes instead of characters. A Chinese character
        // like these takes three bytes in UTF-8, so 75 bytes hold 25 of them and 225 bytes hold
        // 75.
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告 WHERE length(CAST(所属客户 AS BLOB)) > 75 OR length(CAST(广告名称 AS BLOB)) > 225"_s).toInt(), 0);
        // Costs stay below income: every month makes a profit.
        QCOMPARE(scalar(file, uR"(SELECT count(*) FROM (SELECT substr(g.登记时间,1,7) m, sum(g.金额) income,
                 (SELECT sum(x.金额) FROM 广告消耗 x JOIN 广告 h ON h.广告编号 = x.广告编号
                  WHERE substr(h.登记时间,1,7) = substr(g.登记时间,1,7)) cost
                 FROM 广告 g GROUP BY 1) WHERE cost >= income)"_s).toInt(), 0);
        // Amounts are whole cents.
        QCOMPARE(scalar(file, u"SELECT count(*) FROM 广告 WHERE round(金额 * 100) <> 金额 * 100"_s).toInt(), 0);
    }
};

// A QCoreApplication is enough as no window is opened, and newdb() needs it for
// applicationDirPath().
QTEST_GUILESS_MAIN(TestNewDb)
#include "tst_newdb.moc"

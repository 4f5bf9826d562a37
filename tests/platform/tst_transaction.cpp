// The transaction object against a second program on the same file: how a write transaction ends,
// and what the busy wait does.

#include "platform/transaction.h"
#include "support/testdb.h"

#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>

using rt::Value;

namespace {

struct Other
{
    explicit Other(const QString &path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Other() { sqlite3_close_v2(db); }
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3 *db = nullptr;
};

// Records how the transaction it was enlisted in ended.
struct Listener : rt::TransactionParticipant
{
    QList<bool> outcomes;
    void transactionEnded(bool committed) override { outcomes << committed; }
};

struct Fixture
{
    testsupport::TestDb db;
    int savedTimeout = rt::sqlca.BusyTimeout();
    Fixture()
    {
        if (!db.connect())
            qFatal("no database");
    }
    ~Fixture() { rt::sqlca.SetBusyTimeout(savedTimeout); }
    qint64 count() const { return db.scalar(QStringLiteral("SELECT count(*) FROM 消耗")).toLong(); }
};

} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    // Another program reads while the commit needs the file: the commit fails after the busy time and
    // leaves neither a transaction nor a lock, so the other program can write and the next save works.
    void failedCommitLeavesNothingOpen()
    {
        Fixture f;
        rt::sqlca.SetBusyTimeout(150);
        auto listener = std::make_shared<Listener>();
        Other reader(f.db.path());
        QCOMPARE(reader.exec("BEGIN; SELECT count(*) FROM 消耗;"), SQLITE_OK);
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), 0);
        rt::sqlca.Enlist(listener);
        QCOMPARE(rt::sqlca.Commit(), -1);
        QVERIFY(rt::sqlca.SQLErrText.contains(QStringLiteral("数据库正被另一个程序使用")));
        QVERIFY(rt::sqlca.SQLErrText.contains(QStringLiteral("0.15 秒")));
        QVERIFY(!rt::sqlca.InWriteTransaction());
        QVERIFY(sqlite3_get_autocommit(rt::sqlca.handle()));
        QCOMPARE(listener->outcomes, QList<bool>{false});
        QCOMPARE(reader.exec("COMMIT"), SQLITE_OK);
        QCOMPARE(f.count(), 0);

        // No lock is left: the other program writes at once.
        Other writer(f.db.path());
        QCOMPARE(writer.exec("BEGIN IMMEDIATE; INSERT INTO 消耗 (消耗名称) VALUES ('乙'); COMMIT;"), SQLITE_OK);
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), 0);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.count(), 2);
    }

    // A writer kept waiting for a moment by another program's write transaction writes once it ends.
    void writerWaitsOutAnotherWriter()
    {
        Fixture f;
        rt::sqlca.SetBusyTimeout(5000);
        std::atomic<bool> holding = false;
        std::thread other([&] {
            Other writer(f.db.path());
            writer.exec("BEGIN IMMEDIATE; INSERT INTO 消耗 (消耗名称) VALUES ('乙');");
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            writer.exec("COMMIT");
        });
        while (!holding)
            std::this_thread::yield();
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), 0);
        other.join();
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.count(), 2);
    }

    // Past the busy time the write itself fails, saying the database is in use.
    void writerGivesUpAfterTheBusyTime()
    {
        Fixture f;
        rt::sqlca.SetBusyTimeout(100);
        Other writer(f.db.path());
        QCOMPARE(writer.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), -1);
        QVERIFY(rt::sqlca.SQLErrText.contains(QStringLiteral("数据库正被另一个程序使用")));
        QVERIFY(!rt::sqlca.InWriteTransaction());
        writer.exec("ROLLBACK");
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), 0);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.count(), 1);
    }

    // Every participant hears once how its transaction ended; one gone by then is skipped.
    void participantsHearTheOutcome()
    {
        Fixture f;
        auto kept = std::make_shared<Listener>();
        auto gone = std::make_shared<Listener>();
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('甲')"), 0);
        rt::sqlca.Enlist(kept);
        rt::sqlca.Enlist(gone);
        gone.reset();
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(rt::sqlca.Commit(), 0);   // nothing open: nobody is told again
        QCOMPARE(kept->outcomes, QList<bool>{true});

        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('乙')"), 0);
        rt::sqlca.Enlist(kept);
        QCOMPARE(rt::sqlca.Rollback(), 0);
        QCOMPARE(kept->outcomes, (QList<bool>{true, false}));
        QCOMPARE(f.count(), 1);

        // A transaction the database undid by itself does not commit piecemeal afterwards.
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('丙')"), 0);
        rt::sqlca.Enlist(kept);
        sqlite3_exec(rt::sqlca.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('丁')"), -1);
        QCOMPARE(rt::sqlca.Commit(), -1);
        QCOMPARE(kept->outcomes, (QList<bool>{true, false, false}));
        QCOMPARE(f.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"

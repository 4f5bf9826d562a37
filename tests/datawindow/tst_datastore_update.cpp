#include "datawindow/datastore.h"
#include "platform/transaction.h"
#include "support/testdb.h"

#include <QTest>

#include <sqlite3.h>

using rt::DataStore;
using rt::Decimal;
using rt::DwBuffer;
using rt::DwItemStatus;
using rt::Value;

namespace {

const QStringList AdColumns = {"广告编号", "广告名称", "所属客户", "金额", "登记时间", "备注"};

struct Fixture
{
    testsupport::TestDb db;
    DataStore ds;

    Fixture()
    {
        if (!db.connect())
            qFatal("no database");
        db.insert(QStringLiteral("广告"), AdColumns,
                  {{"A001", "一", "甲", 100, "2024-03-01 09:30:00", "首单"},
                   {"A002", "二", "乙", 12.5, "2024-06-15 00:00:00", Value()},
                   {"A003", "三", "甲", Value(), "2024-09-01 10:00:00", "x"},
                   {"A004", "四", "丙", 7, "2024-12-31 23:59:59", ""},
                   {"A005", "五", "乙", 3, "2025-01-02 08:00:00", "末"}});
        ds.SetDataObject(QStringLiteral("test_ds_ad"));
        ds.SetTransObject(rt::sqlca);
        if (ds.Retrieve() != 5)
            qFatal("%s", qPrintable(ds.lastError()));
    }

    QList<QList<Value>> table() const
    {
        return db.query(QStringLiteral("SELECT rowid, * FROM 广告 ORDER BY 广告编号"));
    }
};

// Everything a failed Update must leave as it was.
struct Snapshot
{
    QList<QList<Value>> values;
    QList<int> statuses;

    explicit Snapshot(const DataStore &ds)
    {
        for (DwBuffer b : {DwBuffer::Primary, DwBuffer::Filter, DwBuffer::Delete}) {
            const long n = b == DwBuffer::Primary ? ds.RowCount()
                                                  : (b == DwBuffer::Filter ? ds.FilteredCount() : ds.DeletedCount());
            for (long r = 1; r <= n; ++r) {
                QList<Value> row;
                statuses << int(ds.GetRowStatus(r, b));
                for (int c = 1; c <= ds.ColumnCount(); ++c) {
                    row << ds.GetItem(r, c, b) << ds.GetItem(r, c, b, true);
                    statuses << int(ds.GetItemStatus(r, c, b));
                }
                values << row;
            }
            statuses << -1;
        }
    }
    bool operator==(const Snapshot &) const = default;
};

} // namespace

class TestDataStoreUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Insert, change, delete and a changed key in one call, written without a commit of its own.
    void writesEveryKindOfChange()
    {
        Fixture f;
        const Value rowidOfA003 = f.db.scalar(QStringLiteral("SELECT rowid FROM 广告 WHERE 广告编号 = 'A003'"));
        const auto before = f.table();
        QCOMPARE(f.ds.SetItem(2, "广告名称", Value("二改")), 1);
        QCOMPARE(f.ds.SetItem(2, "金额", Value(Decimal::fromRaw(123500))), 1);
        QCOMPARE(f.ds.SetItem(3, "广告编号", Value("A033")), 1);
        QCOMPARE(f.ds.DeleteRow(4), 1);
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value("A010"));
        f.ds.SetItem(row, "广告名称", Value("新"));
        f.ds.InsertRow(0);   // a new row never touched is not written
        QCOMPARE(f.ds.Update(), 1);
        QVERIFY(rt::sqlca.InWriteTransaction());
        QCOMPARE(f.table(), before);   // nothing committed yet: other connections see the old rows
        QCOMPARE(rt::sqlca.Commit(), 0);

        const auto rows = f.db.query(QStringLiteral("SELECT 广告编号, 广告名称, 金额, 登记时间 FROM 广告 ORDER BY 广告编号"));
        QStringList keys;
        for (const auto &r : rows)
            keys << r[0].text();
        QCOMPARE(keys, (QStringList{"A001", "A002", "A005", "A010", "A033"}));
        QCOMPARE(rows[1][1], Value("二改"));
        QCOMPARE(rows[1][2].toDouble(), 12.35);
        QCOMPARE(rows[3][3], Value(QDate::currentDate().toString(u"yyyy-MM-dd") + QStringLiteral(" 00:00:00")));
        // The changed key is the same row, updated in place.
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT rowid FROM 广告 WHERE 广告编号 = 'A033'")), rowidOfA003);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 广告名称 FROM 广告 WHERE 广告编号 = 'A033'")), Value("三"));

        QCOMPARE(f.ds.DeletedCount(), 0L);
        QCOMPARE(f.ds.ModifiedCount(), 0L);
        QCOMPARE(f.ds.GetRowStatus(row), DwItemStatus::NotModified);
        QCOMPARE(f.ds.GetRowStatus(row + 1), DwItemStatus::New);
        // The values written are now the values as read: a second change finds the row by them.
        QCOMPARE(f.ds.SetItem(3, "广告名称", Value("三改")), 1);
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 广告名称 FROM 广告 WHERE 广告编号 = 'A033'")), Value("三改"));
    }

    void nothingPendingIsDone()
    {
        Fixture f;
        QCOMPARE(f.ds.Update(), 1);
        QVERIFY(!rt::sqlca.InWriteTransaction());
        DataStore list(QStringLiteral("test_ds_list"));
        list.SetTransObject(rt::sqlca);
        QCOMPARE(list.Update(), 1);
        list.ImportRows({{1, "A001"}});
        list.SetItem(1, "消耗名称", Value("x"));
        QCOMPARE(list.Update(), -1);   // pending, but the object writes no table
    }

    void generatedNumbersAreReadBack()
    {
        Fixture f;
        DataStore lines(QStringLiteral("test_ds_lines"));
        lines.SetTransObject(rt::sqlca);
        QCOMPARE(lines.Retrieve(Value("A001")), 0L);
        for (const char *name : {"印刷", "制作"}) {
            const long r = lines.InsertRow(0);
            lines.SetItem(r, "广告编号", Value("A001"));
            lines.SetItem(r, "消耗名称", Value(name));
            lines.SetItem(r, "金额", Value("10.5"));
        }
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        const auto rows = f.db.query(QStringLiteral("SELECT 编号, 消耗名称 FROM 广告消耗 ORDER BY 编号"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(lines.GetItemNumber(1, "编号"), Value(rows[0][0].toLong()));
        QCOMPARE(lines.GetItemNumber(2, "编号"), Value(rows[1][0].toLong()));
        QVERIFY(rows[0][0].toLong() != rows[1][0].toLong());
        // The number read back identifies the row for the next change and delete.
        lines.SetItem(2, "金额", Value(3));
        lines.DeleteRow(1);
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.db.query(QStringLiteral("SELECT 编号, 金额 FROM 广告消耗")),
                 (QList<QList<Value>>{{rows[1][0], Value(std::int64_t(3))}}));
        // A number typed by the operator is stored as typed.
        const long r = lines.InsertRow(0);
        lines.SetItem(r, "编号", Value(500));
        lines.SetItem(r, "广告编号", Value("A001"));
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(lines.GetItemNumber(r, "编号"), Value(std::int64_t(500)));
    }

    // A duplicate key fails the whole call: every buffer and status stays, the statements of this call
    // are undone, the caller's transaction stays open as it was, and the database is unchanged after
    // ROLLBACK.
    void duplicateKeyChangesNothing()
    {
        Fixture f;
        const auto before = f.table();
        QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 消耗 (消耗名称) VALUES ('先写的')"), 0);
        f.ds.SetItem(1, "备注", Value("改"));
        f.ds.DeleteRow(4);
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value("A002"));
        f.ds.SetFilter("广告编号 <> 'A005'");
        f.ds.Filter();
        f.ds.SetItem(2, "备注", Value("filtered out later"));
        const Snapshot snapshot(f.ds);

        QCOMPARE(f.ds.Update(), -1);
        QVERIFY(!f.ds.lastError().isEmpty());
        QVERIFY(snapshot == Snapshot(f.ds));
        QVERIFY(rt::sqlca.InWriteTransaction());
        QCOMPARE(rt::sqlca.Commit(), 0);   // only what was written before the failed call
        QCOMPARE(f.table(), before);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM 消耗")), Value(std::int64_t(1)));

        QCOMPARE(f.ds.Update(), -1);
        QCOMPARE(rt::sqlca.Rollback(), 0);
        QCOMPARE(f.table(), before);

        // The rows stay pending, and the next successful call writes them all, the delete included.
        QCOMPARE(f.ds.GetItemString(f.ds.RowCount(), "广告编号"), QStringLiteral("A002"));   // the new row, now last in view
        QCOMPARE(f.ds.SetItem(f.ds.RowCount(), "广告编号", Value("A009")), 1);
        QVERIFY2(f.ds.Update() == 1, qPrintable(f.ds.lastError()));
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM 广告 WHERE 广告编号 IN ('A004')")), Value(std::int64_t(0)));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 广告 WHERE 广告编号 = 'A001'")), Value("改"));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 广告 WHERE 广告编号 = 'A002'")), Value("filtered out later"));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM 广告 WHERE 广告编号 = 'A009'")), Value(std::int64_t(1)));
        QCOMPARE(f.ds.DeletedCount(), 0L);
    }

    void widthCountsCodePageBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("50 ASCII") << QString(50, u'a') << 1;
        QTest::newRow("51 ASCII") << QString(51, u'a') << -1;
        QTest::newRow("25 Chinese") << QString(25, u'汉') << 1;
        QTest::newRow("25 Chinese and one more byte") << QString(25, u'汉') + u'a' << -1;
        QTest::newRow("24 Chinese and two ASCII") << QString(24, u'汉') + QStringLiteral("ab") << 1;
        // Counted as the editor and Len count them, so what the editor took is saved.
        QTest::newRow("25 beyond the BMP") << QStringLiteral("𠮷").repeated(25) << 1;
        QTest::newRow("26 beyond the BMP") << QStringLiteral("𠮷").repeated(26) << -1;
        QTest::newRow("euro signs are one byte") << QString(50, u'€') << 1;
    }
    void widthCountsCodePageBytes()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        Fixture f;
        const auto before = f.table();
        f.ds.SetItem(1, "备注", Value(text));
        QCOMPARE(f.ds.Update(), result);
        if (result == 1) {
            QCOMPARE(rt::sqlca.Commit(), 0);
            QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 广告 WHERE 广告编号 = 'A001'")), Value(text));
            return;
        }
        QVERIFY(f.ds.lastError().contains(QStringLiteral("备注")));
        QCOMPARE(f.ds.GetItemString(1, "备注"), text);   // kept, not cut
        QCOMPARE(f.ds.GetRowStatus(1), DwItemStatus::DataModified);
        rt::sqlca.Rollback();
        QCOMPARE(f.table(), before);
        // A wide value in a new row is refused the same way.
        f.ds.SetItem(1, "备注", Value("ok"));
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value(text));
        QCOMPARE(f.ds.Update(), -1);
    }

    // A row changed or removed by another program since it was read is not overwritten.
    void rowsChangedMeanwhile()
    {
        Fixture f;
        f.db.exec(QStringLiteral("UPDATE 广告 SET 广告名称 = '别人改' WHERE 广告编号 IN ('A002', 'A003')"));
        f.db.exec(QStringLiteral("DELETE FROM 广告 WHERE 广告编号 IN ('A004', 'A005')"));

        // The conflict comes after a delete and an insert of the same call: all of it is undone.
        const auto before = f.table();
        f.ds.DeleteRow(1);
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value("A010"));
        f.ds.SetItem(1, "广告名称", Value("我改"));   // A002, now the first row
        const Snapshot snapshot(f.ds);
        QCOMPARE(f.ds.Update(), -1);
        QVERIFY(f.ds.lastError().contains(QStringLiteral("另一个程序在读取之后修改了这条记录（广告：广告编号 = A002）")));
        QVERIFY(f.ds.lastError().contains(QStringLiteral("刷新")));
        QCOMPARE(rt::sqlca.SQLErrText, f.ds.lastError());
        QVERIFY(snapshot == Snapshot(f.ds));
        rt::sqlca.Rollback();
        QCOMPARE(f.table(), before);

        // Lines numbered by the database get no number from a call that failed.
        DataStore lines(QStringLiteral("test_ds_lines"));
        lines.SetTransObject(rt::sqlca);
        f.db.exec(QStringLiteral("INSERT INTO 广告消耗 (编号, 广告编号, 消耗名称) VALUES (7, 'A001', '印刷')"));
        QCOMPARE(lines.Retrieve(Value("A001")), 1L);
        f.db.exec(QStringLiteral("UPDATE 广告消耗 SET 金额 = 9 WHERE 编号 = 7"));
        const long line = lines.InsertRow(0);
        lines.SetItem(line, "广告编号", Value("A001"));
        lines.SetItem(1, "金额", Value(1));
        QCOMPARE(lines.Update(), -1);
        QVERIFY(lines.GetItem(line, "编号").isNull());
        QCOMPARE(lines.GetRowStatus(line), DwItemStatus::NewModified);
        rt::sqlca.Rollback();
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM 广告消耗")), Value(std::int64_t(1)));

        // A change of the removed row fails too.
        f.ds.Retrieve();
        QCOMPARE(f.ds.RowCount(), 3L);
        DataStore stale(QStringLiteral("test_ds_ad"));
        stale.SetTransObject(rt::sqlca);
        stale.Retrieve();
        f.db.exec(QStringLiteral("DELETE FROM 广告 WHERE 广告编号 = 'A001'"));
        stale.SetItem(1, "备注", Value("gone"));
        QCOMPARE(stale.Update(), -1);

        QVERIFY(stale.lastError().contains(QStringLiteral("另一个程序在读取之后删除了这条记录")));
        rt::sqlca.Rollback();

        // Another column changed meanwhile is a conflict as well, and the other program's value stays.
        f.db.exec(QStringLiteral("UPDATE 广告 SET 广告名称 = '又改' WHERE 广告编号 = 'A003'"));
        f.ds.SetItem(3, "备注", Value("我的备注"));
        QCOMPARE(f.ds.Update(), -1);
        rt::sqlca.Rollback();
        QCOMPARE(f.db.query(QStringLiteral("SELECT 广告名称, 备注 FROM 广告 WHERE 广告编号 = 'A003'")),
                 (QList<QList<Value>>{{Value("又改"), Value("x")}}));
        // So is deleting a row changed since it was read: it stays, with the other program's change.
        f.ds.DeleteRow(3);
        QCOMPARE(f.ds.Update(), -1);
        QVERIFY(f.ds.lastError().contains(QStringLiteral("修改了要删除的记录")));
        QCOMPARE(f.ds.DeletedCount(), 1L);
        rt::sqlca.Rollback();
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 广告名称 FROM 广告 WHERE 广告编号 = 'A003'")), Value("又改"));

        // Read again, both go through; deleting a row that is already gone counts as done.
        QCOMPARE(f.ds.Retrieve(), 2L);   // A002, A003
        f.ds.SetItem(2, "备注", Value("我的备注"));
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(f.db.query(QStringLiteral("SELECT 广告名称, 备注 FROM 广告 WHERE 广告编号 = 'A003'")),
                 (QList<QList<Value>>{{Value("又改"), Value("我的备注")}}));
        f.db.exec(QStringLiteral("DELETE FROM 广告 WHERE 广告编号 = 'A003'"));
        f.ds.DeleteRow(2);
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(f.ds.DeletedCount(), 0L);
        QCOMPARE(rt::sqlca.Commit(), 0);
    }

    // Amounts past what 32 bits hold are written, found again by their value and read back exactly.
    void amountsBeyondThirtyTwoBits()
    {
        Fixture f;
        const Value plus(*Decimal::parse(u"3000000000.00"));
        const Value minus(*Decimal::parse(u"-3000000000.00"));
        QCOMPARE(f.ds.SetItem(1, "金额", plus), 1);
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value("A010"));
        f.ds.SetItem(row, "金额", minus);
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        const auto written = f.db.query(QStringLiteral("SELECT 金额 FROM 广告 WHERE 广告编号 IN ('A001', 'A010') ORDER BY 广告编号"));
        QCOMPARE(written.size(), 2);
        QCOMPARE(written[0][0].toDouble(), 3000000000.0);
        QCOMPARE(written[1][0].toDouble(), -3000000000.0);

        QCOMPARE(f.ds.SetItem(1, "金额", minus), 1);   // the row is looked up by the amount it was read with
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        DataStore fresh(QStringLiteral("test_ds_ad"));
        fresh.SetTransObject(rt::sqlca);
        QCOMPARE(fresh.Retrieve(), 6L);
        QCOMPARE(fresh.GetItem(1, "金额"), minus);
        QCOMPARE(fresh.GetItem(6, "广告编号"), Value("A010"));
        QCOMPARE(fresh.GetItem(6, "金额"), minus);
    }

    // A commit that fails (or a rollback) gives every store written in the transaction the state it had
    // before its Update, numbers read back included, so the next save writes everything once.
    void failedCommitPutsTheStoresBack_data()
    {
        QTest::addColumn<bool>("commitFails");
        QTest::newRow("commit fails") << true;
        QTest::newRow("rollback") << false;
    }
    void failedCommitPutsTheStoresBack()
    {
        QFETCH(bool, commitFails);
        Fixture f;
        const int savedTimeout = rt::sqlca.BusyTimeout();
        rt::sqlca.SetBusyTimeout(100);
        const auto before = f.table();
        DataStore lines(QStringLiteral("test_ds_lines"));
        lines.SetTransObject(rt::sqlca);
        lines.Retrieve(Value("A001"));
        for (int i = 0; i < 3; ++i) {
            const long r = lines.InsertRow(0);
            lines.SetItem(r, "广告编号", Value("A001"));
            lines.SetItem(r, "消耗名称", Value("印刷"));
        }
        f.ds.SetItem(1, "备注", Value("改"));
        f.ds.DeleteRow(4);
        f.ds.SetFilter("广告编号 <> 'A005'");
        f.ds.Filter();
        const long row = f.ds.InsertRow(0);
        f.ds.SetItem(row, "广告编号", Value("A010"));
        const Snapshot ads(f.ds), numbered(lines);

        sqlite3 *reader = nullptr;
        sqlite3_open_v2(f.db.path().toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE, nullptr);
        if (commitFails)
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM 广告;", nullptr, nullptr, nullptr);
        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(f.ds.Update(), 1);   // nothing pending any more; the first state is the one kept
        QVERIFY(!lines.GetItem(1, "编号").isNull());
        QCOMPARE(f.ds.ModifiedCount(), 0L);
        if (commitFails)
            QCOMPARE(rt::sqlca.Commit(), -1);
        else
            QCOMPARE(rt::sqlca.Rollback(), 0);
        QVERIFY(ads == Snapshot(f.ds));
        QVERIFY(numbered == Snapshot(lines));
        QVERIFY(lines.GetItem(1, "编号").isNull());
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(reader);
        QCOMPARE(f.table().size(), before.size());

        QCOMPARE(f.ds.Update(), 1);
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        rt::sqlca.SetBusyTimeout(savedTimeout);
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT count(*) FROM 广告消耗")), Value(std::int64_t(3)));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT group_concat(广告编号) FROM 广告")), Value("A001,A002,A003,A005,A010"));
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT 备注 FROM 广告 WHERE 广告编号 = 'A001'")), Value("改"));
        QCOMPARE(f.ds.ModifiedCount() + f.ds.DeletedCount() + lines.ModifiedCount(), 0L);

        // A store gone before its transaction ends is simply not told.
        {
            DataStore gone(QStringLiteral("test_ds_ad"));
            gone.SetTransObject(rt::sqlca);
            gone.Retrieve();
            gone.SetItem(1, "备注", Value("走了"));
            QCOMPARE(gone.Update(), 1);
        }
        QCOMPARE(rt::sqlca.Rollback(), 0);
    }

    void notConnected()
    {
        Fixture f;
        f.ds.SetItem(1, "备注", Value("x"));
        rt::sqlca.Disconnect();
        QCOMPARE(f.ds.Update(), -1);
        QCOMPARE(f.ds.GetRowStatus(1), DwItemStatus::DataModified);
    }
};

QTEST_GUILESS_MAIN(TestDataStoreUpdate)
#include "tst_datastore_update.moc"

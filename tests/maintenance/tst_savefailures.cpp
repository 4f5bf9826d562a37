// Saves that fail at the database, through the sheets' real buttons: every failure is told, nothing
// that failed is reported as saved, nothing typed is lost, and the next save writes every row once.

#include "sheetfixture.h"

#include "maintenance/w_ggxh.h"
#include "maintenance/w_khgl.h"
#include "platform/transaction.h"
#include "queries/w_gg_lb.h"
#include "support/faultvfs.h"

#include <QPushButton>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace maintenance_test;
using rt::Value;

namespace {

const QString Saved = u"保存成功"_qs;
const QString SaveFailed = u"保存失败"_qs;
const QString Yes = u"您确定要保存当前信息吗?"_qs;

// Another program on the same file, with a connection of its own.
struct OtherProgram
{
    explicit OtherProgram(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(db); }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // A read transaction: the file cannot be committed to until it ends.
    void holdReadLock() { exec("BEGIN"), exec("SELECT count(*) FROM 客户信息"); }
    void release() { exec("COMMIT"); }
    sqlite3 *db = nullptr;
};

// One save of a sheet, made again and again on a fresh file.
struct Scenario
{
    // Opens the sheet and makes the changes; returns what presses 保存.
    std::function<std::function<void()>(SheetFixture &)> prepare;
    QString table;   // the rows of the save, ordered, as one query
};

QList<QList<Value>> rows(const SheetFixture &f, const QString &sql)
{
    return f.db.query(sql);
}

// 客户信息管理: two records changed after 修改 and one added: two updates and an insert.
Scenario customers()
{
    return {[](SheetFixture &f) -> std::function<void()> {
                f.db.insert(u"客户信息"_qs, {u"客户名称"_qs, u"联系电话"_qs, u"地址"_qs},
                            {{Value("甲公司"), Value("111"), Value("北京")}, {Value("乙公司"), Value("222"), Value("上海")}});
                auto *w = f.openSheet(win::w_khgl);
                click(w->cb_3);
                w->dw_1->SetItem(1, u"联系电话"_qs, Value("999"));
                w->dw_1->SetItem(2, u"地址"_qs, Value("广州"));
                click(w->cb_1);
                w->dw_1->SetItem(3, u"客户名称"_qs, Value("丙公司"));
                w->dw_1->SetItem(3, u"联系电话"_qs, Value("333"));
                return [&f, w] {
                    f.boxes.answer(1);
                    click(w->cb_4);
                };
            },
            u"SELECT 客户名称, 联系电话, 地址 FROM 客户信息 ORDER BY 客户名称"_qs};
}

// 广告消耗管理: a booking of 20 new lines, numbered by the database.
Scenario booking()
{
    return {[](SheetFixture &f) -> std::function<void()> {
                f.db.insert(u"广告"_qs, {u"广告编号"_qs, u"广告名称"_qs, u"所属客户"_qs},
                            {{Value("A001"), Value("春季广告"), Value("客户甲")}});
                f.db.insert(u"消耗"_qs, {u"消耗名称"_qs}, {{Value("纸张")}, {Value("油墨")}});
                auto *w = f.openSheet(win::w_ggxh);
                QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  w->dw_1->ObjectRect(u"广告编号"_qs, 1).center());
                for (int i = 1; i <= 20; ++i) {
                    click(w->cb_3);
                    w->dw_2->SetItem(i, u"消耗名称"_qs, Value(i % 2 ? "纸张" : "油墨"));
                    w->dw_2->SetItem(i, u"金额"_qs, Value(rt::Decimal::fromRaw(i * 12345)));
                }
                return [&f, w] {
                    f.boxes.answer(1);
                    click(w->cb_5);
                };
            },
            u"SELECT 广告编号, 消耗名称, 金额 FROM 广告消耗 ORDER BY 编号"_qs};
}

struct BusyTimeout
{
    explicit BusyTimeout(int ms) : saved(rt::sqlca.BusyTimeout()) { rt::sqlca.SetBusyTimeout(ms); }
    ~BusyTimeout() { rt::sqlca.SetBusyTimeout(saved); }
    int saved;
};

} // namespace

class TestSaveFailures : public QObject
{
    Q_OBJECT

    testsupport::FaultVfs m_vfs;

private slots:
    // Every write, sync, truncate and journal delete of the save fails once, as an I/O error and as a
    // full disk.
    void faultAtEveryCall_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("maintenance save") << 0;
        QTest::newRow("booking of 20 lines") << 1;
    }
    void faultAtEveryCall()
    {
        QFETCH(int, which);
        const Scenario s = which == 0 ? customers() : booking();

        QList<QList<Value>> before, after;
        int calls = 0;
        {
            SheetFixture f;
            const auto save = s.prepare(f);
            before = rows(f, s.table);
            m_vfs.arm();
            save();
            m_vfs.disarm();
            calls = m_vfs.calls();
            QCOMPARE(f.takeTexts(), (QStringList{Yes, Saved}));
            after = rows(f, s.table);
            QCOMPARE(after.size(), which == 0 ? 3 : 20);
        }
        QVERIFY(calls > 4);

        int injected = 0, allOrNothing = 0, failedSaves = 0, retriesOnce = 0;
        for (int error : {SQLITE_IOERR, SQLITE_FULL}) {
            for (int k = 1; k <= calls; ++k) {
                SheetFixture f;
                const auto save = s.prepare(f);
                m_vfs.arm(k, error);
                save();
                m_vfs.disarm();
                if (!m_vfs.failed())
                    continue;
                ++injected;
                const QString at = QStringLiteral("call %1 of %2, error %3").arg(k).arg(calls).arg(error);
                QCOMPARE(f.db.scalar(u"PRAGMA integrity_check"_qs).text(), u"ok"_qs);
                const QStringList texts = f.takeTexts();
                const auto stored = rows(f, s.table);
                if (texts.contains(Saved)) {
                    // A fault the database got over by itself: the save is whole.
                    QVERIFY2(texts == (QStringList{Yes, Saved}), qPrintable(at));
                    QVERIFY2(stored == after, qPrintable(at));
                    ++allOrNothing;
                    continue;
                }
                QVERIFY2(texts == (QStringList{Yes, testsupport::DatabaseError, SaveFailed}), qPrintable(at + texts.join(u'|')));
                QVERIFY2(stored == before, qPrintable(at));
                ++allOrNothing;
                ++failedSaves;
                // Pressed again with the fault gone, the save writes every row once.
                save();
                QVERIFY2(f.takeTexts() == (QStringList{Yes, Saved}), qPrintable(at));
                QVERIFY2(rows(f, s.table) == after, qPrintable(at));
                QCOMPARE(f.db.scalar(u"PRAGMA integrity_check"_qs).text(), u"ok"_qs);
                ++retriesOnce;
            }
        }
        QVERIFY(failedSaves > 0);
        qInfo("%s: %d I/O calls per save; faults injected %d / saves all-or-nothing %d / failed saves %d / "
              "retries that saved once %d",
              QTest::currentDataTag(), calls, injected, allOrNothing, failedSaves, retriesOnce);
    }

    // Another program reads past the busy time while 保存 commits: nothing is saved, the operator is
    // told the database is in use, under the busy pointer; after the reader is done the save goes through.
    void readLockPastTheBusyTime()
    {
        BusyTimeout timeout(200);
        SheetFixture f;
        const auto save = customers().prepare(f);
        const auto before = rows(f, customers().table);
        OtherProgram other(f.db.path());
        other.holdReadLock();
        bool busyPointer = false;
        f.boxes.onBox = [&](const rt::MessageBoxRequest &r) {
            if (r.title == testsupport::DatabaseError)
                busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        save();
        QCOMPARE(f.takeTexts(), (QStringList{Yes, testsupport::DatabaseError, SaveFailed}));
        QVERIFY(busyPointer);
        other.release();
        QCOMPARE(rows(f, customers().table), before);

        save();
        const QStringList texts = f.boxes.texts();
        QCOMPARE(texts, (QStringList{Yes, Saved}));
        QCOMPARE(rows(f, customers().table).size(), 3);
    }

    void busyMessageNamesTheOtherProgram()
    {
        BusyTimeout timeout(100);
        SheetFixture f;
        const auto save = customers().prepare(f);
        OtherProgram other(f.db.path());
        other.holdReadLock();
        save();
        other.release();
        QCOMPARE(f.boxes.boxes().size(), 3);
        const rt::MessageBoxRequest box = f.boxes.boxes()[1];
        QVERIFY(box.text.contains(u"客户信息管理"_qs));
        QVERIFY(box.text.contains(u"数据库正被另一个程序使用"_qs));
        QCOMPARE(box.icon, rt::StopSign);
    }

    // A record another program changed after the sheet read it: the second writer is told so and how
    // to go on, and nothing of the first writer is lost.
    void conflicts_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("mine");   // a column to change, or "delete"
        QTest::addColumn<QString>("told");
        QTest::newRow("same column") << u"联系电话"_qs << u"联系电话"_qs << u"修改了这条记录"_qs;
        QTest::newRow("another column") << u"地址"_qs << u"联系电话"_qs << u"修改了这条记录"_qs;
        QTest::newRow("delete of a changed row") << u"地址"_qs << u"delete"_qs << u"修改了要删除的记录"_qs;
        QTest::newRow("change of a deleted row") << u"delete"_qs << u"联系电话"_qs << u"删除了这条记录"_qs;
    }
    void conflicts()
    {
        QFETCH(QString, other);
        QFETCH(QString, mine);
        QFETCH(QString, told);
        SheetFixture f;
        f.db.insert(u"客户信息"_qs, {u"客户名称"_qs, u"联系电话"_qs, u"地址"_qs},
                    {{Value("甲公司"), Value("111"), Value("北京")}});
        auto *w = f.openSheet(win::w_khgl);
        if (other == u"delete")
            f.db.exec(u"DELETE FROM 客户信息"_qs);
        else
            f.db.exec(u"UPDATE 客户信息 SET %1 = '别人写的'"_qs.arg(other));
        const auto first = rows(f, u"SELECT * FROM 客户信息"_qs);

        f.boxes.answer(1);
        if (mine == u"delete") {
            click(w->cb_2);
        } else {
            click(w->cb_3);
            w->dw_1->SetItem(1, mine, Value("我写的"));
            click(w->cb_4);
        }
        const QString failed = mine == u"delete" ? u"删除失败"_qs : SaveFailed;
        QCOMPARE(f.boxes.texts().mid(1), (QStringList{testsupport::DatabaseError, failed}));
        const QString text = f.boxes.boxes()[1].text;
        QVERIFY2(text.contains(u"另一个程序在读取之后"_qs + told), qPrintable(text));
        QVERIFY2(text.contains(u"客户名称 = 甲公司"_qs), qPrintable(text));
        QVERIFY2(text.contains(u"刷新"_qs) && text.contains(u"重新打开"_qs), qPrintable(text));
        QCOMPARE(rows(f, u"SELECT * FROM 客户信息"_qs), first);
    }

    // A failed read of a list reaches the operator once per read: the open, the first activation, 刷新.
    void listSheetFailedRead()
    {
        SheetFixture f;
        f.db.exec(u"ALTER TABLE 广告 RENAME TO 广告_"_qs);
        auto *w = f.openSheet(win::w_gg_lb);
        QCoreApplication::processEvents();
        QCOMPARE(f.boxes.texts(), (QStringList{testsupport::DatabaseError, testsupport::DatabaseError}));
        QVERIFY(f.boxes.last().text.contains(u"“广告业务查询”读取数据失败"_qs));
        QVERIFY(f.boxes.last().text.contains(u"no such table"_qs));
        f.boxes.clear();
        click(w->cb_2);
        QCoreApplication::processEvents();
        QCOMPARE(f.boxes.texts(), QStringList{testsupport::DatabaseError});
        f.db.exec(u"ALTER TABLE 广告_ RENAME TO 广告"_qs);
        f.boxes.clear();
        click(w->cb_2);
        QCOMPARE(f.boxes.count(), 0);
    }
};

QTEST_MAIN(TestSaveFailures)
#include "tst_savefailures.moc"

// The four statistics data objects read exactly the rows of a year, through the indexes.

#include "statsfixture.h"

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "platform/transaction.h"

#include <QTest>

#include <sqlite3.h>

namespace {

// Every row as "column=value|…" in the object's column order, amounts with two places; sorted, since
// the graph orders the rows itself.
QStringList rowsOf(rt::DataStore &ds)
{
    QStringList out;
    for (long r = 1; r <= ds.RowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= ds.ColumnCount(); ++c) {
            const rt::Value v = ds.GetItem(r, c);
            QString text;
            if (v.isNull())
                text = QStringLiteral("null");
            else if (v.kind() == rt::Value::Kind::Text)
                text = v.text();
            else if (v.kind() == rt::Value::Kind::Long)
                text = QString::number(v.toLong());
            else
                text = v.toDecimal().toString(2);
            cells << text;
        }
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestQueries : public QObject
{
    Q_OBJECT

    testsupport::TestDb m_db;

private slots:
    void initTestCase()
    {
        statsfixture::fill(m_db);
        QVERIFY(m_db.connect());
    }

    void yearRows_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("rows");

        // 金额|月份|series. March: A1 counted once (1000.10) with A2; its three lines 300.15.
        // July has income and no expenditure row. 31 December 23:30 is in, A5 and A6 are not.
        QTest::newRow("dw_sztj 2010") << "dw_sztj" << 2010
            << sorted({"1500.10|3|广告收入", "0.20|5|广告收入", "200.00|7|广告收入", "300.00|12|广告收入",
                       "300.15|3|消耗支出", "1.30|5|消耗支出", "0.30|12|消耗支出"});
        QTest::newRow("dw_sztj 2011") << "dw_sztj" << 2011 << sorted({"999.00|1|广告收入", "5.00|1|消耗支出"});
        QTest::newRow("dw_sztj 2012 March and May") << "dw_sztj" << 2012
            << sorted({"3200.00|3|广告收入", "1500.50|5|广告收入"});

        // Lines without an advertisement, or of one outside the year, count nowhere.
        QTest::newRow("dw_xhtj 2010") << "dw_xhtj" << 2010 << sorted({"100.15|纸张", "200.30|印刷", "1.30|人工"});
        QTest::newRow("dw_xhtj 2011 one item") << "dw_xhtj" << 2011 << QStringList{"5.00|纸张"};
        QTest::newRow("dw_xhtj 2012 no lines") << "dw_xhtj" << 2012 << QStringList();

        // March 1500.10 − 300.15; May goes negative; July keeps all of its income.
        QTest::newRow("dw_lrtj 2010") << "dw_lrtj" << 2010
            << sorted({"1199.95|3", "-1.10|5", "200.00|7", "299.70|12"});
        QTest::newRow("dw_lrtj 2011") << "dw_lrtj" << 2011 << QStringList{"994.00|1"};

        QTest::newRow("dw_khtj 2010") << "dw_khtj" << 2010
            << sorted({"1000.10|张三|3", "0.20|张三|5", "500.00|李四|3", "200.00|李四|7", "300.00|王五|12"});
        QTest::newRow("dw_khtj 2012") << "dw_khtj" << 2012 << sorted({"3200.00|赵六|3", "1500.50|赵六|5"});

        for (const char *object : {"dw_sztj", "dw_xhtj", "dw_lrtj", "dw_khtj"})
            QTest::newRow(qPrintable(QStringLiteral("%1 year without rows").arg(QLatin1String(object))))
                << object << 2015 << QStringList();
    }
    void yearRows()
    {
        QFETCH(QString, object);
        QFETCH(int, year);
        QFETCH(QStringList, rows);
        rt::DataStore ds;
        QCOMPARE(ds.SetDataObject(object), 1);
        ds.SetTransObject(rt::sqlca);
        const long n = ds.Retrieve(QDate(year, 1, 1), QDate(year, 12, 31));
        QCOMPARE(n, long(rows.size()));
        QCOMPARE(rowsOf(ds), rows);
    }

    // The range runs over whole days: a date-time argument with a time of day still takes its day.
    void rangeTakesWholeDays()
    {
        rt::DataStore ds;
        QCOMPARE(ds.SetDataObject(QStringLiteral("dw_khtj")), 1);
        ds.SetTransObject(rt::sqlca);
        QCOMPARE(ds.Retrieve(QDateTime(QDate(2010, 12, 31), QTime(12, 0)), QDateTime(QDate(2010, 12, 31), QTime(0, 0))),
                 1L);
        QCOMPARE(rowsOf(ds), QStringList{"300.00|王五|12"});
    }

    void columnsAndArguments_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("dw_sztj") << "dw_sztj" << QStringList{"金额", "月份", "compute_0003"};
        QTest::newRow("dw_xhtj") << "dw_xhtj" << QStringList{"金额", "广告消耗_消耗名称"};
        QTest::newRow("dw_lrtj") << "dw_lrtj" << QStringList{"利润", "月份"};
        QTest::newRow("dw_khtj") << "dw_khtj" << QStringList{"金额", "所属客户", "月份"};
    }
    void columnsAndArguments()
    {
        QFETCH(QString, object);
        QFETCH(QStringList, columns);
        QString error;
        const auto def = rt::DataObject::load(object, &error);
        QVERIFY2(def, qPrintable(error));
        QCOMPARE(def->presentation, QStringLiteral("graph"));
        QVERIFY(def->updateTable.isEmpty());
        QStringList names;
        for (const auto &c : def->columns)
            names << c.name;
        QCOMPARE(names, columns);
        QCOMPARE(def->arguments.size(), 2);
        QCOMPARE(def->arguments[0].name, QStringLiteral("ks"));
        QCOMPARE(def->arguments[1].name, QStringLiteral("js"));
    }

    // Every read of 广告 goes through the index of 登记时间 and every read of 广告消耗 through the
    // index of 广告编号: a year is found without scanning the tables.
    void statementsUseTheIndexes_data()
    {
        QTest::addColumn<QString>("object");
        for (const char *object : {"dw_sztj", "dw_xhtj", "dw_lrtj", "dw_khtj"})
            QTest::newRow(object) << object;
    }
    void statementsUseTheIndexes()
    {
        QFETCH(QString, object);
        const auto def = rt::DataObject::load(object);
        QVERIFY(def);
        const auto plan = m_db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + def->sql,
                                     {QStringLiteral("2010-01-01"), QStringLiteral("2010-12-31")});
        QVERIFY(!plan.isEmpty());
        int reads = 0;
        for (const auto &row : plan) {
            const QString detail = row.last().text();
            if (detail.startsWith(u"SCAN") || detail.startsWith(u"SEARCH")) {
                ++reads;
                if (detail.contains(u"广告消耗"))
                    QVERIFY2(detail.contains(u"USING INDEX 广告消耗_广告编号"), qPrintable(detail));
                else
                    QVERIFY2(detail.contains(u"USING INDEX 广告_登记时间"), qPrintable(detail));
            }
        }
        QVERIFY(reads > 0);
    }

    // A broken database makes the read fail instead of answering with rows.
    void failedReadGivesMinusOne()
    {
        {
            testsupport::TestDb broken;
            statsfixture::fill(broken);
            QVERIFY(broken.connect());
            broken.exec(QStringLiteral("DROP TABLE 广告消耗"));
            rt::DataStore ds;
            QCOMPARE(ds.SetDataObject(QStringLiteral("dw_sztj")), 1);
            ds.SetTransObject(rt::sqlca);
            QCOMPARE(ds.Retrieve(QDate(2010, 1, 1), QDate(2010, 12, 31)), -1L);
            QCOMPARE(ds.RowCount(), 0L);
        }
        QVERIFY(m_db.connect());
    }
};

QTEST_MAIN(TestQueries)
#include "tst_queries.moc"

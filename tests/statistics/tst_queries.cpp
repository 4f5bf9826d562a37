// The four statistics data objects read exactly the rows of a year, through the indexes.

#include "statsfixture.h"

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "platform/transaction.h"
#include "startup/schema.h"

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

constexpr const char *Objects[] = {"dw_sztj", "dw_xhtj", "dw_lrtj", "dw_khtj"};

// One year of an object as read through sqlca.
QStringList yearOf(const QString &object, int year)
{
    rt::DataStore ds;
    if (ds.SetDataObject(object) != 1)
        return {QStringLiteral("no object")};
    ds.SetTransObject(rt::sqlca);
    if (ds.Retrieve(QDate(year, 1, 1), QDate(year, 12, 31)) < 0)
        return {QStringLiteral("read failed")};
    return rowsOf(ds);
}

QStringList everyYear()
{
    QStringList all;
    for (const char *object : Objects)
        for (int year : {2009, 2010, 2011, 2012, 2013, 2015, 2031})
            all << QStringLiteral("%1 %2: ").arg(QLatin1String(object)).arg(year) + yearOf(QLatin1String(object), year).join(u',');
    return all;
}

// April 2013 holds one plain advertisement (甲), seven whose amounts the program cannot hold (乙) and
// two whose times carry a date with something after it (丙); June one with a text amount. Five more
// have registration times that are no date. Their lines: see oddStoredValues.
void fillOddValues(testsupport::TestDb &db)
{
    db.exec(QStringLiteral(
        "INSERT INTO 广告 (广告编号, 所属客户, 金额, 登记时间) VALUES "
        "('O1', '甲', 100, '2013-04-02 10:00:00'), "
        "('O2', '乙', '1,000.00', '2013-04-03 10:00:00'), ('O3', '乙', 'abc', '2013-04-03 11:00:00'), "
        "('O4', '乙', 9e999, '2013-04-04 10:00:00'), ('O5', '乙', -9e999, '2013-04-04 11:00:00'), "
        "('O6', '乙', 922337203685478, '2013-04-05 10:00:00'), ('O7', '乙', -922337203685478.5, '2013-04-05 11:00:00'), "
        "('O8', '乙', x'3130', '2013-04-06 10:00:00'), "
        "('O9', '乙', 'abc', '2013-06-01 09:00:00'), "
        "('T1', '丙', 1.00, '2013-04-07T08:00'), ('T2', '丙', 2, '2013-04-07'), "
        "('D1', '丁', 50, '2013-4-7 10:00'), ('D2', '丁', 50, '2013/04/07'), ('D3', '丁', 50, '2013-02-30 10:00:00'), "
        "('D4', '丁', 50, 20130407), ('D5', '丁', 50, 'abc')"));
    db.exec(QStringLiteral(
        "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES "
        "('O1', 'x', 10.00), ('O1', 'x', 'abc'), ('O1', 'y', 9e999), ('O1', NULL, 2.5), ('O2', 'x', 5.5), ('T1', 'z', 1.25), "
        "('D1', 'x', 7), ('D3', 'w', 7), ('D5', 'x', 7)"));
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

        for (const char *object : Objects)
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

    // The range runs over whole days: a date-time argument with a time of day still takes its day,
    // and a range that starts or ends inside a month leaves that month's other days out.
    void rangeTakesWholeDays_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QDateTime>("ks");
        QTest::addColumn<QDateTime>("js");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one day, times of day") << "dw_khtj" << QDateTime(QDate(2010, 12, 31), QTime(12, 0))
                                               << QDateTime(QDate(2010, 12, 31), QTime(0, 0)) << QStringList{"300.00|王五|12"};
        QTest::newRow("from the first advertisement's day") << "dw_sztj" << QDateTime(QDate(2010, 3, 5), QTime(0, 0))
            << QDateTime(QDate(2010, 3, 19), QTime(0, 0)) << sorted({"1000.10|3|广告收入", "300.15|3|消耗支出"});
        QTest::newRow("to the second advertisement's day") << "dw_sztj" << QDateTime(QDate(2010, 3, 6), QTime(0, 0))
            << QDateTime(QDate(2010, 3, 20), QTime(0, 0)) << QStringList{"500.00|3|广告收入"};
        QTest::newRow("between the two") << "dw_lrtj" << QDateTime(QDate(2010, 3, 6), QTime(0, 0))
                                         << QDateTime(QDate(2010, 3, 19), QTime(0, 0)) << QStringList();
        QTest::newRow("items of part of a month") << "dw_xhtj" << QDateTime(QDate(2010, 3, 1), QTime(0, 0))
            << QDateTime(QDate(2010, 3, 5), QTime(0, 0)) << sorted({"100.15|纸张", "200.00|印刷"});
    }
    void rangeTakesWholeDays()
    {
        QFETCH(QString, object);
        QFETCH(QDateTime, ks);
        QFETCH(QDateTime, js);
        QFETCH(QStringList, rows);
        rt::DataStore ds;
        QCOMPARE(ds.SetDataObject(object), 1);
        ds.SetTransObject(rt::sqlca);
        QCOMPARE(ds.Retrieve(ks, js), long(rows.size()));
        QCOMPARE(rowsOf(ds), rows);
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

    // Every read goes through one of the statistics indexes and never touches a table, and no
    // statement sorts: the indexes hand the rows over already grouped.
    void statementsUseTheIndexes_data()
    {
        QTest::addColumn<QString>("object");
        for (const char *object : Objects)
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
            QVERIFY2(!detail.contains(u"TEMP B-TREE"), qPrintable(detail));
            if (detail.startsWith(u"SCAN 广告") || detail.startsWith(u"SEARCH 广告")) {
                QVERIFY2(detail.contains(u"USING COVERING INDEX"), qPrintable(detail));
                if (detail.contains(u"广告_统计") || detail.contains(u"广告消耗_统计") || detail.contains(u"广告消耗_名称"))
                    ++reads;
            }
        }
        QVERIFY(reads > 0);
    }

    // The item totals take the lines of the year's advertisements whether or not the advertisement
    // numbers follow the dates, and never a line whose advertisement does not exist.
    void itemTotalsWhateverTheNumbers_data()
    {
        QTest::addColumn<QString>("more");
        QTest::newRow("numbers in date order") << QString();
        QTest::newRow("another year's advertisement among the numbers")
            << QStringLiteral("INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('N2a', 1, '2015-01-01 00:00:00');"
                              "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES ('N2a', 'x', 100)");
        QTest::newRow("an advertisement without a date among the numbers")
            << QStringLiteral("INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('N2a', 1, 'abc');"
                              "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES ('N2a', 'y', 100)");
        QTest::newRow("a line without advertisement among the numbers")
            << QStringLiteral("INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES ('N2b', 'x', 1000)");
        QTest::newRow("lines without advertisement on either side")
            << QStringLiteral("INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES ('N0', 'x', 1000), ('N4', 'y', 1000)");
    }
    void itemTotalsWhateverTheNumbers()
    {
        QFETCH(QString, more);
        testsupport::TestDb db;
        db.exec(QStringLiteral(
            "INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('N1', 1, '2014-01-05 08:00:00'), "
            "('N2', 1, '2014-06-01 08:00:00'), ('N3', 1, '2014-12-31 23:00:00');"
            "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES ('N1', 'x', 1.00), ('N1', 'y', 2.00), "
            "('N2', 'x', 4.00), ('N3', 'y', 8.00)"));
        if (!more.isEmpty())
            db.exec(more);
        QVERIFY(db.connect());
        QCOMPARE(yearOf(QStringLiteral("dw_xhtj"), 2014), sorted({"5.00|x", "10.00|y"}));
        QVERIFY(m_db.connect());
    }

    // Values other programs stored that the program cannot hold count as nothing: an amount that is
    // text, infinite, a blob or beyond the program's range adds 0 (its advertisement or line still
    // makes its month or item appear); a registration time that is no date keeps the advertisement
    // and its lines out of every graph.
    void oddStoredValues_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("dw_sztj") << "dw_sztj"
            << sorted({"103.00|4|广告收入", "19.25|4|消耗支出", "0.00|6|广告收入"});
        QTest::newRow("dw_xhtj") << "dw_xhtj" << sorted({"15.50|x", "0.00|y", "1.25|z", "2.50|null"});
        QTest::newRow("dw_lrtj") << "dw_lrtj" << sorted({"83.75|4", "0.00|6"});
        QTest::newRow("dw_khtj") << "dw_khtj" << sorted({"100.00|甲|4", "0.00|乙|4", "3.00|丙|4", "0.00|乙|6"});
    }
    void oddStoredValues()
    {
        QFETCH(QString, object);
        QFETCH(QStringList, rows);
        testsupport::TestDb db;
        fillOddValues(db);
        QVERIFY(db.connect());
        QCOMPARE(yearOf(object, 2013), rows);
        QVERIFY(m_db.connect());
    }

    // 广告业务查询's total and 收支统计's income agree on the same advertisements and count exactly the
    // amounts the program can hold, whatever other programs stored in 金额 ('12.5' becomes a number as
    // it is stored; '1,000.00' stays a text).
    void listTotalAgreesWithIncome()
    {
        testsupport::TestDb db;
        db.exec(QStringLiteral(
            "INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('L01', 100, '2016-01-02 08:00:00'), "
            "('L02', 12.34, '2016-02-02 08:00:00'), ('L03', '1,000.00', '2016-03-02 08:00:00'), "
            "('L04', 'abc', '2016-03-03 08:00:00'), ('L05', 9e999, '2016-04-02 08:00:00'), "
            "('L06', -9e999, '2016-04-03 08:00:00'), ('L07', 922337203685478, '2016-05-02 08:00:00'), "
            "('L08', x'3130', '2016-05-03 08:00:00'), ('L09', NULL, '2016-06-02 08:00:00'), "
            "('L10', 90000000000.25, '2016-07-02 08:00:00'), ('L11', -5.5, '2016-12-31 23:59:59'), "
            "('L12', '12.5', '2016-12-31 23:59:59'), ('L13', -922337203685478, '2016-08-02 08:00:00')"));
        QVERIFY(db.connect());
        rt::DataStore list;
        QCOMPARE(list.SetDataObject(QStringLiteral("dw_gg_lb")), 1);
        list.SetTransObject(rt::sqlca);
        QCOMPARE(list.Retrieve(), 13L);
        const rt::Decimal listTotal = list.Evaluate(QStringLiteral("sum(金额 for all)"), 1).toDecimal();

        rt::DataStore income;
        QCOMPARE(income.SetDataObject(QStringLiteral("dw_sztj")), 1);
        income.SetTransObject(rt::sqlca);
        QVERIFY(income.Retrieve(QDate(2016, 1, 1), QDate(2016, 12, 31)) > 0);
        rt::Decimal incomeTotal;
        for (long r = 1; r <= income.RowCount(); ++r)
            if (income.GetItemString(r, QStringLiteral("compute_0003")) == u"广告收入")
                incomeTotal = incomeTotal + income.GetItemDecimal(r, QStringLiteral("金额"));
        QCOMPARE(incomeTotal.toString(2), QStringLiteral("90000000119.59"));
        QCOMPARE(listTotal.toString(2), incomeTotal.toString(2));
        QVERIFY(m_db.connect());
    }

    // The indexes change how fast, never what: the same rows for every object and year with and
    // without them, on the books and on the odd values.
    void sameRowsWithoutTheIndexes_data()
    {
        QTest::addColumn<bool>("odd");
        QTest::newRow("books") << false;
        QTest::newRow("odd values") << true;
    }
    void sameRowsWithoutTheIndexes()
    {
        QFETCH(bool, odd);
        testsupport::TestDb db;
        if (odd)
            fillOddValues(db);
        else
            statsfixture::fill(db);
        QVERIFY(db.connect());
        const QStringList with = everyYear();
        db.exec(QStringLiteral("DROP INDEX 广告_统计; DROP INDEX 广告消耗_统计; DROP INDEX 广告消耗_名称"));
        QVERIFY(db.connect());
        QCOMPARE(everyYear(), with);
        QVERIFY(m_db.connect());
    }

    // A file made before the statistics indexes gets them when the program connects; a file it may
    // only read is left as it is, without a word, and its statistics are the same.
    void connectingAddsTheIndexes()
    {
        testsupport::TestDb db;
        statsfixture::fill(db);
        db.exec(QStringLiteral("DROP INDEX 广告_统计; DROP INDEX 广告消耗_统计; DROP INDEX 广告消耗_名称"));
        const QString count = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('广告_统计', '广告消耗_统计', '广告消耗_名称')");

        sqlite3 *readOnly = nullptr;
        QCOMPARE(sqlite3_open_v2(db.path().toUtf8().constData(), &readOnly, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        startup::prepareConnection(readOnly);
        sqlite3_close_v2(readOnly);
        QCOMPARE(db.scalar(count).toLong(), 0);

        QVERIFY(db.connect());
        startup::prepareConnection(rt::sqlca.handle());
        QCOMPARE(db.scalar(count).toLong(), 3);
        QCOMPARE(yearOf(QStringLiteral("dw_sztj"), 2010).size(), 7);
        QVERIFY(m_db.connect());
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

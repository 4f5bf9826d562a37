// The list of advertisements and 收支统计 count the same amounts, whatever other programs stored.

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/transaction.h"
#include "support/testdb.h"

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// Stores fourteen advertisements with ordinary and odd amounts, then adds up the income rows of
// dw_sztj for 2016 and compares the sum with the total that dw_gg_lb displays in a window. Both
// reads go through rt::sqlca.
class TestListTotal : public QObject
{
    Q_OBJECT

private slots:
    // The fixed figure at the end matters: two totals wrong in the same way would still equal each
    // other.
    void listTotalIsTheYearsIncome()
    {
        testsupport::TestDb db;
        // The expected total is 100 + 12.34 + 90000000000.25 − 5.5 + 12.5 = 90000000119.59; '12.5'
        // counts because it is stored as a number, while '1,000.00' stays text and adds nothing.
        db.exec(u"INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('L01', 100, '2016-01-02 08:00:00'), "
                "('L02', 12.34, '2016-02-02 08:00:00'), ('L03', '1,000.00', '2016-03-02 08:00:00'), "
                "('L04', 'abc', '2016-03-03 08:00:00'), ('L05', 9e999, '2016-04-02 08:00:00'), "
                "('L06', -9e999, '2016-04-03 08:00:00'), ('L07', 922337203685478, '2016-05-02 08:00:00'), "
                "('L08', x'3130', '2016-05-03 08:00:00'), ('L09', NULL, '2016-06-02 08:00:00'), "
                "('L10', 90000000000.25, '2016-07-02 08:00:00'), ('L11', -5.5, '2016-12-31 23:59:59'), "
                "('L12', '12.5', '2016-12-31 23:59:59'), ('L13', -922337203685478, '2016-08-02 08:00:00'), "
                "('L14', 9223372036854775807, '2016-08-03 08:00:00')"_s);
        QVERIFY(db.connect());

        // Rows come per month and series, so the loop filters on compute_0003 before summing.
        rt::DataStore income(u"dw_sztj"_s);
        income.SetTransObject(rt::sqlca);
        QVERIFY(income.Retrieve(QDate(2016, 1, 1), QDate(2016, 12, 31)) > 0);
        rt::Decimal statistics;
        for (long r = 1; r <= income.RowCount(); ++r)
            if (income.GetItemString(r, u"compute_0003"_s) == u"广告收入")
                statistics = statistics + income.GetItemDecimal(r, u"金额"_s);

        // As parent, the window deletes the list.
        QWidget window;
        auto *list = new rt::DataWindow(&window);
        QVERIFY(list->SetDataObject(u"dw_gg_lb"_s));
        list->SetTransObject(rt::sqlca);
        QCOMPARE(list->Retrieve(), 14L);
        QCOMPARE(list->DisplayedText(u"compute_1"_s), statistics.toString(2));
        QCOMPARE(statistics.toString(2), u"90000000119.59"_s);
        rt::sqlca.Disconnect();
    }
};

QTEST_MAIN(TestListTotal)
#include "tst_listtotal.moc"

// Values other programs stored that the program cannot hold: they read as null, show empty, count as
// nothing in totals and filters, and the row holding one can still be changed, saved and deleted.

#include "datawindowfixture.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/transaction.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The stored form of a value, as SQLite quotes it.
QString storedForm(const testsupport::TestDb &db, const QString &column, const QString &where)
{
    // `where` holds the table name and the condition together, since it is pasted in right after
    // FROM. quote() keeps the storage classes apart: the text A comes back as 'A' and a blob as
    // X'41', so comparing two such strings also notices a value that kept its look but changed its
    // type.
    return db.scalar(u"SELECT quote(%1) FROM %2"_s.arg(column, where)).text();
}

} // namespace

// The database tests plant values with plain SQL through TestDb, read and change them through
// DataStore objects on rt::sqlca, and commit before looking at the table again through TestDb, so
// the stored result is judged without the conversions under test. typedValues needs no database:
// it feeds rows straight to a DwFixture and types into the editor.
class TestOddValues : public QObject
{
    Q_OBJECT

private slots:
    // rt::sqlca is shared by the whole program, while each test makes its own TestDb. QTest calls
    // cleanup after every data row, also when a failed check has returned early, so the next row
    // can connect afresh.
    void cleanup() { rt::sqlca.Disconnect(); }

    // One advertisement of 0 beside one whose column holds the stored value (its amount 1 where the
    // value is not its amount).
    void advertisementColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");   // an SQL literal
        QTest::addColumn<bool>("held");        // false: reads as null
        QTest::addColumn<QString>("shown");
        // The other advertisement has amount 0, so the total is simply this row's amount: nothing
        // if it reads as null, 1.00 in the rows that test another column.
        QTest::addColumn<QString>("total");    // of the list's 金额

        QTest::newRow("largest amount") << u"金额"_s << u"922337203685477"_s << true << u"922337203685477"_s
                                        << u"922337203685477.00"_s;
        QTest::newRow("smallest amount") << u"金额"_s << u"-922337203685477"_s << true << u"-922337203685477"_s
                                         << u"-922337203685477.00"_s;
        // One more than the largest amount held above; the pair pins the bound from both sides.
        // The total falls to 0.00 and does not become null.
        QTest::newRow("amount beyond the range") << u"金额"_s << u"922337203685478"_s << false << QString() << u"0.00"_s;
        // Half a unit past the smallest amount. A double holds this half exactly, so the value
        // really lies outside and must not be rounded back to the bound.
        QTest::newRow("real below the range") << u"金额"_s << u"-922337203685477.5"_s << false << QString() << u"0.00"_s;
        // Fits a 64-bit integer but not the amount type, so reading it as an integer without a
        // range check would not be enough.
        QTest::newRow("largest integer") << u"金额"_s << u"9223372036854775807"_s << false << QString() << u"0.00"_s;
        QTest::newRow("smallest integer") << u"金额"_s << u"-9223372036854775808"_s << false << QString() << u"0.00"_s;
        // The literal overflows a double, which is how SQL text can produce an infinity in SQLite.
        QTest::newRow("infinity") << u"金额"_s << u"9e999"_s << false << QString() << u"0.00"_s;
        QTest::newRow("minus infinity") << u"金额"_s << u"-9e999"_s << false << QString() << u"0.00"_s;
        // Infinity minus infinity is not a number, and SQLite stores that as NULL, so this row
        // holds a real null.
        QTest::newRow("not a number") << u"金额"_s << u"(9e999 - 9e999)"_s << false << QString() << u"0.00"_s;
        QTest::newRow("text with separators") << u"金额"_s << u"'1,000.00'"_s << false << QString() << u"0.00"_s;
        QTest::newRow("text") << u"金额"_s << u"'abc'"_s << false << QString() << u"0.00"_s;
        // A blob is not read as an amount, whatever its bytes spell; in the name column below, a
        // blob does read as text.
        QTest::newRow("blob amount") << u"金额"_s << u"x'3130'"_s << false << QString() << u"0.00"_s;
        QTest::newRow("plain amount") << u"金额"_s << u"12.34"_s << true << u"12.34"_s << u"12.34"_s;

        QTest::newRow("one-digit month") << u"登记时间"_s << u"'2026-5-7'"_s << false << QString() << u"1.00"_s;
        QTest::newRow("slashes") << u"登记时间"_s << u"'2026/05/07'"_s << false << QString() << u"1.00"_s;
        QTest::newRow("no date") << u"登记时间"_s << u"'abc'"_s << false << QString() << u"1.00"_s;
        QTest::newRow("date as a number") << u"登记时间"_s << u"20260507"_s << false << QString() << u"1.00"_s;
        // The right shape but no day of the calendar: it reads as null and is not carried over
        // into March.
        QTest::newRow("February 30") << u"登记时间"_s << u"'2026-02-30 10:00:00'"_s << false << QString() << u"1.00"_s;
        QTest::newRow("leading blank") << u"登记时间"_s << u"' 2026-05-07'"_s << false << QString() << u"1.00"_s;
        // The list shows the date part only. The T form is read, yet it must survive a save of
        // another column unchanged.
        QTest::newRow("time after T") << u"登记时间"_s << u"'2026-05-07T08:00'"_s << true << u"2026-05-07"_s << u"1.00"_s;
        QTest::newRow("date alone") << u"登记时间"_s << u"'2026-05-07'"_s << true << u"2026-05-07"_s << u"1.00"_s;

        // The cast puts the bytes into a text value unchecked. The value is not null; its broken
        // end shows as whatever QString::fromUtf8 makes of the same bytes.
        QTest::newRow("broken UTF-8") << u"广告名称"_s << u"CAST(x'41e4bd' AS TEXT)"_s << true << QString::fromUtf8("A\xe4\xbd") << u"1.00"_s;
        // Each of the three bytes is replaced on its own, hence three replacement characters.
        QTest::newRow("surrogate in UTF-8") << u"广告名称"_s << u"CAST(x'eda080' AS TEXT)"_s << true
                                            << QString(3, QChar(0xFFFD)) << u"1.00"_s;
        QTest::newRow("blob name") << u"广告名称"_s << u"x'41'"_s << true << u"A"_s << u"1.00"_s;
    }
    void advertisementColumns()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, held);
        QFETCH(QString, shown);
        QFETCH(QString, total);

        testsupport::TestDb db;
        db.exec(u"INSERT INTO 广告 (广告编号, 广告名称, 金额, 登记时间) VALUES ('P', 'P', 0, '2026-01-01 00:00:00')"_s);
        db.exec(u"INSERT INTO 广告 (广告编号, 广告名称, 金额, 登记时间) VALUES ('X', 'X', 1, '2026-01-02 00:00:00')"_s);
        // The row starts out valid and only the tested column is overwritten. Column and literal
        // are spliced into the statement, because a bound value could not express the casts and
        // overflowing literals.
        db.exec(u"UPDATE 广告 SET %1 = %2 WHERE 广告编号 = 'X'"_s.arg(column, stored));
        // Taken from the table and not from `stored`, since SQLite may convert a literal on its
        // way into the column.
        const QString asStored = storedForm(db, column, u"广告 WHERE 广告编号 = 'X'"_s);
        QVERIFY(db.connect());

        // The list: the value, its text, the total and a filter.
        QWidget window;
        window.resize(900, 300);
        auto *dw = new rt::DataWindow(&window);
        dw->setGeometry(window.rect());
        QVERIFY(dw->SetDataObject(u"dw_gg_lb"_s));
        dw->SetTransObject(rt::sqlca);
        window.show();
        QCOMPARE(dw->Retrieve(), 2L);
        rt::DataStore &list = *dw->store();
        const long x = list.Find(u"广告编号 = 'X'"_s, 1, 2);
        QVERIFY(x > 0);
        QCOMPARE(list.GetItem(x, column).isNull(), !held);
        QCOMPARE(dw->DisplayedText(column, x), shown);
        QCOMPARE(dw->DisplayedText(u"compute_1"_s), total);
        // SetFilter only sets the expression; Filter applies it. The other advertisement has a
        // value in each tested column, so only this row can match, and only when its value reads
        // as null.
        QCOMPARE(list.SetFilter(u"isnull(%1)"_s.arg(column)), 1);
        QCOMPARE(list.Filter(), 1);
        QCOMPARE(list.RowCount(), held ? 0L : 1L);
        if (column == u"金额") {
            // Replaces the filter above and must bring back rows that one hid. Amount 0 fails the
            // condition, and so do a null and the negative bound, leaving one row only for a held
            // positive amount.
            QCOMPARE(list.SetFilter(u"金额 > 0"_s), 1);
            QCOMPARE(list.Filter(), 1);
            QCOMPARE(list.RowCount(), held && !shown.startsWith(u'-') ? 1L : 0L);
        }

        // The row is still saved, found by the value as stored, which stays as it is ...
        rt::DataStore ad(u"test_ds_ad"_s);
        ad.SetTransObject(rt::sqlca);
        QCOMPARE(ad.Retrieve(), 2L);
        const long row = ad.Find(u"广告编号 = 'X'"_s, 1, 2);
        // Changes a column other than the tested one, so the update has to find the row while the
        // odd value stays untouched.
        QCOMPARE(ad.SetItem(row, u"备注"_s, rt::Value(u"改过"_s)), 1);
        QVERIFY2(ad.Update() == 1, qPrintable(ad.lastError()));
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(db.scalar(u"SELECT 备注 FROM 广告 WHERE 广告编号 = 'X'"_s).text(), u"改过"_s);
        QCOMPARE(storedForm(db, column, u"广告 WHERE 广告编号 = 'X'"_s), asStored);
        // ... until the operator gives it a value of the program's.
        const rt::Value typed = column == u"金额"        ? rt::Value(rt::Decimal::fromInt(5))
                                : column == u"登记时间" ? rt::Value(QDateTime(QDate(2026, 5, 7), QTime(8, 0)))
                                                        : rt::Value(u"新名"_s);
        // The same store is used on without a new Retrieve, so the first Update must have left the
        // row in a state from which it can be saved again.
        QCOMPARE(ad.SetItem(row, column, typed), 1);
        QCOMPARE(ad.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        // The amount is stored without decimals, and the date with a blank and seconds, whichever
        // form stood there before.
        const QString expected = column == u"金额" ? u"5"_s : column == u"登记时间" ? u"'2026-05-07 08:00:00'"_s : u"'新名'"_s;
        QCOMPARE(storedForm(db, column, u"广告 WHERE 广告编号 = 'X'"_s), expected);
    }

    // A read of thousands of rows steps the database on a thread of its own while the rows are built;
    // it reads every value as a read of a few rows does, the odd ones included, and a row holding one
    // is still found by the value as stored.
    void largeReads()
    {
        const QList<std::pair<QString, QString>> odd = {
            {u"金额"_s, u"922337203685478"_s},          {u"金额"_s, u"9e999"_s},
            {u"金额"_s, u"'abc'"_s},                    {u"金额"_s, u"x'3130'"_s},
            {u"登记时间"_s, u"20260507"_s},             {u"登记时间"_s, u"'2026-02-30 10:00:00'"_s},
            {u"广告名称"_s, u"CAST(x'41e4bd' AS TEXT)"_s}, {u"广告名称"_s, u"x'41'"_s},
            {u"备注"_s, u"CAST(x'eda080' AS TEXT)"_s},  {u"备注"_s, u"x''"_s},
        };
        testsupport::TestDb db;
        QStringList ids;
        for (qsizetype i = 0; i < odd.size(); ++i) {
            // Spread over the part of the read past the first 32,768 rows: the ordinary rows below sort
            // between them.
            const QString id = u"N%1+"_s.arg(33000 + i * 1100, 5, 10, QChar(u'0'));
            // The keys run from N33000+ to N42900+. The plus sign makes each sort directly after
            // the ordinary row of the same number without being equal to it.
            db.exec(u"INSERT INTO 广告 (广告编号, 广告名称, 金额, 登记时间) VALUES ('%1', '名', 1, '2026-01-02 00:00:00')"_s.arg(id));
            db.exec(u"UPDATE 广告 SET %1 = %2 WHERE 广告编号 = '%3'"_s.arg(odd[i].first, odd[i].second, id));
            ids << id;
        }
        QVERIFY(db.connect());
        const QStringList columns = {u"广告编号"_s, u"广告名称"_s, u"所属客户"_s, u"金额"_s, u"登记时间"_s, u"备注"_s};
        rt::DataStore few(u"test_ds_ad"_s);
        few.SetTransObject(rt::sqlca);
        // Read before the ordinary rows exist, so this is the small read that the large one is
        // measured against.
        QCOMPARE(few.Retrieve(), long(odd.size()));

        // Counts i from 0 to 43999, giving 44,000 rows. Days stop at 28, so every month has them.
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 43999) "
                "INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间) "
                "SELECT printf('N%05d', i), '广告' || i, '客户', i * 0.25, printf('2026-%02d-%02d 08:%02d:00', i % 12 + 1, i % 28 + 1, i % 60) FROM n"_s);
        rt::DataStore many(u"test_ds_ad"_s);
        many.SetTransObject(rt::sqlca);
        QCOMPARE(many.Retrieve(), long(odd.size()) + 44000);
        for (const QString &id : ids) {
            const long a = few.Find(u"广告编号 = '%1'"_s.arg(id), 1, few.RowCount());
            const long b = many.Find(u"广告编号 = '%1'"_s.arg(id), 1, many.RowCount());
            QVERIFY(a > 0 && b > 0);
            for (const QString &c : columns) {
                // Both the typed value and its text must agree with the small read.
                QCOMPARE(many.GetItem(b, c), few.GetItem(a, c));
                QCOMPARE(many.GetItemString(b, c), few.GetItemString(a, c));
            }
        }
        const long ordinary = many.Find(u"广告编号 = 'N37777'"_s, 1, many.RowCount());
        QCOMPARE(many.GetItemString(ordinary, u"广告名称"_s), u"广告37777"_s);
        // Multiplying before dividing keeps the quarter: 37777 / 4 is 9444.25, where dividing
        // first would leave 9444.
        QCOMPARE(many.GetItem(ordinary, u"金额"_s), rt::Value(rt::Decimal::fromRaw(37777 * rt::Decimal::One / 4)));
        // For 37777 the remainders are 1, 5 and 37, so the expected time is 2026-02-06 08:37.
        QCOMPARE(many.GetItem(ordinary, u"登记时间"_s), rt::Value(QDateTime(QDate(2026, 37777 % 12 + 1, 37777 % 28 + 1), QTime(8, 37777 % 60))));

        // Saved by the values as stored, which stay as they are.
        QStringList stored;
        for (qsizetype i = 0; i < odd.size(); ++i)
            stored << storedForm(db, odd[i].first, u"广告 WHERE 广告编号 = '%1'"_s.arg(ids[i]));
        for (const QString &id : ids)
            QCOMPARE(many.SetItem(many.Find(u"广告编号 = '%1'"_s.arg(id), 1, many.RowCount()), u"所属客户"_s, rt::Value(u"改过"_s)), 1);
        // One Update saves all ten changed rows; the count below shows that no ordinary row was
        // changed with them.
        QVERIFY2(many.Update() == 1, qPrintable(many.lastError()));
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM 广告 WHERE 所属客户 = '改过'"_s).toLong(), odd.size());
        for (qsizetype i = 0; i < odd.size(); ++i)
            QCOMPARE(storedForm(db, odd[i].first, u"广告 WHERE 广告编号 = '%1'"_s.arg(ids[i])), stored[i]);
    }

    // A long holds 32 bits; a key beyond them reads as null, and its row is still found to be changed
    // and deleted.
    void lineNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("held");
        QTest::newRow("largest") << u"2147483647"_s << true;
        QTest::newRow("smallest") << u"-2147483648"_s << true;
        QTest::newRow("one beyond") << u"2147483648"_s << false;
        QTest::newRow("one below") << u"-2147483649"_s << false;
        QTest::newRow("far beyond") << u"5000000000"_s << false;
    }
    void lineNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(bool, held);
        testsupport::TestDb db;
        // The row with key 7 is the control: it must survive the later delete.
        db.exec(u"INSERT INTO 广告消耗 (编号, 广告编号, 消耗名称, 金额) VALUES (%1, 'A', '印刷', 1), (7, 'A', '印刷', 2)"_s.arg(stored));
        QVERIFY(db.connect());
        rt::DataStore lines(u"test_ds_lines"_s);
        lines.SetTransObject(rt::sqlca);
        QCOMPARE(lines.Retrieve(u"A"_s), 2L);
        // Looked up by amount, because the key may read as null and could not be searched for.
        const long row = lines.Find(u"金额 = 1"_s, 1, 2);
        QCOMPARE(lines.GetItem(row, u"编号"_s).isNull(), !held);
        if (held)
            QCOMPARE(QString::number(lines.GetItem(row, u"编号"_s).toLong()), stored);

        // The key is not changed here. For 5000000000 the program sees null, yet the update must
        // reach the row by the stored number.
        QCOMPARE(lines.SetItem(row, u"消耗名称"_s, rt::Value(u"制作"_s)), 1);
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(db.scalar(u"SELECT 消耗名称 FROM 广告消耗 WHERE 编号 = %1"_s.arg(stored)).text(), u"制作"_s);

        QCOMPARE(lines.DeleteRow(row), 1);
        QCOMPARE(lines.Update(), 1);
        QCOMPARE(rt::sqlca.Commit(), 0);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM 广告消耗"_s).toLong(), 1);
        // Together with the count this proves that the intended row went and the other stayed.
        QCOMPARE(db.scalar(u"SELECT 编号 FROM 广告消耗"_s).toLong(), 7);
    }

    // What the operator types must fit the column; the notice names the type in words of the operator's.
    void typedValues_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");   // empty: taken
        const QString number = u"“%1”不是整数列“编号”能接受的值，请重新输入。"_s;
        QTest::newRow("largest number") << u"dw_ggxh"_s << u"编号"_s << u"2147483647"_s << QString();
        QTest::newRow("smallest number") << u"dw_ggxh"_s << u"编号"_s << u"-2147483648"_s << QString();
        QTest::newRow("number one beyond") << u"dw_ggxh"_s << u"编号"_s << u"2147483648"_s << number.arg(u"2147483648"_s);
        QTest::newRow("number one below") << u"dw_ggxh"_s << u"编号"_s << u"-2147483649"_s << number.arg(u"-2147483649"_s);
        // Twenty digits exceed even 64 bits, so the conversion itself overflows; the text must be
        // refused and quoted back as typed.
        QTest::newRow("number of 20 digits") << u"dw_ggxh"_s << u"编号"_s << u"99999999999999999999"_s
                                             << number.arg(u"99999999999999999999"_s);
        QTest::newRow("no number") << u"dw_ggxh"_s << u"编号"_s << u"12a"_s << number.arg(u"12a"_s);
        QTest::newRow("no date") << u"test_dw_grid"_s << u"登记时间"_s << u"2011-13-45"_s
                                 << u"“2011-13-45”不是日期时间列“登记时间”能接受的值，请重新输入。"_s;
    }
    void typedValues()
    {
        QFETCH(QString, object);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        // One row with a value for each column of the object: four for dw_ggxh, six for the grid.
        const QList<QList<rt::Value>> rows =
            object == u"dw_ggxh" ? QList<QList<rt::Value>>{{rt::Value(1), rt::Value(u"A"_s), rt::Value(u"印刷"_s), rt::Value()}}
                                 : QList<QList<rt::Value>>{{rt::Value(u"a"_s), rt::Value(), rt::Value(), rt::Value(), rt::Value(), rt::Value()}};
        DwFixture f(object, rows);
        // The click must open the column's editor and give it the focus, which is how the next
        // line gets hold of it.
        f.click(column, 1);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        // Without this the typed digits could join the value already there, such as the 1 in the
        // number column.
        edit->clear();
        QTest::keyClicks(edit, text);
        QCOMPARE(f.dw->AcceptText(), notice.isEmpty() ? 1 : -1);
        // The whole list is compared, so a refusal must give exactly one notice and an accepted
        // value none.
        QCOMPARE(f.notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        if (notice.isEmpty())
            QCOMPARE(f.dw->GetItemString(1, column), text);
    }
};

// The windows and editors need the QApplication this macro creates. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOddValues)
#include "tst_oddvalues.moc"

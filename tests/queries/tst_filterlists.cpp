// What the filter dialog offers: the column catalogue, the value list and the operator lists.

#include "queriesfixture.h"

#include "datawindow/dataobject.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace queriestest;

namespace {

// One row of the dialog's column catalogue, copied out as plain strings so that a test can still
// compare it after the dialog has been cancelled.
struct CatalogueRow
{
    QString name, label, type, style, format;
};

// The catalogue counts its rows from 1 and the returned list from 0, so rows[2] in a test is
// catalogue row 3.
QList<CatalogueRow> catalogue(const queries::w_filter &f)
{
    QList<CatalogueRow> out;
    for (long r = 1; r <= f.idw_collabel->RowCount(); ++r) {
        const auto item = [&](const char *c) { return f.idw_collabel->GetItemString(r, QString::fromUtf8(c)); };
        out << CatalogueRow{item("col_name"), item("col_label"), item("col_type"), item("col_editstyle"),
                            item("col_editformat")};
    }
    return out;
}

// A caller whose columns try every rule of the catalogue and the value list: a tagged header, a
// header tagged "?", a header text "!", a column without header, a code table and a drop-down child.
const char *const OddCaller = R"json({
  "name": "tq_odd", "presentation": "grid", "source": { "external": true }, "update": null,
  "columns": [
    { "name": "a", "type": "char(20)", "tab": 10 },
    { "name": "b", "type": "char(20)", "tab": 20 },
    { "name": "c", "type": "char(20)", "tab": 30 },
    { "name": "d", "type": "char(20)", "tab": 40 },
    { "name": "code", "type": "char(10)", "tab": 50, "format": "[general]",
      "edit": { "style": "ddlb", "values": "A\t1/B\t2/C\t12/" } },
    { "name": "cust", "type": "char(10)", "tab": 60,
      "edit": { "style": "dddw", "dataobject": "dddw_filtercoldata", "displaycolumn": "col_data",
                "datacolumn": "col_filterdata" } },
    { "name": "e", "type": "char(20)", "tab": 70 }
  ],
  "bands": {
    "header": { "height": 60, "objects": [
      { "type": "text", "name": "a_t", "text": "甲", "tag": " 标签甲 ", "x": 0, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "b_t", "text": " 乙 ", "tag": "?", "x": 100, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "d_t", "text": "!", "x": 300, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "code_t", "text": "代码", "x": 400, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "cust_t", "text": "客户", "x": 500, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "e_t", "text": "戊", "tag": "!", "x": 600, "y": 0, "width": 100, "height": 60 } ] },
    "detail": { "height": 60, "objects": [
      { "type": "column", "name": "a", "x": 0, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "b", "x": 100, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "c", "x": 200, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "d", "x": 300, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "code", "x": 400, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "cust", "x": 500, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "e", "x": 600, "y": 0, "width": 100, "height": 60 } ] }
  }
})json";

// An in-memory caller built from OddCaller, with data chosen so that the code and cust columns
// meet repeated, unknown and null values.
struct OddFixture
{
    rt::DataStore store;   // outlives the window whose control shows it
    // Members are destroyed in reverse order of declaration, so the window goes before the store
    // above it. Moving this line above the store would reverse that.
    QWidget window;
    // Created in the constructor with the window as its parent and not deleted here.
    rt::DataWindow *list = nullptr;

    OddFixture()
    {
        sharedDb();
        QString error;
        auto object = rt::DataObject::fromJson(QByteArray(OddCaller), &error);
        if (!object)
            qWarning("tq_odd: %s", qPrintable(error));
        store.SetDataObject(std::shared_ptr<const rt::DataObject>(object));
        list = new rt::DataWindow(&window);
        list->SetDataStore(&store);
        list->SetTransObject(rt::sqlca);
        // A null pointer becomes a null Value and "" an empty text, so a row can hold either; the
        // fifth row uses the null for its code.
        const auto v = [](const char *s) { return s ? rt::Value(QString::fromUtf8(s)) : rt::Value(); };
        // Values stand in the column order of the JSON: a, b, c, d, code, cust, e. Read downwards,
        // code is 2, 3, 1, 2, null and cust is k1, k9, k2, k3, k1; the expected lists of the code
        // table and child tests follow from these two sequences.
        store.ImportRows({{v("x"), v("y"), v(""), v(""), v("2"), v("k1"), v("")},
                          {v("x"), v("y"), v(""), v(""), v("3"), v("k9"), v("")},
                          {v("x"), v("y"), v(""), v(""), v("1"), v("k2"), v("")},
                          {v("x"), v("y"), v(""), v(""), v("2"), v("k3"), v("")},
                          {v("x"), v("y"), v(""), v(""), v(nullptr), v("k1"), v("")}});
        // GetChild fills this pointer. The child rows give the display text first and the stored
        // value second. k1 occurs twice, as 一号 and later as 重复, and the tests expect the first to
        // win.
        rt::DataStore *child = nullptr;
        list->GetChild(u"cust"_s, child);
        if (child)
            child->ImportRows({{v("一号"), v("k1")}, {v("二号"), v("k2")}, {v("一号"), v("k3")}, {v("重复"), v("k1")}});
    }
};

// A caller of many rows, in more than one part for the threads that build a value list: a text
// column of texts of every length class, repeated, empty and null; a code table; a drop-down child
// that shows several values alike and lacks some; a number and a time, listed through expressions.
const char *const ManyCaller = R"json({
  "name": "tq_many", "presentation": "grid", "source": { "external": true }, "update": null,
  "columns": [
    { "name": "a", "type": "char(80)", "tab": 10 },
    { "name": "code", "type": "char(10)", "tab": 20, "edit": { "style": "ddlb", "values": "甲\t1/乙\t2/丙\t3/" } },
    { "name": "cust", "type": "char(10)", "tab": 30,
      "edit": { "style": "dddw", "dataobject": "dddw_filtercoldata", "displaycolumn": "col_data",
                "datacolumn": "col_filterdata" } },
    { "name": "n", "type": "long", "tab": 40 },
    { "name": "t", "type": "datetime", "tab": 50, "format": "yyyy-mm-dd hh:mm:ss" }
  ],
  "bands": {
    "header": { "height": 60, "objects": [
      { "type": "text", "name": "a_t", "text": "甲", "x": 0, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "code_t", "text": "代码", "x": 100, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "cust_t", "text": "客户", "x": 200, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "n_t", "text": "数", "x": 300, "y": 0, "width": 100, "height": 60 },
      { "type": "text", "name": "t_t", "text": "时", "x": 400, "y": 0, "width": 100, "height": 60 } ] },
    "detail": { "height": 60, "objects": [
      { "type": "column", "name": "a", "x": 0, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "code", "x": 100, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "cust", "x": 200, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "n", "x": 300, "y": 0, "width": 100, "height": 60 },
      { "type": "column", "name": "t", "x": 400, "y": 0, "width": 100, "height": 60 } ] }
  }
})json";

// Fills a large caller by arithmetic on the row index, so the number of distinct entries per
// column can be worked out by hand, and offers expected() as a plain single-pass reckoning to hold
// the dialog's list against.
struct ManyFixture
{
    // Must stay above 140000, the number of distinct text numbers, or column a would have no
    // repeated texts. The entry counts in valueList_manyRows_data() depend on it too.
    static constexpr int Rows = 150000;
    const QDateTime Start{QDate(2020, 1, 1), QTime(8, 0)};
    rt::DataStore store;
    QWidget window;
    rt::DataWindow *list = nullptr;
    // Holds k0 to k999, while the cust column runs to k1499; a key missing here stands for a
    // customer without a child row.
    QHash<QString, QString> shownOfCustomer;   // the child's rows

    ManyFixture()
    {
        sharedDb();
        QString error;
        auto object = rt::DataObject::fromJson(QByteArray(ManyCaller), &error);
        if (!object)
            qWarning("tq_many: %s", qPrintable(error));
        store.SetDataObject(std::shared_ptr<const rt::DataObject>(object));
        list = new rt::DataWindow(&window);
        list->SetDataStore(&store);
        list->SetTransObject(rt::sqlca);
        // Prefixes of 0, 2, 3 and 12 characters. Since k is appended to them, two different k
        // still give two different texts.
        const QString heads[] = {u""_s, u"ab"_s, u"长前缀"_s, u"一段超过十六个字节的前缀"_s};
        QList<QList<rt::Value>> rows;
        for (int i = 0; i < Rows; ++i) {
            // 140000 distinct texts in a scattered order, then the first of them again.
            const int k = int((qint64(i) * 7919) % 140000);
            // 7919 shares no factor with 140000, so rows 0 to 139999 get 140000 different k. Row 1
            // gets 7919 and, as 7919 % 4 is 3, the longest prefix. One row in a thousand is null,
            // and the row before it is set to the empty text by the next statement.
            rt::Value a = i % 1000 == 1 ? rt::Value() : rt::Value(i % 1000 == 0 ? QString() : heads[k % 4] + QString::number(k));
            if (i % 1000 == 0)
                a = rt::Value(u""_s);
            // Runs of seven rows share a code from 1 to 5: rows 1 to 6 hold 1, rows 7 to 13 hold
            // 2. The code table knows 1 to 3, so 4 and 5 have to be listed as themselves.
            const rt::Value code = i % 97 == 0 ? rt::Value() : rt::Value(QString::number((i / 7) % 5 + 1));
            // 31 shares no factor with 1500, so the keys k0 to k1499 all occur. Those from k1000
            // on have no child row.
            const rt::Value cust = rt::Value(u"k"_s + QString::number((qint64(i) * 31) % 1500));
            // Row 0 is null, yet the number 0 is still listed, because it comes again at row 5000,
            // which is not a multiple of 777.
            const rt::Value n = i % 777 == 0 ? rt::Value() : rt::Value(i % 5000);
            // 3000 different minutes from Start on, up to 49 hours 59 minutes later, so the times
            // cross midnight and differ in date as well as in hour.
            const rt::Value t = i % 501 == 0 ? rt::Value() : rt::Value(Start.addSecs(60 * ((i * 13) % 3000)));
            rows << QList<rt::Value>{a, code, cust, n, t};
        }
        store.ImportRows(rows);
        rt::DataStore *child = nullptr;
        list->GetChild(u"cust"_s, child);
        QList<QList<rt::Value>> customers;
        // 1000 keys share 300 display texts: k0, k300, k600 and k900 are all shown as 名0. The same
        // pairs go into shownOfCustomer, so expected() needs no look into the child.
        for (int k = 0; k < 1000; ++k) {
            const QString shown = u"名"_s + QString::number(k % 300);
            customers << QList<rt::Value>{rt::Value(shown), rt::Value(u"k"_s + QString::number(k))};
            shownOfCustomer.insert(u"k"_s + QString::number(k), shown);
        }
        if (child)
            child->ImportRows(customers);
    }

    // The value list worked out row by row: each display text once, with the value of its first row.
    QList<QPair<QString, QString>> expected(const QString &column) const
    {
        QList<QPair<QString, QString>> out;
        // Keyed by display text, not by value: two customers with the same name make one entry,
        // which keeps the value met first.
        QSet<QString> seen;
        // Repeats the code table in ManyCaller; change the two together.
        const QHash<QString, QString> codes{{u"1"_s, u"甲"_s}, {u"2"_s, u"乙"_s}, {u"3"_s, u"丙"_s}};
        for (long r = 1; r <= store.RowCount(); ++r) {
            // The time as its display format shows it.
            const QString value = column == u"t" ? store.GetItemDateTime(r, column).toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                                 : store.GetItemString(r, column);
            // Null cells are dropped here, before the lookup. Empty ones pass and fall out at the
            // test for an empty display text.
            if (value.isNull())
                continue;
            QString shown = value;
            // The two lookups treat a miss differently. Code 4 is not in the table and falls back
            // to 4 itself, while k1200 has no child row, yields an empty text and is left out.
            if (column == u"code")
                shown = codes.value(value, value);
            else if (column == u"cust")
                shown = shownOfCustomer.value(value);
            // Row 0 holds k0 and enters 名0 with k0; a later k300 has the same text and is skipped
            // here.
            if (shown.isEmpty() || seen.contains(shown))
                continue;
            seen.insert(shown);
            out << qMakePair(shown, value);
        }
        return out;
    }
};

// The value list a column gives.
QList<QPair<QString, QString>> valuesOf(rt::DataWindow *caller, const QString &column, long *catalogueRow = nullptr)
{
    QList<QPair<QString, QString>> out;
    // The column is set first, since that choice fills the value list; the list is then read
    // before the dialog is cancelled.
    runDialog(caller, [&](queries::w_filter &f) {
        set(f, 1, u"filter_colname"_s, column);
        out = queriestest::valueList(f);
        // Optional result, counted from 1, telling which catalogue row the dialog stands on after
        // the choice.
        if (catalogueRow)
            *catalogueRow = f.collabelRow();
        f.cb_cancel_clicked();
    });
    return out;
}

using Pairs = QList<QPair<QString, QString>>;

// Expected list for columns whose display text is also the stored value, so both halves of a pair
// are equal.
Pairs same(const QStringList &texts)
{
    Pairs out;
    for (const QString &t : texts)
        out << qMakePair(t, t);
    return out;
}

} // namespace

// Qt Test runs the private slots as test functions; a slot ending in _data supplies the rows for
// the slot of the same name. The tests build their own fixture, so a filter or choice made in one
// does not carry over to the next.
class TestFilterLists : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_advertisements()
    {
        ListFixture l(u"dw_gg_lb"_s);
        QList<CatalogueRow> rows;
        // The callback just copies and cancels. A failing QCOMPARE returns from the function it
        // stands in, so here it would leave before cb_cancel_clicked().
        runDialog(l.list, [&](queries::w_filter &f) {
            rows = catalogue(f);
            f.cb_cancel_clicked();
        });
        // Has to come before the loop: a wrong size ends the test here instead of indexing past
        // the end of rows.
        QCOMPARE(rows.size(), 6);
        const QStringList names{u"广告编号"_s, u"广告名称"_s, u"所属客户"_s, u"金额"_s, u"登记时间"_s, u"备注"_s};
        const QStringList types{u"char(50)"_s, u"char(150)"_s, u"char(50)"_s, u"decimal(2)"_s, u"datetime"_s, u"char(50)"_s};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(rows[i].name, names[i]);
            QCOMPARE(rows[i].label, names[i]);
            QCOMPARE(rows[i].type, types[i]);
            QCOMPARE(rows[i].style, u"edit"_s);
            // Index 4 is 登记时间, the one column of this caller expected to carry a display format.
            QCOMPARE(rows[i].format, i == 4 ? u"yyyy-mm-dd"_s : u""_s);
        }
    }

    void catalogue_consumptionInColumnNumberOrder()
    {
        ListFixture l(u"dw_xx_lb"_s, true, true);
        QList<CatalogueRow> rows;
        runDialog(l.list, [&](queries::w_filter &f) {
            rows = catalogue(f);
            f.cb_cancel_clicked();
        });
        QStringList names;
        for (const auto &r : rows)
            names << r.name;
        // The order is part of the check, and the two lines below rely on it: index 0 is 编号 and
        // index 3 is 金额.
        QCOMPARE(names, (QStringList{u"编号"_s, u"广告编号"_s, u"消耗名称"_s, u"金额"_s, u"广告名称"_s, u"所属客户"_s}));
        QCOMPARE(rows[0].type, u"long"_s);
        QCOMPARE(rows[3].format, u"0.00"_s);
    }

    void catalogue_labelRules()
    {
        OddFixture o;
        QList<CatalogueRow> rows;
        // Filled in the same loop order as the catalogue, so index i in these lists and in rows
        // means the same column.
        QStringList ddlb, dispcol, datacol;
        runDialog(o.list, [&](queries::w_filter &f) {
            rows = catalogue(f);
            for (long r = 1; r <= f.idw_collabel->RowCount(); ++r) {
                ddlb << f.idw_collabel->GetItemString(r, u"col_ddlbvalues"_s);
                dispcol << f.idw_collabel->GetItemString(r, u"col_dddwdispcol"_s);
                datacol << f.idw_collabel->GetItemString(r, u"col_dddwdatacol"_s);
            }
            f.cb_cancel_clicked();
        });
        // c has no header text, d's text and e's tag are "!".
        QCOMPARE(rows.size(), 4);
        // The tag wins over the header text, which is 甲 for this column.
        QCOMPARE(rows[0].label, u"标签甲"_s);   // the tag, trimmed
        QCOMPARE(rows[1].label, u"乙"_s);       // tag "?": the text, trimmed
        // Fifth in the data object but third here, because c and d are left out.
        QCOMPARE(rows[2].name, u"code"_s);
        QCOMPARE(rows[2].style, u"ddlb"_s);
        // The code table arrives as one unchanged string, with its tabs and slashes.
        QCOMPARE(ddlb[2], u"A\t1/B\t2/C\t12/"_s);
        // Null, not just empty: the drop-down child fields stay unset for a code table column, and
        // the code table field stays unset for a child column further down.
        QVERIFY(dispcol[2].isNull() && datacol[2].isNull());
        QCOMPARE(rows[3].style, u"dddw"_s);
        QCOMPARE(dispcol[3], u"col_data"_s);
        QCOMPARE(datacol[3], u"col_filterdata"_s);
        QVERIFY(ddlb[3].isNull());
        QVERIFY(ddlb[0].isNull() && dispcol[0].isNull());
    }

    // Expected lists in order of first appearance. They use same(), so they also state that the
    // value handed to the filter is the formatted text.
    void valueList_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("column");
        QTest::addColumn<Pairs>("expected");
        QTest::newRow("distinct texts in row order, null and empty left out")
            << u"dw_gg_lb"_s << u"备注"_s << same({u"50%"_s, u"it's ~"_s});
        QTest::newRow("a customer repeated once")
            << u"dw_gg_lb"_s << u"所属客户"_s << same({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s});
        // The column's yyyy-mm-dd format drops the time of day, so rows of one day fall together.
        QTest::newRow("one entry per day")
            << u"dw_gg_lb"_s << u"登记时间"_s << same({u"2011-03-01"_s, u"2011-03-02"_s, u"2011-04-10"_s});
        QTest::newRow("amounts in the default number text")
            << u"dw_gg_lb"_s << u"金额"_s << same({u"100"_s, u"250.5"_s, u"15"_s, u"99.99"_s, u"1000"_s});
        // The format pads and rounds nothing away here: 12.50 and 15.00 keep two decimals in the
        // value as well as in the display text.
        QTest::newRow("amounts in the format 0.00")
            << u"dw_xx_lb"_s << u"金额"_s << same({u"15.00"_s, u"12.50"_s, u"1000000.00"_s, u"3.25"_s, u"0.75"_s});
        QTest::newRow("a hidden long column") << u"dw_xx_lb"_s << u"编号"_s << same({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s});
    }
    void valueList()
    {
        QFETCH(QString, object);
        QFETCH(QString, column);
        QFETCH(Pairs, expected);
        ListFixture l(object, true, true);
        Pairs got = valuesOf(l.list, column);
        // The join delivers its rows in an order of the database's choosing.
        if (object == u"dw_xx_lb") {
            // Both sides are sorted, so this caller is checked for content alone; for dw_gg_lb the
            // comparison below still checks the order.
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
        }
        QCOMPARE(got, expected);
    }

    void valueList_includesRowsTheFilterHid()
    {
        ListFixture l(u"dw_gg_lb"_s);
        // Of the amounts 100, 250.5, 15, 99.99 and 1000, two are above 100; 100 itself is not.
        l.list->SetFilter(u"(金额    > 100)"_s);
        l.list->Filter();
        QCOMPARE(valuesOf(l.list, u"所属客户"_s), same({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}));
        // The filter must still be in force after the dialog has read the hidden rows and been
        // cancelled.
        QCOMPARE(l.list->RowCount(), 2L);
    }

    // Code table "A\t1/B\t2/C\t12/": 2 → B; 3 is not a stored value, but occurs inside 12 after no TAB;
    // 1 first occurs right after the TAB of A.
    void valueList_codeTable()
    {
        OddFixture o;
        // The rows hold 2, 3, 1, 2, null, so the order is B, 3, A; the second 2 and the null add
        // nothing.
        QCOMPARE(valuesOf(o.list, u"code"_s),
                 (Pairs{{u"B"_s, u"2"_s}, {u"3"_s, u"3"_s}, {u"A"_s, u"1"_s}}));
    }

    // Child rows k1 → 一号, k2 → 二号, k3 → 一号 again; k9 has no child row.
    void valueList_dropDownChild()
    {
        OddFixture o;
        long catalogueRow = 0;
        // 一号 keeps k1, as k3 comes later with the same text. k9 is missing from the list
        // altogether, unlike an unknown code, which is listed as itself.
        QCOMPARE(valuesOf(o.list, u"cust"_s, &catalogueRow), (Pairs{{u"一号"_s, u"k1"_s}, {u"二号"_s, u"k2"_s}}));
        // cust is the sixth column of the caller but the fourth catalogue row, since c and d are
        // not offered.
        QCOMPARE(catalogueRow, 4L);
    }

    // Many rows, listed on several threads: the same list as row by row, in the order of first rows,
    // and a display text chosen from it still finds its value.
    void valueList_manyRows_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("entries");
        // Among the first 140000 rows 140 are empty and 140 null, which leaves 139720. The last
        // 10000 rows repeat the first 10000, gaps included.
        QTest::newRow("texts") << u"a"_s << 139720;
        // 甲, 乙 and 丙 from the table, then 4 and 5 as themselves.
        QTest::newRow("code table") << u"code"_s << 5;
        QTest::newRow("drop-down child") << u"cust"_s << 300;
        QTest::newRow("numbers") << u"n"_s << 5000;
        QTest::newRow("times in their format") << u"t"_s << 3000;
    }
    void valueList_manyRows()
    {
        QFETCH(QString, column);
        QFETCH(int, entries);
        ManyFixture m;
        const Pairs expected = m.expected(column);
        // Checks the reckoning itself against a hand-worked count, so that an empty or wrongly
        // filled fixture cannot agree with an equally empty dialog list.
        QCOMPARE(expected.size(), entries);
        Pairs got;
        QString chosenValue;
        runDialog(m.list, [&](queries::w_filter &f) {
            set(f, 1, u"filter_colname"_s, column);
            got = queriestest::valueList(f);
            set(f, 1, u"filter_coldata"_s, expected.last().first);
            // Read after the last display text was entered in filter_coldata; the last entry lies
            // farthest into the list.
            chosenValue = cell(f, 1, "filter_colfilterdata");
            f.cb_cancel_clicked();
        });
        // Needed before std::mismatch, which is given no end for expected and reads as many
        // entries there as got has.
        QCOMPARE(got.size(), expected.size());
        // Finds the first differing entry, so a failure names its index and both pairs.
        const auto differs = std::mismatch(got.begin(), got.end(), expected.begin());
        if (differs.first != got.end())
            QFAIL(qPrintable(u"entry %1: %2/%3, expected %4/%5"_s.arg(differs.first - got.begin())
                                 .arg(differs.first->first, differs.first->second, differs.second->first,
                                      differs.second->second)));
        QCOMPARE(chosenValue, expected.last().second);
    }

    void valueList_columnNotInTheCatalogueKeepsTheList()
    {
        ListFixture l(u"dw_gg_lb"_s);
        Pairs after;
        runDialog(l.list, [&](queries::w_filter &f) {
            set(f, 1, u"filter_colname"_s, u"所属客户"_s);
            set(f, 1, u"filter_colname"_s, u"没有"_s);
            // 没有 is not a column of the caller. The list and the catalogue row still belong to
            // 所属客户, the third column, with its three customers.
            after = queriestest::valueList(f);
            QCOMPARE(f.collabelRow(), 3L);
            f.cb_cancel_clicked();
        });
        QCOMPARE(after.size(), 3);
    }

    void operatorList_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("operators");
        QTest::newRow("plain text column") << u"广告名称"_s << 9;
        QTest::newRow("decimal") << u"金额"_s << 6;
        QTest::newRow("datetime") << u"登记时间"_s << 6;
    }
    void operatorList()
    {
        QFETCH(QString, column);
        QFETCH(int, operators);
        ListFixture l(u"dw_gg_lb"_s);
        QString values;
        runDialog(l.list, [&](queries::w_filter &f) {
            set(f, 1, u"filter_colname"_s, column);
            values = f.dw_filter->Describe(u"filter_eq.values"_s);
            f.cb_cancel_clicked();
        });
        // An entry has the form text, tab, value, slash, so the number of tabs is the number of
        // operators.
        QCOMPARE(values.count(u'\t'), operators);
        QVERIFY(values.startsWith(u"等于\t等于/大于\t大于/"_s));
    }

    void operatorList_dropDownTextColumnsGetSix()
    {
        OddFixture o;
        QStringList values;
        runDialog(o.list, [&](queries::w_filter &f) {
            // One dialog and one row for the three columns, so the last step also shows the list
            // growing back from six to nine. code and cust are char(10) like other text columns;
            // it is their drop-down edit style that shortens the list.
            for (const QString &c : {u"code"_s, u"cust"_s, u"a"_s}) {
                set(f, 1, u"filter_colname"_s, c);
                values << f.dw_filter->Describe(u"filter_eq.values"_s);
            }
            f.cb_cancel_clicked();
        });
        QCOMPARE(values[0].count(u'\t'), 6);
        QCOMPARE(values[1].count(u'\t'), 6);
        QCOMPARE(values[2].count(u'\t'), 9);
    }

    // The operator list and the value list follow the current row; a column change keeps the value.
    void listsFollowTheCurrentRow()
    {
        ListFixture l(u"dw_gg_lb"_s);
        QString operators;
        Pairs values;
        QString keptEq, keptValue;
        runDialog(l.list, [&](queries::w_filter &f) {
            // Passing " And " as the logic appends a second row, which the next step gives the
            // column 金额.
            condition(f, 1, u"所属客户"_s, u"包含"_s, u"公司"_s, u" And "_s);
            set(f, 2, u"filter_colname"_s, u"金额"_s);
            f.dw_filter->ScrollToRow(1);
            // Row 2, with the decimal column, was set last; nine operators here show that the list
            // was rebuilt for the text column of row 1.
            operators = f.dw_filter->Describe(u"filter_eq.values"_s);
            values = queriestest::valueList(f);
            set(f, 1, u"filter_colname"_s, u"金额"_s);
            // Changing the column puts 包含 back to 等于, while the value 公司 stays.
            keptEq = cell(f, 1, "filter_eq");
            keptValue = cell(f, 1, "filter_colfilterdata");
            f.cb_cancel_clicked();
        });
        QCOMPARE(operators.count(u'\t'), 9);
        QCOMPARE(values, same({u"甲公司"_s, u"乙公司"_s, u"丙公司"_s}));
        QCOMPARE(keptEq, u"等于"_s);
        QCOMPARE(keptValue, u"公司"_s);
    }

    void chosenValue_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("filterValue");
        // k3 is shown as 一号 too; the value taken is that of the first row, k1.
        QTest::newRow("a listed display text takes its value") << u"一号"_s << u"k1"_s;
        // The quote must come through unchanged, neither doubled nor escaped.
        QTest::newRow("a typed text is its own value") << u"k'9"_s << u"k'9"_s;
    }
    void chosenValue()
    {
        QFETCH(QString, shown);
        QFETCH(QString, filterValue);
        OddFixture o;
        QString value;
        QString next;
        runDialog(o.list, [&](queries::w_filter &f) {
            set(f, 1, u"filter_colname"_s, u"cust"_s);
            set(f, 1, u"filter_coldata"_s, shown);
            value = cell(f, 1, "filter_colfilterdata");
            // Entering the value moves the current column on to the logic field, which is checked
            // below.
            next = f.dw_filter->GetColumnName();
            f.cb_cancel_clicked();
        });
        QCOMPARE(value, filterValue);
        QCOMPARE(next, u"filter_logic"_s);
    }

    void movingToARowWithoutColumnEmptiesTheValueList()
    {
        ListFixture l(u"dw_gg_lb"_s);
        // The starting values of after and back fail the comparisons below if the callback does
        // not run.
        long before = 0, after = -1, back = 0;
        runDialog(l.list, [&](queries::w_filter &f) {
            condition(f, 1, u"所属客户"_s, u"等于"_s, u"甲公司"_s, u" And "_s);   // row 2 appended, current
            after = f.idw_coldata->RowCount();
            f.dw_filter->ScrollToRow(1);
            // Scrolling back to row 1 must fill the list again from its column, giving the three
            // customers that before stands for.
            back = f.idw_coldata->RowCount();
            before = 3;
            f.cb_cancel_clicked();
        });
        QCOMPARE(after, 0L);
        QCOMPARE(back, before);
    }
};

// QTEST_MAIN supplies main() with the application object that the fixtures' widgets need. As the
// Q_OBJECT class is defined in a .cpp file, its .moc is included after it.
QTEST_MAIN(TestFilterLists)
#include "tst_filterlists.moc"

// The required-column check over data windows of every column type.

#include "maintenance/f_checkcolumns.h"
#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "support/messageboxes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Checks f_checkcolumns by its return value and by the message boxes it raises. The table-driven
// test builds a six-column grid from JSON, loads the given rows into it and expects either a
// silent pass or exactly one box with a given text. Two further tests cover filtered and deleted
// rows and the real data object dw_ggxh. Registering rt::Value as a metatype lets lists of values
// travel through the test table.
Q_DECLARE_METATYPE(rt::Value)

using rt::Value;

namespace {

// The position in this list fixes the column: entry 0 is c1, entry 5 is c6. The cells of allFilled
// follow the same order, so a reordering here must be repeated there.
const QStringList Types = {u"char(10)"_qs, u"long"_qs, u"decimal(2)"_qs, u"date"_qs, u"datetime"_qs, u"time"_qs};

// A grid of six columns c1 … c6 (one per type above) under the headers 标签1 … 标签6.
std::shared_ptr<rt::DataObject> object(const QStringList &tags)
{
    QJsonArray columns, header, detail;
    for (int i = 0; i < Types.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i + 1);
        QJsonObject c{{u"name"_qs, name}, {u"type"_qs, Types[i]}, {u"tab"_qs, (i + 1) * 10}};
        // The tag list may be shorter than six, since value() gives an empty string past its end.
        // Such a column gets no tag key at all: {"y"} tags c1 and leaves c2 to c6 untagged.
        if (!tags.value(i).isEmpty())
            c[u"tag"_qs] = tags[i];
        columns.append(c);
        // The header text is named after its column with _t added and carries the label that the
        // expected messages quote, so c2 is reported as 标签2 and not as c2.
        header.append(QJsonObject{{u"type"_qs, u"text"_qs}, {u"name"_qs, name + u"_t"_qs},
                                  {u"text"_qs, QStringLiteral("标签%1").arg(i + 1)}, {u"x"_qs, i * 300},
                                  {u"y"_qs, 0}, {u"width"_qs, 290}, {u"height"_qs, 60}});
        detail.append(QJsonObject{{u"type"_qs, u"column"_qs}, {u"name"_qs, name}, {u"x"_qs, i * 300},
                                  {u"y"_qs, 0}, {u"width"_qs, 290}, {u"height"_qs, 60}});
    }
    const QJsonObject o{{u"name"_qs, u"t_required"_qs},
                        {u"presentation"_qs, u"grid"_qs},
                        {u"source"_qs, QJsonObject{{u"external"_qs, true}}},
                        {u"columns"_qs, columns},
                        {u"bands"_qs, QJsonObject{{u"header"_qs, QJsonObject{{u"height"_qs, 64}, {u"objects"_qs, header}}},
                                                  {u"detail"_qs, QJsonObject{{u"height"_qs, 64}, {u"objects"_qs, detail}}}}}};
    QString error;
    // On failure the pointer is null and says nothing of the cause, so the error text goes to the
    // test log.
    auto obj = rt::DataObject::fromJson(QJsonDocument(o).toJson(), &error);
    if (!obj)
        qWarning("test object: %s", qPrintable(error));
    return obj;
}

// One row: values for c1 … c6, null where not given.
QList<Value> row(std::initializer_list<std::pair<int, Value>> cells)
{
    QList<Value> r(Types.size());
    // Column numbers count from 1: {5, when} lands at index 4.
    for (const auto &[column, value] : cells)
        r[column - 1] = value;
    return r;
}

// The tests compare the whole text, so a single blank or line break more or less in the box makes
// them fail.
QString message(int row, const QString &label)
{
    // ASCII comma and three blanks, full-width quotes, two blanks, CR LF CR LF, ASCII comma and "!".
    return u"第"_qs + QString::number(row) + u"行,   项目\u201c"_qs + label + u"\u201d  \r\n\r\n没有输入数据,不能保存!"_qs;
}

struct Grid
{
    rt::DataStore store;   // outlives the control that shows it
    // Declared after store and so destroyed before it, taking its child dw along.
    QWidget window;
    rt::DataWindow *dw = nullptr;

    Grid(const QStringList &tags, const QList<QList<Value>> &rows)
    {
        // The data object has to be in place before ImportRows, because it defines the columns
        // that the cells are laid out by.
        store.SetDataObject(object(tags));
        dw = new rt::DataWindow(&window);
        dw->resize(800, 300);
        dw->SetDataStore(&store);
        if (!rows.isEmpty())
            store.ImportRows(rows);
    }
};

} // namespace

class TestCheckColumns : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QList<QList<Value>>>("rows");
        QTest::addColumn<QString>("shown");   // empty: the check passes without a box

        const QDate day(2026, 3, 1);
        const QDateTime when(day, QTime(10, 20, 30));
        // 0, the default decimal and midnight are values and not nulls, so a required column
        // holding them counts as filled.
        const QList<Value> allFilled = row({{1, Value("a")}, {2, Value(0)}, {3, Value(rt::Decimal())},
                                            {4, Value(day)}, {5, Value(when)}, {6, Value(QTime(0, 0))}});
        const QStringList allRequired(6, u"y"_qs);

        // With every column required, a grid without rows still passes: there is no cell to
        // complain about.
        QTest::newRow("no rows") << allRequired << QList<QList<Value>>{} << QString();
        QTest::newRow("no tag") << QStringList() << QList<QList<Value>>{row({})} << QString();
        // "key" has its y at the end, so a check that looked at the first letter alone would fail
        // here.
        for (const char *tag : {"y", "Y", "key", "yes"})
            QTest::addRow("tag %s", tag) << QStringList{QString::fromLatin1(tag)} << QList<QList<Value>>{row({})}
                                         << message(1, u"标签1"_qs);
        for (const char *tag : {"n", "必填", "x"})
            QTest::addRow("tag %s", tag) << QStringList{QString::fromUtf8(tag)} << QList<QList<Value>>{row({})}
                                         << QString();
        QTest::newRow("blanks") << QStringList{u"y"_qs} << QList<QList<Value>>{row({{1, Value("   ")}})}
                                << message(1, u"标签1"_qs);
        QTest::newRow("empty text") << QStringList{u"y"_qs} << QList<QList<Value>>{row({{1, Value("")}})}
                                    << message(1, u"标签1"_qs);
        // Only ordinary blanks count as empty: a full-width blank or a tab is input, so this row
        // and the next pass without a box.
        QTest::newRow("full-width blank") << QStringList{u"y"_qs}
                                          << QList<QList<Value>>{row({{1, Value(u"\u3000"_qs)}})} << QString();
        QTest::newRow("tab") << QStringList{u"y"_qs} << QList<QList<Value>>{row({{1, Value("\t")}})} << QString();
        QTest::newRow("every type filled, zeros included") << allRequired << QList<QList<Value>>{allFilled}
                                                           << QString();
        // Starts at 2 because the rows above cover c1. Each pass empties one cell of a filled row:
        // column 4 clears r[3] and expects 标签4.
        for (int column = 2; column <= 6; ++column) {
            QList<Value> r = allFilled;
            r[column - 1] = Value();
            QTest::addRow("null in c%d", column) << allRequired << QList<QList<Value>>{r}
                                                 << message(1, QStringLiteral("标签%1").arg(column));
        }
        // Columns outer, rows inner: column 2 empty in row 3 is found before column 5 empty in row 1.
        QTest::newRow("column order over rows")
            << QStringList{QString(), u"y"_qs, QString(), QString(), u"y"_qs}
            << QList<QList<Value>>{row({{2, Value(1)}}), row({{2, Value(2)}, {5, Value(when)}}),
                                   row({{5, Value(when)}})}
            << message(3, u"标签2"_qs);
        QTest::newRow("later row") << QStringList{u"y"_qs}
                                   << QList<QList<Value>>{row({{1, Value("a")}}), row({{1, Value("b")}}), row({})}
                                   << message(3, u"标签1"_qs);
        // Four required cells are empty, yet one box is expected, for row 1 of the first column.
        QTest::newRow("first empty cell only") << QStringList{u"y"_qs, u"y"_qs}
                                               << QList<QList<Value>>{row({}), row({})} << message(1, u"标签1"_qs);
    }
    void check()
    {
        QFETCH(QStringList, tags);
        QFETCH(QList<QList<Value>>, rows);
        QFETCH(QString, shown);
        Grid g(tags, rows);
        // Proves that the import took every row; a grid left empty would pass the check for the
        // wrong reason.
        QCOMPARE(g.dw->RowCount(), long(rows.size()));
        testsupport::MessageBoxes boxes;
        QCOMPARE(f_checkcolumns(*g.dw), shown.isEmpty());
        QCOMPARE(boxes.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
        if (!shown.isEmpty()) {
            // last() is read only where a box was expected, as a silent pass leaves none to look
            // at.
            QCOMPARE(boxes.last().title, u"提示"_qs);
            QCOMPARE(boxes.last().buttons, rt::OK);
        }
    }

    // Only the rows in view count, and the check moves nothing.
    void rowsInViewOnly()
    {
        Grid g({u"y"_qs}, {row({{1, Value("a")}}), row({}), row({{1, Value("c")}})});
        g.dw->SetRow(3);
        g.dw->SetColumn(u"c2"_qs);
        // Hides row 2, the only one with an empty c1, so the check has to pass until the filter is
        // lifted.
        g.dw->SetFilter(u"c1 = 'a' or c1 = 'c'"_qs);
        g.dw->Filter();
        testsupport::MessageBoxes boxes;
        QVERIFY(f_checkcolumns(*g.dw));
        // The current column was set to c2 beforehand, so a check that walked through the columns
        // by moving the focus would show here.
        QCOMPARE(g.dw->GetColumnName(), u"c2"_qs);

        g.dw->SetFilter(QString());
        g.dw->Filter();
        QVERIFY(!f_checkcolumns(*g.dw));
        // One text in total: the first, filtered check added none. The row number is 2 again
        // because all three rows are back in view.
        QCOMPARE(boxes.texts(), QStringList{message(2, u"标签1"_qs)});
        // Removes the offending row, after which the deleted line must not be counted either.
        g.dw->DeleteRow(2);
        QVERIFY(f_checkcolumns(*g.dw));
    }

    // The consumption grid: a new line without 消耗名称.
    void consumptionLine()
    {
        QWidget window;
        auto *dw = new rt::DataWindow(&window);
        QVERIFY(dw->SetDataObject(u"dw_ggxh"_qs));
        dw->InsertRow(0);
        testsupport::MessageBoxes boxes;
        QVERIFY(!f_checkcolumns(*dw));
        QCOMPARE(boxes.texts(), QStringList{message(1, u"消耗名称"_qs)});
        dw->SetItem(1, u"消耗名称"_qs, Value("纸张"));
        QVERIFY(f_checkcolumns(*dw));
    }
};

QTEST_MAIN(TestCheckColumns)
#include "tst_checkcolumns.moc"

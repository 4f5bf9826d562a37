// The filter dialog with its caller: the ways out, building and restoring, 增加 and 删除.

#include "queriesfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace queriestest;

namespace {

// Compared character for character with what Describe returns, so the padding counts: operators
// such as "    > " and "    = " carry their leading blanks, " And " has one blank in front and "
// Or " has two.
const QString WorkedExample = u"(广告名称 Like '%abc%') And (金额    > 100)  Or "
                              u"(String(登记时间,'yyyy-mm-dd')    = '2011-03-01')"_s;
// The label the dialog hands back for the same three rows. It shows the connectors as 且 and 或 and
// the date without its String() wrapping.
const QString WorkedLabel = u"广告名称 包含 abc 且 金额 大于 100 或 登记时间 等于 2011-03-01"_s;

// Expects a freshly opened dialog with its single empty row. Rows 2 and 3 are not inserted here:
// the connector set on the last row makes the dialog append the next one. The third condition has
// no connector, so no fourth row appears.
void workedExample(queries::w_filter &f)
{
    condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u" And "_s);
    condition(f, 2, u"金额"_s, u"大于"_s, u"100"_s, u"  Or "_s);
    condition(f, 3, u"登记时间"_s, u"等于"_s, u"2011-03-01"_s);
}

// A copy of one condition row as plain strings, so a test can still compare it after the dialog
// has been left.
struct Row
{
    // coldata is the value shown to the user and colfilterdata the one compared in the filter;
    // they are kept apart so that tests can check both. eq holds the operator's label, such as 包含,
    // not the token written to the filter.
    QString colname, eq, coldata, colfilterdata, logic;
};

// Reads the condition rows in order while the dialog is still open. Rows without a column are
// included, so a fresh dialog yields one Row.
QList<Row> rows(const queries::w_filter &f)
{
    QList<Row> out;
    // Row numbers start at 1 and RowCount itself is a valid row, hence the <=.
    for (long r = 1; r <= f.dw_filter->RowCount(); ++r)
        out << Row{cell(f, r, "filter_colname"), cell(f, r, "filter_eq"), cell(f, r, "filter_coldata"),
                   cell(f, r, "filter_colfilterdata"), cell(f, r, "filter_logic")};
    return out;
}

// Opens the dialog again on `list` and leaves it at once, by 确定 or 取消: the rows it restored.
QList<Row> reopen(rt::DataWindow *list, bool ok)
{
    // Filled inside the callback, because the rows have to be read before the click that ends the
    // dialog.
    QList<Row> restored;
    // 确定 rebuilds the filter from the restored rows, which lets the caller check that the text
    // comes out unchanged. 取消 puts the earlier filter back and leaves the rows as the single
    // result.
    runDialog(list, [&](queries::w_filter &f) {
        restored = rows(f);
        (ok ? f.cb_ok : f.cb_cancel)->click();
    });
    return restored;
}

} // namespace

// Each dialog test builds a ListFixture, lets runDialog open the dialog on its list, and acts on
// the open dialog in a callback that ends by clicking a button or closing the window. The string
// runDialog returns is the label of the conditions, empty after 取消, 重置 through cb_reset, or
// closing. Most results are copied to locals and compared after the dialog is gone, because a
// failing QCOMPARE or QVERIFY returns from the callback alone and would skip the click that
// follows it.
class TestFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    // The origin is half the space left over, with the fraction dropped towards zero.
    void centring_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("origin");
        // (4000 - 2103) / 2 is 948.5, which becomes 948.
        QTest::newRow("wide screen") << 4000 << 2103 << 948;
        // (2002 - 2103) / 2 is -50.5 and becomes -50, where rounding down would give -51. A dialog
        // wider than the screen keeps its negative origin instead of being moved to 0.
        QTest::newRow("narrower than the dialog") << 2002 << 2103 << -50;
        QTest::newRow("exact") << 2103 << 2103 << 0;
    }
    void centring()
    {
        QFETCH(int, screen);
        QFETCH(int, window);
        QFETCH(int, origin);
        QCOMPARE(queries::w_filter::centredOrigin(screen, window), origin);
    }

    // Opening on an unfiltered list, then cancelling: the dialog offers one row with the default
    // operator and no column, and the list comes out as it went in.
    void opensWithOneEmptyRowAndTheCallerUnfiltered()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u""_s);
        // Set after the checks in the callback. It stays false if the callback did not run or one
        // of its checks returned early.
        bool checked = false;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            QCOMPARE(f.windowTitle(), u"多条件组合查询"_s);
            QCOMPARE(f.dw_filter->RowCount(), 1L);
            QCOMPARE(cell(f, 1, "filter_eq"), u"等于"_s);
            QVERIFY(cell(f, 1, "filter_colname").isEmpty());
            // The three messages are read from the condition DataWindow itself; the first of them
            // names the missing column, the others the missing value and connector.
            QCOMPARE(f.dw_filter->Describe(u"filter_colname.validationmsg"_s), u"请选择查询条件的列名"_s);
            QCOMPARE(f.dw_filter->Describe(u"filter_coldata.validationmsg"_s), u"请输入查询条件值"_s);
            QCOMPARE(f.dw_filter->Describe(u"filter_logic.validationmsg"_s), u"请选择查询条件逻辑关系"_s);
            // The caller's list does not repaint while the dialog is open. Every way out has to
            // switch updates on again, which is why the tests for 确定, 取消, cb_reset and closing
            // check the viewport afterwards.
            QVERIFY(!l.list->viewport()->updatesEnabled());
            checked = true;
            f.cb_cancel->click();
        });
        QVERIFY(checked);
        // A null QString compares equal to an empty one here, so this does not tell the two apart.
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->RowCount(), 5L);
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    // 确定 does three things that are checked separately: it returns the label, sets the filter text
    // on the list and applies it so that the rows shown change.
    void okSetsTheWorkedExampleAndHandsBackItsLabel()
    {
        ListFixture l(u"dw_gg_lb"_s);
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            workedExample(f);
            f.cb_ok->click();
        });
        QCOMPARE(back, WorkedLabel);
        // The whole text is compared, so a lost blank in an operator or connector fails here even
        // if the list would still accept the filter.
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), WorkedExample);
        // (name has abc and amount > 100) or registered on 2011-03-01: A002, A001 and A005.
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A001"_s, u"A002"_s, u"A005"_s}));
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    // The second opening has to parse the text the first one set, since the first dialog and its
    // rows are gone. Cancelling it must leave that filter in force.
    void reopeningRestoresTheRowsAndCancelPutsTheFilterBack()
    {
        ListFixture l(u"dw_gg_lb"_s);
        runDialog(l.list, [&](queries::w_filter &f) {
            workedExample(f);
            f.cb_ok->click();
        });
        QList<Row> restored;
        bool unfilteredWhileOpen = false;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            restored = rows(f);
            // While the dialog is open the list is unfiltered: all 5 rows are shown and none is in
            // the filtered buffer. The 3 rows counted further down therefore prove that 取消 applied
            // the old filter again, not merely that it left it alone.
            unfilteredWhileOpen = l.list->RowCount() == 5 && l.list->FilteredCount() == 0;
            // The cursor stands on the last restored row, and no empty row is added behind it.
            QCOMPARE(f.dw_filter->GetRow(), 3L);
            f.cb_cancel->click();
        });
        QVERIFY(unfilteredWhileOpen);
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), WorkedExample);
        QCOMPARE(l.list->RowCount(), 3L);
        QCOMPARE(restored.size(), 3);
        QCOMPARE(restored[0].colname, u"广告名称"_s);
        // The filter text says Like '%abc%'. The two wildcards are turned back into the operator
        // 包含 and the value loses them.
        QCOMPARE(restored[0].eq, u"包含"_s);
        QCOMPARE(restored[0].coldata, u"abc"_s);
        QCOMPARE(restored[0].logic, u" And "_s);
        QCOMPARE(restored[1].colname, u"金额"_s);
        QCOMPARE(restored[1].eq, u"大于"_s);
        QCOMPARE(restored[1].coldata, u"100"_s);
        // The connector comes back with both leading blanks, as the logic column stores it.
        QCOMPARE(restored[1].logic, u"  Or "_s);
        QCOMPARE(restored[2].colname, u"登记时间"_s);
        QCOMPARE(restored[2].eq, u"等于"_s);
        // The String(...,'yyyy-mm-dd') wrapping is stripped on reading, leaving the bare date
        // text.
        QCOMPARE(restored[2].coldata, u"2011-03-01"_s);
        // The last condition is followed by no connector, so its logic column is empty.
        QVERIFY(restored[2].logic.isEmpty());
    }

    // Restored rows come out as rows built by hand, hidden columns included; an OK right away
    // writes the same text again.
    void restoreThenOkWritesTheSameText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("worked example") << WorkedExample;
        // A percent sign is an ordinary character under "=", so the trailing one must not turn the
        // condition into 左匹配.
        QTest::newRow("50% stays 等于") << u"(备注    = '50%')"_s;
        // Inside quotes a tilde escapes the next character: ~' stands for a quote and ~~ for a
        // tilde, giving the value it's ~.
        QTest::newRow("tilde quote") << u"(备注    = 'it~'s ~~')"_s;
        // The reader may not split at an And or a parenthesis within quotes. This is one condition
        // with the value a) And (b.
        QTest::newRow("connector and parenthesis inside quotes") << u"(备注 Like '%a) And (b%')"_s;
        // ~% is the value's own percent sign and the last % the wildcard, so this reads as 左匹配
        // with the value %x.
        QTest::newRow("own percent under a match") << u"(备注 Like '~%x%')"_s;
    }
    void restoreThenOkWritesTheSameText()
    {
        QFETCH(QString, filter);
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(filter);
        l.list->Filter();
        // Counted before the dialog opens, for comparison with the list once the dialog has
        // written the filter again.
        const long shown = l.list->RowCount();
        const QString back = runDialog(l.list, [&](queries::w_filter &f) { f.cb_ok->click(); });
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), filter);
        QCOMPARE(l.list->RowCount(), shown);
        // A restored row with a null shown value would empty the label while leaving the filter
        // intact, so a label that is not empty shows that the shown values were restored too.
        QVERIFY(!back.isEmpty());
    }

    // The escapes of the filter text must be gone from both value columns. If ~' stayed in
    // colfilterdata, the next 确定 would escape it a second time and the condition would change.
    void restoredTypedValueStaysTheFilterValue()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u"(备注    = 'it~'s ~~')"_s);
        l.list->Filter();
        // One advertisement has exactly this remark, so the escaped text is known to be read
        // correctly by the list before the dialog reads it.
        QCOMPARE(l.list->RowCount(), 1L);
        const QList<Row> restored = reopen(l.list, false);
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0].eq, u"等于"_s);
        QCOMPARE(restored[0].coldata, u"it's ~"_s);
        QCOMPARE(restored[0].colfilterdata, u"it's ~"_s);
    }

    // Unlike 取消, cb_reset does not bring the earlier filter back: the list keeps no filter at all,
    // and the next opening finds nothing to restore.
    void resetClearsTheFilterAndTheNextOpeningStartsEmpty()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(WorkedExample);
        l.list->Filter();
        QCOMPARE(runDialog(l.list, [&](queries::w_filter &f) { f.cb_reset->click(); }), u""_s);
        QCOMPARE(l.list->RowCount(), 5L);
        // Describe answers "?" when the list has no filter, not an empty string.
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"?"_s);
        QVERIFY(l.list->viewport()->updatesEnabled());
        // Starts at a value no row count can take, so a callback that did not run cannot pass.
        long rowsAtOpen = -1;
        runDialog(l.list, [&](queries::w_filter &f) {
            rowsAtOpen = f.dw_filter->RowCount();
            f.cb_cancel->click();
        });
        QCOMPARE(rowsAtOpen, 1L);
    }

    // The close box (and Alt+F4 and the control menu, which close the window the same way).
    void closingTheWindowLeavesAsCancel()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u"(金额    > 100)"_s);
        l.list->Filter();
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            // Removes the row restored from 金额 > 100. The condition entered next differs from it,
            // so the checks below can tell the old filter from the edited one.
            f.dw_filter->Reset();
            // InsertRow(0) appends and returns the new row's number, which is 1 after the Reset.
            condition(f, f.dw_filter->InsertRow(0), u"广告名称"_s, u"等于"_s, u"广播"_s);
            f.close();
        });
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(金额    > 100)"_s);
        // Both advertisements over 100 are shown again; the condition on 广播 has left no trace.
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    // A row without a column does not count as a condition, so the dialog builds an empty filter.
    // 确定 accepts that, sets it and shows all rows, instead of refusing the row as incomplete.
    void okWithoutAColumnRemovesTheFilter()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u"(金额    > 100)"_s);
        l.list->Filter();
        QCOMPARE(runDialog(l.list, [&](queries::w_filter &f) {
                     f.dw_filter->Reset();
                     f.dw_filter->InsertRow(0);
                     f.cb_ok->click();
                 }),
                 u""_s);
        QCOMPARE(l.list->RowCount(), 5L);
    }

    // A counted row without a value keeps the dialog open with the cursor in that value.
    void okWithAMissingValueIsRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notice");
        // The null QString means that the test leaves the value cell untouched.
        QTest::newRow("no value") << u"广告名称"_s << QString() << u"请输入查询条件值"_s;
        // The text is a numeral in words, but a number column takes digits only.
        QTest::newRow("not a number") << u"金额"_s << u"一百"_s << u"请输入数字作为查询条件值，例如 100 或 12.50"_s;
        // An empty string is entered here, which differs from entering nothing. For a number it is
        // refused as not being a number; for a text column it would be a valid value.
        QTest::newRow("empty number") << u"金额"_s << u""_s << u"请输入数字作为查询条件值，例如 100 或 12.50"_s;
    }
    void okWithAMissingValueIsRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, notice);
        ListFixture l(u"dw_gg_lb"_s);
        testsupport::MessageBoxes boxes;
        bool stillOpen = false;
        long currentRow = 0;
        QString currentColumn;
        bool leftOpen = false;
        runDialog(
            l.list,
            [&](queries::w_filter &f) {
                // Row 1 is complete and passes. Its connector appends row 2, which is the one to
                // be refused.
                condition(f, 1, u"备注"_s, u"等于"_s, u"50%"_s, u" And "_s);
                set(f, 2, u"filter_colname"_s, column);
                // isNull and not isEmpty: the empty string has to reach the cell, as the case
                // "empty number" depends on it.
                if (!value.isNull())
                    set(f, 2, u"filter_coldata"_s, value);
                // Moves the cursor away from the faulty row, so that finding it on row 2
                // afterwards proves that the refusal put it there.
                f.dw_filter->ScrollToRow(1);
                f.cb_ok->click();
                stillOpen = f.IsOpen();
                currentRow = f.dw_filter->GetRow();
                currentColumn = f.dw_filter->GetColumnName();
                // The refusal has left the dialog open, so the test must leave it by another way.
                f.cb_cancel->click();
            },
            &leftOpen);
        QVERIFY(!leftOpen);
        QVERIFY(stillOpen);
        // Exactly one message appears, although 确定 checked two rows.
        QCOMPARE(boxes.texts(), QStringList{notice});
        QCOMPARE(boxes.last().title, u"系统提示"_s);
        QCOMPARE(currentRow, 2L);
        QCOMPARE(currentColumn, u"filter_coldata"_s);
        QCOMPARE(l.list->RowCount(), 5L);
    }

    // A filter the caller cannot apply is told; the dialog stays open and the filter in force before
    // it opened is the one the caller keeps.
    void refusedExpressionIsToldAndTheFilterInForceStays_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("textTakenForNumber");
        // The literal keeps its length, so the string has three characters with the NUL in the
        // middle and is not cut off after the a.
        QTest::newRow("a NUL") << u"a\0b"_s << false;
        // (A lone surrogate never gets this far: the condition row already holds it as U+FFFD.)
        QTest::newRow("beyond the length limit") << QString(30000, QChar(0x5E7F)) << false;
        // (广告名称    = 5) compares a text with a number.
        QTest::newRow("a comparison the list refuses") << u"5"_s << true;
    }
    void refusedExpressionIsToldAndTheFilterInForceStays()
    {
        QFETCH(QString, value);
        QFETCH(bool, textTakenForNumber);
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u"(金额    > 100)"_s);
        l.list->Filter();
        testsupport::MessageBoxes boxes;
        bool stillOpen = false;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            // Drops the restored condition on 金额, leaving the refused condition as the only one.
            f.dw_filter->Reset();
            condition(f, f.dw_filter->InsertRow(0), u"广告名称"_s, u"等于"_s, value);
            // With the type set to long, the value 5 passes as a number and is written without
            // quotes. The text gets past the dialog's own check and is turned down by the list.
            // This has to come after condition(), since choosing a column fills in filter_coltype.
            if (textTakenForNumber)
                f.dw_filter->SetItem(1, u"filter_coltype"_s, rt::Value(u"long"_s));
            f.cb_ok->click();
            stillOpen = f.IsOpen();
            f.cb_cancel->click();
        });
        QVERIFY(stillOpen);
        // The cases share one message, whether the characters, the length or the comparison is the
        // cause.
        QCOMPARE(boxes.texts(), QStringList{u"这些查询条件无法使用：条件值中有无法识别的字符，或条件太长。"
                                            u"请修改查询条件；原来的查询条件保持不变。"_s});
        QCOMPARE(back, u""_s);
        // The dialog took the filter off while it was open and tried another one in between. 取消
        // must still restore the text from before the opening, and the rows with it.
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(金额    > 100)"_s);
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    // A number column with a display format compares as a number under the four order operators and
    // as its formatted text under 等于 and 不等于; reopening reads either form back into its row.
    void formattedNumbersOrderAsNumbers_data()
    {
        QTest::addColumn<QString>("eq");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("items");
        // The value goes into the filter as typed, 100.00 and not 100, so that it reads back
        // unchanged.
        QTest::newRow("大于 100.00") << u"大于"_s << u"100.00"_s << u"(金额    > 100.00)"_s << QStringList{u"发布"_s};
        // 印刷 is found here and again under 大于等于 12.50. No single row can satisfy both, so the list
        // holds that name with more than one amount.
        QTest::newRow("小于 12.50") << u"小于"_s << u"12.50"_s << u"(金额    < 12.50)"_s
                                  << QStringList{u"印刷"_s, u"人工"_s};
        QTest::newRow("大于等于 12.50") << u"大于等于"_s << u"12.50"_s << u"(金额   >= 12.50)"_s
                                    << QStringList{u"印刷"_s, u"制作"_s, u"发布"_s};
        // The value equals an amount that can only be matched through the "=" half of the operator
        // if it is in the list; the filter keeps both of its decimals.
        QTest::newRow("小于等于 typed 3.25") << u"小于等于"_s << u"3.25"_s << u"(金额   <= 3.25)"_s
                                         << QStringList{u"印刷"_s, u"人工"_s};
        // Equality compares the text String() produces, so the value has to be written the way the
        // column shows it: 15.00, not 15.
        QTest::newRow("等于 15.00") << u"等于"_s << u"15.00"_s << u"(String(金额,'0.00')    = '15.00')"_s
                                  << QStringList{u"印刷"_s};
    }
    void formattedNumbersOrderAsNumbers()
    {
        QFETCH(QString, eq);
        QFETCH(QString, value);
        QFETCH(QString, filter);
        QFETCH(QStringList, items);
        ListFixture l(u"dw_xx_lb"_s, true, true);
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            condition(f, 1, u"金额"_s, eq, value);
            f.cb_ok->click();
        });
        // The label has the same shape for both forms of the filter: column, operator and value
        // with one blank between them.
        QCOMPARE(back, u"金额 "_s + eq + u' ' + value);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), filter);
        QCOMPARE(l.column(u"消耗名称"_s), items);

        // Reopened with 确定, so the restored row is also written once more. The filter is compared
        // after that to show that neither form drifts into the other.
        const QList<Row> restored = reopen(l.list, true);
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0].colname, u"金额"_s);
        QCOMPARE(restored[0].eq, eq);
        QCOMPARE(restored[0].coldata, value);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), filter);
    }

    // The operator list is that of the current row's column; a row whose column changes keeps its
    // operator only where the new column offers it.
    void operatorListFollowsTheRow()
    {
        ListFixture l(u"dw_gg_lb"_s);
        testsupport::MessageBoxes boxes;
        // Each entry is the shown text, a tab and the stored text, with "/" between entries. This
        // is the list for number columns, which have no match operators.
        const QString six = u"等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/小于等于\t小于等于/不等于\t不等于"_s;
        // Text columns get the same six followed by the three match operators.
        const QString nine = six + u"/左匹配\t左匹配/右匹配\t右匹配/包含\t包含"_s;
        QString stored, afterText, afterNumber, backOnText, onNewRow;
        QString changedToNumber, keptOnText;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            // Describe is asked again at every call, so each use gives the list as it is at that
            // moment.
            const auto offered = [&] { return f.dw_filter->Describe(u"filter_eq.values"_s); };
            // Row 1 has no column yet, so this is the list the DataWindow was defined with.
            stored = offered();
            set(f, 1, u"filter_colname"_s, u"广告名称"_s);
            afterText = offered();
            // The connector appends row 2 and moves on to it, where the number column is chosen
            // next.
            condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u" And "_s);
            set(f, 2, u"filter_colname"_s, u"金额"_s);
            afterNumber = offered();
            // Appends row 3, which stays without a column until the end.
            condition(f, 2, u"金额"_s, u"大于"_s, u"100"_s, u"  Or "_s);
            f.dw_filter->ScrollToRow(1);
            // Moving the cursor is enough to change the list; nothing was edited on row 1 in
            // between.
            backOnText = offered();
            f.dw_filter->ScrollToRow(3);
            // A row without a column shows the defined list again, not the one of the row just
            // left.
            onNewRow = offered();

            // 包含 is not offered for 金额: the row takes 等于, the first of its list.
            set(f, 1, u"filter_colname"_s, u"金额"_s);
            changedToNumber = cell(f, 1, "filter_eq");
            set(f, 1, u"filter_coldata"_s, u"250.50"_s);
            // 大于 is offered for a text column too.
            set(f, 2, u"filter_colname"_s, u"广告名称"_s);
            keptOnText = cell(f, 2, "filter_eq");
            set(f, 2, u"filter_coldata"_s, u"广播"_s);
            f.cb_ok->click();
        });
        // All nine operators are here too, but in another order and with a "/" at the end, so this
        // list cannot be confused with the one for text columns.
        QCOMPARE(stored, u"等于\t等于/小于\t小于/小于等于\t小于等于/大于\t大于/大于等于\t大于等于/不等于\t不等于/"
                         u"左匹配\t左匹配/右匹配\t右匹配/包含\t包含/"_s);
        QCOMPARE(afterText, nine);
        QCOMPARE(afterNumber, six);
        QCOMPARE(backOnText, nine);
        QCOMPARE(onNewRow, stored);
        QCOMPARE(changedToNumber, u"等于"_s);
        QCOMPARE(keptOnText, u"大于"_s);
        QCOMPARE(boxes.texts(), QStringList{});
        // Row 3 has no column and is not counted. Row 2 is therefore the last condition and its
        // connector 或 is dropped from the label and from the filter.
        QCOMPARE(back, u"金额 等于 250.50 且 广告名称 大于 广播"_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(金额    = 250.50) And (广告名称    > '广播')"_s);
        QCOMPARE(l.column(u"广告编号"_s), QStringList{u"A002"_s});
    }

    // An empty text is a value: only a value never entered is missing.
    void anEmptyTextIsAValue()
    {
        ListFixture l(u"dw_gg_lb"_s);
        testsupport::MessageBoxes boxes;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            // Enters an empty string, which leaves the cell empty but not null.
            condition(f, 1, u"备注"_s, u"等于"_s, u""_s);
            f.cb_ok->click();
        });
        QCOMPARE(boxes.texts(), QStringList{});
        // The label ends in the blank that separates the operator from its empty value.
        QCOMPARE(back, u"备注 等于 "_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(备注    = '')"_s);
        QCOMPARE(l.column(u"广告编号"_s), QStringList{u"A004"_s});

        // Uses 确定 on purpose: had the reader restored the value as null, this would be refused
        // with a message and the list would not keep its filter.
        const QList<Row> restored = reopen(l.list, true);
        QVERIFY(boxes.texts().isEmpty());
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0].eq, u"等于"_s);
        // Both halves are needed, since a null QString is empty as well.
        QVERIFY(!restored[0].colfilterdata.isNull() && restored[0].colfilterdata.isEmpty());
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(备注    = '')"_s);
    }

    // Under the match operators a value's own "%" and "_" match only themselves, and the filter reads
    // back into the same row.
    void ownWildcardsMatchOnlyThemselves_data()
    {
        QTest::addColumn<QString>("eq");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("包含 %") << u"包含"_s << u"%"_s << QStringList{u"A001"_s, u"A005"_s, u"A007"_s};
        // Unescaped, '%50%%' would also match 5000, so the missing A006 shows that the percent
        // sign is taken literally.
        QTest::newRow("包含 50%") << u"包含"_s << u"50%"_s << QStringList{u"A001"_s, u"A005"_s};
        QTest::newRow("左匹配 50%") << u"左匹配"_s << u"50%"_s << QStringList{u"A001"_s, u"A005"_s};
        QTest::newRow("右匹配 0%") << u"右匹配"_s << u"0%"_s << QStringList{u"A001"_s, u"A005"_s, u"A007"_s};
        // As a wildcard "_" would match any one character and find every remark that is not empty.
        QTest::newRow("包含 _") << u"包含"_s << u"_"_s << QStringList{u"A008"_s};
        // A009 has the remark axb, which would match if "_" stood for any character.
        QTest::newRow("右匹配 _b") << u"右匹配"_s << u"_b"_s << QStringList{u"A008"_s};
        // The counterpart to 50%: without the percent sign 5000 is found as well.
        QTest::newRow("包含 50") << u"包含"_s << u"50"_s << QStringList{u"A001"_s, u"A005"_s, u"A006"_s};
    }
    void ownWildcardsMatchOnlyThemselves()
    {
        QFETCH(QString, eq);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        ListFixture l(u"dw_gg_lb"_s);
        // Remarks chosen as near misses: 5000 against 50%, 100% against 50%, and axb against a_b.
        // A009 is expected in none of the cases.
        insertAds(l.db, {Ad{u"A006"_s, u"六"_s, u"甲公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value(u"5000"_s)},
                         Ad{u"A007"_s, u"七"_s, u"甲公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value(u"100%"_s)},
                         Ad{u"A008"_s, u"八"_s, u"甲公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value(u"a_b"_s)},
                         Ad{u"A009"_s, u"九"_s, u"甲公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value(u"axb"_s)}});
        // The new advertisements are in the database alone until the list is read again.
        l.list->Retrieve();
        runDialog(l.list, [&](queries::w_filter &f) {
            condition(f, 1, u"备注"_s, eq, value);
            f.cb_ok->click();
        });
        QCOMPARE(l.column(u"广告编号"_s), found);
        // Kept to compare with the text that the second 确定 writes from the restored row.
        const QString written = l.list->Describe(u"DataWindow.Table.Filter"_s);

        const QList<Row> restored = reopen(l.list, true);
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0].eq, eq);
        QCOMPARE(restored[0].coldata, value);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), written);
        QCOMPARE(l.column(u"广告编号"_s), found);
    }

    // The value field takes as many characters as the widest value its list offers.
    void valueFieldTakesTheWidestListedValue()
    {
        ListFixture l(u"dw_gg_lb"_s);
        const QString longName = QString(40, QChar(0x957F));   // 40 characters, 80 bytes
        insertAds(l.db, {Ad{u"A006"_s, longName, u"甲公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value()}});
        l.list->Retrieve();
        QString limit, typed;
        runDialog(l.list, [&](queries::w_filter &f) {
            // Mouse clicks and keyboard focus need a window that is really on the screen.
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            set(f, 1, u"filter_colname"_s, u"广告名称"_s);
            // Read after the column is chosen, because the limit depends on the values of that
            // column.
            limit = f.dw_filter->Describe(u"filter_coldata.dddw.limit"_s);
            f.dw_filter->SetColumn(u"filter_coldata"_s);
            QTest::mouseClick(f.dw_filter->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.dw_filter->ObjectRect(u"filter_coldata"_s, 1).center());
            // The click opens the cell's editor, which takes the focus; the typing goes to that
            // widget and not to the DataWindow.
            auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(field);
            // Typed one character at a time, as an input method commits them.
            for (const QChar c : longName + u"尾"_s) {
                // The event has text but no key code. 41 characters are sent in all.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(field, &press);
            }
            typed = field->text();
            f.cb_cancel->click();
        });
        // 40 characters at two bytes each.
        QCOMPARE(limit, u"80"_s);
        // The whole name fits and the extra 尾 is dropped. Had 80 been taken as a number of
        // characters, 尾 would have been accepted too.
        QCOMPARE(typed, longName);
    }

    // In the value list End and Home go to the last and the first value, and Enter takes it.
    void valueListEndAndHome()
    {
        ListFixture l(u"dw_gg_lb"_s);
        long afterEnd = 0, afterHome = 0, count = 0;
        QString taken;
        runDialog(l.list, [&](queries::w_filter &f) {
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            set(f, 1, u"filter_colname"_s, u"广告编号"_s);
            f.dw_filter->SetColumn(u"filter_coldata"_s);
            QTest::mouseClick(f.dw_filter->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.dw_filter->ObjectRect(u"filter_coldata"_s, 1).center());
            QWidget *field = QApplication::focusWidget();
            QVERIFY(field);
            // F4 opens the drop-down list of the field.
            QTest::keyClick(field, Qt::Key_F4);
            auto *popup = QApplication::activePopupWidget();
            auto *values = popup ? popup->findChild<rt::DataWindow *>() : nullptr;
            QVERIFY(values);
            count = values->RowCount();
            // The keys go to the widget that holds the focus, as they would from a keyboard; the
            // list itself is the fallback when nothing has it.
            QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : values;
            QTest::keyClick(keys, Qt::Key_End);
            afterEnd = values->GetRow();
            QTest::keyClick(keys, Qt::Key_Home);
            afterHome = values->GetRow();
            // Back to the last value, so that Enter takes one that differs from the first row,
            // where Home left the cursor.
            QTest::keyClick(keys, Qt::Key_End);
            QTest::keyClick(keys, Qt::Key_Return);
            // The popup may close only after further events are handled, so this waits instead of
            // checking once.
            QTRY_VERIFY(!QApplication::activePopupWidget());
            // Commits what is still pending in the field; the cell is read right afterwards.
            f.dw_filter->AcceptText();
            taken = cell(f, 1, "filter_coldata");
            f.cb_cancel->click();
        });
        QCOMPARE(count, 5L);
        QCOMPARE(afterEnd, 5L);
        QCOMPARE(afterHome, 1L);
        QCOMPARE(taken, u"A005"_s);
    }

    // 增加 and a connector on the last row lead to the same test of the current row: it must be
    // complete before another row is appended.
    void add_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("empty list appends without a test") << 0;
        QTest::newRow("incomplete current row is refused") << 1;
        // Row 2 still lacks a value when 增加 is pressed, but only the current row is tested. The
        // new row goes to the end as row 3, not behind row 1.
        QTest::newRow("complete middle row appends at the end") << 2;
        QTest::newRow("connector on the last row appends one") << 3;
        // Row 2 already follows row 1, so changing the connector from 或 to 且 changes just the
        // cell.
        QTest::newRow("connector on a row no longer last appends none") << 4;
        QTest::newRow("connector on a last row without column is refused") << 5;
    }
    void add()
    {
        QFETCH(int, scenario);
        ListFixture l(u"dw_gg_lb"_s);
        testsupport::MessageBoxes boxes;
        long count = -1;
        QString newEq;
        runDialog(l.list, [&](queries::w_filter &f) {
            switch (scenario) {
            case 0:
                // Removes the row the dialog opened with, so there is no current row to test.
                f.dw_filter->Reset();
                f.cb_add->click();
                newEq = cell(f, 1, "filter_eq");
                break;
            case 1:
                set(f, 1, u"filter_colname"_s, u"广告名称"_s);
                f.cb_add->click();
                break;
            case 2:
                condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u" And "_s);   // appends row 2
                set(f, 2, u"filter_colname"_s, u"金额"_s);
                // Makes the complete row 1 the current one again.
                f.dw_filter->ScrollToRow(1);
                f.cb_add->click();
                QCOMPARE(f.dw_filter->GetRow(), 3L);
                QCOMPARE(f.dw_filter->GetColumnName(), u"filter_colname"_s);
                break;
            case 3:
                condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u"  Or "_s);
                break;
            case 4:
                condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u"  Or "_s);
                set(f, 1, u"filter_logic"_s, u" And "_s);
                break;
            case 5:
                set(f, 1, u"filter_logic"_s, u" And "_s);
                // The refusal stops the new row, but the connector that was set stays in the cell.
                QCOMPARE(cell(f, 1, "filter_logic"), u" And "_s);
                break;
            }
            count = f.dw_filter->RowCount();
            f.cb_cancel->click();
        });
        // Indexed by scenario. The refused cases 1 and 5 keep the one row from the opening.
        const long expected[] = {1, 1, 3, 2, 2, 1};
        QCOMPARE(count, expected[scenario]);
        const bool refused = scenario == 1 || scenario == 5;
        QCOMPARE(boxes.texts(), refused ? QStringList{u"请完全输入当前查询条件的值"_s} : QStringList{});
        if (refused)
            QCOMPARE(boxes.last().title, u"系统提示"_s);
        if (scenario == 0)
            QCOMPARE(newEq, u"等于"_s);
    }

    // The delete button is enabled only while there is a row to delete: removing the single row
    // disables it and 增加 enables it again.
    void deleteFollowsTheCurrentRow()
    {
        ListFixture l(u"dw_gg_lb"_s);
        bool enabledAfter = true;
        long rowsAfterDelete = -1;
        long rowsAfterAdd = -1;
        bool reenabled = false;
        runDialog(l.list, [&](queries::w_filter &f) {
            f.cb_del->click();
            rowsAfterDelete = f.dw_filter->RowCount();
            enabledAfter = f.cb_del->isEnabled();
            // Called directly because click() does nothing on a disabled button.
            f.cb_del_clicked();   // no current row: nothing happens
            f.cb_add->click();
            rowsAfterAdd = f.dw_filter->RowCount();
            reenabled = f.cb_del->isEnabled();
            f.cb_cancel->click();
        });
        QCOMPARE(rowsAfterDelete, 0L);
        QVERIFY(!enabledAfter);
        QCOMPARE(rowsAfterAdd, 1L);
        QVERIFY(reenabled);
    }

    // The operator's own path through the widgets: pick the column from the drop-down, type a value,
    // press 确定.
    void realWidgets()
    {
        ListFixture l(u"dw_gg_lb"_s);
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QTest::mouseClick(f.dw_filter->viewport(), Qt::LeftButton, Qt::NoModifier,
                              f.dw_filter->ObjectRect(u"filter_colname"_s, 1).center());
            // The click on the column cell has put an editor there, and it is the editor that must
            // get F4.
            QWidget *field = QApplication::focusWidget();
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_F4);
            auto *popup = QApplication::activePopupWidget();
            auto *listWindow = popup ? popup->findChild<rt::DataWindow *>() : nullptr;
            QVERIFY(listWindow);
            // The catalogue's fourth row is 金额.
            QTest::mouseClick(listWindow->viewport(), Qt::LeftButton, Qt::NoModifier,
                              listWindow->ObjectRect(u"col_label"_s, 4).center());
            // The choice may reach the cell after the popup has closed, so the check is repeated
            // until it does.
            QTRY_COMPARE(cell(f, 1, "filter_colname"), u"金额"_s);
            // Choosing a column also fills the hidden type, which later decides how the value is
            // checked and quoted.
            QCOMPARE(cell(f, 1, "filter_coltype"), u"decimal(2)"_s);
            // The cursor moves on by itself: to the operator after a column is chosen, and below
            // to the value after an operator is chosen.
            QCOMPARE(f.dw_filter->GetColumnName(), u"filter_eq"_s);
            set(f, 1, u"filter_eq"_s, u"大于"_s);
            QCOMPARE(f.dw_filter->GetColumnName(), u"filter_coldata"_s);
            set(f, 1, u"filter_coldata"_s, u"200"_s);
            QTest::mouseClick(f.cb_ok, Qt::LeftButton);
        });
        QCOMPARE(back, u"金额 大于 200"_s);
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
    }
};

// The dialog is made of widgets, so the test needs the QApplication that this macro creates.
QTEST_MAIN(TestFilterDialog)
#include "tst_filterdialog.moc"

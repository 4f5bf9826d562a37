// The filter dialog with its caller: the ways out, building and restoring, 增加 and 删除.

#include "queriesfixture.h"

#include <QApplication>
#include <QPushButton>

using namespace queriestest;

namespace {

const QString WorkedExample = u"(广告名称 Like '%abc%') And (金额    > 100)  Or "
                              u"(String(登记时间,'yyyy-mm-dd')    = '2011-03-01')"_s;
const QString WorkedLabel = u"广告名称 包含 abc 且 金额 大于 100 或 登记时间 等于 2011-03-01"_s;

void workedExample(queries::w_filter &f)
{
    condition(f, 1, u"广告名称"_s, u"包含"_s, u"abc"_s, u" And "_s);
    condition(f, 2, u"金额"_s, u"大于"_s, u"100"_s, u"  Or "_s);
    condition(f, 3, u"登记时间"_s, u"等于"_s, u"2011-03-01"_s);
}

struct Row
{
    QString colname, eq, coldata, colfilterdata, logic;
};

QList<Row> rows(const queries::w_filter &f)
{
    QList<Row> out;
    for (long r = 1; r <= f.dw_filter->RowCount(); ++r)
        out << Row{cell(f, r, "filter_colname"), cell(f, r, "filter_eq"), cell(f, r, "filter_coldata"),
                   cell(f, r, "filter_colfilterdata"), cell(f, r, "filter_logic")};
    return out;
}

} // namespace

class TestFilterDialog : public QObject
{
    Q_OBJECT

private slots:
    void centring_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("origin");
        QTest::newRow("wide screen") << 4000 << 2103 << 948;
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

    void opensWithOneEmptyRowAndTheCallerUnfiltered()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u""_s);
        bool checked = false;
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            QCOMPARE(f.windowTitle(), u"多条件组合查询"_s);
            QCOMPARE(f.dw_filter->RowCount(), 1L);
            QCOMPARE(cell(f, 1, "filter_eq"), u"等于"_s);
            QVERIFY(cell(f, 1, "filter_colname").isEmpty());
            QVERIFY(!l.list->viewport()->updatesEnabled());
            checked = true;
            f.cb_cancel->click();
        });
        QVERIFY(checked);
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->RowCount(), 5L);
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    void okSetsTheWorkedExampleAndHandsBackItsLabel()
    {
        ListFixture l(u"dw_gg_lb"_s);
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            workedExample(f);
            f.cb_ok->click();
        });
        QCOMPARE(back, WorkedLabel);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), WorkedExample);
        // (name has abc and amount > 100) or registered on 2011-03-01: A002, A001 and A005.
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A001"_s, u"A002"_s, u"A005"_s}));
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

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
            unfilteredWhileOpen = l.list->RowCount() == 5 && l.list->FilteredCount() == 0;
            QCOMPARE(f.dw_filter->GetRow(), 3L);
            f.cb_cancel->click();
        });
        QVERIFY(unfilteredWhileOpen);
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), WorkedExample);
        QCOMPARE(l.list->RowCount(), 3L);
        QCOMPARE(restored.size(), 3);
        QCOMPARE(restored[0].colname, u"广告名称"_s);
        QCOMPARE(restored[0].eq, u"包含"_s);
        QCOMPARE(restored[0].coldata, u"abc"_s);
        QCOMPARE(restored[0].logic, u" And "_s);
        QCOMPARE(restored[1].colname, u"金额"_s);
        QCOMPARE(restored[1].eq, u"大于"_s);
        QCOMPARE(restored[1].coldata, u"100"_s);
        QCOMPARE(restored[1].logic, u"  Or "_s);
        QCOMPARE(restored[2].colname, u"登记时间"_s);
        QCOMPARE(restored[2].eq, u"等于"_s);
        QCOMPARE(restored[2].coldata, u"2011-03-01"_s);
        QVERIFY(restored[2].logic.isEmpty());
    }

    // Restored rows come out as rows built by hand, hidden columns included; an OK right away
    // writes the same text again.
    void restoreThenOkWritesTheSameText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("worked example") << WorkedExample;
        QTest::newRow("50% stays 等于") << u"(备注    = '50%')"_s;
        QTest::newRow("tilde quote") << u"(备注    = 'it~'s ~~')"_s;
        QTest::newRow("connector and parenthesis inside quotes") << u"(备注 Like '%a) And (b%')"_s;
        QTest::newRow("own percent under a match") << u"(备注 Like '~%x%')"_s;
    }
    void restoreThenOkWritesTheSameText()
    {
        QFETCH(QString, filter);
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(filter);
        l.list->Filter();
        const long shown = l.list->RowCount();
        const QString back = runDialog(l.list, [&](queries::w_filter &f) { f.cb_ok->click(); });
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), filter);
        QCOMPARE(l.list->RowCount(), shown);
        QVERIFY(!back.isEmpty());
    }

    void restoredTypedValueStaysTheFilterValue()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(u"(备注    = 'it~'s ~~')"_s);
        l.list->Filter();
        QCOMPARE(l.list->RowCount(), 1L);
        QList<Row> restored;
        runDialog(l.list, [&](queries::w_filter &f) {
            restored = rows(f);
            f.cb_cancel->click();
        });
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored[0].eq, u"等于"_s);
        QCOMPARE(restored[0].coldata, u"it's ~"_s);
        QCOMPARE(restored[0].colfilterdata, u"it's ~"_s);
    }

    void resetClearsTheFilterAndTheNextOpeningStartsEmpty()
    {
        ListFixture l(u"dw_gg_lb"_s);
        l.list->SetFilter(WorkedExample);
        l.list->Filter();
        QCOMPARE(runDialog(l.list, [&](queries::w_filter &f) { f.cb_reset->click(); }), u""_s);
        QCOMPARE(l.list->RowCount(), 5L);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"?"_s);
        QVERIFY(l.list->viewport()->updatesEnabled());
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
            f.dw_filter->Reset();
            condition(f, f.dw_filter->InsertRow(0), u"广告名称"_s, u"等于"_s, u"广播"_s);
            f.close();
        });
        QCOMPARE(back, u""_s);
        QCOMPARE(l.list->Describe(u"DataWindow.Table.Filter"_s), u"(金额    > 100)"_s);
        QCOMPARE(l.column(u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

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
        QTest::newRow("no value") << u"广告名称"_s << QString();
        QTest::newRow("not a number") << u"金额"_s << u"一百"_s;
    }
    void okWithAMissingValueIsRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        ListFixture l(u"dw_gg_lb"_s);
        testsupport::MessageBoxes boxes;
        bool stillOpen = false;
        long currentRow = 0;
        QString currentColumn;
        bool leftOpen = false;
        runDialog(
            l.list,
            [&](queries::w_filter &f) {
                condition(f, 1, u"备注"_s, u"等于"_s, u"50%"_s, u" And "_s);
                set(f, 2, u"filter_colname"_s, column);
                if (!value.isNull())
                    set(f, 2, u"filter_coldata"_s, value);
                f.dw_filter->ScrollToRow(1);
                f.cb_ok->click();
                stillOpen = f.IsOpen();
                currentRow = f.dw_filter->GetRow();
                currentColumn = f.dw_filter->GetColumnName();
                f.cb_cancel->click();
            },
            &leftOpen);
        QVERIFY(!leftOpen);
        QVERIFY(stillOpen);
        QCOMPARE(boxes.texts(), QStringList{u"请输入查询条件值"_s});
        QCOMPARE(boxes.last().title, u"系统提示"_s);
        QCOMPARE(currentRow, 2L);
        QCOMPARE(currentColumn, u"filter_coldata"_s);
        QCOMPARE(l.list->RowCount(), 5L);
    }

    // The caller refuses the expression: the filter lifted at open stays, so every row is in view.
    void rejectedExpressionLeavesEveryRowInView()
    {
        ListFixture l(u"dw_gg_lb"_s);
        const QString back = runDialog(l.list, [&](queries::w_filter &f) {
            condition(f, 1, u"广告名称"_s, u"等于"_s, u"5"_s);
            // A text column taken for a number: (广告名称    = 5) compares a text with a number.
            f.dw_filter->SetItem(1, u"filter_coltype"_s, rt::Value(u"long"_s));
            f.cb_ok->click();
        });
        QCOMPARE(back, u"广告名称 等于 5"_s);
        QCOMPARE(l.list->RowCount(), 5L);
        QVERIFY(l.list->viewport()->updatesEnabled());
    }

    void add_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("empty list appends without a test") << 0;
        QTest::newRow("incomplete current row is refused") << 1;
        QTest::newRow("complete middle row appends at the end") << 2;
        QTest::newRow("connector on the last row appends one") << 3;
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
                QCOMPARE(cell(f, 1, "filter_logic"), u" And "_s);
                break;
            }
            count = f.dw_filter->RowCount();
            f.cb_cancel->click();
        });
        const long expected[] = {1, 1, 3, 2, 2, 1};
        QCOMPARE(count, expected[scenario]);
        const bool refused = scenario == 1 || scenario == 5;
        QCOMPARE(boxes.texts(), refused ? QStringList{u"请完全输入当前查询条件的值"_s} : QStringList{});
        if (refused)
            QCOMPARE(boxes.last().title, u"系统提示"_s);
        if (scenario == 0)
            QCOMPARE(newEq, u"等于"_s);
    }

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
            QWidget *field = QApplication::focusWidget();
            QVERIFY(field);
            QTest::keyClick(field, Qt::Key_F4);
            auto *popup = QApplication::activePopupWidget();
            auto *listWindow = popup ? popup->findChild<rt::DataWindow *>() : nullptr;
            QVERIFY(listWindow);
            // The catalogue's fourth row is 金额.
            QTest::mouseClick(listWindow->viewport(), Qt::LeftButton, Qt::NoModifier,
                              listWindow->ObjectRect(u"col_label"_s, 4).center());
            QTRY_COMPARE(cell(f, 1, "filter_colname"), u"金额"_s);
            QCOMPARE(cell(f, 1, "filter_coltype"), u"decimal(2)"_s);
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

QTEST_MAIN(TestFilterDialog)
#include "tst_filterdialog.moc"

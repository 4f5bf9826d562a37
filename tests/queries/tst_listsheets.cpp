// The three list sheets in a frame: reading, searching, showing all, totals over the rows shown,
// and the double-click that opens an editor.

#include "queriesfixture.h"

#include "maintenance/w_gg_gl.h"
#include "maintenance/w_yh_gl.h"
#include "queries/w_gg_lb.h"
#include "queries/w_xx_lb.h"
#include "queries/w_yhxx.h"
#include "datawindow/dataobject.h"
#include "platform/window_frame.h"
#include "support/windows.h"

#include <sqlite3.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

using namespace queriestest;

// Drives the account, advertisement and consumption list sheets inside one MDI frame, with mouse
// clicks and direct calls, and compares the rows, totals and windows that result. A test first
// calls sharedDb(), inserts its rows, then opens a sheet through open(), because the opening is
// what reads the rows. The frame is shared by the whole run, while cleanup() closes the sheets
// after every test, so a filter or selection does not reach the next one. Activation is provoked
// by opening a second sheet and then opening the first again, which returns the same object.
class TestListSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<rt::MdiFrame> m_frame;

    // Gives null when OpenSheet does not answer 1. Events are processed before the sheet is handed
    // out, so that work queued by the opening or the activation is done when the caller looks at
    // rows. Calling it for a sheet that is already open activates that sheet instead of making
    // another.
    template <class T>
    T *open(rt::WindowVar<T> &var)
    {
        if (rt::OpenSheet(var, m_frame.get(), -1, rt::Original) != 1)
            return nullptr;
        QCoreApplication::processEvents();
        return var.get();
    }

    void accounts(testsupport::TestDb &db)
    {
        // Row order matters to the callers: row 2 has the quote and the tilde in its key, row 3
        // has no password. "amdin" and "Amdin" differ in case alone, and the last account consists
        // of two blanks.
        db.insert(u"管理员"_s, {u"账号"_s, u"密码"_s},
                  {{u"amdin"_s, u"abc"_s}, {u"a'b~"_s, u"twenty characters ok"_s}, {u"Amdin"_s, rt::Value()},
                   {u"  "_s, u"x"_s}});
    }

    // Rows are numbered from 1 and RowCount() leaves out filtered rows, so the list holds what the
    // operator sees, in the order shown.
    static QStringList column(rt::DataWindow *dw, const QString &name)
    {
        QStringList out;
        for (long r = 1; r <= dw->RowCount(); ++r)
            out << dw->GetItemString(r, name);
        return out;
    }

    // The position is asked from the data window for the given row, so the row counts among those
    // shown after filtering.
    void doubleClick(rt::DataWindow *dw, const QString &object, long row)
    {
        QTest::mouseDClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, dw->ObjectRect(object, row).center());
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // The database is set up before the frame and any sheet exist, since a sheet reads as soon
        // as it opens.
        sharedDb();
        m_frame = std::make_unique<rt::MdiFrame>();
        m_frame->resize(1400, 900);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    // Qt Test runs this after every data row as well, and also when a check has failed, so each
    // row of a table opens new sheets.
    void cleanup() { testsupport::closeSheets(*m_frame); }

    void cleanupTestCase() { m_frame.reset(); }

    void design_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("width");
        QTest::newRow("w_yhxx") << 0 << u"人员信息管理"_s << u"dw_yhxxlb"_s << 3031;
        QTest::newRow("w_gg_lb") << 1 << u"广告业务查询"_s << u"dw_gg_lb"_s << 3456;
        QTest::newRow("w_xx_lb") << 2 << u"消耗情况查询"_s << u"dw_xx_lb"_s << 3456;
    }
    void design()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QString, object);
        QFETCH(int, width);
        sharedDb();
        // The three windows have different types, so each branch is cast to the common base for
        // the conditional to have one type. A null from open() stays null through the cast and is
        // caught by the check that follows.
        queries::ListSheet *sheet = which == 0 ? static_cast<queries::ListSheet *>(open(win::w_yhxx))
                                    : which == 1 ? static_cast<queries::ListSheet *>(open(win::w_gg_lb))
                                                 : static_cast<queries::ListSheet *>(open(win::w_xx_lb));
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), title);
        QCOMPARE(sheet->dw_1->DataObjectName(), object);
        QCOMPARE(sheet->Width(), width);
        QCOMPARE(sheet->cb_1->text(), u"查询"_s);
        QCOMPARE(sheet->cb_2->text(), u"刷新"_s);
        QCOMPARE(sheet->cb_4->text(), u"显示全部"_s);
        QCOMPARE(sheet->cb_3->text(), u"退出"_s);
        // The column list belongs to the account sheet alone; on the other two sheets the pointer
        // must be null, so it may be used only after this distinction.
        QCOMPARE(sheet->ddlb_1 != nullptr, which == 0);
        if (which == 0) {
            QCOMPARE(sheet->ddlb_1->currentText(), u"账号"_s);
            // The closed list is one line high, so the data window below does not cover the item it shows.
            QVERIFY(sheet->ddlb_1->geometry().bottom() < sheet->dw_1->y());
            QVERIFY(sheet->ddlb_1->height() <= sheet->sle_1->height() + 4);
        }
        // The buttons stand left to right and take their clicks above the group box.
        QVERIFY(sheet->cb_1->x() < sheet->cb_2->x() && sheet->cb_2->x() < sheet->cb_4->x()
                && sheet->cb_4->x() < sheet->cb_3->x());
        QTest::mouseClick(sheet->cb_3, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!win::w_yhxx && !win::w_gg_lb && !win::w_xx_lb);
    }

    void accountSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // One row, although "Amdin" is in the table too: the comparison is by exact letter case.
        QTest::newRow("exact") << u"amdin"_s << QStringList{u"amdin"_s};
        QTest::newRow("quote and tilde taken literally") << u"a'b~"_s << QStringList{u"a'b~"_s};
        QTest::newRow("blanks searched as they are") << u"  "_s << QStringList{u"  "_s};
        QTest::newRow("letter case counts") << u"AMDIN"_s << QStringList{};
        QTest::newRow("no trimming") << u"amdin "_s << QStringList{};
    }
    void accountSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        accounts(sharedDb());
        auto *sheet = open(win::w_yhxx);
        QVERIFY(sheet);
        QCOMPARE(sheet->dw_1->RowCount(), 4L);
        // The column list is left alone, so the search runs on 账号, the item it shows after
        // opening.
        sheet->sle_1->setText(text);
        QTest::mouseClick(sheet->cb_1, Qt::LeftButton);
        QCOMPARE(column(sheet->dw_1, u"账号"_s), found);
        // The filter outlives a read, also the read of an activation.
        QTest::mouseClick(sheet->cb_2, Qt::LeftButton);
        QCOMPARE(column(sheet->dw_1, u"账号"_s), found);
        // Showing all drops the filter, so the four accounts are back, whatever the search found.
        QTest::mouseClick(sheet->cb_4, Qt::LeftButton);
        QCOMPARE(sheet->dw_1->RowCount(), 4L);
    }

    // A search that cannot be made is told, and the list stays as it was filtered.
    void accountSearchRefusedKeepsTheFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        const QString cannot = u"查询内容中有无法识别的字符，或查询内容太长，请修改后再查询"_s;
        QTest::newRow("no text") << u""_s << u"请输入查询内容"_s;
        // The _s literal carries its own length, so the NUL does not end the text: the search
        // receives six characters, not "am".
        QTest::newRow("a NUL") << u"am\0din"_s << cannot;
        // 0xD800 is the first half of a surrogate pair, and the "d" after it is no second half, so
        // the text is not valid UTF-16.
        QTest::newRow("a lone surrogate") << (u"am"_s + QChar(0xD800) + u"din"_s) << cannot;
        // 30000 characters of three bytes each make 90000 bytes in UTF-8.
        QTest::newRow("beyond the length limit") << QString(30000, QChar(0x8D26)) << cannot;
    }
    void accountSearchRefusedKeepsTheFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, notice);
        accounts(sharedDb());
        auto *sheet = open(win::w_yhxx);
        sheet->sle_1->setText(u"amdin"_s);
        sheet->cb_1->click();
        // Taken after a search that succeeded, so the last check can show that a refused search
        // left the filter text itself unchanged, not just the rows.
        const QString inForce = sheet->dw_1->Describe(u"DataWindow.Table.Filter"_s);
        // Created after the first search, so that the list of texts must hold the refusal's notice
        // and nothing else.
        testsupport::MessageBoxes boxes;
        sheet->sle_1->setText(text);
        sheet->cb_1->click();
        QCOMPARE(boxes.texts(), QStringList{notice});
        QCOMPARE(boxes.last().title, u"提示"_s);
        QCOMPARE(column(sheet->dw_1, u"账号"_s), QStringList{u"amdin"_s});
        QCOMPARE(sheet->dw_1->Describe(u"DataWindow.Table.Filter"_s), inForce);
    }

    void passwordsNeverShow()
    {
        accounts(sharedDb());
        auto *sheet = open(win::w_yhxx);
        // Three characters and twenty alike; an account without a password shows nothing.
        for (long r : {1, 2, 4})
            QCOMPARE(sheet->dw_1->DisplayedText(u"密码"_s, r), u"*********"_s);
        QCOMPARE(sheet->dw_1->DisplayedText(u"密码"_s, 3), u""_s);
    }

    // A change made elsewhere shows when the sheet becomes active again; the filter stays.
    void activationReadsAgainAndKeepsTheFilter()
    {
        testsupport::TestDb &db = sharedDb();
        insertAds(db, someAds());
        auto *ads = open(win::w_gg_lb);
        ads->dw_1->SetFilter(u"(金额    > 100)"_s);
        ads->dw_1->Filter();
        QCOMPARE(column(ads->dw_1, u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
        // Another sheet has to take the activation first; otherwise opening the advertisement list
        // again would not be a change of activation.
        QVERIFY(open(win::w_xx_lb));
        db.exec(u"UPDATE 广告 SET 金额 = 500 WHERE 广告编号 = 'A003'"_s);
        // The update is in the file but the sheet has not been activated, so it must still show
        // the old rows.
        QCOMPARE(column(ads->dw_1, u"广告编号"_s), (QStringList{u"A002"_s, u"A005"_s}));
        QCOMPARE(open(win::w_gg_lb), ads);
        // A003 now has 500 and passes the filter above 100, so the new row appears while the
        // filter is still applied.
        QCOMPARE(column(ads->dw_1, u"广告编号"_s), (QStringList{u"A002"_s, u"A003"_s, u"A005"_s}));
        ads->cb_4->click();
        QCOMPARE(ads->dw_1->RowCount(), 5L);
        // Describe answers "?" when no filter is set.
        QCOMPARE(ads->dw_1->Describe(u"DataWindow.Table.Filter"_s), u"?"_s);
    }

    // An activation reads again only when the file may hold other rows: another program committed,
    // or this program wrote, committed or rolled back. Without a read the sheet still looks as a read
    // leaves it: first row current and on top, nothing selected, the filter in force applied.
    void activationReadsOnlyWhenTheFileChanged_data()
    {
        // 0 does nothing, 1 inserts through the test's own connection, 2 inserts and commits
        // through rt::sqlca, 3 inserts there and rolls back after the list has shown the row.
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("reads");
        QTest::addColumn<QStringList>("shown");
        const QStringList before{u"A002"_s, u"A005"_s};
        QTest::newRow("nobody wrote") << 0 << 0 << before;
        QTest::newRow("another program committed") << 1 << 1 << QStringList{u"A002"_s, u"A005"_s, u"A006"_s};
        QTest::newRow("this program wrote") << 2 << 1 << QStringList{u"A002"_s, u"A005"_s, u"A007"_s};
        // The rows end as they began, yet one read is needed: the list had read the uncommitted
        // A007 and would otherwise go on showing it.
        QTest::newRow("this program rolled back its write") << 3 << 1 << before;
    }
    void activationReadsOnlyWhenTheFileChanged()
    {
        QFETCH(int, change);
        QFETCH(int, reads);
        QFETCH(QStringList, shown);
        testsupport::TestDb &db = sharedDb();
        QList<Ad> ads = someAds();
        for (int i = 0; i < 40; ++i)   // more rows than one screen, so that the list can scroll
            ads << Ad{u"B%1"_s.arg(i, 3, 10, QChar(u'0')), u"x"_s, u"丁公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value()};
        insertAds(db, ads);
        int listReads = 0;
        struct Counter
        {
            int *reads;
            QByteArray sql;
        } counter{&listReads, rt::DataObject::load(u"dw_gg_lb"_s)->sql.toUtf8()};
        // SQLite takes a plain function pointer, so the lambda captures nothing and reaches the
        // counter through the context argument. It counts a statement only when its text equals
        // the data object's SQL exactly, which keeps other statements on the connection out of the
        // count.
        const auto trace = [](unsigned, void *context, void *stmt, void *) {
            auto *c = static_cast<Counter *>(context);
            if (c->sql == sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)))
                ++*c->reads;
            return 0;
        };
        sqlite3_trace_v2(rt::sqlca.handle(), SQLITE_TRACE_STMT, trace, &counter);
        auto *list = open(win::w_gg_lb);
        QCOMPARE(listReads, 1);   // the opening's read serves the activation that follows it

        // Filtered as the operator left it; a read would keep that filter and apply it.
        list->dw_1->SetFilter(u"(金额    > 100) Or (所属客户 = '丁公司')"_s);
        list->dw_1->Filter();
        // Set but not applied: the rows shown are still those of the wider filter, at least 42 of
        // them, so rows 30 and 31 exist. If the activation without a read did not apply the filter
        // in force, the 40 B rows would still be there.
        list->dw_1->SetFilter(u"(金额    > 100)"_s);
        list->dw_1->ScrollToRow(30);
        list->dw_1->SelectRow(31, true);
        QVERIFY(open(win::w_xx_lb));
        if (change == 1)
            db.exec(u"INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('A006', 300, '2011-06-01 00:00:00')"_s);
        // Both cases write on the program's own connection and leave the transaction open; what
        // follows decides between commit and rollback.
        if (change >= 2)
            QCOMPARE(rt::sqlca.Execute(u"INSERT INTO 广告 (广告编号, 金额, 登记时间) VALUES ('A007', 400, '2011-06-02 00:00:00')"), 0);
        if (change == 2)
            QCOMPARE(rt::sqlca.Commit(), 0);
        if (change == 3) {
            QCOMPARE(open(win::w_gg_lb), list);   // the write shows before it is rolled back
            QCOMPARE(column(list->dw_1, u"广告编号"_s).last(), u"A007"_s);
            QVERIFY(open(win::w_xx_lb));
            QCOMPARE(rt::sqlca.Rollback(), 0);
        }
        // Forgets the opening's read and, for the rollback, the read that showed A007, so that
        // just the last activation is counted.
        listReads = 0;
        QCOMPARE(open(win::w_gg_lb), list);
        sqlite3_trace_v2(rt::sqlca.handle(), 0, nullptr, nullptr);
        QCOMPARE(listReads, reads);
        QCOMPARE(column(list->dw_1, u"广告编号"_s), shown);
        QCOMPARE(list->dw_1->GetRow(), 1L);
        QCOMPARE(list->dw_1->FirstRowOnPage(), 1L);
        for (long r = 1; r <= list->dw_1->RowCount(); ++r)
            QVERIFY(!list->dw_1->IsSelected(r));
    }

    // 查询 hands the sheet's own data window to the dialog, which filters it directly.
    void queryOpensTheFilterDialogOnTheList()
    {
        insertAds(sharedDb(), someAds());
        auto *ads = open(win::w_gg_lb);
        rt::DataWindow *handed = nullptr;
        // The hook is called with the dialog when it opens, inside the mouse click below, and
        // plays the operator. A failed check in it leaves only the lambda; handed then stays null
        // and the comparison after the click fails.
        rt::ResponseWindowHook previous = rt::SetResponseWindowHook([&](rt::Window *w) {
            auto *f = qobject_cast<queries::w_filter *>(w);
            QVERIFY(f);
            handed = f->idw_befilter;
            condition(*f, 1, u"所属客户"_s, u"等于"_s, u"甲公司"_s);
            f->cb_ok->click();
        });
        QTest::mouseClick(ads->cb_1, Qt::LeftButton);
        // Put back before the checks, because a failing check returns at once and the hook refers
        // to local variables.
        rt::SetResponseWindowHook(previous);
        QCOMPARE(handed, ads->dw_1);
        QCOMPARE(column(ads->dw_1, u"广告编号"_s), (QStringList{u"A001"_s, u"A003"_s}));
    }

    // Totals count the rows shown, in the form 0.00; stripes are counted over the rows shown.
    void totalsFollowTheFilter()
    {
        insertAds(sharedDb(), someAds());
        auto *ads = open(win::w_gg_lb);
        QCOMPARE(ads->dw_1->DisplayedText(u"compute_1"_s), u"1465.49"_s);
        ads->dw_1->SetFilter(u"(所属客户    = '乙公司')"_s);
        ads->dw_1->Filter();
        // Of 1465.49 in all, 乙公司 accounts for 1250.50; the other 214.99 must drop out of the total
        // with the filtered rows.
        QCOMPARE(ads->dw_1->DisplayedText(u"compute_1"_s), u"1250.50"_s);
        QCOMPARE(ads->dw_1->DisplayedText(u"t_1"_s), u"合计："_s);
        const QString stripes = ads->dw_1->dataObject()->band(u"detail")->color.expression;
        // A colour is red + green * 256 + blue * 65536, so row 1 is white, 16777215, and row 2 is
        // a light grey, 12632256.
        QCOMPARE(ads->dw_1->store()->Evaluate(stripes, 1).toLong(), 255 + 255 * 256 + 255 * 65536);
        QCOMPARE(ads->dw_1->store()->Evaluate(stripes, 2).toLong(), 192 + 192 * 256 + 192 * 65536);
    }

    void emptyListsShowTheirTotalLine()
    {
        sharedDb();
        auto *ads = open(win::w_gg_lb);
        QCOMPARE(ads->dw_1->RowCount(), 0L);
        QCOMPARE(ads->dw_1->DisplayedText(u"t_1"_s), u"合计："_s);
        // The total line keeps its height with no rows, so the label is not merely present in a
        // collapsed band.
        QCOMPARE(ads->dw_1->Describe(u"t_1.Height"_s), u"76"_s);
        auto *lines = open(win::w_xx_lb);
        QCOMPARE(lines->dw_1->RowCount(), 0L);
        QCOMPARE(lines->dw_1->DisplayedText(u"t_2"_s), u"合计："_s);
    }

    // A subtotal per run of one advertisement's lines, repeated values blank within a run, totals in
    // the form 0.00 without thousands separators; lines without their advertisement are left out.
    void consumptionSubtotals()
    {
        testsupport::TestDb &db = sharedDb();
        insertAds(db, someAds());
        insertLines(db);
        auto *lines = open(win::w_xx_lb);
        rt::DataWindow *dw = lines->dw_1;
        QCOMPARE(dw->RowCount(), 5L);
        QVERIFY(!column(dw, u"广告编号"_s).contains(u"A999"_s));
        QCOMPARE(dw->DisplayedText(u"compute_2"_s), u"1000031.50"_s);
        QVERIFY(!dw->dataObject()->band(u"detail")->color.isExpression());   // white rows, no stripes

        // Whatever order the join delivers: after each run of equal numbers the sum of its amounts.
        const QStringList bh = column(dw, u"广告编号"_s);
        rt::Decimal run;
        int runs = 0;
        for (long r = 1; r <= dw->RowCount(); ++r) {
            // Rows count from 1 and the list from 0: row r is bh[r - 1], its predecessor bh[r -
            // 2], its successor bh[r]. The tests for the first and last row come first in each
            // condition and keep the index inside the list.
            const bool first = r == 1 || bh[r - 2] != bh[r - 1];
            const bool last = r == dw->RowCount() || bh[r] != bh[r - 1];
            if (first)
                run = rt::Decimal();
            run += dw->GetItemDecimal(r, u"金额"_s);
            // The number shows on the first row of a run and is blank on the others, while the
            // name below shows on every row.
            QCOMPARE(dw->DisplayedText(u"广告编号"_s, r).isEmpty(), !first);
            QVERIFY(!dw->DisplayedText(u"消耗名称"_s, r).isEmpty());
            if (last) {
                ++runs;
                QCOMPARE(dw->DisplayedText(u"compute_1"_s, r), run.toString(2));
                QCOMPARE(dw->DisplayedText(u"t_1"_s, r), u"小计："_s);
            }
        }
        // With a single run the subtotal would equal the total and the loop would prove little.
        QVERIFY(runs >= 3);
        // 12.5 shows with two places.
        QCOMPARE(dw->DisplayedText(u"金额"_s, bh.indexOf(u"A002"_s) + 1), u"12.50"_s);

        // Drops the line of 1000000.00 by its formatted text, so the total falls from 1000031.50
        // to 31.50.
        dw->SetFilter(u"(String(金额,'0.00') <> '1000000.00')"_s);
        dw->Filter();
        QCOMPARE(dw->DisplayedText(u"compute_2"_s), u"31.50"_s);
    }

    void doubleClickOpensTheEditorOnItsRecord()
    {
        accounts(sharedDb());
        auto *sheet = open(win::w_yhxx);
        // The key with a quote and a tilde shows that the editor finds its record by the literal
        // text.
        doubleClick(sheet->dw_1, u"账号"_s, 2);
        QVERIFY(win::w_yh_gl);
        QCOMPARE(win::w_yh_gl->dw_1->GetItemString(1, u"账号"_s), u"a'b~"_s);
        // A second double-click brings the open editor to the front with the record it holds.
        maintenance::w_yh_gl *editor = win::w_yh_gl.get();
        doubleClick(sheet->dw_1, u"账号"_s, 1);
        QCOMPARE(win::w_yh_gl.get(), editor);
        QCOMPARE(editor->dw_1->GetItemString(1, u"账号"_s), u"a'b~"_s);
        QCOMPARE(sheet->dw_1->RowCount(), 4L);
    }

    void doubleClickOnTheFilteredAdvertisementList()
    {
        insertAds(sharedDb(), someAds());
        auto *ads = open(win::w_gg_lb);
        ads->dw_1->SetFilter(u"(金额    > 100)"_s);
        ads->dw_1->Filter();
        // Row 2 of the filtered list is A005; the same row number without the filter would be
        // A002, so the editor must take its key from the row shown.
        doubleClick(ads->dw_1, u"广告名称"_s, 2);
        QVERIFY(win::w_gg_gl);
        QCOMPARE(win::w_gg_gl->dw_1->GetItemString(1, u"广告编号"_s), u"A005"_s);
    }

    void doubleClickOffTheRowsOrOnTheConsumptionListOpensNothing()
    {
        testsupport::TestDb &db = sharedDb();
        insertAds(db, someAds());
        insertLines(db);
        auto *ads = open(win::w_gg_lb);
        // Without a row the rectangle is that of the column heading, which lies outside the rows.
        const QRect header = ads->dw_1->ObjectRect(u"广告编号_t"_s);
        QTest::mouseDClick(ads->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
        QVERIFY(!win::w_gg_gl);
        // Calls the event directly with row 0, the value for no row; it must return 0 and open
        // nothing.
        QCOMPARE(ads->dw_1->doubleclicked(0, 0, 0, rt::DwObject()), 0L);
        QVERIFY(!win::w_gg_gl);
        auto *lines = open(win::w_xx_lb);
        doubleClick(lines->dw_1, u"消耗名称"_s, 1);
        QVERIFY(!win::w_gg_gl && !win::w_yh_gl);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestListSheets)
#include "tst_listsheets.moc"

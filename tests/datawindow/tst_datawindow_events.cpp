// The control's events and their results, the object under the pointer, Describe and Modify.

#include "datawindowfixture.h"

#include <QLineEdit>

using rt::Value;

namespace {

// Values in the form's column order, from 账号 and 密码 to 次数; the second row's date is null. The
// click test reads row 1's amdin back through the clicked object.
QList<QList<Value>> formRows()
{
    return {{Value("amdin"), Value("x"), Value(QDateTime(QDate(2011, 3, 28), QTime(10, 20, 30))), Value(std::int64_t(1))},
            {Value("bob"), Value("y"), Value(), Value(std::int64_t(2))}};
}

// Row i can be told by its name: gridRows(3) gives r1, r2 and r3 with the amounts 1, 2 and 3.
// Customer, time and remark are null, and the category code is 1 in each row. With n = 0 the list
// is empty.
QList<QList<Value>> gridRows(int n)
{
    QList<QList<Value>> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({Value(QStringLiteral("r%1").arg(i)), Value(rt::Decimal::fromInt(i)), Value(), Value(), Value("1"), Value()});
    return rows;
}

} // namespace

// Events are function members of the control: a test assigns a lambda that records its arguments
// in locals captured by reference and returns the result the control acts on. Some tests change a
// captured result between two actions and so keep the same handler. Data rows count from 1; 0
// stands for the header or for no current row.
class TestDataWindowEvents : public QObject
{
    Q_OBJECT

private slots:
    void clickReportsTheObjectUnderThePointer_data()
    {
        QTest::addColumn<QString>("target");     // object to click at its centre; "" = the background
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<long>("row");
        // The L suffix matters: the column was added as long, and Qt Test checks that each value
        // has the type of its column.
        QTest::newRow("column") << "账号" << "账号" << "column" << 1L;
        QTest::newRow("label") << "账号_t" << "账号_t" << "text" << 1L;
        QTest::newRow("computed field") << "compute_today" << "compute_today" << "compute" << 1L;
        // The point lies on no object but still beside row 1's fields, so a row is reported while
        // name and type are empty.
        QTest::newRow("background") << "" << "" << "" << 1L;
    }
    void clickReportsTheObjectUnderThePointer()
    {
        DW_REQUIRE_STORE();
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(long, row);
        DwFixture f("test_dw_form", formRows());
        // The start values (unset, and -1 below) match no expected result, so a handler that is
        // not called makes the comparisons fail.
        rt::DwObject seen(f.dw, QStringLiteral("unset"));
        long seenRow = -1;
        int xpos = -1;
        f.dw->clicked = [&](int x, int, long r, const rt::DwObject &dwo) -> long {
            seen = dwo;
            seenRow = r;
            xpos = x;
            return 0;
        };
        // For the background, a point 40 pixels to the right of the 账号 field at its middle height:
        // inside row 1 but clear of the field.
        const QPoint at = target.isEmpty() ? QPoint(f.dw->ObjectRect("账号", 1).right() + 40, f.dw->ObjectRect("账号", 1).center().y())
                                           : f.center(target, 1);
        QTest::mouseClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // An empty expected name stands for a click that hit nothing; the handler then gets a null
        // object.
        QCOMPARE(seen.isNull(), name.isEmpty());
        QCOMPARE(seen.Name(), name);
        QCOMPARE(seen.Type(), type);
        QCOMPARE(seenRow, row);
        // The handler gets DataWindow units, not pixels, so the clicked point goes through the
        // same conversion before it is compared.
        QCOMPARE(xpos, rt::dwPxToUnitsX(at.x()));
        // Only a column has a column type and a value for each row; Primary(1) reads the value in
        // row 1.
        if (type == u"column") {
            QCOMPARE(seen.ColType(), QStringLiteral("char(10)"));
            QCOMPARE(seen.Primary(1).text(), QStringLiteral("amdin"));
        }
    }

    void clickedResultOneKeepsTheCurrentCell()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(5));
        long result = 1;
        // Result 1 makes the control leave out its own handling of the click, so neither row nor
        // column moves; 0 lets it go on. The lambda reads the variable at each call, so changing
        // it below is enough.
        f.dw->clicked = [&](int, int, long, const rt::DwObject &) -> long { return result; };
        f.dw->setFocus();
        QCOMPARE(f.dw->GetRow(), 1L);
        f.click("金额", 3);
        QCOMPARE(f.dw->GetRow(), 1L);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("名称"));
        result = 0;
        f.click("金额", 3);
        QCOMPARE(f.dw->GetRow(), 3L);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("金额"));
    }

    // The two events must come in this order, once each, and name the same row and object. The
    // handlers write into one shared list because two separate ones would lose the order.
    void doubleClickFollowsItsClick()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(5));
        QStringList order;
        f.dw->clicked = [&](int, int, long row, const rt::DwObject &dwo) -> long {
            order << QStringLiteral("clicked %1 %2").arg(row).arg(dwo.Name());
            return 0;
        };
        f.dw->doubleclicked = [&](int, int, long row, const rt::DwObject &dwo) -> long {
            order << QStringLiteral("doubleclicked %1 %2").arg(row).arg(dwo.Name());
            return 0;
        };
        // As a mouse delivers it: the first press as a click, then the double-click.
        QTest::mouseClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, f.center("备注", 2));
        QTest::mouseDClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, f.center("备注", 2));
        QCOMPARE(order, (QStringList{"clicked 2 备注", "doubleclicked 2 备注"}));
        order.clear();
        // A header object belongs to no data row: it is located with row 0 and reported with row
        // 0.
        QTest::mouseClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, f.center("名称_t", 0));
        QTest::mouseDClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, f.center("名称_t", 0));
        QCOMPARE(order, (QStringList{"clicked 0 名称_t", "doubleclicked 0 名称_t"}));
    }

    // The Down key accepts the text, which calls the handler; the AcceptText inside it stores the
    // value without raising the event again. So the count stays at 1, the handler already reads 新值
    // instead of r2, and the move to row 3 still takes place afterwards.
    void itemchangedMayAcceptTheTextWithoutRecursion()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(3));
        int calls = 0;
        QString seenInRow;
        f.dw->itemchanged = [&](long row, const rt::DwObject &dwo, const QString &data) -> long {
            ++calls;
            f.dw->AcceptText();   // as the filter dialog does: the row holds the new value afterwards
            seenInRow = f.dw->GetItemString(row, dwo.Name());
            Q_UNUSED(data);
            return 0;
        };
        f.click("名称", 2);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        edit->clear();
        typeText(edit, "新值");
        QTest::keyClick(edit, Qt::Key_Down);   // leaving the row accepts the text
        QCOMPARE(calls, 1);
        QCOMPARE(seenInRow, QStringLiteral("新值"));
        QCOMPARE(f.dw->GetItemString(2, "名称"), QStringLiteral("新值"));
        QCOMPARE(f.dw->GetRow(), 3L);
    }

    void itemchangedResults_data()
    {
        QTest::addColumn<long>("result");
        QTest::addColumn<int>("accept");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("editorText");
        QTest::newRow("0 accepts") << 0L << 1 << "typed" << "typed";
        QTest::newRow("1 rejects and keeps the text") << 1L << -1 << "r1" << "typed";
        // For the caller result 2 is a success (1) although the row keeps r1: the typed text is
        // dropped and the editor shows r1 again. Result 1 gives -1 and leaves the typed text in
        // the editor.
        QTest::newRow("2 rejects and restores") << 2L << 1 << "r1" << "r1";
    }
    void itemchangedResults()
    {
        DW_REQUIRE_STORE();
        QFETCH(long, result);
        QFETCH(int, accept);
        QFETCH(QString, stored);
        QFETCH(QString, editorText);
        DwFixture f("test_dw_grid", gridRows(2));
        // The inner AcceptText can put the new text into the row before the handler's result is
        // known, so results 1 and 2 also have to bring r1 back.
        f.dw->itemchanged = [&](long, const rt::DwObject &, const QString &) -> long {
            f.dw->AcceptText();   // even accepted inside, a rejection leaves the old value
            return result;
        };
        f.click("名称", 1);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, "typed");
        QCOMPARE(f.dw->AcceptText(), accept);
        QCOMPARE(f.dw->GetItemString(1, "名称"), stored);
        QCOMPARE(f.dw->GetText(), editorText);
    }

    void rowfocuschangedOnEveryChangeOfTheCurrentRow()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", {});
        QList<long> rows;
        f.dw->rowfocuschanged = [&](long row) -> long { rows << row; return 0; };
        f.dw->InsertRow(0);            // the first row becomes current
        // Row 1 stays current through this insert and the next, so they add nothing to the list.
        f.dw->InsertRow(0);
        f.dw->InsertRow(0);
        f.dw->SetRow(3);
        f.dw->SetRow(3);               // no change, no event
        f.dw->ScrollToRow(2);
        f.click("名称", 1);
        f.dw->DeleteRow(1);            // the current row goes: the old row 2 is current as row 1
        f.dw->SetRow(2);
        f.dw->DeleteRow(2);            // the current (last) row goes: row 1
        f.dw->Reset();                 // no row
        // In order: first insert 1, SetRow 3, ScrollToRow 2, click 1, delete 1, SetRow 2, delete
        // 1, Reset 0. The two 1s in the middle are two events: after the delete the number is the
        // same but another row is current.
        QCOMPARE(rows, (QList<long>{1, 3, 2, 1, 1, 2, 1, 0}));
    }

    void rowfocuschangedIsNotReentered()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(5));
        QList<long> rows;
        int depth = 0;
        int deepest = 0;
        f.dw->rowfocuschanged = [&](long row) -> long {
            // The depth is what proves the rule. SetRow(2) calls the handler, which records 2 and
            // asks for row 4; that event has to wait until the handler has returned. A nested call
            // would record the same 2 and 4 but reach depth 2.
            deepest = std::max(deepest, ++depth);
            rows << row;
            if (row == 2)
                f.dw->SetRow(4);   // moves on from inside the handler
            --depth;
            return 0;
        };
        f.dw->SetRow(2);
        QCOMPARE(rows, (QList<long>{2, 4}));
        QCOMPARE(deepest, 1);
        QCOMPARE(f.dw->GetRow(), 4L);
    }

    void keyDownUserEvent()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(5));
        QList<int> keys;
        long result = 0;
        // The handler sees both Down keys, before the control acts on them. Result 0 lets the
        // first one move to row 2; result 1 keeps the second from moving on.
        f.dw->keydown = [&](int key, unsigned long) -> long { keys << key; return result; };
        f.click("名称", 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.dw->GetRow(), 2L);
        result = 1;   // the handler takes the key: no move
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.dw->GetRow(), 2L);
        QCOMPARE(keys, (QList<int>{Qt::Key_Down, Qt::Key_Down}));
    }

    // What the windows ask of the control, in the short and the long form, as their scripts write it.
    void describeThroughTheControl_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::newRow("column count") << "DW.Column.Count" << "6";
        QTest::newRow("column count, long form") << "DataWindow.Column.Count" << "6";
        QTest::newRow("name by number") << "#4.name" << "登记时间";
        // The grid has six columns, so #7 names nothing. The answer ! means that the object does
        // not exist, while ? in other rows means that the property has no value, as for a header
        // without a tag.
        QTest::newRow("name past the last") << "#7.name" << "!";
        QTest::newRow("header text") << "客户_t.text" << "客户";
        QTest::newRow("header without tag") << "客户_t.tag" << "?";
        QTest::newRow("tag of a missing header") << "没有_t.tag" << "!";
        QTest::newRow("text of a missing header") << "没有_t.text" << "!";
        QTest::newRow("coltype") << "金额.coltype" << "decimal(2)";
        QTest::newRow("coltype, any case") << "登记时间.ColType" << "datetime";
        QTest::newRow("dddw style") << "客户.edit.style" << "dddw";
        QTest::newRow("ddlb style") << "类别.edit.style" << "ddlb";
        QTest::newRow("edit style") << "名称.edit.style" << "edit";
        QTest::newRow("format") << "登记时间.format" << "yyyy-mm-dd";
        QTest::newRow("general format") << "名称.format" << "[general]";
        QTest::newRow("dddw display column") << "客户.dddw.displaycolumn" << "客户名称";
        QTest::newRow("dddw data column") << "客户.dddw.datacolumn" << "代码";
        // Each entry is the display value, a tab, the data value and a slash, and the last entry
        // has its slash too.
        QTest::newRow("code table") << "类别.values" << "甲类\t1/乙类\t2/";
        QTest::newRow("no code table") << "名称.values" << "?";
        QTest::newRow("X") << "金额.X" << "402";
        QTest::newRow("Y") << "金额.Y" << "8";
        QTest::newRow("border") << "金额.border" << "0";
        QTest::newRow("type") << "compute_1.type" << "compute";
        QTest::newRow("read-only") << "DW.ReadOnly" << "no";
        QTest::newRow("no filter") << "DW.Table.Filter" << "?";
    }
    void describeThroughTheControl()
    {
        DW_REQUIRE_STORE();
        QFETCH(QString, request);
        QFETCH(QString, answer);
        DwFixture f("test_dw_grid", gridRows(2));
        QCOMPARE(f.dw->Describe(request), answer);
        // Splits at the last dot, because an object part may contain dots itself: 客户.edit.style
        // becomes 客户.edit and style. Each request in the table has a dot, so the position is not
        // -1.
        const qsizetype dot = request.lastIndexOf(u'.');
        QCOMPARE(f.dw->ObjectProperty(request.left(dot), request.mid(dot + 1)), answer);
    }

    void modifyThroughTheControl()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(3));
        QCOMPARE(f.dw->SetFilter("名称 <> 'r2'"), 1);
        // The expression is set first and applied by a Filter call of its own; the same pair of
        // steps follows the Modify below.
        QCOMPARE(f.dw->Filter(), 1);
        QCOMPARE(f.dw->ObjectProperty("DW.Table", "Filter"), QStringLiteral("名称 <> 'r2'"));
        // Inside a quoted value ~' stands for a quote, so the expression stored is 名称 = 'r3', as
        // the next line reads it back. An empty answer from Modify means success.
        QCOMPARE(f.dw->Modify("DW.Table.Filter='名称 = ~'r3~''"), QString());
        QCOMPARE(f.dw->Describe("DataWindow.Table.Filter"), QStringLiteral("名称 = 'r3'"));
        QCOMPARE(f.dw->Filter(), 1);
        QCOMPARE(f.dw->RowCount(), 1L);
        // Four assignments in one request, separated by blanks. They cover two objects, the column
        // and its header label.
        QCOMPARE(f.dw->Modify("名称.X='100' 名称.Y='20' 名称.border='2' 名称_t.text='名 称'"), QString());
        QCOMPARE(f.dw->Describe("名称.X"), QStringLiteral("100"));
        QCOMPARE(f.dw->Describe("名称.Y"), QStringLiteral("20"));
        QCOMPARE(f.dw->Describe("名称.border"), QStringLiteral("2"));
        QCOMPARE(f.dw->DisplayedText("名称_t"), QStringLiteral("名 称"));
        QCOMPARE(f.dw->ObjectRect("名称", 1).left(), rt::dwUnitsToPxX(100));
        // SetObjectProperty takes the value as it stands, so the quote and the tilde need no
        // escape here, unlike in a Modify request.
        QCOMPARE(f.dw->SetObjectProperty("名称_t", "text", "it's ~"), QString());
        QCOMPARE(f.dw->Describe("名称_t.text"), QStringLiteral("it's ~"));
        // A request with one bad part changes nothing.
        QVERIFY(!f.dw->Modify("名称.X='5' 没有.X='5'").isEmpty());
        QCOMPARE(f.dw->Describe("名称.X"), QStringLiteral("100"));
        QCOMPARE(f.dw->Modify("DW.ReadOnly='yes'"), QString());
        QCOMPARE(f.dw->Describe("DataWindow.ReadOnly"), QStringLiteral("yes"));
    }

    // A script changing the object while the operator types (a code table, a label) keeps what is typed.
    void modifyKeepsTheTypedText()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(3));
        f.click("名称", 2);
        QLineEdit *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        edit->selectAll();
        typeText(edit, "xyz");
        // Both changes concern other columns than the one being edited. In the request ~t stands
        // for the tab between display and data value.
        QCOMPARE(f.dw->Modify("金额_t.text='钱' 类别.Values='丙类~t1/'"), QString());
        QCOMPARE(f.dw->GetText(), QStringLiteral("xyz"));
        QCOMPARE(f.dw->GetRow(), 2L);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("名称"));
        // Fetched again because Modify may have given the cell another editor, and the earlier
        // pointer may no longer be the focused one. The ! must land after xyz, so the cursor has
        // to be at the end of the text that was kept.
        edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        typeText(edit, "!");
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemString(2, "名称"), QStringLiteral("xyz!"));
        // Nothing typed: the editor shows the row's value as before.
        QCOMPARE(f.dw->Modify("金额_t.text='金额'"), QString());
        QCOMPARE(f.dw->GetText(), QStringLiteral("xyz!"));
    }

    void describeAndModify()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_form", formRows());
        QCOMPARE(f.dw->Describe("账号_t.X"), QStringLiteral("40"));
        QCOMPARE(f.dw->Describe("nothing.X"), QStringLiteral("!"));
        QCOMPARE(f.dw->Describe("DataWindow.ReadOnly"), QStringLiteral("no"));
        // Taken before the change because the top also depends on where the object's band lies in
        // the viewport, so the vertical check compares the distance moved.
        const QRect before = f.dw->ObjectRect("compute_today", 1);
        QCOMPARE(f.dw->Modify("compute_today.X='224' compute_today.Y='267'"), QString());
        QCOMPARE(f.dw->ObjectProperty("compute_today", "X"), QStringLiteral("224"));
        const QRect after = f.dw->ObjectRect("compute_today", 1);
        QCOMPARE(after.left(), rt::dwUnitsToPxX(224));
        // Y goes from 440 to 267, so the object moves up. Each position is converted to pixels by
        // itself and then subtracted, since converting the difference of -173 could round to
        // another pixel.
        QCOMPARE(after.top() - before.top(), rt::dwUnitsToPxY(267) - rt::dwUnitsToPxY(440));
        QCOMPARE(f.dw->Modify("账号.border=0"), QString());
        // For a missing object Modify answers with a text that is not empty, where Describe above
        // answers !.
        QVERIFY(!f.dw->Modify("nothing.border=0").isEmpty());
        // A read-only object takes no typing.
        QCOMPARE(f.dw->Modify("DataWindow.ReadOnly=yes"), QString());
        QCOMPARE(f.dw->Describe("DataWindow.ReadOnly"), QStringLiteral("yes"));
        // On a writable object this click opens a line edit; here the focus must not end on one.
        f.click("账号", 1);
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
    }

    void modifyOfACodeTable()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows(1));
        // This request holds a real tab, where modifyKeepsTheTypedText writes ~t; both forms are
        // taken. Row 1 has the category code 1, so it shows 丙类 as soon as the table is replaced.
        QCOMPARE(f.dw->Modify(QStringLiteral("类别.Values='丙类\t1/丁类\t2'")), QString());
        QCOMPARE(f.dw->DisplayedText("类别", 1), QStringLiteral("丙类"));
    }
};

// Each test program has its own main, made here, and runs the slots of this one class. The moc
// output is included after it because the class is defined in this .cpp file.
QTEST_MAIN(TestDataWindowEvents)
#include "tst_datawindow_events.moc"

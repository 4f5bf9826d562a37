// Editing through the control's real widgets: byte limits, password, money mask, drop-downs, AcceptText.

#include "datawindowfixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>

using rt::Value;

namespace {

// Two rows in the grid's column order: 名称, 金额, 客户, 登记时间, 类别, 备注. The customer and category cells
// hold codes (C1, 1), so the text shown for them has to come from a lookup: the child DataWindow
// for 客户, the code table for 类别.
QList<QList<Value>> gridRows()
{
    const QDateTime when(QDate(2011, 3, 28), QTime(10, 20, 30));
    return {
        {Value("甲"), Value(*rt::Decimal::parse(u"1234.5")), Value("C1"), Value(when), Value("1"), Value("备注一")},
        {Value("乙"), Value(*rt::Decimal::parse(u"10")), Value("C2"), Value(when), Value("2"), Value("备注二")},
    };
}

// Fills the child behind the 客户 drop-down by hand instead of by a retrieve. GetChild hands out the
// pointer through its reference argument, and Reset comes first so that the two imported rows are
// the only ones: row 2 is C2, shown as 乙公司.
void fillCustomers(rt::DataWindow *dw)
{
    rt::DataStore *child = nullptr;
    QCOMPARE(dw->GetChild("客户", child), 1);
    QVERIFY(child);
    child->Reset();
    child->ImportRows({{Value("C1"), Value("甲公司"), Value("111")}, {Value("C2"), Value("乙公司"), Value("222")}});
}

// Null when nothing has the focus or when the focused widget is of another kind, for instance a
// combo box. Callers click the cell first and check the pointer before they type.
QLineEdit *lineEditor()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

} // namespace

// The usual path through a test: build a fixture of its own, put the focus in a cell, send events
// to the focused widget, then compare places that can differ, namely the editor's text, the text
// from DisplayedText and the value in the row after AcceptText.
class TestDataWindowEdit : public QObject
{
    Q_OBJECT

private slots:
    void typedTextReachesTheRow()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        QList<QString> changed;
        f.dw->itemchanged = [&](long row, const rt::DwObject &dwo, const QString &data) -> long {
            // Both strings go in through one arg call, so a % sequence inside the name cannot be
            // taken for the place of the data.
            changed << QStringLiteral("%1/%2/%3").arg(row).arg(dwo.Name(), data);
            return 0;
        };
        f.click("名称", 2);
        QCOMPARE(f.dw->GetRow(), 2L);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("名称"));
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        // With the old text selected, the keys replace 乙 instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, "abc");
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemString(2, "名称"), QStringLiteral("abc"));
        QCOMPARE(changed, QList<QString>{QStringLiteral("2/名称/abc")});
        // Accepting again without typing raises nothing.
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(changed.size(), 1);
    }

    void byteLimitCountsChineseAsTwo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("throughInputMethod");
        // The limit is ten bytes with a Chinese character counted as two, so six characters (12
        // bytes) are cut to five.
        QTest::newRow("chinese keys") << "广告广告广告" << "广告广告广" << false;
        // The letters take 2 bytes and four characters take 8, which fills the ten; the last two
        // characters are dropped.
        QTest::newRow("mixed keys") << "ab广告广告广告" << "ab广告广告" << false;
        QTest::newRow("ascii") << "abcdefghijkl" << "abcdefghij" << false;
        QTest::newRow("input method commit") << "测试测试测试" << "测试测试测" << true;
        // 1 + 4 × 2 = 9 bytes. The next character needs two and one is left, so it is dropped
        // whole.
        QTest::newRow("odd byte left over") << "a测试测试测" << "a测试测试" << true;
        // Each character here is a surrogate pair, two QChars, yet counts as two bytes in all:
        // five make ten. Two bytes for each half would be four a character and would keep only two
        // of them.
        QTest::newRow("beyond the BMP, as the save counts") << "𠮷𠮷𠮷𠮷𠮷𠮷" << "𠮷𠮷𠮷𠮷𠮷" << true;
    }
    void byteLimitCountsChineseAsTwo()
    {
        DW_REQUIRE_STORE();
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, throughInputMethod);
        DwFixture f("test_dw_grid", gridRows());
        f.click("名称", 1);
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        edit->clear();
        // Keys arrive one by one, but an input method commits its whole string in one insertion.
        // On that path the limit has to keep the part that fits; refusing single characters is not
        // enough.
        if (throughInputMethod) {
            // What fcitx5 or ibus deliver: a preedit, then the committed text.
            QInputMethodEvent preedit(typed, {});
            QApplication::sendEvent(QApplication::focusWidget(), &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(QApplication::focusWidget(), &commit);
        } else {
            typeText(edit, typed);
        }
        // Checked in the editor before AcceptText and in the row after it, so a cut made only
        // while storing would show up here.
        QCOMPARE(edit->text(), kept);
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemString(1, "名称"), kept);
    }

    void inputMethodTextSentToTheControlReachesTheEditor()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        f.dw->SetRow(1);
        f.dw->SetColumn("名称");
        f.dw->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("中文"));
        // Sent to the control itself and not to the focused widget, so the control has to pass the
        // text on to its editor.
        QApplication::sendEvent(f.dw, &commit);
        // The row's own 甲 may still stand in front of the committed text, so only the end is
        // compared.
        QVERIFY(f.dw->GetText().endsWith(QStringLiteral("中文")));
    }

    // The editor shows one mask character for each one typed, while the idle cell shows a fixed
    // nine: the 16 characters stored in the row give nine asterisks, which tell nothing of the
    // length.
    void passwordShowsMaskWhileTypedAndFormatOtherwise()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_form", {{Value("amdin"), Value("secret-hash-text"), Value(), Value(std::int64_t(3))}});
        f.dw->setFocus();
        QCOMPARE(f.dw->DisplayedText("密码", 1), QStringLiteral("*********"));
        f.click("密码", 1);
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        edit->clear();
        QTest::keyClicks(edit, "abc");
        QCOMPARE(edit->displayText(), QStringLiteral("***"));
        // While the cell is being edited, DisplayedText follows the editor: three asterisks, not
        // nine.
        QCOMPARE(f.dw->DisplayedText("密码", 1), QStringLiteral("***"));
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemString(1, "密码"), QStringLiteral("abc"));
        // Leaving the field: nine asterisks whatever the length; nothing for a null password.
        f.click("账号", 1);
        QCOMPARE(f.dw->DisplayedText("密码", 1), QStringLiteral("*********"));
        f.dw->SetItem(1, "密码", Value());
        QCOMPARE(f.dw->DisplayedText("密码", 1), QString());
    }

    void moneyMask()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        QCOMPARE(f.dw->DisplayedText("金额", 1), QStringLiteral("1,234.50"));
        f.click("金额", 2);
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, "1234567.899x");   // six digits before the point, two after, no letters
        // The mask refuses the 7, the second 9 and the x as they are typed. The point after the
        // refused 7 is still taken, which leaves 123456.89, without the grouping comma of the
        // displayed form.
        QCOMPARE(edit->text(), QStringLiteral("123456.89"));
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemDecimal(2, "金额"), *rt::Decimal::parse(u"123456.89"));
        f.click("名称", 2);
        QCOMPARE(f.dw->DisplayedText("金额", 2), QStringLiteral("123,456.89"));
    }

    void spinMaskStepsWithinItsRange()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_form", {{Value("a"), Value(), Value(), Value(std::int64_t(11))}});
        f.click("次数", 1);
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Up);
        // The first Up goes from 11 to 12 and the second stays there, because 12 is the top of the
        // range. Without the limit this would be 13.
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemNumber(1, "次数").toLong(), 12);
    }

    void dropDownListStoresTheDataValue()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        QCOMPARE(f.dw->DisplayedText("类别", 1), QStringLiteral("甲类"));
        f.click("类别", 1);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        combo->setCurrentIndex(1);
        // QComboBox does not emit activated when setCurrentIndex is called from code, only for a
        // choice by the user, so the test emits it. Index 1 is the second entry of the code table,
        // 乙类 with the data value 2.
        emit combo->activated(1);
        // Polls while the event loop runs, so the value may reach the row after the signal has
        // returned.
        QTRY_COMPARE(f.dw->GetItemString(1, "类别"), QStringLiteral("2"));
        QCOMPARE(f.dw->DisplayedText("类别", 1), QStringLiteral("乙类"));
    }

    void dropDownDataWindowStoresItsDataColumn()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        fillCustomers(f.dw);
        QCOMPARE(f.dw->DisplayedText("客户", 1), QStringLiteral("甲公司"));
        f.click("客户", 1);
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_F4);
        // F4 opens a popup window and the list is the DataWindow inside it. The condition keeps
        // findChild from being called on a null popup; the check below reports that case.
        auto *list = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->findChild<rt::DataWindow *>() : nullptr;
        QVERIFY(list);
        // The child's grid: its visible columns under their header texts, 150 % of the field's width.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(list);
        QVERIFY(table && table->tableInterface());
        // The imported rows have three values but the list shows two columns. The accessible table
        // counts columns from 0, so 1 is the second.
        QCOMPARE(table->tableInterface()->columnCount(), 2);
        QCOMPARE(table->tableInterface()->columnDescription(1), QStringLiteral("客户名称"));
        // The multiplication has to come first: in integers 150 / 100 is 1, and the extra half
        // would be lost.
        QCOMPARE(list->window()->width(), f.dw->ObjectRect("客户", 1).width() * 150 / 100);
        // A short list shows every row whole, at the child's own band heights.
        for (long r = 1; r <= list->RowCount(); ++r) {
            const QRect cell = list->ObjectRect("客户名称", r);
            // QRect::bottom() is the last pixel line inside the rectangle, top + height - 1, so it
            // must be less than the viewport's height. The message gives the row that failed.
            QVERIFY2(!cell.isEmpty() && cell.top() >= 0 && cell.bottom() < list->viewport()->height(),
                     qPrintable(QString::number(r)));
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ObjectRect("客户名称", 2).center());
        QTRY_COMPARE(f.dw->GetItemString(1, "客户"), QStringLiteral("C2"));
        QCOMPARE(f.dw->DisplayedText("客户", 1), QStringLiteral("乙公司"));
    }

    // Text that does not convert is stopped before itemchanged: a notice is given instead, the row
    // keeps its old date and the editor keeps the refused text for correction.
    void acceptTextRefusesABadDate()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        int changes = 0;
        f.dw->itemchanged = [&](long, const rt::DwObject &, const QString &) -> long { ++changes; return 0; };
        f.click("登记时间", 1);
        QLineEdit *edit = lineEditor();
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, "2011-13-45");
        QCOMPARE(f.dw->AcceptText(), -1);
        QCOMPARE(f.notices.size(), 1);
        QVERIFY(f.notices.first().contains(QStringLiteral("2011-13-45")));
        QCOMPARE(changes, 0);
        QCOMPARE(f.dw->GetItemDateTime(1, "登记时间"), QDateTime(QDate(2011, 3, 28), QTime(10, 20, 30)));
        QCOMPARE(f.dw->GetText(), QStringLiteral("2011-13-45"));
        // The refused text also keeps the operator in the cell and makes Update fail.
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(f.dw->GetRow(), 1L);
        QCOMPARE(f.dw->Update(), -1);
        // A good date goes in.
        edit->clear();
        QTest::keyClicks(edit, "2011-12-05 08:00:00");
        QCOMPARE(f.dw->AcceptText(), 1);
        QCOMPARE(f.dw->GetItemDateTime(1, "登记时间"), QDateTime(QDate(2011, 12, 5), QTime(8, 0)));
        // Only the good date raised the event; the refused attempts through AcceptText, the Down
        // key and Update did not.
        QCOMPARE(changes, 1);
    }

    void disabledControlOrUntabbedColumnTakesNoTyping()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        f.click("备注", 1);   // tab order 0
        QVERIFY(f.dw->GetColumnName() != QStringLiteral("备注"));
        QCOMPARE(f.dw->GetRow(), 1L);
        // 32766 is the other tab order that takes no typing, and Tab passes over it.
        QCOMPARE(f.dw->Modify("金额.TabSequence=32766"), QString());
        f.click("金额", 2);
        QVERIFY(f.dw->GetColumnName() != QStringLiteral("金额"));
        f.click("名称", 1);
        // Tab normally goes from 名称 to 金额; with 32766 set there it goes on to 客户.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("客户"));
        QCOMPARE(f.dw->SetColumn("金额"), -1);
        f.dw->setEnabled(false);
        // Disabling leaves no line edit with the focus. Keys sent straight to the control must
        // then change neither the row nor GetText, which is empty.
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr);
        QTest::keyClicks(f.dw, "xyz");
        QCOMPARE(f.dw->GetItemString(1, "名称"), QStringLiteral("甲"));
        QCOMPARE(f.dw->GetText(), QString());
    }

    void keyboardMovesBetweenRowsAndColumns()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", gridRows());
        QList<long> focus;
        // Records changes of the row only. The click on row 1, Tab and Backtab add nothing; Down
        // gives 2 and Up gives 1.
        f.dw->rowfocuschanged = [&](long row) -> long { focus << row; return 0; };
        f.click("名称", 1);
        // The focus widget is asked for again before each key, since a move to another cell can
        // put the focus in another editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("金额"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.dw->GetRow(), 2L);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("金额"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("名称"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(f.dw->GetRow(), 1L);
        QCOMPARE(focus, (QList<long>{2, 1}));
    }
};

// Supplies a main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDataWindowEdit)
#include "tst_datawindow_edit.moc"

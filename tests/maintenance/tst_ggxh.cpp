// Consumption booking through the sheet's real widgets: choosing, searching, adding, deleting, saving.

#include "sheetfixture.h"

#include "maintenance/w_ggxh.h"
#include "maintenance/w_xhgl.h"
#include "platform/controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

using namespace maintenance_test;
using rt::Value;

namespace {

// Drives the booking sheet by mouse and keyboard against a fresh database and compares its data
// windows, its message boxes and the stored rows. Booking seeds the tables, opens the sheet and
// offers the operator's steps: choosing an advertisement, searching and picking an item. In the
// sheet dw_1 lists the advertisements, dw_3 shows the chosen one and dw_2 holds its consumption
// lines, which stay pending until a save or the deletion of a stored line writes them. Expected
// counts throughout rest on the seeded rows.
const QString Choose = u"请先在左侧列表中选择相应的广告业务"_qs;

struct Booking : SheetFixture
{
    // Valid while the sheet is open; once cb_6 has closed it, ask win::w_ggxh instead.
    maintenance::w_ggxh *w = nullptr;

    Booking()
    {
        // A003 carries an apostrophe and a tilde for the search test, and 客户甲 owns two
        // advertisements so that a search by customer can find more than one.
        db.insert(u"广告"_qs, {u"广告编号"_qs, u"广告名称"_qs, u"所属客户"_qs},
                  {{Value("A001"), Value("春季广告"), Value("客户甲")},
                   {Value("A002"), Value("夏季广告"), Value("客户乙")},
                   {Value("A003"), Value("O'Neil ~ 1"), Value("客户甲")}});
        db.insert(u"消耗"_qs, {u"消耗名称"_qs}, {{Value("纸张")}, {Value("油墨")}});
        // A001 gets three lines, A002 one and A003 none. Many tests count on these numbers and on
        // the total of four.
        db.insert(u"广告消耗"_qs, {u"编号"_qs, u"广告编号"_qs, u"消耗名称"_qs, u"金额"_qs},
                  {{Value(1), Value("A001"), Value("纸张"), Value(rt::Decimal::fromInt(10))},
                   {Value(2), Value("A001"), Value("油墨"), Value(rt::Decimal::fromInt(20))},
                   {Value(3), Value("A001"), Value("纸张"), Value(rt::Decimal::fromInt(30))},
                   {Value(4), Value("A002"), Value("油墨"), Value(rt::Decimal::fromInt(5))}});
        // Comes after the inserts, because the sheet reads its list when it opens.
        w = openSheet(win::w_ggxh);
    }

    // The advertisement numbers the list shows.
    QStringList listed() const
    {
        QStringList keys;
        for (long r = 1; r <= w->dw_1->RowCount(); ++r)
            keys << w->dw_1->GetItemString(r, u"广告编号"_qs);
        return keys;
    }
    // The row is the position in the list as now shown, so under a filter row 2 need not be A002.
    void choose(long row)
    {
        QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->dw_1->ObjectRect(u"广告编号"_qs, row).center());
    }
    void search(const QString &field, const QString &text)
    {
        w->ddlb_1->setCurrentText(field);
        // Clears what an earlier search left in the field, so an empty text really searches for
        // nothing.
        w->sle_1->selectAll();
        w->sle_1->del();
        typeText(w->sle_1, text);
        click(w->cb_1);
    }
    // Picks a consumption item from the drop-down list of a line.
    bool pick(long row, long listRow)
    {
        // The click puts the focus into the line's field, which then receives the key that opens
        // the list.
        QTest::mouseClick(w->dw_2->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->dw_2->ObjectRect(u"消耗名称"_qs, row).center());
        QWidget *field = QApplication::focusWidget();
        if (!field)
            return false;
        QTest::keyClick(field, Qt::Key_F4);

        // Looked up only after F4, since the popup does not exist before. A null popup or one
        // without a data window makes pick() return false, so the caller's QVERIFY fails instead
        // of a null pointer being used.
        QWidget *popup = QApplication::activePopupWidget();
        auto *list = popup ? popup->findChild<rt::DataWindow *>() : nullptr;
        if (!list)
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->ObjectRect(u"消耗名称"_qs, listRow).center());
        // The offscreen platform does not hand the activation back once a popup has closed.
        w->window()->activateWindow();
        // Later steps find their editor through the focus widget, which needs an active window.
        return QTest::qWaitForWindowActive(w->window());
    }
    QList<QList<Value>> lines() const
    {
        return db.query(u"SELECT 编号, 广告编号, 消耗名称, 金额 FROM 广告消耗 ORDER BY 编号"_qs);
    }
    // Counts the lines of all advertisements, not just of the chosen one.
    qint64 lineCount() const { return db.scalar(u"SELECT count(*) FROM 广告消耗"_qs).toLong(); }
};

} // namespace

class TestBooking : public QObject
{
    Q_OBJECT

private slots:
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Positions and sizes are in the units of rt::UnitGeometry, not in pixels.
        QTest::addColumn<QRect>("unitBox");
        QTest::newRow("st_1") << u"st_1"_qs << u"查询项"_qs << QRect(55, 96, 197, 52);
        // Height 0 means that controls() does not compare the height.
        QTest::newRow("ddlb_1") << u"ddlb_1"_qs << u"广告编号"_qs << QRect(256, 84, 430, 0);
        QTest::newRow("st_2") << u"st_2"_qs << u"查询内容"_qs << QRect(718, 100, 265, 52);
        // The empty text is a filler: controls() compares texts only for buttons, labels, the
        // group box and the drop-down list.
        QTest::newRow("sle_1") << u"sle_1"_qs << QString() << QRect(978, 80, 457, 92);
        QTest::newRow("cb_1") << u"cb_1"_qs << u"查询"_qs << QRect(1458, 84, 293, 92);
        QTest::newRow("cb_2") << u"cb_2"_qs << u"显示全部"_qs << QRect(1751, 84, 302, 92);
        QTest::newRow("cb_3") << u"cb_3"_qs << u"添加消耗"_qs << QRect(2194, 84, 347, 92);
        QTest::newRow("cb_4") << u"cb_4"_qs << u"删除消耗"_qs << QRect(2537, 84, 347, 92);
        QTest::newRow("cb_5") << u"cb_5"_qs << u"保存"_qs << QRect(2880, 84, 347, 92);
        QTest::newRow("cb_6") << u"cb_6"_qs << u"退出"_qs << QRect(3223, 84, 347, 92);
        QTest::newRow("dw_1") << u"dw_1"_qs << QString() << QRect(41, 236, 2139, 1972);
        QTest::newRow("gb_1") << u"gb_1"_qs << u"所选广告业务"_qs << QRect(2199, 204, 1687, 252);
        QTest::newRow("dw_3") << u"dw_3"_qs << QString() << QRect(2249, 260, 1595, 176);
        QTest::newRow("dw_2") << u"dw_2"_qs << QString() << QRect(2190, 476, 1710, 1728);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, unitBox);
        Booking b;
        QCOMPARE(b.w->windowTitle(), u"广告消耗管理"_qs);
        auto *control = b.w->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), b.w);
        QVERIFY(control->isEnabled() || name == u"gb_1");
        // If the box has grown upwards, setTop() below moves the top edge down and keeps the
        // bottom one. A box at y 180 with height 276 becomes y 204 with height 252, so the
        // comparisons below still check its lower edge.
        QRect at = rt::UnitGeometry(control);
        // The group box may grow upwards to make room for its title (titleClearsItsDataWindow).
        if (name == u"gb_1" && at.y() < unitBox.y())
            at.setTop(unitBox.y());
        // Five units of difference pass either way: st_1 at x 55 may lie anywhere from 50 to 60.
        QVERIFY2(qAbs(at.x() - unitBox.x()) <= 5 && qAbs(at.y() - unitBox.y()) <= 5,
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(qAbs(at.width() - unitBox.width()) <= 5);
        if (unitBox.height() > 0)
            QVERIFY(qAbs(at.height() - unitBox.height()) <= 5);
        if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), text);
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), text);
        if (auto *box = qobject_cast<QGroupBox *>(control))
            QCOMPARE(box->title(), text);
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            QCOMPARE(combo->currentText(), text);
            // One entry for each field that can be searched: number, name and customer.
            QCOMPARE(combo->count(), 3);
            QVERIFY(!combo->isEditable());
        }
        if (!qobject_cast<rt::DataWindow *>(control))
            QCOMPARE(control->font().pointSize(), 10);
    }

    // The title "所选广告业务" is readable: neither the data window inside the box nor the button row above
    // it covers any of it, whatever the height of the font.
    void titleClearsItsDataWindow()
    {
        Booking b;
        QGroupBox *box = b.w->gb_1;
        // The option is filled by hand because QGroupBox keeps its own initStyleOption()
        // protected. Text, alignment and subcontrols all affect where the style puts the label.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        // The style answers in the coordinates of the box. Moving the rectangle by the box's
        // position puts it into those of the sheet, where dw_3 and cb_3 are placed as well.
        const QRect label = box->style()
                                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box)
                                .translated(box->pos());
        // A label lower than the font would cut off the glyphs even with nothing covering it.
        QVERIFY(label.height() >= box->fontMetrics().height());
        // The last row of the label rectangle is padding below the glyphs; it may touch the border.
        QVERIFY2(label.bottom() <= b.w->dw_3->y(),
                 qPrintable(QStringLiteral("title ends at %1, dw_3 starts at %2").arg(label.bottom()).arg(b.w->dw_3->y())));
        QVERIFY(!label.intersects(b.w->cb_3->geometry()));
        QVERIFY(box->geometry().contains(b.w->dw_3->geometry()));
    }

    // A fixed sheet with a control menu and no minimise or maximise box.
    void fixedSheetFrame()
    {
        Booking b;
        QVERIFY(b.w->sheetFrame());
        const Qt::WindowFlags flags = b.w->sheetFrame()->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes are what keeps the frame from being resized.
        QCOMPARE(b.w->sheetFrame()->minimumSize(), b.w->sheetFrame()->maximumSize());
    }

    void opensOnTheWholeList()
    {
        Booking b;
        QCOMPARE(b.listed(), (QStringList{u"A001"_qs, u"A002"_qs, u"A003"_qs}));
        // GetSelectedRow(n) looks for a selected row after n, so 0 for n = 0 means that no row is
        // highlighted.
        QCOMPARE(b.w->dw_1->GetSelectedRow(0), 0L);
        QCOMPARE(b.w->dw_3->RowCount(), 0L);
        QCOMPARE(b.w->dw_2->RowCount(), 0L);
        QVERIFY(b.w->sle_1->text().isEmpty());
    }

    void clickChooses()
    {
        Booking b;
        b.choose(2);
        QVERIFY(b.w->dw_1->IsSelected(2));
        // Nothing is selected after row 2; the check of row 1 follows from the second click below,
        // which has to move the highlight.
        QCOMPARE(b.w->dw_1->GetSelectedRow(2), 0L);
        QCOMPARE(b.w->dw_3->RowCount(), 1L);
        QCOMPARE(b.w->dw_3->GetItemString(1, u"广告名称"_qs), u"夏季广告"_qs);
        QCOMPARE(b.w->dw_2->RowCount(), 1L);
        b.choose(1);
        QVERIFY(b.w->dw_1->IsSelected(1) && !b.w->dw_1->IsSelected(2));
        QCOMPARE(b.w->dw_3->GetItemString(1, u"广告编号"_qs), u"A001"_qs);
        QCOMPARE(b.w->dw_2->RowCount(), 3L);
    }

    // A click on the header or below the last row changes nothing; a click on the chosen advertisement
    // reads its lines again and drops what was pending.
    void headerAndReclick()
    {
        Booking b;
        b.choose(1);
        // The unsaved fourth line serves as a marker: if a click read the lines again, the count
        // would fall back to 3.
        click(b.w->cb_3);
        QCOMPARE(b.w->dw_2->RowCount(), 4L);
        QTest::mouseClick(b.w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          b.w->dw_1->ObjectRect(u"广告编号_t"_qs).center());
        // Five pixels above the lower edge of the list, well under its three rows.
        QTest::mouseClick(b.w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(10, b.w->dw_1->viewport()->height() - 5));
        QCOMPARE(b.w->dw_2->RowCount(), 4L);
        QVERIFY(b.w->dw_1->IsSelected(1));
        QCOMPARE(b.w->dw_3->GetItemString(1, u"广告编号"_qs), u"A001"_qs);
        b.choose(1);
        QCOMPARE(b.w->dw_2->RowCount(), 3L);
        QCOMPARE(b.boxes.count(), 0);
    }

    void addNeedsAChoice()
    {
        Booking b;
        click(b.w->cb_3);
        QCOMPARE(b.takeTexts(), QStringList{Choose});
        QCOMPARE(b.w->dw_2->RowCount(), 0L);
        // An advertisement deleted meanwhile by someone else reads no row.
        b.db.exec(u"DELETE FROM 广告 WHERE 广告编号 = 'A002'"_qs);
        // The list was read when the sheet opened, so it still shows A002 in row 2, but dw_3 finds
        // nothing to show. The add button must go by dw_3 and not by the highlight.
        b.choose(2);
        QCOMPARE(b.w->dw_3->RowCount(), 0L);
        click(b.w->cb_3);
        QCOMPARE(b.takeTexts(), QStringList{Choose});
    }

    void addedLineBelongsToTheChosenAdvertisement()
    {
        Booking b;
        b.choose(2);
        click(b.w->cb_3);
        QCOMPARE(b.boxes.count(), 0);
        QCOMPARE(b.w->dw_2->RowCount(), 2L);
        // The new line becomes the current one, which deleteUnsavedLineWritesNothing relies on.
        QCOMPARE(b.w->dw_2->GetRow(), 2L);
        QCOMPARE(b.w->dw_2->GetItemString(2, u"广告编号"_qs), u"A002"_qs);
        QCOMPARE(b.w->dw_2->GetItemDecimal(2, u"金额"_qs), rt::Decimal());
        // The number stays null until the line is saved, unless the operator types one.
        QVERIFY(b.w->dw_2->GetItemNumber(2, u"编号"_qs).isNull());
        QVERIFY(b.w->dw_2->GetItemString(2, u"消耗名称"_qs).isNull());
        // The focus stays on the button instead of jumping into the new line.
        QCOMPARE(QApplication::focusWidget(), b.w->cb_3);
        QCOMPARE(b.lineCount(), 4);
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{u"A001"_qs, u"A002"_qs, u"A003"_qs};
        QTest::newRow("number") << u"广告编号"_qs << u"A001"_qs << QStringList{u"A001"_qs};
        QTest::newRow("number trimmed") << u"广告编号"_qs << u"  A001  "_qs << QStringList{u"A001"_qs};
        QTest::newRow("whole name") << u"广告名称"_qs << u"春季广告"_qs << QStringList{u"A001"_qs};
        // The search compares whole values: 春季 begins 春季广告 and yet finds nothing.
        QTest::newRow("part of a name") << u"广告名称"_qs << u"春季"_qs << QStringList();
        QTest::newRow("customer") << u"所属客户"_qs << u"客户甲"_qs << QStringList{u"A001"_qs, u"A003"_qs};
        // Quote and tilde have a meaning of their own in filter expressions, so the typed text has
        // to be escaped before it becomes part of one.
        QTest::newRow("apostrophe and tilde") << u"广告名称"_qs << u"O'Neil ~ 1"_qs << QStringList{u"A003"_qs};
        QTest::newRow("case counts") << u"广告编号"_qs << u"a001"_qs << QStringList();
        // No filter is in force yet, so an empty search leaves the whole list;
        // filterLastsUntilShowAll covers the case with one.
        QTest::newRow("empty") << u"广告编号"_qs << QString() << all;
        QTest::newRow("blanks") << u"广告编号"_qs << u"   "_qs << all;
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Booking b;
        b.search(field, text);
        QCOMPARE(b.listed(), shown);
        QCOMPARE(b.boxes.count(), 0);
    }

    // An empty search keeps the filter in force; only 显示全部 lifts it. Enter in the field searches.
    void filterLastsUntilShowAll()
    {
        Booking b;
        b.w->ddlb_1->setCurrentText(u"广告编号"_qs);
        typeText(b.w->sle_1, u"A002"_qs);
        // cb_1 is not clicked here, so the filter can only come from the Enter key.
        QTest::keyClick(b.w->sle_1, Qt::Key_Return);
        QCOMPARE(b.listed(), QStringList{u"A002"_qs});
        b.search(u"广告编号"_qs, QString());
        QCOMPARE(b.listed(), QStringList{u"A002"_qs});
        b.search(u"广告编号"_qs, u"  "_qs);
        QCOMPARE(b.listed(), QStringList{u"A002"_qs});
        click(b.w->cb_2);
        QCOMPARE(b.listed(), (QStringList{u"A001"_qs, u"A002"_qs, u"A003"_qs}));
    }

    // Coming back to the sheet reads the list again under the filter; the choice and its pending lines
    // stay, the highlight goes.
    void activationKeepsFilterAndLines()
    {
        Booking b;
        b.search(u"所属客户"_qs, u"客户甲"_qs);
        b.choose(1);
        click(b.w->cb_3);
        // Added behind the sheet's back and belonging to the customer searched for, so its
        // appearance proves both the new read and the filter.
        b.db.insert(u"广告"_qs, {u"广告编号"_qs, u"广告名称"_qs, u"所属客户"_qs},
                    {{Value("A004"), Value("冬季广告"), Value("客户甲")}});
        b.openSheet(win::w_xhgl);
        QVERIFY(win::w_xhgl.IsValid());
        // Opening the sheet a second time brings the existing one forward; the checks below go on
        // using b.w and find its pending line.
        b.openSheet(win::w_ggxh);
        QCOMPARE(b.listed(), (QStringList{u"A001"_qs, u"A003"_qs, u"A004"_qs}));
        QCOMPARE(b.w->dw_1->GetSelectedRow(0), 0L);
        QCOMPARE(b.w->dw_3->GetItemString(1, u"广告编号"_qs), u"A001"_qs);
        QCOMPARE(b.w->dw_2->RowCount(), 4L);
        // The new line still belongs to the advertisement shown, not to any highlight.
        click(b.w->cb_3);
        // Row 5 follows three stored lines and two new ones.
        QCOMPARE(b.w->dw_2->GetItemString(5, u"广告编号"_qs), u"A001"_qs);
    }

    void deleteWithoutLines()
    {
        Booking b;
        click(b.w->cb_4);
        QCOMPARE(b.takeTexts(), QStringList{u"当前无消耗内容可删除"_qs});
    }

    void deleteUnsavedLineWritesNothing()
    {
        Booking b;
        b.choose(1);
        click(b.w->cb_3);
        // Deletes the line just added, as that is the current one.
        click(b.w->cb_4);
        QCOMPARE(b.w->dw_2->RowCount(), 3L);
        QCOMPARE(b.boxes.count(), 0);
        QCOMPARE(b.lineCount(), 4);
    }

    // Deleting a stored line writes at once, without a question, and takes every pending line with it;
    // the lines pass the check of 保存 first, so a line without 消耗名称 is never written by it.
    void deleteStoredLineWritesEverything()
    {
        Booking b;
        b.choose(1);
        click(b.w->cb_3);                        // a new line, no item chosen
        QVERIFY(typeInto(b.w->dw_2, u"金额"_qs, 4, u"11"_qs));
        b.w->dw_2->SetRow(2);
        click(b.w->cb_4);
        QCOMPARE(b.takeTexts(), QStringList{u"第4行,   项目\u201c消耗名称\u201d  \r\n\r\n没有输入数据,不能保存!"_qs});
        QCOMPARE(b.w->dw_2->RowCount(), 4L);
        QCOMPARE(b.lineCount(), 4);

        b.w->dw_2->SetItem(4, u"消耗名称"_qs, Value("纸张"));
        b.w->dw_2->SetRow(2);
        click(b.w->cb_4);
        QCOMPARE(b.boxes.count(), 0);
        const auto rows = b.lines();
        // One line goes and one comes, so the count is 4 as before; the checks of the single rows
        // tell the difference.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1][0].toLong(), 3);
        QCOMPARE(rows[3][1].text(), u"A001"_qs);
        QCOMPARE(rows[3][2].text(), u"纸张"_qs);
        QCOMPARE(rows[3][3].toDecimal(), rt::Decimal::fromInt(11));
    }

    // A delete the database refuses puts the line back where it stood and says so; nothing is pending.
    void failedDeleteStaysPending()
    {
        Booking b;
        // The trigger makes the database itself refuse, so the failure passes through the sheet's
        // real error path.
        b.db.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON 广告消耗 BEGIN SELECT RAISE(ABORT, 'refused'); END"_qs);
        b.choose(1);
        b.w->dw_2->SetRow(2);
        click(b.w->cb_4);
        QCOMPARE(b.takeTexts(), (QStringList{testsupport::DatabaseError, u"删除失败，这一行消耗已放回列表"_qs}));
        QCOMPARE(b.w->dw_2->RowCount(), 3L);
        QCOMPARE(b.w->dw_2->GetRow(), 2L);
        QCOMPARE(b.w->dw_2->GetItemNumber(2, u"编号"_qs).toLong(), 2);
        // A row left among the deleted ones would be removed by the next save without the operator
        // asking again.
        QCOMPARE(b.w->dw_2->store()->DeletedCount(), 0L);
        QCOMPARE(b.lineCount(), 4);
        // With the trigger gone the same delete must succeed, which shows that the restored line
        // still counts as a stored one.
        b.db.exec(u"DROP TRIGGER refuse"_qs);
        b.w->dw_2->SetRow(2);
        click(b.w->cb_4);
        QCOMPARE(b.boxes.count(), 0);
        QCOMPARE(b.lineCount(), 3);
    }

    void saveWithoutLines()
    {
        Booking b;
        b.boxes.answer(1);
        click(b.w->cb_5);
        // The notice comes alone: with no lines there is no question to confirm.
        QCOMPARE(b.takeTexts(), QStringList{u"当前无信息可以保存"_qs});
    }

    // The check counts rows over every line shown, stored ones included; nothing is written.
    void checkNamesTheRow_data()
    {
        QTest::addColumn<long>("advertisement");
        QTest::addColumn<int>("row");
        // The first value is the row in the list, not a number from the database. The second is
        // the stored lines plus two: A003 has 0 and expects row 2, A001 has 3 and expects row 5.
        QTest::newRow("no stored lines") << 3L << 2;
        QTest::newRow("three stored lines") << 1L << 5;
    }
    void checkNamesTheRow()
    {
        QFETCH(long, advertisement);
        QFETCH(int, row);
        Booking b;
        b.choose(advertisement);
        click(b.w->cb_3);
        // Completes the first new line, so that only the second, added next, fails the check.
        QVERIFY(b.pick(b.w->dw_2->RowCount(), 1));
        click(b.w->cb_3);
        b.boxes.answer(1);
        click(b.w->cb_5);
        QCOMPARE(b.takeTexts(), QStringList{u"第"_qs + QString::number(row)
                                            + u"行,   项目\u201c消耗名称\u201d  \r\n\r\n没有输入数据,不能保存!"_qs});
        QCOMPARE(b.lineCount(), 4);
        QCOMPARE(b.w->dw_2->RowCount(), long(row));
    }

    // 金额 0 is saved, a typed 编号 is stored as typed, a line without one gets the database's number
    // back in the grid, and deleting that line then removes its stored row.
    void saveStoresLines()
    {
        Booking b;
        b.choose(3);
        click(b.w->cb_3);
        QVERIFY(b.pick(1, 2));
        // Polls, because the picked name may reach the line a little after the popup has closed.
        QTRY_COMPARE(b.w->dw_2->GetItemString(1, u"消耗名称"_qs), u"油墨"_qs);
        click(b.w->cb_3);
        QVERIFY(b.pick(2, 1));
        QVERIFY(typeInto(b.w->dw_2, u"编号"_qs, 2, u"77"_qs));
        QVERIFY(typeInto(b.w->dw_2, u"金额"_qs, 2, u"12.5"_qs));
        b.boxes.answer(1);
        click(b.w->cb_5);
        QCOMPARE(b.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        const auto stored = b.db.query(u"SELECT 编号, 消耗名称, 金额 FROM 广告消耗 WHERE 广告编号 = 'A003' ORDER BY 编号"_qs);
        QCOMPARE(stored.size(), 2);
        // Read from the grid and not from the table, since the point is that the sheet learned the
        // number.
        const qint64 generated = b.w->dw_2->GetItemNumber(1, u"编号"_qs).toLong();
        QVERIFY(generated > 0);
        // The generated number must be below 77 for this order to hold: the seeded lines end at 4,
        // and the line without a number is row 1 of the grid.
        QCOMPARE(stored[0][0].toLong(), generated);
        QCOMPARE(stored[0][1].text(), u"油墨"_qs);
        // No amount was typed into this line, so it keeps the zero it was added with.
        QCOMPARE(stored[0][2].toDecimal(), rt::Decimal());
        QCOMPARE(stored[1][0].toLong(), 77);
        QCOMPARE(stored[1][2].toDecimal(), *rt::Decimal::parse(u"12.5"));

        // Only works if the generated number came back: the delete has to find the stored row by
        // it.
        b.w->dw_2->SetRow(1);
        click(b.w->cb_4);
        QCOMPARE(b.boxes.count(), 0);
        QCOMPARE(b.db.scalar(u"SELECT count(*) FROM 广告消耗 WHERE 编号 = ?"_qs, {Value(std::int64_t(generated))}).toLong(), 0);
    }

    // 编号 is a 32-bit number: a typed number beyond it is refused and never stored; the limits pass.
    void typedNumberBeyondThirtyTwoBits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        // Cut down to 32 bits this would turn into -1294967296, a number nobody typed.
        QTest::newRow("3000000000") << u"3000000000"_qs << false;
        QTest::newRow("2147483648") << u"2147483648"_qs << false;
        QTest::newRow("-2147483649") << u"-2147483649"_qs << false;
        // The largest signed 32-bit value, 2^31 - 1; the row before the last refused one and this
        // one enclose the limits from both sides.
        QTest::newRow("2147483647") << u"2147483647"_qs << true;
        QTest::newRow("-2147483648") << u"-2147483648"_qs << true;
    }
    void typedNumberBeyondThirtyTwoBits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        Booking b;
        b.choose(3);
        click(b.w->cb_3);
        QVERIFY(b.pick(1, 2));
        QVERIFY(typeInto(b.w->dw_2, u"编号"_qs, 1, typed));
        // Takes over the text still standing in the editor, so that a refusal shows before the
        // save is tried.
        b.w->dw_2->AcceptText();
        const QStringList notices = b.takeTexts();
        QCOMPARE(notices.isEmpty(), taken);
        // A refused number leaves the field null rather than holding a shortened one.
        QCOMPARE(b.w->dw_2->GetItemNumber(1, u"编号"_qs).isNull(), !taken);
        if (taken)
            QCOMPARE(b.w->dw_2->GetItemNumber(1, u"编号"_qs).toLong(), typed.toLongLong());
        b.boxes.answer(1);
        click(b.w->cb_5);
        // The texts differ between the cases and are not compared; what counts is the table below.
        b.takeTexts();
        QCOMPARE(b.db.scalar(u"SELECT count(*) FROM 广告消耗 WHERE 编号 = ?"_qs, {Value(std::int64_t(typed.toLongLong()))})
                     .toLong(),
                 taken ? 1 : 0);
    }

    // 消耗名称 takes only a name from its list.
    void itemOnlyFromTheList()
    {
        Booking b;
        b.choose(3);
        click(b.w->cb_3);
        QTest::mouseClick(b.w->dw_2->viewport(), Qt::LeftButton, Qt::NoModifier,
                          b.w->dw_2->ObjectRect(u"消耗名称"_qs, 1).center());
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field);
        typeText(field, u"没有的名称"_qs);
        // Forces the typed name through the field's check without leaving the line.
        b.w->dw_2->AcceptText();
        QVERIFY(b.w->dw_2->GetItemString(1, u"消耗名称"_qs).isNull());
    }

    void saveAnsweredNo()
    {
        Booking b;
        b.choose(3);
        click(b.w->cb_3);
        QVERIFY(b.pick(1, 1));
        // No answer is prepared here, unlike in saveStoresLines, and the sheet must not take that
        // for a yes.
        click(b.w->cb_5);
        QCOMPARE(b.takeTexts(), QStringList{u"您确定要保存当前信息吗?"_qs});
        QCOMPARE(b.lineCount(), 4);
        // The line is still pending and can be saved later.
        QCOMPARE(b.w->dw_2->ModifiedCount(), 1L);
    }

    // A save the database refuses writes nothing and keeps the lines pending for the next try.
    void failedSaveKeepsLines()
    {
        Booking b;
        b.db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 广告消耗 WHEN NEW.金额 > 100 "
                  u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_qs);
        b.choose(1);
        QVERIFY(typeInto(b.w->dw_2, u"金额"_qs, 1, u"15"_qs));
        click(b.w->cb_3);
        QVERIFY(b.pick(4, 1));
        QVERIFY(typeInto(b.w->dw_2, u"金额"_qs, 4, u"500"_qs));
        b.boxes.answer(1);
        click(b.w->cb_5);
        QCOMPARE(b.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, testsupport::DatabaseError, u"保存失败"_qs}));
        QCOMPARE(b.lineCount(), 4);
        QCOMPARE(b.lines()[0][3].toDecimal(), rt::Decimal::fromInt(10));
        QCOMPARE(b.w->dw_2->RowCount(), 4L);
        QCOMPARE(b.w->dw_2->ModifiedCount(), 2L);

        QVERIFY(typeInto(b.w->dw_2, u"金额"_qs, 4, u"50"_qs));
        b.boxes.answer(1);
        click(b.w->cb_5);
        QCOMPARE(b.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        QCOMPARE(b.lineCount(), 5);
        QCOMPARE(b.lines()[0][3].toDecimal(), rt::Decimal::fromInt(15));
    }

    void exitDropsPendingLines()
    {
        Booking b;
        b.choose(1);
        click(b.w->cb_3);
        click(b.w->cb_6);
        // Closing must make the variable invalid, without a question about the pending line.
        QVERIFY(!win::w_ggxh.IsValid());
        QCOMPARE(b.boxes.count(), 0);
        QCOMPARE(b.lineCount(), 4);
    }
};

QTEST_MAIN(TestBooking)
#include "tst_ggxh.moc"

// What the control paints and what it tells screen readers: rows in view, totals, group trailers,
// suppressed values, stripes, the selection; the accessibility table and fields.

#include "datawindowfixture.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

using rt::Value;

namespace {

// Pixels are compared with these by exact equality, so a colour that is off by one unit counts as
// another colour.
const QColor white(255, 255, 255);
const QColor grey(192, 192, 192);
// The number holds blue in its highest byte and red in its lowest: 240 * 65536 + 202 * 256 + 166 =
// 15780518.
const QColor lightBlue(166, 202, 240);   // 15780518

// Row i gets the name "r" plus i and the amount i, so a row can be recognised by its text after
// scrolling or filtering and a total worked out by hand. The other four columns are null, which
// leaves 备注 free of text for pixel checks.
QList<QList<Value>> manyRows(int n)
{
    QList<QList<Value>> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({Value(QStringLiteral("r%1").arg(i)), Value(rt::Decimal::fromInt(i)), Value(), Value(), Value(), Value()});
    return rows;
}

// Three groups, already in order of their first column: A sums to 15, B to 7, C to 3.5, and all
// five rows to 25.5.
QList<QList<Value>> lines()
{
    return {{Value("A"), Value("x"), Value(rt::Decimal::fromInt(10))},
            {Value("A"), Value("y"), Value(rt::Decimal::fromInt(5))},
            {Value("B"), Value("z"), Value(rt::Decimal::fromInt(7))},
            {Value("C"), Value("w"), Value(rt::Decimal::fromInt(1))},
            {Value("C"), Value("v"), Value(*rt::Decimal::parse(u"2.5"))}};
}

// The colours met going down one pixel column, each run counted once.
QList<QColor> runs(const QImage &image, int x, int fromY)
{
    QList<QColor> out;
    for (int y = fromY; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (out.isEmpty() || out.last() != c)
            out << c;
    }
    return out;
}

// Grabbing renders the viewport anew, so the picture shows the control's state at the time of the
// call. The fixed format matters to showsText, since QImage counts pictures of different formats
// as unequal.
QImage shot(rt::DataWindow *dw)
{
    return dw->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// True when `area` of a shot shows `text` drawn in black in the objects' default font inside `box`
// (relative to the area), on the colour the control painted at the area's top left corner.
bool showsText(const QImage &image, QRect area, QRect box, Qt::Alignment align, const QString &text)
{
    QImage expected(area.size(), QImage::Format_RGB32);
    // The background is read from one pixel, so no ink of the text may reach the area's top left
    // corner.
    expected.fill(image.pixelColor(area.topLeft()));
    QPainter p(&expected);
    p.setFont(QApplication::font());
    p.setPen(Qt::black);
    p.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    p.end();
    // The match is pixel for pixel: text shifted by one pixel, cut off or drawn in another font
    // fails.
    return image.copy(area) == expected;
}

} // namespace

// Each test that builds a DwFixture calls DW_REQUIRE_STORE before it; colourCodes needs no control
// and does without. Positions come from ObjectRect and texts from DisplayedText, both with rows
// counted from 1.
class TestDataWindowPaint : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheRowsInViewArePainted()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", manyRows(1000), QSize(600, 300));
        const long first = f.dw->FirstRowOnPage();
        const long last = f.dw->LastRowOnPage();
        QCOMPARE(first, 1L);
        // Loose limits leave room for fonts that give other row heights, yet show that a control
        // 300 pixels high pages far fewer than 1000 rows.
        QVERIFY(last > 5 && last < 20);
        // Stripes down the empty 备注 column: one run per row painted, white and grey by turns.
        const QImage image = shot(f.dw);
        const QRect cell = f.dw->ObjectRect("备注", 1);
        const QList<QColor> colours = runs(image, cell.center().x(), f.dw->ObjectRect("备注", 1).top() - 2);
        int stripes = 0;
        for (const QColor &c : colours)
            stripes += (c == white || c == grey) ? 1 : 0;
        // A row cut off by the lower edge is painted too but may not count as on the page. With
        // rows 1 to 10 on the page, 10 or 11 stripes are right.
        QVERIFY2(stripes >= last - first + 1 && stripes <= last - first + 2, qPrintable(QString::number(stripes)));
        // Row last + 1 may still be partly in view, so last + 2 is the first row that must have no
        // rectangle.
        QCOMPARE(f.dw->ObjectRect("备注", last + 2), QRect());

        QCOMPARE(f.dw->ScrollToRow(500), 1);
        QVERIFY(f.dw->FirstRowOnPage() <= 500 && f.dw->LastRowOnPage() >= 500);
        QCOMPARE(f.dw->DisplayedText("名称", 500), QStringLiteral("r500"));
        QVERIFY(!f.dw->ObjectRect("名称", 500).isEmpty());
        QCOMPARE(f.dw->ObjectRect("名称", 1), QRect());
    }

    void totalsTrailersAndStripesFollowTheFilter()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_groups", lines(), QSize(500, 400));
        // The sum of a group shows at its last row: 10 + 5 at row 2, 7 at row 3, 1 + 2.5 at row 5.
        QCOMPARE(f.dw->DisplayedText("compute_1", 2), QStringLiteral("15.00"));
        QCOMPARE(f.dw->DisplayedText("compute_1", 3), QStringLiteral("7.00"));
        QCOMPARE(f.dw->DisplayedText("compute_1", 5), QStringLiteral("3.50"));
        QCOMPARE(f.dw->DisplayedText("compute_1", 1), QString());   // not the end of its group
        QCOMPARE(f.dw->DisplayedText("compute_2"), QStringLiteral("25.50"));
        // Repeating numbers are left blank after the first line of their run.
        QCOMPARE(f.dw->DisplayedText("广告编号", 1), QStringLiteral("A"));
        QCOMPARE(f.dw->DisplayedText("广告编号", 2), QString());
        QCOMPARE(f.dw->DisplayedText("广告编号", 3), QStringLiteral("B"));
        int trailers = 0;
        for (const QColor &c : runs(shot(f.dw), 150, 0))
            trailers += c == lightBlue ? 1 : 0;
        QCOMPARE(trailers, 3);

        // Amounts 1 and 2.5 fail the condition, so group C goes as a whole, with its trailer, and
        // the total drops from 25.50 to 22.00.
        QCOMPARE(f.dw->SetFilter("金额 > 4"), 1);
        QCOMPARE(f.dw->Filter(), 1);
        QCOMPARE(f.dw->RowCount(), 3L);
        QCOMPARE(f.dw->DisplayedText("compute_1", 2), QStringLiteral("15.00"));
        QCOMPARE(f.dw->DisplayedText("compute_1", 3), QStringLiteral("7.00"));
        QCOMPARE(f.dw->DisplayedText("compute_2"), QStringLiteral("22.00"));
        trailers = 0;
        for (const QColor &c : runs(shot(f.dw), 150, 0))
            trailers += c == lightBlue ? 1 : 0;
        QCOMPARE(trailers, 2);
    }

    // The stored colour numbers: RGB below 16777216, the rest codes for the system's colours.
    void colourCodes()
    {
        const QPalette pal = QApplication::palette();
        // An unlikely colour as the fallback: getting it back for 999999999 shows that the code
        // was not resolved, and a known code left unresolved would show up as well.
        const QColor none(1, 2, 3);
        // In the RGB range red is the lowest byte, so 255 is pure red and 8388608 = 128 * 65536 is
        // half blue. The system codes are compared with the palette in use, since its colours
        // differ between desktops.
        const std::pair<qint64, QColor> cases[] = {
            {0, QColor(0, 0, 0)},
            {255, QColor(255, 0, 0)},
            {8388608, QColor(0, 0, 128)},
            {15780518, lightBlue},
            {16777215, white},
            {33554432, pal.color(QPalette::WindowText)},
            {67108864, pal.color(QPalette::Button)},
            {1073741824, pal.color(QPalette::Base)},
            {134217752, pal.color(QPalette::ToolTipBase)},
            {536870912, QColor(Qt::transparent)},
            {999999999, none},
        };
        for (const auto &[code, colour] : cases)
            QCOMPARE(rt::dwColor(code, none), colour);
        QVERIFY(rt::dwIsTransparent(536870912));
        QVERIFY(!rt::dwIsTransparent(16777215));
    }

    // The stripe belongs to the position of a row among those shown, not to the row itself, and
    // the highlight covers it while the row is selected.
    void stripesAndSelectionFollowTheRowsShown()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", manyRows(3));
        // The sampled pixel lies just above the cell and so in the row's band, clear of the name's
        // text. A new shot is taken on each call, so the colour is current.
        auto bandColour = [&](long row) {
            const QRect r = f.dw->ObjectRect("名称", row);
            return shot(f.dw).pixelColor(r.left() + 1, r.top() - 1);
        };
        QCOMPARE(bandColour(1), white);
        QCOMPARE(bandColour(2), grey);
        QCOMPARE(bandColour(3), white);
        QCOMPARE(f.dw->SetFilter("名称 <> 'r2'"), 1);
        f.dw->Filter();
        QCOMPARE(f.dw->DisplayedText("名称", 2), QStringLiteral("r3"));
        QCOMPARE(bandColour(2), grey);   // renumbered: the second row shown is grey
        QCOMPARE(f.dw->DisplayedText("compute_1"), QStringLiteral("4.00"));
        f.dw->SelectRow(2, true);
        QCOMPARE(bandColour(2), f.dw->palette().color(QPalette::Highlight));
        QCOMPARE(bandColour(1), white);
        f.dw->SelectRow(0, false);
        QCOMPARE(bandColour(2), grey);
    }

    // A reader must get what the screen shows, not what is stored: formatted amounts, the date
    // without its time, and the names behind stored codes.
    void gridReadsBackAsAnAccessibleTable()
    {
        DW_REQUIRE_STORE();
        const QDateTime when(QDate(2011, 3, 28), QTime(10, 20, 30));
        DwFixture f("test_dw_grid", {{Value("甲"), Value(*rt::Decimal::parse(u"1234.5")), Value("C2"), Value(when), Value("2"), Value("备注一")},
                                     {Value("乙"), Value(rt::Decimal::fromInt(3)), Value(), Value(), Value("1"), Value()}});
        rt::DataStore *child = nullptr;
        QCOMPARE(f.dw->GetChild("客户", child), 1);
        child->ImportRows({{Value("C2"), Value("乙公司"), Value("222")}});
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.dw);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 6);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->columnDescription(c);
        QCOMPARE(headers, (QStringList{"名称", "金额", "客户", "登记时间", "类别", "备注"}));
        QStringList row1;
        for (int c = 0; c < table->columnCount(); ++c)
            row1 << table->cellAt(0, c)->text(QAccessible::Name);
        QCOMPARE(row1, (QStringList{"甲", "1,234.50", "乙公司", "2011-03-28", "乙类", "备注一"}));
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("3.00"));
        f.dw->SelectRow(2, true);
        // The accessible table counts rows and columns from 0, the control from 1: row 2 is index
        // 1 here, and 金额, the second column, is index 1 below.
        QCOMPARE(table->selectedRows(), QList<int>{1});
        f.dw->setFocus();
        f.dw->SetRow(2);
        f.dw->SetColumn("金额");
        QVERIFY(table->cellAt(1, 1)->state().focused);
        QVERIFY(!table->cellAt(0, 1)->state().focused);
    }

    // A reader reaches every row in view, in the order shown, without scrolling to it, as with Qt's
    // own item views; a cell it kept from rows or an object since replaced is no longer valid.
    void accessibleTableHoldsEveryRowInView()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", manyRows(60));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.dw);
        QVERIFY(iface);
        QAccessibleTableInterface *table = iface->tableInterface();
        QVERIFY(table);
        // Makes sure that row 60 starts out of view; otherwise the check for offscreen below would
        // prove nothing.
        QVERIFY(f.dw->LastRowOnPage() < 60);
        QCOMPARE(table->rowCount(), 60);
        QAccessibleInterface *last = table->cellAt(59, 0);
        QVERIFY(last);
        QCOMPARE(last->text(QAccessible::Name), QStringLiteral("r60"));
        QCOMPARE(last->tableCellInterface()->rowIndex(), 59);
        QVERIFY(last->state().offscreen);
        QVERIFY(!table->cellAt(0, 0)->state().offscreen);
        // Children are numbered row by row: with the grid's 6 columns, row index 59 and column 0
        // give 59 * 6 + 0 = 354. Asking by that index must return the very same interface object.
        QCOMPARE(iface->indexOfChild(last), 59 * table->columnCount());
        QCOMPARE(iface->child(59 * table->columnCount()), last);
        f.dw->SelectRow(60, true);
        QCOMPARE(table->selectedRows(), QList<int>{59});

        QCOMPARE(f.dw->SetFilter("金额 > 57 or 名称 = 'r2'"), 1);
        QCOMPARE(f.dw->Filter(), 1);
        QCOMPARE(table->rowCount(), 4);
        QStringList shown;
        for (int r = 0; r < table->rowCount(); ++r)
            shown << table->cellAt(r, 0)->text(QAccessible::Name);
        QCOMPARE(shown, (QStringList{"r2", "r58", "r59", "r60"}));
        // The kept pointer must still be usable after the rows changed: it answers as invalid and
        // with empty text rather than with another row's data.
        QVERIFY(!last->isValid());
        QCOMPARE(last->text(QAccessible::Name), QString());

        // Column index 5 is 备注, which is null here. An empty cell is still a valid one, so its
        // turning invalid below comes from the change of object alone.
        QAccessibleInterface *remark = table->cellAt(0, 5);
        QVERIFY(remark && remark->isValid());
        QVERIFY(f.dw->SetDataObject("test_dw_form"));
        QCOMPARE(iface->role(), QAccessible::Form);
        QCOMPARE(iface->tableInterface(), nullptr);
        QVERIFY(!remark->isValid());
        QCOMPARE(remark->text(QAccessible::Name), QString());
    }

    // A number wider than its field never loses digits: it takes the free room beside it in its band,
    // and where there is none the field shows "#" all over; its text stays whole for readers.
    void numbersTooWideForTheirFieldKeepEveryDigit()
    {
        DW_REQUIRE_STORE();
        DwFixture f("test_dw_grid", {{Value("甲"), Value(*rt::Decimal::parse(u"166991058727.06")), Value(), Value(), Value(), Value()},
                                     {Value("乙"), Value(rt::Decimal::fromInt(12)), Value(), Value(), Value(), Value()}});
        const QFontMetrics fm(QApplication::font());
        // As many signs as fit whole inside a margin of one pixel on each side: a field 72 wide
        // and a sign 7 wide give 70 / 7 = 10, and a remainder is dropped.
        auto hashes = [&](const QRect &field) { return QString((field.width() - 2) / fm.horizontalAdvance(u'#'), u'#'); };
        auto inField = [](const QRect &field) { return QRect(1, 0, field.width() - 2, field.height()); };

        const QRect cell = f.dw->ObjectRect("金额", 1);
        // Guards the test itself: if the default font let the number fit, the hashes would not be
        // due.
        QVERIFY(fm.horizontalAdvance(f.dw->DisplayedText("金额", 1)) > cell.width());
        QVERIFY(showsText(shot(f.dw), cell, inField(cell), Qt::AlignRight, hashes(cell)));
        QCOMPARE(f.dw->DisplayedText("金额", 1), QStringLiteral("166,991,058,727.06"));
        const QRect small = f.dw->ObjectRect("金额", 2);
        QVERIFY(showsText(shot(f.dw), small, inField(small), Qt::AlignRight, QStringLiteral("12.00")));

        // "合计：" leaves no room before the total; once it is narrower, the total shows in full.
        const QRect total = f.dw->ObjectRect("compute_1");
        const QString sum = QStringLiteral("166991058739.06");
        QCOMPARE(f.dw->DisplayedText("compute_1"), sum);
        QVERIFY(showsText(shot(f.dw), total, inField(total), Qt::AlignRight, hashes(total)));
        QCOMPARE(f.dw->Modify(QStringLiteral("t_1.Width='100'")), QString());
        const int width = fm.horizontalAdvance(sum) + 4;
        QVERIFY(f.dw->ObjectRect("t_1").right() < total.right() - width);
        // QRect::right() is left + width - 1, hence the + 1: with right 199 and width 100 the
        // rectangle starts at 100 and ends at 199.
        const QRect wide(QPoint(total.right() + 1 - width, total.top()), total.bottomRight());
        QVERIFY(showsText(shot(f.dw), wide, QRect(0, 0, wide.width() - 1, wide.height()), Qt::AlignRight, sum));
    }

    // A form reads as its fields, each as a line edit reads: its label as its name, its value as its
    // text, editable where it takes typing; focusing a field brings the editor up there.
    void freeformReadsBackAsLabelledFieldsAndAnEditableText()
    {
        DW_REQUIRE_STORE();
        // The password is stored as four characters but reads as nine stars, so its length is not
        // given away; the null date reads as empty text.
        DwFixture f("test_dw_form", {{Value("amdin"), Value("hash"), Value(), Value(std::int64_t(7))}});
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.dw);
        QVERIFY(iface);
        QCOMPARE(iface->tableInterface(), nullptr);
        QStringList fields;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *c = iface->child(i);
            // Painted fields have no QObject behind them. The editor is a real widget, and
            // skipping it keeps the list the same whether or not it is up.
            if (c->object())
                continue;   // the editor over the current field
            QAccessibleTextInterface *text = c->textInterface();
            QVERIFY(text);
            const bool editable = c->state().editable;
            QCOMPARE(c->state().readOnly, !editable);
            fields << c->text(QAccessible::Name) + u'=' + text->text(0, text->characterCount()) + (editable ? u'✎' : u'-');
            QCOMPARE(c->role(), i < 4 ? QAccessible::EditableText : QAccessible::StaticText);
            QCOMPARE(c->text(QAccessible::Value), text->text(0, -1));
        }
        QCOMPARE(fields, (QStringList{"账号:=amdin✎", "密码:=*********✎", "登记时间:=✎", "次数:=7✎", "行1=行1-"}));
        QVERIFY(iface->child(1)->state().passwordEdit);
        QVERIFY(!iface->child(0)->state().passwordEdit);
        QCOMPARE(iface->indexOfChild(iface->child(3)), 3);
        QVERIFY(iface->child(4)->actionInterface()->actionNames().isEmpty());

        iface->child(3)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        // Child index 3 is the fourth field, and columns count from 1.
        QCOMPARE(f.dw->GetColumn(), 4);
        QAccessibleInterface *editor = iface->child(iface->childCount() - 1);
        QVERIFY(editor && editor->object());
        QCOMPARE(editor->role(), QAccessible::EditableText);
        QVERIFY(editor->textInterface());
        QCOMPARE(editor->text(QAccessible::Value), QStringLiteral("7"));
        QCOMPARE(iface->indexOfChild(editor), iface->childCount() - 1);
        f.click("账号", 1);
        // Clicking another field moves editing there, so the last child is asked for again instead
        // of using the earlier pointer.
        editor = iface->child(iface->childCount() - 1);
        QCOMPARE(editor->text(QAccessible::Value), QStringLiteral("amdin"));

        // A form that takes no typing still reads each column as a line edit, read-only.
        f.dw->setEnabled(false);
        QAccessibleInterface *account = iface->child(0);
        QCOMPARE(account->role(), QAccessible::EditableText);
        QVERIFY(account->state().readOnly && !account->state().editable && account->state().disabled);
        QCOMPARE(account->textInterface()->text(0, -1), QStringLiteral("amdin"));
        // A field that takes no typing offers no action, like the static text above.
        QVERIFY(account->actionInterface()->actionNames().isEmpty());
    }
};

QTEST_MAIN(TestDataWindowPaint)
#include "tst_datawindow_paint.moc"

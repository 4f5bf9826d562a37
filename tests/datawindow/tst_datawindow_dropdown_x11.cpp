// The drop-down data window column on a real X server: the list opens from the keyboard and with the
// mouse, stays open while the event loop runs, and the row picked lands in the data column.

#include "datawindowfixture.h"

#include "datawindow/dataobject.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

using rt::Value;

namespace {

QList<QList<Value>> gridRows()
{
    return {
        {Value("甲"), Value(), Value("C1"), Value(), Value("1"), Value()},
        {Value("乙"), Value(), Value("C2"), Value(), Value("2"), Value()},
    };
}

// Eight customers: as many as the list shows at once. Their names are too long for the narrow list,
// which then needs a horizontal scroll bar; `count` and `suffix` make other lists of them.
void fillCustomers(rt::DataWindow *dw, int count = 8, const QString &suffix = QStringLiteral("有限公司"))
{
    rt::DataStore *child = nullptr;
    QCOMPARE(dw->GetChild("客户", child), 1);
    QVERIFY(child);
    child->Reset();
    QList<QList<Value>> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({Value(QStringLiteral("C%1").arg(i)), Value(QString(QChar(u"甲乙丙丁戊己庚辛壬癸"[(i - 1) % 10])) + suffix), Value()});
    child->ImportRows(rows);
}

// test_dw_grid with a customer column that also takes a typed text.
std::shared_ptr<const rt::DataObject> gridTypingCustomers()
{
    QFile file(QStringLiteral(":/dataobjects/test_dw_grid.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray columns = root.value(u"columns").toArray();
    QJsonObject customer = columns[2].toObject();
    QJsonObject edit = customer.value(u"edit").toObject();
    edit.insert(u"allowedit", true);
    customer.insert(u"edit", edit);
    columns[2] = customer;
    root.insert(u"columns", columns);
    return rt::DataObject::fromJson(QJsonDocument(root).toJson());
}

// The list of the open drop-down, once it has stayed up through a turn of the event loop.
rt::DataWindow *openList()
{
    QTest::qWait(50);
    QWidget *popup = QApplication::activePopupWidget();
    auto *list = popup ? popup->findChild<rt::DataWindow *>(QStringLiteral("dddw_list")) : nullptr;
    return list && list->isVisible() ? list : nullptr;
}

// The list shows its eight rows whole, above the horizontal scroll bar its narrow width needs.
bool everyRowWhole(rt::DataWindow *list)
{
    if (!list->horizontalScrollBar()->isVisible())
        return false;
    for (long r = 1; r <= list->RowCount(); ++r) {
        const QRect cell = list->ObjectRect("客户名称", r);
        if (cell.isEmpty() || cell.top() < 0 || cell.bottom() >= list->viewport()->height())
            return false;
    }
    return true;
}

// Sends a key as the window system delivers it: to the active window, which routes it.
void systemKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

} // namespace

class TestDataWindowDropDownX11 : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server");
        DW_REQUIRE_STORE();
    }

    void keyOpensTheListAndAClickPicksARow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toFocusWidget");
        QTest::newRow("F4 to the field") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("F4 through the window") << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
        QTest::newRow("Alt+Down through the window") << int(Qt::Key_Down) << int(Qt::AltModifier) << false;
    }
    void keyOpensTheListAndAClickPicksARow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, toFocusWidget);
        DwFixture f("test_dw_grid", gridRows());
        fillCustomers(f.dw);
        f.click("名称", 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("客户"));
        QWidget *field = f.editor();
        QVERIFY(field && f.dw->isAncestorOf(field));
        if (toFocusWidget)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        else
            systemKey(&f.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        rt::DataWindow *list = openList();
        QVERIFY(list);
        QCOMPARE(f.dw->GetRow(), 1L);
        QVERIFY(everyRowWhole(list));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ObjectRect("客户名称", 3).center());
        QTRY_COMPARE(f.dw->GetItemString(1, "客户"), QStringLiteral("C3"));
        QCOMPARE(f.dw->DisplayedText("客户", 1), QStringLiteral("丙有限公司"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The operator goes on typing in the same cell.
        QTRY_VERIFY(f.editor() && f.dw->isAncestorOf(f.editor()));
        QCOMPARE(f.dw->GetColumnName(), QStringLiteral("客户"));
    }

    void keyboardPicksARowAndEscapeKeepsTheValue()
    {
        DwFixture f("test_dw_grid", gridRows());
        fillCustomers(f.dw);
        f.dw->SetColumn("客户");
        f.dw->SetFocus();
        QTRY_VERIFY(f.editor());
        systemKey(&f.window, Qt::Key_F4);
        rt::DataWindow *list = openList();
        QVERIFY(list);
        QCOMPARE(list->GetSelectedRow(0), 1L);   // the row of the value in the cell
        systemKey(&f.window, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(f.dw->GetItemString(1, "客户"), QStringLiteral("C1"));
        QTRY_VERIFY(f.editor());
        systemKey(&f.window, Qt::Key_F4);
        list = openList();
        QVERIFY(list);
        systemKey(&f.window, Qt::Key_Down);
        QCOMPARE(list->GetSelectedRow(0), 2L);   // the highlight goes with the key
        QCOMPARE(list->GetSelectedRow(2), 0L);
        systemKey(&f.window, Qt::Key_Return);
        QTRY_COMPARE(f.dw->GetItemString(1, "客户"), QStringLiteral("C2"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(f.dw->GetRow(), 1L);
    }

    // Names that all fit leave the list without a horizontal scroll bar; Home and End go to the first
    // and the last name, however many there are.
    void shortNamesNeedNoHorizontalBarAndHomeEndJump()
    {
        DwFixture f("test_dw_grid", gridRows());
        fillCustomers(f.dw, 30, QStringLiteral("司"));
        f.click("客户", 2);
        rt::DataWindow *list = openList();
        QVERIFY(list);
        QTest::qWait(50);
        QVERIFY(list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        const QRect first = list->ObjectRect("客户名称", 1);
        QVERIFY(!first.isEmpty() && first.bottom() < list->viewport()->height());   // no room kept for a bar

        systemKey(&f.window, Qt::Key_End);
        QCOMPARE(list->GetSelectedRow(0), 30L);
        QVERIFY(!list->ObjectRect("客户名称", 30).isEmpty());
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        systemKey(&f.window, Qt::Key_Home);
        QCOMPARE(list->GetSelectedRow(0), 1L);
        QVERIFY(!list->ObjectRect("客户名称", 1).isEmpty());
        systemKey(&f.window, Qt::Key_End);
        systemKey(&f.window, Qt::Key_Return);
        QTRY_COMPARE(f.dw->GetItemString(2, "客户"), QStringLiteral("C30"));
    }

    void mouseOpensTheList_data()
    {
        QTest::addColumn<bool>("allowEdit");
        QTest::addColumn<bool>("onArrow");
        QTest::addColumn<bool>("opens");
        QTest::newRow("arrow, list only") << false << true << true;
        QTest::newRow("field, list only") << false << false << true;
        QTest::newRow("arrow, typing allowed") << true << true << true;
        QTest::newRow("field, typing allowed") << true << false << false;
    }
    void mouseOpensTheList()
    {
        QFETCH(bool, allowEdit);
        QFETCH(bool, onArrow);
        QFETCH(bool, opens);
        rt::DataStore typing;   // outlives the control that shows it
        DwFixture f("test_dw_grid", gridRows());
        if (allowEdit) {
            const auto object = gridTypingCustomers();
            QVERIFY(object);
            QCOMPARE(typing.SetDataObject(object), 1);
            typing.ImportRows(gridRows());
            f.dw->SetDataStore(&typing);
            QCOMPARE(f.dw->Describe("客户.dddw.allowedit"), QStringLiteral("yes"));
        }
        fillCustomers(f.dw);
        f.dw->SetRow(2);
        f.dw->SetColumn("客户");
        f.dw->SetFocus();
        QTRY_VERIFY(f.editor());
        auto *field = qobject_cast<QLineEdit *>(f.editor());
        QVERIFY(field);
        auto *arrow = field->findChild<QToolButton *>();
        QVERIFY(arrow && arrow->isVisible());
        QVERIFY(field->rect().contains(arrow->geometry()));
        QVERIFY(arrow->geometry().right() >= field->width() - 2);
        if (onArrow)
            QTest::mouseClick(arrow, Qt::LeftButton);
        else
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(4, field->height() / 2));
        rt::DataWindow *list = openList();
        QCOMPARE(list != nullptr, opens);
        if (!list)
            return;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ObjectRect("客户名称", 1).center());
        QTRY_COMPARE(f.dw->GetItemString(2, "客户"), QStringLiteral("C1"));
    }

    // The code table list of a drop-down list box also stays open for the operator to pick from.
    void dropDownListStaysOpen()
    {
        DwFixture f("test_dw_grid", gridRows());
        f.dw->SetColumn("类别");
        f.dw->SetFocus();
        QTRY_VERIFY(f.editor());
        auto *combo = qobject_cast<QComboBox *>(f.editor());
        QVERIFY(combo);
        systemKey(&f.window, Qt::Key_F4);
        QTest::qWait(50);
        QVERIFY(combo->view()->isVisible());
        systemKey(&f.window, Qt::Key_Down);
        systemKey(&f.window, Qt::Key_Return);
        QTRY_COMPARE(f.dw->GetItemString(1, "类别"), QStringLiteral("2"));
    }

    // The first click on a cell of a list-only column opens the list at once.
    void firstClickOnAListOnlyCellOpensTheList()
    {
        DwFixture f("test_dw_grid", gridRows());
        fillCustomers(f.dw);
        f.click("客户", 2);
        QCOMPARE(f.dw->GetRow(), 2L);
        rt::DataWindow *list = openList();
        QVERIFY(list);
        QVERIFY(everyRowWhole(list));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ObjectRect("客户名称", 3).center());
        QTRY_COMPARE(f.dw->GetItemString(2, "客户"), QStringLiteral("C3"));
        // Other columns open nothing.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        f.click("名称", 1);
        QVERIFY(!openList());
    }
};

QTEST_MAIN(TestDataWindowDropDownX11)
#include "tst_datawindow_dropdown_x11.moc"

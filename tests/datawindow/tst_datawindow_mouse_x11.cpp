// The grid under a real X server's mouse: a click on the scroll bar while a cell's editor is up, and a
// double click on a cell whose editor the first click brought up.

#include "datawindowfixture.h"

#include <QScrollBar>

using rt::Value;

namespace {

QList<QList<Value>> manyRows(int n)
{
    QList<QList<Value>> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({Value(QStringLiteral("行%1").arg(i)), Value(), Value(), Value(), Value(), Value()});
    return rows;
}

} // namespace

class TestDataWindowMouseX11 : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server");
        DW_REQUIRE_STORE();
    }

    void scrollBarClickScrolls_data()
    {
        QTest::addColumn<bool>("cellFirst");
        QTest::newRow("after a cell click") << true;
        QTest::newRow("right after opening") << false;
    }
    void scrollBarClickScrolls()
    {
        QFETCH(bool, cellFirst);
        DwFixture f("test_dw_grid", manyRows(200));
        if (cellFirst) {
            f.click("名称", 2);
            QTRY_VERIFY(f.editor());
        } else {
            f.dw->SetFocus();
        }
        QTest::qWait(20);
        QScrollBar *bar = f.dw->verticalScrollBar();
        QVERIFY(bar->isVisible() && bar->maximum() > 0);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() * 3 / 4));
            QTest::qWait(20);
        }
        QVERIFY(bar->value() > 0);
        QVERIFY(f.dw->ObjectRect("名称", 2).isEmpty());   // the row scrolled out of sight
        // The editor follows its cell back into sight.
        bar->setValue(0);
        QTest::qWait(20);
        QCOMPARE(f.dw->GetRow(), cellFirst ? 2L : 1L);
        f.click("名称", 3);
        QCOMPARE(f.dw->GetRow(), 3L);
    }

    void doubleClickOnACellReachesTheControl()
    {
        DwFixture f("test_dw_grid", manyRows(5));
        long seenRow = -1;
        QString seenName;
        int calls = 0;
        f.dw->doubleclicked = [&](int, int, long row, const rt::DwObject &dwo) -> long {
            ++calls;
            seenRow = row;
            seenName = dwo.Name();
            return 0;
        };
        const QPoint cell = f.center("名称", 3);
        QTest::mouseClick(f.dw->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTRY_VERIFY(f.editor());
        QVERIFY(f.editor()->geometry().contains(cell));   // the second click lands on the editor
        QTest::mouseDClick(f.dw->viewport()->childAt(cell), Qt::LeftButton, Qt::NoModifier,
                           f.dw->viewport()->childAt(cell)->mapFrom(f.dw->viewport(), cell));
        QTRY_COMPARE(calls, 1);
        QCOMPARE(seenRow, 3L);
        QCOMPARE(seenName, QStringLiteral("名称"));
    }
};

QTEST_MAIN(TestDataWindowMouseX11)
#include "tst_datawindow_mouse_x11.moc"

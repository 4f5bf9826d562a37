// The four statistics sheets in a frame: the year list, 统计 with its notices, the graph numbering as
// the tip reads it, and the tip itself driven by the pointer.

#include "statsfixture.h"

#include "support/messageboxes.h"
#include "support/windows.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "datawindow/graph.h"
#include "platform/window_frame.h"
#include "statistics/w_khtj.h"
#include "statistics/w_lrtj.h"
#include "statistics/w_sztj.h"
#include "statistics/w_xhtj.h"

#include "platform/controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QComboBox>
#include <QCursor>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using statistics::StatisticsSheet;

namespace {

void pick(StatisticsSheet *sheet, const QString &year)
{
    sheet->ddlb_1->setCurrentIndex(sheet->ddlb_1->findText(year));
    QTest::mouseClick(sheet->cb_1, Qt::LeftButton);
}

// Puts the pointer on a point of the sheet's graph (or its background) and lets the move arrive.
void pointAt(StatisticsSheet *sheet, QPointF canvasPos, QPoint nudge = QPoint())
{
    rt::GraphCanvas *canvas = rt::GraphCanvasOf(*sheet->dw_1);
    QVERIFY(canvas);
    QCursor::setPos(canvas->widget()->mapToGlobal(canvasPos.toPoint() + nudge));
    QCoreApplication::processEvents();
}

QPointF pointOf(StatisticsSheet *sheet, int series, int dataPoint)
{
    return rt::GraphCanvasOf(*sheet->dw_1)->pointPosition(series, dataPoint);
}

QPointF background(StatisticsSheet *sheet)
{
    return rt::GraphCanvasOf(*sheet->dw_1)->backgroundPosition();
}

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT

    testsupport::TestDb m_db;
    std::unique_ptr<rt::MdiFrame> m_frame;

    template <class T>
    T *open(rt::WindowVar<T> &var)
    {
        if (rt::OpenSheet(var, m_frame.get(), -1, rt::Original) != 1)
            return nullptr;
        QCoreApplication::processEvents();
        return var.get();
    }

private slots:
    void initTestCase()
    {
        // Tooltip text unlike window text, so that a colour taken from the wrong role shows.
        QPalette pal = QApplication::palette();
        pal.setColor(QPalette::WindowText, QColor(20, 20, 120));
        pal.setColor(QPalette::ToolTipText, QColor(0, 128, 0));
        QApplication::setPalette(pal);
        statsfixture::fill(m_db);
        QVERIFY(m_db.connect());
        m_frame = std::make_unique<rt::MdiFrame>();
        m_frame->resize(1200, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanup() { testsupport::closeSheets(*m_frame); }

    void cleanupTestCase() { m_frame.reset(); }

    void design_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("tip");
        QTest::newRow("w_sztj") << 0 << "收支统计" << "dw_sztj" << true;
        QTest::newRow("w_xhtj") << 1 << "消耗统计" << "dw_xhtj" << true;
        QTest::newRow("w_lrtj") << 2 << "收支利润" << "dw_lrtj" << false;
        QTest::newRow("w_khtj") << 3 << "客户统计" << "dw_khtj" << true;
    }
    // A sheet just opened: its title and graph object, the 22 years with none chosen, no tip, no rows.
    void design()
    {
        QFETCH(int, which);
        QFETCH(QString, title);
        QFETCH(QString, object);
        QFETCH(bool, tip);
        StatisticsSheet *sheet = nullptr;
        switch (which) {
        case 0: sheet = open(win::w_sztj); break;
        case 1: sheet = open(win::w_xhtj); break;
        case 2: sheet = open(win::w_lrtj); break;
        default: sheet = open(win::w_khtj); break;
        }
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), title);
        QCOMPARE(sheet->dw_1->DataObjectName(), object);
        QCOMPARE(sheet->ddlb_1->count(), 22);
        QCOMPARE(sheet->ddlb_1->itemText(0), QStringLiteral("2010"));
        QCOMPARE(sheet->ddlb_1->itemText(21), QStringLiteral("2031"));
        QCOMPARE(sheet->ddlb_1->currentText(), QString());
        QCOMPARE(sheet->dw_1->RowCount(), 0L);
        QCOMPARE(sheet->st_help != nullptr, tip);
        QCOMPARE(bool(sheet->dw_1->mousemove), tip);
        if (tip) {
            QVERIFY(!sheet->st_help->Visible());
            QCOMPARE(sheet->Control().first(), sheet->st_help);
            // Window text on the tooltip background, also where the two differ from tooltip text.
            const QPalette &pal = sheet->st_help->palette();
            QCOMPARE(pal.color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
            QCOMPARE(pal.color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
        }
        QCOMPARE(sheet->Control().size(), tip ? 7 : 6);
        // The buttons and the label in 宋体 9 point, as named.
        for (QWidget *c : {static_cast<QWidget *>(sheet->cb_1), static_cast<QWidget *>(sheet->cb_2),
                           static_cast<QWidget *>(sheet->st_1)}) {
            QCOMPARE(c->font().families().value(0), QStringLiteral("宋体"));
            QCOMPARE(QFontInfo(c->font()).family(), QFontInfo(rt::Font(QStringLiteral("宋体"), 9)).family());
        }
        // A fixed sheet with a control menu and no minimise or maximise box.
        const Qt::WindowFlags flags = sheet->sheetFrame()->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(sheet->sheetFrame()->minimumSize(), sheet->sheetFrame()->maximumSize());
        QVERIFY(rt::GraphCanvasOf(*sheet->dw_1));
    }

    // No year chosen: the notice, and the graph keeps what it shows.
    void statisticsWithoutYear()
    {
        auto *sheet = open(win::w_sztj);
        QVERIFY(sheet);
        testsupport::MessageBoxes boxes;
        QTest::mouseClick(sheet->cb_1, Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{"请选择要统计的年份"});
        QCOMPARE(boxes.last().title, QStringLiteral("提示"));
        QCOMPARE(sheet->dw_1->RowCount(), 0L);

        pick(sheet, QStringLiteral("2010"));
        QCOMPARE(sheet->dw_1->RowCount(), 7L);
        QCOMPARE(boxes.count(), 1);
        sheet->ddlb_1->setCurrentIndex(-1);
        m_db.exec(QStringLiteral("DELETE FROM 广告消耗"));   // a read now would find fewer rows
        QTest::mouseClick(sheet->cb_1, Qt::LeftButton);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().text, QStringLiteral("请选择要统计的年份"));
        QCOMPARE(sheet->dw_1->RowCount(), 7L);
        statsfixture::fillLines(m_db);
    }

    void yearWithoutRowsAndFailedRead()
    {
        auto *sheet = open(win::w_khtj);
        QVERIFY(sheet);
        testsupport::MessageBoxes boxes;
        pick(sheet, QStringLiteral("2031"));   // the last year of the list reads its last day
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(sheet->dw_1->RowCount(), 1L);
        QCOMPARE(sheet->dw_1->CategoryName(QStringLiteral("gr_1"), 1), QStringLiteral("12"));

        pick(sheet, QStringLiteral("2015"));
        QCOMPARE(boxes.texts(), QStringList{"指定年份没有统计数据"});
        QCOMPARE(boxes.last().title, QStringLiteral("提示"));
        QCOMPARE(sheet->dw_1->RowCount(), 0L);

        pick(sheet, QStringLiteral("2010"));
        QCOMPARE(boxes.count(), 1);
        m_db.exec(QStringLiteral("ALTER TABLE 广告 RENAME TO 广告_"));
        pick(sheet, QStringLiteral("2010"));
        m_db.exec(QStringLiteral("ALTER TABLE 广告_ RENAME TO 广告"));
        // The runtime's database box first, then the sheet's own notice.
        QCOMPARE(boxes.texts().mid(1), (QStringList{testsupport::DatabaseError, "指定年份没有统计数据"}));
        QVERIFY(boxes.boxes()[1].text.contains(QStringLiteral("客户统计")));
    }

    // Categories and series as the tip reads them: months ascending, income before expenditure,
    // no point where a series has no row.
    void numberingAsTheTipReadsIt()
    {
        auto *sheet = open(win::w_sztj);
        QVERIFY(sheet);
        pick(sheet, QStringLiteral("2010"));
        pick(sheet, QStringLiteral("2010"));   // read twice, shown once
        QCOMPARE(sheet->dw_1->RowCount(), 7L);
        const QString g = QStringLiteral("gr_1");
        QStringList categories;
        for (int n = 1; n <= 5; ++n)
            categories << sheet->dw_1->CategoryName(g, n);
        QCOMPARE(categories, (QStringList{"3", "5", "7", "12", ""}));
        QCOMPARE(sheet->dw_1->GetData(g, 1, 1), 1500.10);
        QCOMPARE(sheet->dw_1->GetData(g, 2, 1), 300.15);
        QCOMPARE(sheet->dw_1->GetData(g, 2, 3), 0.0);
        QCOMPARE(sheet->dw_1->GetData(g, 1, 3), 200.0);

        // July has no expenditure column: the pointer over where it would stand finds nothing.
        pointAt(sheet, pointOf(sheet, 1, 1));
        int s = -1, n = -1;
        QCOMPARE(sheet->dw_1->ObjectAtPointer(g, s, n), int(rt::GraphPartData));
        QCOMPARE(s, 1);
        QCOMPARE(n, 1);
        pointAt(sheet, pointOf(sheet, 2, 1));
        sheet->dw_1->ObjectAtPointer(g, s, n);
        QCOMPARE(s, 2);
        QCOMPARE(n, 1);
        pointAt(sheet, background(sheet));
        QCOMPARE(sheet->dw_1->ObjectAtPointer(g, s, n), int(rt::GraphPartGraph));
        QCOMPARE(s, 0);
        QCOMPARE(n, 0);
    }

    // The tip over 赵六's line in 2012: 3200 in March, 1500.5 in May.
    void tipTextWidthAndPlace()
    {
        auto *sheet = open(win::w_khtj);
        QVERIFY(sheet);
        pick(sheet, QStringLiteral("2012"));
        rt::Window *w = sheet;
        statistics::HelpTip *tip = sheet->st_help;

        pointAt(sheet, pointOf(sheet, 1, 1));
        QVERIFY(tip->Visible());
        QCOMPARE(tip->Text(), QStringLiteral("3200元"));
        QCOMPARE(tip->Width(), 228);
        QCOMPARE(tip->Height(), 72);
        QCOMPARE(tip->X(), w->PointerX() - 114);
        QCOMPARE(tip->Y(), w->PointerY() - 112);
        QCOMPARE(sheet->ii_aseries, 1);
        QCOMPARE(sheet->ii_datapoint, 1);
        // The label sits where its units say, over the graph.
        QCOMPARE(tip->geometry(), rt::unitsToPixels(tip->X(), tip->Y(), 228, 72));

        // Within the same point the tip neither changes nor moves.
        const QPoint shownAt(tip->X(), tip->Y());
        pointAt(sheet, pointOf(sheet, 1, 1), QPoint(2, 1));
        QCOMPARE(QPoint(tip->X(), tip->Y()), shownAt);
        QVERIFY(tip->X() != w->PointerX() - 114);

        pointAt(sheet, pointOf(sheet, 1, 2));
        QCOMPARE(tip->Text(), QStringLiteral("1500.5元"));
        QCOMPARE(tip->Width(), 304);
        QCOMPARE(tip->X(), w->PointerX() - 152);
        QCOMPARE(tip->Y(), w->PointerY() - 112);
        QCOMPARE(sheet->ii_datapoint, 2);

        // The background hides it; ii_aseries stays, so the same point comes back at the new place.
        pointAt(sheet, background(sheet));
        QVERIFY(!tip->Visible());
        QCOMPARE(sheet->ii_datapoint, 0);
        QCOMPARE(sheet->ii_aseries, 1);
        pointAt(sheet, pointOf(sheet, 1, 2), QPoint(-2, 2));
        QVERIFY(tip->Visible());
        QCOMPARE(tip->X(), w->PointerX() - 152);
        QCOMPARE(tip->Y(), w->PointerY() - 112);

        // Leaving the graph for the buttons leaves the tip as it is, and so does reading again.
        QCursor::setPos(sheet->cb_2->mapToGlobal(sheet->cb_2->rect().center()));
        QCoreApplication::processEvents();
        QVERIFY(tip->Visible());
        QCOMPARE(tip->Text(), QStringLiteral("1500.5元"));
        sheet->cb_1_clicked();
        QVERIFY(tip->Visible());
        QCOMPARE(tip->Text(), QStringLiteral("1500.5元"));
        QCOMPARE(sheet->ii_datapoint, 2);
    }

    // The other series of the same month is another point: the tip is filled again.
    void otherSeriesSameMonth()
    {
        auto *sheet = open(win::w_sztj);
        QVERIFY(sheet);
        pick(sheet, QStringLiteral("2010"));
        pointAt(sheet, pointOf(sheet, 1, 1));
        QCOMPARE(sheet->st_help->Text(), QStringLiteral("1500.1元"));
        pointAt(sheet, pointOf(sheet, 2, 1));
        QCOMPARE(sheet->st_help->Text(), QStringLiteral("300.15元"));
        QCOMPARE(sheet->st_help->Width(), 8 * 38);
        QCOMPARE(sheet->ii_aseries, 2);
        QCOMPARE(sheet->ii_datapoint, 1);
    }

    // Every slice is a data point of series 1; one item alone is the whole pie.
    void pieSlices()
    {
        auto *sheet = open(win::w_xhtj);
        QVERIFY(sheet);
        pick(sheet, QStringLiteral("2010"));
        const QString g = QStringLiteral("gr_1");
        QCOMPARE(sheet->dw_1->CategoryName(g, 1), QStringLiteral("人工"));   // ren, shua, zhi
        QCOMPARE(sheet->dw_1->CategoryName(g, 2), QStringLiteral("印刷"));
        QCOMPARE(sheet->dw_1->CategoryName(g, 3), QStringLiteral("纸张"));
        pointAt(sheet, pointOf(sheet, 1, 2));
        QCOMPARE(sheet->ii_aseries, 1);
        QCOMPARE(sheet->ii_datapoint, 2);
        QCOMPARE(sheet->st_help->Text(), QStringLiteral("200.3元"));

        pick(sheet, QStringLiteral("2011"));
        QCOMPARE(sheet->dw_1->RowCount(), 1L);
        QCOMPARE(sheet->dw_1->CategoryName(g, 1), QStringLiteral("纸张"));
        QCOMPARE(rt::GraphCanvasOf(*sheet->dw_1)->sliceLabels(), QStringList{"100.00%"});
    }

    // Each move of the pointer over the graph runs the handler once.
    void oneEventPerMove()
    {
        auto *sheet = open(win::w_khtj);
        QVERIFY(sheet);
        pick(sheet, QStringLiteral("2012"));
        int calls = 0;
        const auto handler = sheet->dw_1->mousemove;
        sheet->dw_1->mousemove = [&](unsigned long flags, int x, int y) {
            ++calls;
            return handler(flags, x, y);
        };
        pointAt(sheet, pointOf(sheet, 1, 1));
        QCOMPARE(calls, 1);
        pointAt(sheet, background(sheet));
        QCOMPARE(calls, 2);
        QVERIFY(!sheet->st_help->Visible());
    }

    // Before the first read there is nothing to show; the profit sheet never shows a tip.
    void noPointsNoTip()
    {
        auto *sheet = open(win::w_sztj);
        QVERIFY(sheet);
        pointAt(sheet, QPointF(200, 150));
        QVERIFY(!sheet->st_help->Visible());
        QCOMPARE(sheet->ii_datapoint, 0);

        auto *profit = open(win::w_lrtj);
        QVERIFY(profit);
        pick(profit, QStringLiteral("2010"));
        QCOMPARE(profit->dw_1->RowCount(), 4L);
        QCOMPARE(profit->dw_1->GetData(QStringLiteral("gr_1"), 1, 2), -1.1);
        pointAt(profit, pointOf(profit, 1, 1));
        QVERIFY(!profit->st_help);
        QVERIFY(!profit->findChild<QLabel *>(QStringLiteral("st_help")));
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"

// The month grid: month lengths, where a month's days stand, the day kept across months, the one row.

#include "calendarfixture.h"

#include "datepicker/uo_calendar.h"
#include "platform/units.h"
#include "support/messageboxes.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;
using datepicker::uo_calendar;

// Checks the calendar control alone, without a data window column and mostly without showing it.
// init_cal fills a single row of 42 cells for a date, and draw_month redraws that row for another
// month while carrying the selected day along. After either call the tests compare the cells, the
// year and month fields, the selected date and the name of the selected cell, which have to agree.
// Tests that depend on today set a fixed clock, and cleanup takes it away again.
class TestGrid : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

private slots:
    void cleanup()
    {
        // Done before the comparison, which returns on failure and would otherwise leave the fixed
        // clock to the next test.
        rt::setClockForTesting({});
        QCOMPARE(unexpectedBoxes.texts(), QStringList());
        unexpectedBoxes.clear();
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        // Century years are leap only when divisible by 400: 1900 and 2100 have 28 days in
        // February, 2000 has 29.
        QTest::newRow("Feb 1900") << 2 << 1900 << 28;
        QTest::newRow("Feb 2000") << 2 << 2000 << 29;
        QTest::newRow("Feb 2004") << 2 << 2004 << 29;
        QTest::newRow("Feb 2011") << 2 << 2011 << 28;
        QTest::newRow("Feb 2012") << 2 << 2012 << 29;
        QTest::newRow("Feb 2100") << 2 << 2100 << 28;
        QTest::newRow("Jan") << 1 << 2011 << 31;
        QTest::newRow("Apr") << 4 << 2011 << 30;
        QTest::newRow("Dec") << 12 << 2011 << 31;
    }
    void daysInMonth()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        uo_calendar uo;
        // The month comes first here, while draw_month takes the year first.
        QCOMPARE(uo.days_in_month(month, year), days);
    }

    void layout_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("days");
        // Weeks start on Sunday, so cell 1 is a Sunday and cell 7 a Saturday. This month fills
        // exactly cells 1 to 28.
        QTest::newRow("February 2015 starts on a Sunday") << QDate(2015, 2, 10) << 1 << 28;
        // The latest possible start with the longest month: the 31st lands in cell 37, which needs
        // a sixth week row.
        QTest::newRow("January 2011 starts on a Saturday") << QDate(2011, 1, 15) << 7 << 31;
        QTest::newRow("October 2010 starts on a Friday") << QDate(2010, 10, 1) << 6 << 31;
        QTest::newRow("February 2012, leap") << QDate(2012, 2, 29) << 4 << 29;
    }
    void layout()
    {
        QFETCH(QDate, date);
        QFETCH(int, firstCell);
        QFETCH(int, days);
        uo_calendar uo;
        uo.init_cal(date);

        QStringList expected;
        for (int n = 1; n <= 42; ++n) {
            // For January 2011, with firstCell 7, cell 7 gives day 1 and cell 37 gives 31; cell 6
            // gives 0 and cell 38 gives 32, so both are expected blank.
            const int day = n - firstCell + 1;
            expected << (day >= 1 && day <= days ? QString::number(day) : u""_s);
        }
        QCOMPARE(cells(uo), expected);
        QCOMPARE(uo.dw_cal->RowCount(), 1L);
        QCOMPARE(uo.em_year->Text(), QString::number(date.year()));
        QCOMPARE(uo.em_month->Text(), QString::number(date.month()));
        QCOMPARE(uo.id_date_selected, date);
        // The 1st stands in firstCell itself, hence the minus one: 15 January 2011 is in cell 7 +
        // 15 - 1 = 21.
        QCOMPARE(uo.is_old_column, cellName(firstCell + date.day() - 1));
        QVERIFY(selectionConsistent(uo));
    }

    // The kept day is lowered to a shorter month's end and never raised again.
    void keptDay_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<QDate>>("months");   // the year and month drawn, with the day expected
        // February lowers the 31st to the 28th, and March then stays on the 28th although it has a
        // 31st.
        QTest::newRow("31 Jan → 28 Feb → 28 Mar")
            << QDate(2011, 1, 31) << QList<QDate>{QDate(2011, 2, 28), QDate(2011, 3, 28)};
        QTest::newRow("29 Feb 2012 → 28 Feb 2013") << QDate(2012, 2, 29) << QList<QDate>{QDate(2013, 2, 28)};
        QTest::newRow("30 Apr → 30 May keeps the day") << QDate(2011, 4, 30) << QList<QDate>{QDate(2011, 5, 30)};
        QTest::newRow("31 Mar 2012 → 29 Feb 2012") << QDate(2012, 3, 31) << QList<QDate>{QDate(2012, 2, 29)};
    }
    void keptDay()
    {
        QFETCH(QDate, start);
        QFETCH(QList<QDate>, months);
        // One control goes through the whole list, so each month starts from the day the previous
        // one left.
        uo_calendar uo;
        uo.init_cal(start);
        for (const QDate &expected : months) {
            uo.draw_month(expected.year(), expected.month());
            QCOMPARE(uo.id_date_selected, expected);
            QCOMPARE(uo.ii_day, expected.day());
            QCOMPARE(uo.em_year->Text(), QString::number(expected.year()));
            QCOMPARE(uo.em_month->Text(), QString::number(expected.month()));
            QCOMPARE(uo.is_old_column, cellName(cellOf(uo, expected.day())));
            QVERIFY(selectionConsistent(uo));
        }
        QCOMPARE(uo.dw_cal->RowCount(), 1L);
    }

    // A month no field can hold is not drawn: the grid and the selection stay, the fields show them.
    void undrawableMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("month 0") << 2011 << 0;
        QTest::newRow("month 13") << 2011 << 13;
        // 1899 and 3000 lie just outside the years the fields accept, 1900 to 2999.
        QTest::newRow("year 1899") << 1899 << 5;
        QTest::newRow("year 3000") << 3000 << 5;
    }
    void undrawableMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        uo_calendar uo;
        uo.init_cal(QDate(2011, 3, 28));
        const QStringList before = cells(uo);
        // Makes the month field differ from the grid, so the 3 expected below proves that the
        // refused call rewrites the field from the month drawn.
        uo.em_month->SetText(u"7"_s);
        uo.draw_month(year, month);
        QCOMPARE(cells(uo), before);
        QCOMPARE(uo.id_date_selected, QDate(2011, 3, 28));
        QCOMPARE(uo.em_year->Text(), u"2011"_s);
        QCOMPARE(uo.em_month->Text(), u"3"_s);
    }

    void initTwiceKeepsOneRow()
    {
        uo_calendar uo;
        uo.init_cal(QDate(2011, 3, 28));
        uo.init_cal(QDate(2012, 7, 4));
        // A second start must not add another row to the grid.
        QCOMPARE(uo.dw_cal->RowCount(), 1L);
        QCOMPARE(uo.id_date_selected, QDate(2012, 7, 4));
    }

    // An empty column opens on the current month with no day selected; browsing keeps it so.
    void nullStartSelectsNothing()
    {
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 17), QTime(9, 0)); });
        uo_calendar uo;
        // The marker's place before any date is set. With no day selected it has to stay there,
        // both after the start and after browsing.
        const QPoint stored = marker(uo);
        uo.init_cal(QDate());
        QCOMPARE(uo.em_year->Text(), u"2011"_s);
        QCOMPARE(uo.em_month->Text(), u"5"_s);
        QCOMPARE(cellOf(uo, 1), 1);   // May 2011 starts on a Sunday
        QVERIFY(!uo.id_date_selected.isValid());
        QCOMPARE(uo.is_old_column, u""_s);
        QCOMPARE(marker(uo), stored);
        // No selected day means an empty answer, even though a month is on display.
        QCOMPARE(uo.Answer(), u""_s);

        uo.draw_month(2011, 6);
        QVERIFY(!uo.id_date_selected.isValid());
        QCOMPARE(marker(uo), stored);
        QCOMPARE(uo.Answer(), u""_s);
    }

    void unhighlightColumn()
    {
        // Takes the box this test provokes, so the recorder of the class stays empty for the check
        // in cleanup.
        testsupport::MessageBoxes boxes;
        uo_calendar uo;
        uo.init_cal(QDate(2011, 3, 28));
        // An empty or null name is no error: it is what the old cell's name holds while no day is
        // selected.
        QCOMPARE(uo.unhighlight_column(u""_s), 1);
        QCOMPARE(uo.unhighlight_column(QString()), 1);
        QCOMPARE(uo.unhighlight_column(u"cell9"_s), 1);
        QCOMPARE(boxes.count(), 0);
        // A name the grid does not know is refused: the notice titled "Modify" and −1.
        QCOMPARE(uo.unhighlight_column(u"cell99"_s), -1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, u"Modify"_s);
        QVERIFY(!boxes.last().text.isEmpty());
        QCOMPARE(uo.id_date_selected, QDate(2011, 3, 28));
    }

    void setDateFormatChangesNoAnswer()
    {
        uo_calendar uo;
        uo.set_date_format(u"yyyy-mm-dd"_s);
        QCOMPARE(uo.is_dateformat, u"yyyy-mm-dd"_s);
        uo.init_cal(QDate(2011, 3, 8));
        // Hiding the time field reduces the answer to the date alone, so the text compared below
        // has no time part.
        uo.em_time->setVisible(false);
        uo.set_date_format(u"dd.mm.yyyy"_s);
        // The answer stays in year-month-day form although the format set last is dd.mm.yyyy.
        QCOMPARE(uo.Answer(), u"2011-03-08"_s);
    }

    void composition()
    {
        // Set before the control is built, because the clock text is expected to be right from
        // construction on.
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 8), QTime(14, 5, 9)); });
        uo_calendar uo;
        const QStringList names{u"st_nowtime"_s, u"em_time"_s, u"em_month"_s, u"em_year"_s,
                                u"pb_ok"_s,      u"pb_ddlb"_s, u"dw_cal"_s,   u"st_time"_s};
        QStringList order;
        for (QWidget *w : uo.Control)
            order << w->objectName();
        QCOMPARE(order, names);
        // The first control lies on top: the fields and the clock over the grid.
        QStringList bottomToTop;
        // Qt lists children from the bottom of the stack to the top, so prepending puts the
        // topmost first and the result can be compared with the same list of names.
        for (QObject *o : uo.children())
            if (o->isWidgetType() && names.contains(o->objectName()))
                bottomToTop.prepend(o->objectName());
        QCOMPARE(bottomToTop, names);

        // Expected sizes are written in layout units and converted by the same functions as the
        // platform's, so they hold for whatever pixel size the conversion gives.
        QCOMPARE(uo.size(), rt::unitsToPixels(QSize(1390, 784)));
        QCOMPARE(uo.em_year->geometry(), rt::unitsToPixels(375, 20, 265, 84));
        QCOMPARE(uo.em_month->geometry(), rt::unitsToPixels(722, 20, 192, 84));
        QCOMPARE(uo.dw_cal->geometry(), rt::unitsToPixels(5, 0, 1376, 652));
        QCOMPARE(uo.pb_ok->text(), u"确定(&O)"_s);
        QCOMPARE(uo.st_time->text(), u"时间："_s);
        // The grid toggle lies wholly below the control's visible edge.
        QVERIFY(uo.pb_ddlb->geometry().top() >= uo.height());
        // The clock shows this moment from the start, never the stored 00:00:00.
        QCOMPARE(uo.st_nowtime->text(), u"当前时间：14:05:09"_s);
    }

    void tabOrder()
    {
        uo_calendar uo;
        QList<QWidget *> chain;
        QWidget *w = uo.dw_cal;
        for (int i = 0; i < 5; ++i) {
            w = w->nextInFocusChain();
            // Passes over widgets the Tab key does not stop at: labels without a focus policy and
            // inner parts that hand their focus to another widget.
            while (w->focusPolicy() == Qt::NoFocus || w->focusProxy())
                w = w->nextInFocusChain();
            chain << w;
        }
        // Starting from the grid, the five stops end at the grid toggle, which keeps its place in
        // the chain although it lies below the visible edge.
        const QList<QWidget *> expected{uo.em_year, uo.em_month, uo.pb_ok, uo.em_time, uo.pb_ddlb};
        QCOMPARE(chain, expected);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

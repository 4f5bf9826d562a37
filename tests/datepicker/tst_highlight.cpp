// Making a cell the selected day: where the marker goes, the step-back after the 28th, the state.

#include "calendarfixture.h"

#include "datepicker/uo_calendar.h"

#include "support/messageboxes.h"
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;
using datepicker::uo_calendar;

class TestHighlight : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

private slots:
    void cleanup()
    {
        QCOMPARE(unexpectedBoxes.texts(), QStringList());
        unexpectedBoxes.clear();
    }

    void placement_data()
    {
        QTest::addColumn<QDate>("shown");          // the month the grid and the fields show
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QPoint>("marker");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("cell");
        // March 2011 starts on a Tuesday: cell 9 holds the 7th.
        QTest::newRow("cell9") << QDate(2011, 3, 1) << u"cell9"_s << QPoint(224, 267) << 7 << u"cell9"_s;
        // May 2011 starts on a Sunday.
        QTest::newRow("cell1") << QDate(2011, 5, 20) << u"cell1"_s << QPoint(36, 195) << 1 << u"cell1"_s;
        // January 2011 starts on a Saturday: the 31st in cell 37, no step-back.
        QTest::newRow("cell37") << QDate(2011, 1, 2) << u"cell37"_s << QPoint(224, 555) << 31 << u"cell37"_s;
        // February 2011 starts on a Tuesday: the 28th in cell 30, cells 31 to 42 blank.
        QTest::newRow("cell32 → cell30") << QDate(2011, 2, 3) << u"cell32"_s << QPoint(224, 483) << 28
                                         << u"cell30"_s;
        QTest::newRow("cell42 → last day") << QDate(2011, 2, 3) << u"cell42"_s << QPoint(224, 483) << 28
                                           << u"cell30"_s;
        QTest::newRow("cell42 → 31st in cell36") << QDate(2010, 10, 3) << u"cell42"_s << QPoint(36, 555) << 31
                                                 << u"cell36"_s;
        QTest::newRow("first four characters ignored") << QDate(2011, 3, 1) << u"xyz_9"_s << QPoint(224, 267)
                                                       << 7 << u"cell9"_s;
        QTest::newRow("cell28, a Saturday") << QDate(2011, 2, 3) << u"cell28"_s << QPoint(1152, 411) << 26
                                         << u"cell28"_s;
    }
    void placement()
    {
        QFETCH(QDate, shown);
        QFETCH(QString, argument);
        QFETCH(QPoint, marker);
        QFETCH(int, day);
        QFETCH(QString, cell);
        uo_calendar uo;
        uo.init_cal(shown);
        const QStringList before = cells(uo);

        QCOMPARE(uo.highlight_column(argument), 1);
        QCOMPARE(calendartest::marker(uo), marker);
        QCOMPARE(uo.ii_day, day);
        QCOMPARE(uo.id_date_selected, QDate(shown.year(), shown.month(), day));
        QCOMPARE(uo.is_old_column, cell);
        QCOMPARE(cells(uo), before);
        QVERIFY(selectionConsistent(uo));
    }

    // The step-back reads the fields, not the grid: with February in the month field while the grid
    // still shows January, the 31st gives way to the 28th, a date of the grid's own month.
    void stepBackFollowsTheFields()
    {
        uo_calendar uo;
        uo.init_cal(QDate(2011, 1, 5));
        uo.em_month->SetText(u"2"_s);
        uo.highlight_column(cellName(cellOf(uo, 31)));
        QCOMPARE(uo.ii_day, 28);
        QCOMPARE(uo.is_old_column, cellName(cellOf(uo, 28)));
        QCOMPARE(uo.id_date_selected, QDate(2011, 1, 28));
        QCOMPARE(marker(uo), markerOn(uo, cellOf(uo, 28)));
    }

    // Fields that name no month at all cannot stop the step-back: it keeps to the grid's own days.
    void stepBackWithEmptyField()
    {
        uo_calendar uo;
        uo.init_cal(QDate(2011, 2, 3));
        uo.em_month->SetText(u""_s);
        uo.highlight_column(u"cell40"_s);
        QCOMPARE(uo.is_old_column, u"cell30"_s);
        QCOMPARE(uo.ii_day, 28);
        QCOMPARE(uo.id_date_selected, QDate(2011, 2, 28));
    }

    // Only the marker and the three state values change; the cell left behind is not touched.
    void onlyTheMarkerMoves()
    {
        uo_calendar uo;
        uo.init_cal(QDate(2011, 3, 1));
        uo.highlight_column(u"cell9"_s);
        const QStringList before = cells(uo);
        uo.highlight_column(u"cell16"_s);
        QCOMPARE(cells(uo), before);
        QCOMPARE(marker(uo), QPoint(224, 339));
        QCOMPARE(uo.ii_day, 14);
    }

    void outsideTheGridChangesNothing_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("cell0") << u"cell0"_s;
        QTest::newRow("cell43") << u"cell43"_s;
        QTest::newRow("null") << QString();
        QTest::newRow("no number") << u"cellx"_s;
    }
    void outsideTheGridChangesNothing()
    {
        QFETCH(QString, argument);
        uo_calendar uo;
        uo.init_cal(QDate(2011, 3, 9));
        const QPoint before = marker(uo);
        uo.highlight_column(argument);
        QCOMPARE(marker(uo), before);
        QCOMPARE(uo.is_old_column, u"cell11"_s);
        QCOMPARE(uo.id_date_selected, QDate(2011, 3, 9));
    }
};

QTEST_MAIN(TestHighlight)
#include "tst_highlight.moc"

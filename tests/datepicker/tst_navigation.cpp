// The calendar under the keys and the mouse: Ctrl with the arrows, bounded arrows, clicks on days,
// blank cells, headers and the today line, the year and month fields following the pointer.

#include "calendarfixture.h"

#include "datepicker/uo_calendar.h"
#include "platform/events.h"

#include "support/messageboxes.h"
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;
using datepicker::uo_calendar;

class TestNavigation : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

    std::unique_ptr<uo_calendar> uo;

    void open(QDate date)
    {
        uo = std::make_unique<uo_calendar>();
        uo->show();
        QVERIFY(QTest::qWaitForWindowExposed(uo.get()));
        uo->init_cal(date);
    }
    QDate shownMonth() const { return QDate(uo->ii_year, uo->ii_month, 1); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(uo->dw_cal, k, mods); }

private slots:
    void initTestCase() { rt::installEventServices(); }
    void cleanup()
    {
        QCOMPARE(unexpectedBoxes.texts(), QStringList());
        unexpectedBoxes.clear();
        uo.reset();
        rt::setClockForTesting({});
    }

    void ctrlArrows_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("selected");
        QTest::newRow("Ctrl+Right in December") << QDate(2010, 12, 15) << int(Qt::Key_Right) << QDate(2011, 1, 15);
        QTest::newRow("Ctrl+Right") << QDate(2011, 3, 15) << int(Qt::Key_Right) << QDate(2011, 4, 15);
        QTest::newRow("Ctrl+Left in January") << QDate(2011, 1, 15) << int(Qt::Key_Left) << QDate(2010, 12, 15);
        QTest::newRow("Ctrl+Left from 31 March, common") << QDate(2011, 3, 31) << int(Qt::Key_Left)
                                                         << QDate(2011, 2, 28);
        QTest::newRow("Ctrl+Left from 31 March, leap") << QDate(2012, 3, 31) << int(Qt::Key_Left)
                                                       << QDate(2012, 2, 29);
        QTest::newRow("Ctrl+Up") << QDate(2011, 3, 15) << int(Qt::Key_Up) << QDate(2012, 3, 15);
        QTest::newRow("Ctrl+Down") << QDate(2011, 3, 15) << int(Qt::Key_Down) << QDate(2010, 3, 15);
        QTest::newRow("Ctrl+Up from 29 Feb") << QDate(2012, 2, 29) << int(Qt::Key_Up) << QDate(2013, 2, 28);
        // The fields' range ends the keys: nothing happens.
        QTest::newRow("Ctrl+Up in 2999") << QDate(2999, 6, 1) << int(Qt::Key_Up) << QDate(2999, 6, 1);
        QTest::newRow("Ctrl+Right in December 2999") << QDate(2999, 12, 1) << int(Qt::Key_Right)
                                                     << QDate(2999, 12, 1);
        QTest::newRow("Ctrl+Down in 1900") << QDate(1900, 6, 1) << int(Qt::Key_Down) << QDate(1900, 6, 1);
        QTest::newRow("Ctrl+Left in January 1900") << QDate(1900, 1, 1) << int(Qt::Key_Left) << QDate(1900, 1, 1);
    }
    void ctrlArrows()
    {
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(QDate, selected);
        open(start);
        this->key(Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(uo->id_date_selected, selected);
        QCOMPARE(uo->em_year->Text(), QString::number(selected.year()));
        QCOMPARE(uo->em_month->Text(), QString::number(selected.month()));
        QCOMPARE(cellOf(*uo, 1), QDate(selected.year(), selected.month(), 1).dayOfWeek() % 7 + 1);
        QVERIFY(selectionConsistent(*uo));
    }

    // The Ctrl keys start from the fields' texts, not from the month drawn.
    void ctrlArrowsReadTheFields()
    {
        open(QDate(2011, 3, 15));
        uo->em_month->SetText(u"7"_s);
        key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(uo->id_date_selected, QDate(2011, 8, 15));
    }

    void arrows_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<QDate>("selected");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Right") << QDate(2011, 3, 15) << int(Qt::Key_Right) << none << QDate(2011, 3, 16);
        QTest::newRow("Left") << QDate(2011, 3, 15) << int(Qt::Key_Left) << none << QDate(2011, 3, 14);
        QTest::newRow("Up") << QDate(2011, 3, 15) << int(Qt::Key_Up) << none << QDate(2011, 3, 8);
        QTest::newRow("Down") << QDate(2011, 3, 15) << int(Qt::Key_Down) << none << QDate(2011, 3, 22);
        QTest::newRow("Shift+Up acts as Up") << QDate(2011, 3, 15) << int(Qt::Key_Up)
                                             << Qt::KeyboardModifiers(Qt::ShiftModifier) << QDate(2011, 3, 8);
        QTest::newRow("Right on the last day") << QDate(2011, 3, 31) << int(Qt::Key_Right) << none
                                               << QDate(2011, 3, 31);
        QTest::newRow("Left on the 1st") << QDate(2011, 3, 1) << int(Qt::Key_Left) << none << QDate(2011, 3, 1);
        QTest::newRow("Up on the 7th") << QDate(2011, 3, 7) << int(Qt::Key_Up) << none << QDate(2011, 3, 7);
        QTest::newRow("Up on the 1st") << QDate(2011, 3, 1) << int(Qt::Key_Up) << none << QDate(2011, 3, 1);
        QTest::newRow("Down on the 25th") << QDate(2011, 3, 25) << int(Qt::Key_Down) << none
                                          << QDate(2011, 3, 25);
        // January 2011 starts on a Saturday: cells 1 to 6 lie before the 1st.
        QTest::newRow("Left on a Saturday 1st") << QDate(2011, 1, 1) << int(Qt::Key_Left) << none
                                                << QDate(2011, 1, 1);
        QTest::newRow("Up on the 8th of a Saturday month") << QDate(2011, 1, 8) << int(Qt::Key_Up) << none
                                                           << QDate(2011, 1, 1);
        // The 30th and 31st of January 2011 lie in the sixth week row.
        QTest::newRow("Down into the sixth week") << QDate(2011, 1, 24) << int(Qt::Key_Down) << none
                                                  << QDate(2011, 1, 31);
        QTest::newRow("Right on the 31st in cell 37") << QDate(2011, 1, 31) << int(Qt::Key_Right) << none
                                                      << QDate(2011, 1, 31);
    }
    void arrows()
    {
        QFETCH(QDate, start);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(QDate, selected);
        open(start);
        this->key(Qt::Key(key), mods);
        QCOMPARE(uo->id_date_selected, selected);
        QCOMPARE(shownMonth(), QDate(start.year(), start.month(), 1));
        QVERIFY(selectionConsistent(*uo));
    }

    // Two arrows held together both act in one event, the second from where the first left off.
    void twoArrowsAtOnce()
    {
        open(QDate(2011, 3, 17));
        QTest::keyPress(uo->dw_cal, Qt::Key_Up);          // alone: the 10th
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 10));
        QTest::keyPress(uo->dw_cal, Qt::Key_Down);        // Up still held: the 3rd, then the 10th
        QTest::keyRelease(uo->dw_cal, Qt::Key_Down);
        QTest::keyRelease(uo->dw_cal, Qt::Key_Up);
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 10));
        QVERIFY(selectionConsistent(*uo));

        // From the 3rd, Up cannot move: only Down acts.
        uo->init_cal(QDate(2011, 3, 3));
        QTest::keyPress(uo->dw_cal, Qt::Key_Left);        // the 2nd
        QTest::keyPress(uo->dw_cal, Qt::Key_Down);        // Left held: the 1st, then the 8th
        QTest::keyRelease(uo->dw_cal, Qt::Key_Down);
        QTest::keyRelease(uo->dw_cal, Qt::Key_Left);
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 8));
    }

    // With no day selected (an empty column) the arrows start before cell 1.
    void arrowsWithNoDaySelected()
    {
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 17), QTime(9, 0)); });
        open(QDate());
        key(Qt::Key_Right);
        QCOMPARE(uo->id_date_selected, QDate(2011, 5, 1));   // May 2011 starts in cell 1
        QVERIFY(selectionConsistent(*uo));
    }

    void clickADay()
    {
        open(QDate(2011, 3, 28));
        click(*uo, cellName(cellOf(*uo, 9)));
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 9));
        QCOMPARE(uo->is_old_column, cellName(cellOf(*uo, 9)));
        QCOMPARE(uo->em_month->Text(), u"3"_s);
        QVERIFY(selectionConsistent(*uo));

        // The sixth week's days above the today line.
        uo->init_cal(QDate(2011, 1, 5));
        click(*uo, u"cell37"_s);
        QCOMPARE(uo->id_date_selected, QDate(2011, 1, 31));
        click(*uo, u"cell36"_s);
        QCOMPARE(uo->id_date_selected, QDate(2011, 1, 30));
    }

    // Clicks that select nothing: blank cells, headers, labels, the strip, the marker's rim.
    void clickElsewhere_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("blank cell before the 1st") << u"cell2"_s;
        QTest::newRow("blank cell after the last day") << u"cell40"_s;
        QTest::newRow("weekday header") << u"t_3"_s;
        QTest::newRow("Sunday header") << u"t_2"_s;
        QTest::newRow("label 年") << u"st_month"_s;
        QTest::newRow("label 月") << u"t_1"_s;
    }
    void clickElsewhere()
    {
        QFETCH(QString, object);
        open(QDate(2011, 3, 28));   // March 2011: cells 1–2 and 34–42 blank
        const QPoint before = marker(*uo);
        QCOMPARE(uo->dw_cal->ObjectAt(pointOn(*uo, object)).Name(), object);
        click(*uo, object);
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 28));
        QCOMPARE(uo->is_old_column, u"cell30"_s);
        QCOMPARE(marker(*uo), before);
        // Double-clicks there do not end the choice either.
        QCOMPARE(uo->dw_cal_doubleclicked(rt::DwObject(uo->dw_cal, object)), 0L);
        QCOMPARE(uo->dw_cal_clicked(rt::DwObject()), 0L);
        QCOMPARE(uo->dw_cal_doubleclicked(rt::DwObject()), 0L);
    }

    void todayLine()
    {
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 17), QTime(9, 0)); });
        open(QDate(2009, 8, 3));
        QCOMPARE(uo->dw_cal_clicked(rt::DwObject(uo->dw_cal, u"compute_today"_s)), 1L);
        QCOMPARE(uo->id_date_selected, QDate(2011, 5, 17));
        QCOMPARE(uo->em_year->Text(), u"2011"_s);
        QCOMPARE(uo->em_month->Text(), u"5"_s);
        QCOMPARE(uo->dw_cal->RowCount(), 1L);
        QVERIFY(selectionConsistent(*uo));

        // Through the mouse, below the sixth week's cells where only the today line lies.
        uo->init_cal(QDate(2010, 1, 9));
        const QRect r = uo->dw_cal->ObjectRect(u"compute_today"_s, 1);
        const QPoint p(r.left() + r.width() / 3, r.bottom());
        QCOMPARE(uo->dw_cal->ObjectAt(p).Name(), u"compute_today"_s);
        QTest::mouseClick(uo->dw_cal->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(uo->id_date_selected, QDate(2011, 5, 17));
    }

    // A changed field is drawn when the pointer next moves over that same field.
    void fieldsFollowThePointer()
    {
        open(QDate(2011, 3, 28));
        uo->em_month->setFocus();
        QTest::keyClick(uo->em_month, Qt::Key_Up);
        QTest::keyClick(uo->em_month, Qt::Key_Up);
        QCOMPARE(uo->em_month->Text(), u"5"_s);
        QCOMPARE(uo->ii_month, 3);

        QTest::mouseMove(uo->em_year, QPoint(5, 5));
        QTest::mouseMove(uo->em_year, QPoint(8, 6));
        QCOMPARE(uo->ii_month, 3);

        QTest::mouseMove(uo->em_month, QPoint(5, 5));
        QTest::mouseMove(uo->em_month, QPoint(8, 6));
        QCOMPARE(uo->ii_month, 5);
        QCOMPARE(uo->id_date_selected, QDate(2011, 5, 28));
        QCOMPARE(uo->em_month->Text(), u"5"_s);
        QVERIFY(selectionConsistent(*uo));

        // A typed year: the grid waits for the pointer over the year field.
        uo->em_year->SetText(u"2012"_s);
        QTest::mouseMove(uo->em_month, QPoint(6, 7));
        QCOMPARE(uo->ii_year, 2011);
        QTest::mouseMove(uo->em_year, QPoint(6, 7));
        QCOMPARE(uo->ii_year, 2012);
        QCOMPARE(uo->id_date_selected, QDate(2012, 5, 28));
    }

    // A field text that is no value of its range is put back, never drawn.
    void fieldOutOfRange_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("overYear");
        QTest::newRow("month 13") << u"2011"_s << u"13"_s << false;
        QTest::newRow("month 0") << u"2011"_s << u"0"_s << false;
        QTest::newRow("month empty") << u"2011"_s << u""_s << false;
        QTest::newRow("year 19") << u"19"_s << u"3"_s << true;
        QTest::newRow("year 3000") << u"3000"_s << u"3"_s << true;
    }
    void fieldOutOfRange()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(bool, overYear);
        open(QDate(2011, 3, 28));
        const QStringList before = cells(*uo);
        uo->em_year->SetText(year);
        uo->em_month->SetText(month);
        uo->em_field_other(overYear ? uo->em_year : uo->em_month);
        QCOMPARE(cells(*uo), before);
        QCOMPARE(uo->em_year->Text(), u"2011"_s);
        QCOMPARE(uo->em_month->Text(), u"3"_s);
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 28));
    }

    // The hidden grid button: hides the grid, then rebuilds it for the same day.
    void gridButton()
    {
        open(QDate(2011, 3, 28));
        uo->pb_ddlb->click();
        QVERIFY(uo->dw_cal->isHidden());
        uo->pb_ddlb->click();
        QVERIFY(!uo->dw_cal->isHidden());
        QCOMPARE(uo->dw_cal->RowCount(), 1L);
        QCOMPARE(uo->id_date_selected, QDate(2011, 3, 28));
        QVERIFY(selectionConsistent(*uo));
    }

    void clockClick()
    {
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 8), QTime(14, 5, 9)); });
        open(QDate(2011, 5, 8));
        uo->em_time->SetText(u"08:00:00"_s);
        QTest::mouseClick(uo->st_nowtime, Qt::LeftButton);
        QCOMPARE(uo->em_time->Text(), u"14:05:09"_s);
        QCOMPARE(uo->Answer(), u"2011-05-08 14:05:09"_s);
        QCOMPARE(uo_calendar::ClockText(), u"当前时间：14:05:09"_s);
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"

// The picker protocol: the text passed in chooses the mode, the answer comes back in
// Message.StringParm, 取消 and Esc leave the opener's text, the clock runs from the start.

#include "calendarfixture.h"

#include "datepicker/w_calendar.h"
#include "platform/events.h"
#include "platform/message.h"
#include "platform/window_frame.h"

#include "support/messageboxes.h"
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;
using datepicker::w_calendar;

namespace {

// Opens the picker with `text`, runs `drive` on it once it is open, and returns Message.StringParm
// after it has closed.
QString pick(const QString &text, const std::function<void(w_calendar &)> &drive)
{
    // Set inside the hook, after the cast has been checked, so it stays false both when no window
    // opened and when the window was not a w_calendar.
    bool driven = false;
    // The hook goes in before the open because OpenWithParm comes back only once the picker has
    // closed; everything a test does to the picker runs inside that call. A failed QCOMPARE in
    // drive returns from drive alone, before its closing click, which is why closeIfLeftOpen is
    // called first.
    const auto previous = rt::SetResponseWindowHook([&](rt::Window *w) {
        auto *picker = qobject_cast<w_calendar *>(w);
        QVERIFY(picker);
        closeIfLeftOpen(picker);
        driven = true;
        drive(*picker);
    });
    rt::OpenWithParm(win::w_calendar, text);
    rt::SetResponseWindowHook(previous);
    if (!driven)
        qWarning("the picker did not open");
    return rt::Message.StringParm;
}

} // namespace

// Qt Test runs the private slots as tests: a slot named with _data supplies the rows for the slot
// it is named after, and cleanup runs after each test and each row. Most tests hand pick a lambda
// that acts on the open picker, then compare the returned text once it has closed.
class TestPicker : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

private slots:
    void cleanup()
    {
        // The clock is reset before the box check, since a failing QCOMPARE returns at once and
        // would carry a pinned clock into the next test.
        rt::setClockForTesting({});
        QCOMPARE(unexpectedBoxes.texts(), QStringList());
        unexpectedBoxes.clear();
    }

    // Pressing 确定 with nothing changed must give the opener's text back exactly, although the
    // month field shows 3 rather than 03.
    void dateAndTimeMode()
    {
        const QString answer = pick(u"2011-03-28 10:20:30"_s, [](w_calendar &w) {
            QCOMPARE(w.uo_1->id_date_selected, QDate(2011, 3, 28));
            QCOMPARE(w.uo_1->em_year->Text(), u"2011"_s);
            QCOMPARE(w.uo_1->em_month->Text(), u"3"_s);
            QCOMPARE(w.uo_1->em_time->Text(), u"10:20:30"_s);
            QVERIFY(w.uo_1->em_time->isVisible());
            QVERIFY(w.uo_1->st_time->isVisible());
            QVERIFY(w.uo_1->st_nowtime->isVisible());
            QVERIFY(selectionConsistent(*w.uo_1));
            QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton);
        });
        QCOMPARE(answer, u"2011-03-28 10:20:30"_s);
    }

    // The length decides the mode, with the border between 10 and 11 characters. A single trailing
    // space makes "2011-03-28 " 11 long, so it opens with the time fields and answers midnight.
    // The 8 characters of "2011-3-8" stay in date mode and come back padded.
    void mode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withTime");
        QTest::addColumn<QString>("answer");
        QTest::newRow("10 characters: date") << u"2011-03-28"_s << false << u"2011-03-28"_s;
        QTest::newRow("short date text") << u"2011-3-8"_s << false << u"2011-03-08"_s;
        QTest::newRow("11 characters: date and time") << u"2011-03-28 "_s << true << u"2011-03-28 00:00:00"_s;
        QTest::newRow("19 characters") << u"2011-03-28 23:59:59"_s << true << u"2011-03-28 23:59:59"_s;
    }
    void mode()
    {
        QFETCH(QString, text);
        QFETCH(bool, withTime);
        QFETCH(QString, answer);
        const QString got = pick(text, [&](w_calendar &w) {
            // isHidden reads the widget's own state, whereas isVisible would also depend on its
            // parents being shown.
            QCOMPARE(!w.uo_1->em_time->isHidden(), withTime);
            QCOMPARE(!w.uo_1->st_time->isHidden(), withTime);
            QCOMPARE(!w.uo_1->st_nowtime->isHidden(), withTime);
            QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton);
        });
        QCOMPARE(got, answer);
    }

    // An empty column: the current month, no day, and 确定 answers "".
    void nullText()
    {
        // Pinned before the open, so the month is 5 whatever day the test runs on.
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 17), QTime(9, 0)); });
        const QString got = pick(QString(), [](w_calendar &w) {
            QCOMPARE(w.uo_1->em_month->Text(), u"5"_s);
            QVERIFY(!w.uo_1->id_date_selected.isValid());
            QVERIFY(w.uo_1->em_time->isHidden());
            QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton);
        });
        QCOMPARE(got, u""_s);
    }

    // The double click ends the choice without 确定. The day comes from the cell and the time from
    // the field as it stands, so 08:05:00 replaces the 10:20:30 passed in.
    void doubleClickWithTime()
    {
        const QString got = pick(u"2011-03-28 10:20:30"_s, [](w_calendar &w) {
            w.uo_1->em_time->SetText(u"08:05:00"_s);
            doubleClick(*w.uo_1, cellName(cellOf(*w.uo_1, 3)));
            QCOMPARE(w.uo_1->id_date_selected, QDate(2011, 3, 3));
        });
        QCOMPARE(got, u"2011-03-03 08:05:00"_s);
    }

    // 1 January 2011 is a Saturday, the seventh column of a week starting on Sunday, so day 1 is
    // in cell7 and day 31 in cell37 (7 + 30). The answer follows the month browsed to, not the
    // March date passed in.
    void doubleClickInDateMode()
    {
        const QString got = pick(u"2011-03-28"_s, [](w_calendar &w) {
            w.uo_1->init_cal(QDate(2011, 1, 9));   // browsed to January
            doubleClick(*w.uo_1, u"cell37"_s);
        });
        QCOMPARE(got, u"2011-01-31"_s);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("text");
        QTest::newRow("取消") << false << u"2011-03-28 10:20:30"_s;
        QTest::newRow("Esc") << true << u"2011-03-28"_s;
        QTest::newRow("Esc, empty column") << true << QString();
    }
    // Another day is picked first, so there is a changed choice to throw away. Day 5 exists in
    // every month, which lets the empty row work with whatever month the clock gives.
    void cancel()
    {
        QFETCH(bool, escape);
        QFETCH(QString, text);
        const QString got = pick(text, [&](w_calendar &w) {
            click(*w.uo_1, cellName(cellOf(*w.uo_1, 5)));
            QCOMPARE(w.uo_1->id_date_selected.day(), 5);
            if (escape)
                QTest::keyClick(w.uo_1->dw_cal, Qt::Key_Escape);
            else
                QTest::mouseClick(w.cb_1, Qt::LeftButton);
        });
        QCOMPARE(got, text);
        // QString treats null and empty as equal, so the comparison above can't tell them apart; a
        // null text must come back null.
        QCOMPARE(got.isNull(), text.isNull());
    }

    // Enter in the grid ends the choice; reaching the default button as well, it still ends it once.
    void enterInTheGrid_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::newRow("Enter") << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Enter") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    // Right moves the choice from the 28th to the 29th, so the answer shows that Enter took the
    // moved day. The counter catches a second close, which the answer alone would not reveal.
    void enterInTheGrid()
    {
        QFETCH(Qt::KeyboardModifiers, mods);
        int closes = 0;
        const QString got = pick(u"2011-03-28"_s, [&](w_calendar &w) {
            connect(&w, &rt::Window::closed, [&] { ++closes; });
            QTest::keyClick(w.uo_1->dw_cal, Qt::Key_Right);
            QTest::keyClick(w.uo_1->dw_cal, Qt::Key_Return, mods);
        });
        QCOMPARE(got, u"2011-03-29"_s);
        QCOMPARE(closes, 1);
    }

    // Enter outside the grid presses 确定.
    void enterInAField()
    {
        const QString got = pick(u"2011-03-28"_s, [](w_calendar &w) {
            QTest::keyClick(w.uo_1->em_year, Qt::Key_Return);
        });
        QCOMPARE(got, u"2011-03-28"_s);
    }

    // A year or month typed and answered with Enter at once is the month the answer's day is of.
    void typedFieldThenEnter_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("answer");
        QTest::newRow("year") << u"2011-03-28"_s << u"2012"_s << QString() << u"2012-03-28"_s;
        QTest::newRow("month") << u"2011-03-28"_s << QString() << u"5"_s << u"2011-05-28"_s;
        // February 2012 has no 31st, so the day drops to the month's last, the 29th in a leap
        // year.
        QTest::newRow("both, a shorter month") << u"2011-03-31"_s << u"2012"_s << u"2"_s << u"2012-02-29"_s;
        QTest::newRow("with the time") << u"2011-03-28 10:20:30"_s << u"2013"_s << QString() << u"2013-03-28 10:20:30"_s;
        // The refused year leaves 2011 in force, and Enter still answers.
        QTest::newRow("no year a field can hold") << u"2011-03-28"_s << u"0999"_s << QString() << u"2011-03-28"_s;
    }
    void typedFieldThenEnter()
    {
        QFETCH(QString, opened);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, answer);
        const QString got = pick(opened, [&](w_calendar &w) {
            QWidget *last = nullptr;
            for (auto [field, text] : {std::pair{w.uo_1->em_year, year}, std::pair{w.uo_1->em_month, month}}) {
                // An empty column in the row means the field is left untouched.
                if (text.isEmpty())
                    continue;
                field->setFocus();
                // Selecting all first makes the typed digits replace the old value instead of
                // being added to it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, text);
                last = field;
            }
            // Enter goes to whichever widget has the focus after the typing, or to the last field
            // typed in if none has it. Each row fills at least one field, so last is not null
            // here.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : last, Qt::Key_Return);
        });
        QCOMPARE(got, answer);
    }

    // The label is read before any event loop runs in the lambda, so 14:05:09 must have been
    // written during opening. It also differs from the 10:00:00 passed in, which shows that the
    // label follows the clock.
    void clockBeforeTheFirstTick()
    {
        rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 8), QTime(14, 5, 9)); });
        QString clock;
        pick(u"2011-05-08 10:00:00"_s, [&](w_calendar &w) {
            clock = w.uo_1->st_nowtime->text();
            rt::setClockForTesting([] { return QDateTime(QDate(2011, 5, 8), QTime(14, 5, 10)); });
            // The next tick writes the clock anew.
            QTRY_COMPARE_WITH_TIMEOUT(w.uo_1->st_nowtime->text(), u"当前时间：14:05:10"_s, 3000);
            QTest::mouseClick(w.cb_1, Qt::LeftButton);
        });
        QCOMPARE(clock, u"当前时间：14:05:09"_s);
    }

    // The window the pointer is measured from: a sheet's or a child's frame, a child's parent, or the
    // window itself.
    void parentWindow()
    {
        QCOMPARE(w_calendar::wf_getparentwin(nullptr), nullptr);

        auto *frame = new rt::MdiFrame();
        QCOMPARE(rt::Open(frame), 1);
        auto *sheet = new rt::Window(rt::WindowKind::Main);
        QCOMPARE(rt::OpenSheet(sheet, frame), 1);
        QCOMPARE(w_calendar::wf_getparentwin(sheet), static_cast<rt::Window *>(frame));
        QCOMPARE(w_calendar::wf_getparentwin(frame), static_cast<rt::Window *>(frame));

        auto *main = new rt::Window(rt::WindowKind::Main);
        QCOMPARE(rt::Open(main), 1);
        auto *child = new rt::Window(rt::WindowKind::Child, main);
        QCOMPARE(rt::Open(child, main), 1);
        QCOMPARE(w_calendar::wf_getparentwin(child), main);
        QCOMPARE(w_calendar::wf_getparentwin(main), main);

        // Opened from a sheet, the picker still measures from itself.
        rt::Window *measured = nullptr;
        // pick has no way to name an opener, so this test installs its own hook and passes the
        // sheet to OpenWithParm.
        const auto previous = rt::SetResponseWindowHook([&](rt::Window *w) {
            measured = w_calendar::wf_getparentwin(w);
            QCOMPARE(measured, w);
            rt::Close(w);
        });
        rt::OpenWithParm(win::w_calendar, u"2011-03-28"_s, sheet);
        rt::SetResponseWindowHook(previous);
        // Still null if the hook never ran, in which case the comparison inside it would have been
        // skipped unnoticed.
        QVERIFY(measured);

        rt::Close(child);
        rt::Close(main);
        rt::Close(frame);
        // Carries out deletions queued with deleteLater now, rather than leaving them to a later
        // event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void window()
    {
        pick(u"2011-03-28"_s, [](w_calendar &w) {
            QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(w.isModal());
            QCOMPARE(w.size(), rt::unitsToPixels(QSize(1394, 804)));
            QCOMPARE(w.cb_1->text(), u"取消(&C)"_s);
            QCOMPARE(w.cb_1->geometry(), rt::unitsToPixels(1029, 672, 233, 92));
            QCOMPARE(w.Control, (QList<QWidget *>{w.cb_1, w.uo_1}));
            const QImage data = rt::Icon(rt::StockIcon::DataIcon).pixmap(32).toImage();
            // Makes sure the stock icon exists and differs from the application's; otherwise the
            // next comparison could pass with the wrong icon. Images are compared because QIcon
            // has no equality operator.
            QVERIFY(!data.isNull() && data != rt::Icon(rt::StockIcon::AppIcon).pixmap(32).toImage());
            QCOMPARE(w.windowIcon().pixmap(32).toImage(), data);
            QTest::mouseClick(w.cb_1, Qt::LeftButton);
        });
    }
};

QTEST_MAIN(TestPicker)
#include "tst_picker.moc"

// A click on a date or date-time column opens the picker with the current row's value and writes the
// answer back into that row; anything else opens nothing.

#include "calendarfixture.h"

#include "datepicker/datecolumn.h"
#include "datepicker/w_calendar.h"
#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "platform/message.h"

#include "support/messageboxes.h"
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;
using datepicker::w_calendar;

namespace {

// Runs ClickDateColumn against a real data window over a store of three rows. For each test, init
// builds the widgets anew and installs a response-window hook that counts openings, keeps the text
// handed to the picker and lets the test's drive act as the operator. A click returns once the
// picker is answered, so a test sets drive first, clicks, and then compares the row, the counters
// and the focus. cleanup removes the hook before it destroys the widgets.
const char *const definition = R"json({
  "name": "d_dates",
  "presentation": "grid",
  "source": { "external": true },
  "columns": [
    { "name": "编号", "type": "char(10)", "tab": 10 },
    { "name": "开始", "type": "date", "tab": 20 },
    { "name": "登记时间", "type": "datetime", "tab": 30 },
    { "name": "金额", "type": "decimal(2)", "tab": 40 },
    { "name": "时刻", "type": "time", "tab": 50 }
  ],
  "bands": {
    "header": { "height": 64, "objects": [
      { "type": "text", "name": "开始_t", "text": "开始", "x": 300, "y": 0, "width": 300, "height": 60 },
      { "type": "text", "name": "登记时间_t", "text": "登记时间", "x": 620, "y": 0, "width": 500, "height": 60 } ] },
    "detail": { "height": 72, "objects": [
      { "type": "column", "name": "编号", "x": 0, "y": 4, "width": 280, "height": 60 },
      { "type": "column", "name": "开始", "x": 300, "y": 4, "width": 300, "height": 60 },
      { "type": "column", "name": "登记时间", "x": 620, "y": 4, "width": 500, "height": 60 },
      { "type": "column", "name": "金额", "x": 1140, "y": 4, "width": 300, "height": 60 },
      { "type": "column", "name": "时刻", "x": 1460, "y": 4, "width": 300, "height": 60 },
      { "type": "compute", "name": "c_row", "expression": "string(getrow())", "x": 1780, "y": 4, "width": 100, "height": 60 } ] }
  }
})json";

} // namespace

// Qt Test runs all test functions on one instance, so the members outlive a single test; init and
// cleanup are what separate one test from the next.
class TestDateColumn : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

    // Declared before host and therefore destroyed after it: the data window inside host holds a
    // pointer to this store.
    rt::DataStore store;
    std::unique_ptr<QWidget> host;
    rt::DataWindow *dw = nullptr;       // Owned by host.
    QLineEdit *other = nullptr;         // Owned by host: holds the focus before a click.
    int opened = 0;
    // Copied while the picker opens, because the same message field carries the picker's answer by
    // the time the click returns.
    QString passedIn;
    // Plays the operator on the open picker. It must be set before the click, since the hook calls
    // it from inside that click; when empty, the picker is only counted.
    std::function<void(w_calendar &)> drive;

    // Calls the column handler directly, past the mouse and the control's click event. The tests
    // expect 1 when a picker opened and 0 when none did; an empty object name stands for the
    // background.
    long clickOn(const QString &object, long row = 1)
    {
        return datepicker::ClickDateColumn(*dw, row, rt::DwObject(dw, object));
    }

private slots:
    void init()
    {
        std::shared_ptr<rt::DataObject> object = rt::DataObject::fromJson(definition);
        QVERIFY(object);
        QCOMPARE(store.SetDataObject(std::shared_ptr<const rt::DataObject>(object)), 1);
        // Values follow the column order of the definition. Rows 1 and 2 differ in every field, so
        // a write to the wrong row shows; row 3 has only its number and serves the empty-column
        // tests.
        QCOMPARE(store.ImportRows({
                     {u"A1"_s, QDate(2011, 3, 28), QDateTime(QDate(2011, 3, 28), QTime(10, 20, 30)),
                      rt::Decimal::fromInt(5), QTime(8, 0)},
                     {u"A2"_s, QDate(2012, 7, 4), QDateTime(QDate(2012, 7, 4), QTime(6, 7, 8)),
                      rt::Decimal::fromInt(6), QTime(9, 0)},
                     {u"A3"_s, rt::Value(), rt::Value(), rt::Value(), rt::Value()},
                 }),
                 3L);
        host = std::make_unique<QWidget>();
        other = new QLineEdit(host.get());
        dw = new rt::DataWindow(host.get());
        dw->SetDataStore(&store);
        dw->setGeometry(0, 30, 500, 200);
        host->resize(500, 240);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        // Row 1 is current and the focus starts outside the data window, so a later focus on the
        // data window can only come from the click under test.
        dw->SetRow(1);
        other->setFocus();
        opened = 0;
        rt::SetResponseWindowHook([this](rt::Window *w) {
            ++opened;
            passedIn = rt::Message.StringParm;
            auto *picker = qobject_cast<w_calendar *>(w);
            // A failed check in this lambda or in drive returns from that function only; the test
            // is still marked as failed.
            QVERIFY(picker);
            // Comes before drive, because drive can return early on a failed check and leave the
            // picker unanswered.
            closeIfLeftOpen(picker);
            if (drive)
                drive(*picker);
        });
    }
    void cleanup()
    {
        QCOMPARE(unexpectedBoxes.texts(), QStringList());
        unexpectedBoxes.clear();
        // The hook captures this and reaches drive, so it goes before the state it uses is reset.
        rt::SetResponseWindowHook({});
        drive = {};
        host.reset();
        // The data window died with host; clearing the pointer keeps a stale address from passing
        // for a live control.
        dw = nullptr;
    }

    void opensNothing_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("label") << u"登记时间_t"_s;
        QTest::newRow("char column") << u"编号"_s;
        QTest::newRow("decimal column") << u"金额"_s;
        QTest::newRow("time column") << u"时刻"_s;
        QTest::newRow("computed field") << u"c_row"_s;
        QTest::newRow("background") << QString();
    }
    void opensNothing()
    {
        QFETCH(QString, object);
        QCOMPARE(clickOn(object), 0L);
        QCOMPARE(opened, 0);
        // The store is checked too, so a write made without opening a picker would also fail.
        QCOMPARE(store.ModifiedCount(), 0L);
    }

    void readOnlyOpensNothing()
    {
        QCOMPARE(dw->Modify(u"DataWindow.ReadOnly=yes"_s), u""_s);
        // The same column answers 1 in dateTimeColumn, so the 0 here comes from the read-only
        // setting and not from the column's type.
        QCOMPARE(clickOn(u"登记时间"_s), 0L);
        QCOMPARE(opened, 0);
    }

    void dateTimeColumn()
    {
        drive = [](w_calendar &w) {
            QVERIFY(!w.uo_1->em_time->isHidden());
            QCOMPARE(w.uo_1->em_time->Text(), u"10:20:30"_s);
            // A double-click both picks the day and ends the picker. Only the day changes: 28
            // March 10:20:30 becomes 5 March 10:20:30.
            doubleClick(*w.uo_1, cellName(cellOf(*w.uo_1, 5)));
        };
        QCOMPARE(clickOn(u"登记时间"_s), 1L);
        QCOMPARE(passedIn, u"2011-03-28 10:20:30"_s);
        QCOMPARE(dw->GetItemDateTime(1, u"登记时间"_s), QDateTime(QDate(2011, 3, 5), QTime(10, 20, 30)));
        // The data window keeps the focus after the write.
        QWidget *focus = host->focusWidget();
        // The focus may rest on the data window itself or on a child such as an edit box, so both
        // count.
        QVERIFY(focus == dw || dw->isAncestorOf(focus));
    }

    void dateColumn()
    {
        drive = [](w_calendar &w) {
            QVERIFY(w.uo_1->em_time->isHidden());
            // A single click only selects the 9th; the picker stays open until the OK button is
            // pressed. A plain date has no time field, and the text passed in has no time part.
            click(*w.uo_1, cellName(cellOf(*w.uo_1, 9)));
            QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton);
        };
        QCOMPARE(clickOn(u"开始"_s), 1L);
        QCOMPARE(passedIn, u"2011-03-28"_s);
        QCOMPARE(dw->GetItemDate(1, u"开始"_s), QDate(2011, 3, 9));
    }

    // The current row takes the answer, whichever row was clicked.
    void currentRowTakesTheAnswer()
    {
        dw->SetRow(2);
        drive = [](w_calendar &w) { doubleClick(*w.uo_1, cellName(cellOf(*w.uo_1, 1))); };
        // Row 1 is reported as clicked while row 2 is current. The picker opens on row 2's 4 July
        // 2012, and 1 July goes into row 2; row 1 keeps 28 March 2011.
        QCOMPARE(clickOn(u"开始"_s, 1), 1L);
        QCOMPARE(passedIn, u"2012-07-04"_s);
        QCOMPARE(dw->GetItemDate(2, u"开始"_s), QDate(2012, 7, 1));
        QCOMPARE(dw->GetItemDate(1, u"开始"_s), QDate(2011, 3, 28));
    }

    void cancelKeepsTheValue_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("date") << u"开始"_s;
        QTest::newRow("date-time") << u"登记时间"_s;
    }
    void cancelKeepsTheValue()
    {
        QFETCH(QString, column);
        const rt::Value before = dw->GetItem(1, column);
        drive = [](w_calendar &w) {
            // Another day is selected before cancelling, so a picker that answered with its
            // selection instead of the old value would be caught.
            click(*w.uo_1, cellName(cellOf(*w.uo_1, 2)));
            QTest::mouseClick(w.cb_1, Qt::LeftButton);
        };
        // The value goes back as it was, and the data window has the focus.
        QCOMPARE(clickOn(column), 1L);
        QCOMPARE(opened, 1);
        QCOMPARE(dw->GetItem(1, column), before);
        QWidget *focus = host->focusWidget();
        QVERIFY(focus == dw || dw->isAncestorOf(focus));
    }

    // 取消 on an empty column: it stays empty, and the data window has the focus.
    void cancelOnAnEmptyColumn_data() { cancelKeepsTheValue_data(); }
    void cancelOnAnEmptyColumn()
    {
        QFETCH(QString, column);
        dw->SetRow(3);
        drive = [](w_calendar &w) { QTest::mouseClick(w.cb_1, Qt::LeftButton); };
        QCOMPARE(clickOn(column), 1L);
        // Without this count, a click that opened nothing would also leave the column null and
        // pass.
        QCOMPARE(opened, 1);
        QVERIFY(dw->GetItem(3, column).isNull());
        QWidget *focus = host->focusWidget();
        QVERIFY(focus == dw || dw->isAncestorOf(focus));
    }

    // An empty column: no day is selected, 确定 answers "" and nothing is written.
    void emptyAnswerWritesNothing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("date") << u"开始"_s;
        QTest::newRow("date-time") << u"登记时间"_s;
    }
    void emptyAnswerWritesNothing()
    {
        QFETCH(QString, column);
        dw->SetRow(3);
        drive = [](w_calendar &w) {
            QVERIFY(!w.uo_1->id_date_selected.isValid());
            QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton);
        };
        // The result is 1 although nothing is written: it tells that the picker ran, not that the
        // row changed.
        QCOMPARE(clickOn(column), 1L);
        QVERIFY(passedIn.isNull());
        // The picker got a null string but answers with an empty one that is not null. QString
        // keeps the two apart, and the test relies on that difference.
        QVERIFY(!rt::Message.StringParm.isNull() && rt::Message.StringParm.isEmpty());
        QVERIFY(dw->GetItem(3, column).isNull());
        QCOMPARE(store.ModifiedCount(), 0L);
        // With nothing written the focus stays where it was, unlike after a cancel, which moves it
        // to the data window.
        QCOMPARE(host->focusWidget(), static_cast<QWidget *>(other));
    }

    // A day picked for an empty date-time column is taken at midnight.
    void emptyDateTimeGetsMidnight()
    {
        dw->SetRow(3);
        drive = [](w_calendar &w) { doubleClick(*w.uo_1, cellName(cellOf(*w.uo_1, 12))); };
        QCOMPARE(clickOn(u"登记时间"_s), 1L);
        const QDateTime got = dw->GetItemDateTime(3, u"登记时间"_s);
        // Only the day is compared: an empty column opens on the current month, and no test clock
        // is set here.
        QCOMPARE(got.date().day(), 12);
        QCOMPARE(got.time(), QTime(0, 0));
    }

    // Through the control's own click event.
    void realClick()
    {
        dw->clicked = [this](int, int, long row, const rt::DwObject &dwo) {
            return datepicker::ClickDateColumn(*dw, row, dwo);
        };
        drive = [](w_calendar &w) { doubleClick(*w.uo_1, cellName(cellOf(*w.uo_1, 20))); };
        const QRect r = dw->ObjectRect(u"登记时间"_s, 1);
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(opened, 1);
        QCOMPARE(dw->GetItemDateTime(1, u"登记时间"_s), QDateTime(QDate(2011, 3, 20), QTime(10, 20, 30)));

        // Row 0 addresses the header band. The label click must leave the count at 1.
        const QRect label = dw->ObjectRect(u"登记时间_t"_s, 0);
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, label.center());
        QCOMPARE(opened, 1);
    }

    // After "" the field is still a date field: no edit box takes typing there, and the next click on
    // it opens the picker again.
    void noDayKeepsTheFieldADateField()
    {
        dw->clicked = [this](int, int, long row, const rt::DwObject &dwo) {
            return datepicker::ClickDateColumn(*dw, row, dwo);
        };
        dw->SetRow(3);
        drive = [](w_calendar &w) { QTest::mouseClick(w.uo_1->pb_ok, Qt::LeftButton); };
        const QRect r = dw->ObjectRect(u"登记时间"_s, 3);
        QVERIFY(!r.isEmpty());
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(opened, 1);
        QVERIFY(dw->GetColumnName() != u"登记时间"_s);
        // The second click goes to whatever lies over the field now.
        const QPoint at = dw->viewport()->mapTo(dw, r.center());
        // childAt finds the child lying at that point, so an edit box left over the field would
        // receive the second click and the count would stay at 1.
        QWidget *target = dw->childAt(at);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(dw, at));
        QCOMPARE(opened, 2);
        QVERIFY(dw->GetItem(3, u"登记时间"_s).isNull());
    }
};

QTEST_MAIN(TestDateColumn)
#include "tst_datecolumn.moc"

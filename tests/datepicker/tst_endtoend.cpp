// The date picker from both advertisement windows, through the real widgets down to the database file:
// the road of one request (广告管理 → 添加 → number and name typed → 登记时间 clicked → a day
// double-clicked → 保存 → Yes → "保存成功"), and the single-record editor.

#include "calendarfixture.h"

#include "datepicker/w_calendar.h"
#include "maintenance/w_gg_gl.h"
#include "maintenance/w_gggl.h"
#include "platform/events.h"
#include "platform/message.h"
#include "startup/menu_main.h"
#include "startup/window_picture_mdi.h"
#include "support/messageboxes.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace calendartest;

namespace {

// Types into a field of the data window as the operator does: click it, select all, type.
bool typeInto(rt::DataWindow *dw, const QString &column, const QString &text)
{
    // The rectangle is in viewport coordinates, the same ones the mouse click uses. An empty one
    // means there is nothing to click, and the helper reports failure.
    const QRect box = dw->ObjectRect(column, dw->GetRow());
    if (box.isEmpty())
        return false;
    QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, box.center());
    // The click has to leave a line edit with the focus; a field that opens none cannot be typed
    // into.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!edit)
        return false;
    edit->selectAll();
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what QLineEdit
        // inserts. Characters such as 秋 have no key code of their own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    return true;
}

} // namespace

// Each test builds its own database and message-box recorder as locals, while windows and the
// response hook are global and are put back by cleanup.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The hooks capture locals of the test by reference, and those are gone when cleanup runs.
        // The hook is therefore removed before the windows are closed.
        rt::SetResponseWindowHook({});
        testsupport::closeAllWindows();
    }

    void pickTheRegistrationDay()
    {
        testsupport::TestDb db;
        QVERIFY(db.connect());
        testsupport::MessageBoxes boxes;

        rt::Open(win::window_picture_mdi);
        startup::window_picture_mdi *frame = win::window_picture_mdi.get();
        QVERIFY(frame);
        QAction *item = frame->MenuID()->item(u"广告管理"_s);
        QVERIFY(item);
        item->trigger();
        maintenance::w_gggl *sheet = win::w_gggl.get();
        QVERIFY2(sheet, "广告管理 opened no sheet");
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        boxes.clear();   // an empty table opens on a new record

        // When the sheet has already started a new record the button may be disabled, and the test
        // then types into that record.
        if (sheet->cb_1->isEnabled())
            QTest::mouseClick(sheet->cb_1, Qt::LeftButton);   // 添加
        rt::DataWindow *dw = sheet->dw_1;
        QVERIFY(dw->isEnabled());
        QVERIFY(typeInto(dw, u"广告编号"_s, u"A100"_s));
        QVERIFY(typeInto(dw, u"广告名称"_s, u"秋季广告"_s));
        // A new advertisement is registered today; the operator picks another day of the month.
        const QDateTime before = dw->GetItemDateTime(dw->GetRow(), u"登记时间"_s);
        QVERIFY(before.isValid());
        // Takes the 9th, or the 10th when today is the 9th. Both exist in every month, and the day
        // always differs from the stored one, so a picker that wrote nothing cannot pass.
        const QDate picked(before.date().year(), before.date().month(), before.date().day() == 9 ? 10 : 9);

        int opened = 0;
        rt::SetResponseWindowHook([&](rt::Window *w) {
            auto *picker = qobject_cast<datepicker::w_calendar *>(w);
            QVERIFY(picker);
            closeIfLeftOpen(picker);
            ++opened;
            // The picker must open on the value in the row, not merely on the right month.
            QCOMPARE(picker->uo_1->id_date_selected, before.date());
            QVERIFY(!picker->uo_1->em_time->isHidden());
            doubleClick(*picker->uo_1, cellName(cellOf(*picker->uo_1, picked.day())));
        });
        const QRect box = dw->ObjectRect(u"登记时间"_s, dw->GetRow());
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(opened, 1);
        // The day is new but the time of registration is carried over unchanged.
        QCOMPARE(dw->GetItemDateTime(dw->GetRow(), u"登记时间"_s), QDateTime(picked, before.time()));

        // Set before the click, because the question is asked and answered while the save is still
        // running.
        boxes.answer(1);   // Yes to "您确定要保存当前信息吗?"
        QTest::mouseClick(sheet->cb_4, Qt::LeftButton);   // 保存
        // The whole list is compared, so an extra box or another order fails as well.
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_s, u"保存成功"_s}));

        const rt::Value stored = db.scalar(u"SELECT 登记时间 FROM 广告 WHERE 广告编号 = ?"_s, {rt::Value(u"A100"_s)});
        QVERIFY(!stored.isNull());
        // Both sides are turned into text first, so the check does not depend on the type in which
        // the database returns the column.
        QCOMPARE(rt::String(stored), rt::String(rt::Value(QDateTime(picked, before.time()))));
    }

    // The advertisement editor: its registration time opens the picker with the stored value, 取消
    // leaves it, a picked day is saved.
    void editorPicksTheDay()
    {
        testsupport::TestDb db;
        QVERIFY(db.connect());
        db.insert(u"广告"_s, {u"广告编号"_s, u"广告名称"_s, u"金额"_s, u"登记时间"_s},
                  {{rt::Value(u"A001"_s), rt::Value(u"春季广告"_s), rt::Value(rt::Decimal::fromInt(100)),
                    rt::Value(u"2011-03-28 10:20:30"_s)}});
        testsupport::MessageBoxes boxes;

        // The parameter is the number of the advertisement inserted above; the editor then shows
        // that record in row 1.
        rt::OpenWithParm(win::w_gg_gl, u"A001"_s);
        maintenance::w_gg_gl *editor = win::w_gg_gl.get();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        rt::DataWindow *dw = editor->dw_1;
        const QRect box = dw->ObjectRect(u"登记时间"_s, 1);
        QVERIFY(!box.isEmpty());

        QStringList passedIn;
        // Captured by reference: one hook serves both openings, and changing the flag between the
        // clicks switches it from cancelling to picking.
        bool cancel = true;
        rt::SetResponseWindowHook([&](rt::Window *w) {
            auto *picker = qobject_cast<datepicker::w_calendar *>(w);
            QVERIFY(picker);
            closeIfLeftOpen(picker);
            passedIn << rt::Message.StringParm;
            // Escape in the grid takes the cancel road here, where the date column tests press the
            // button.
            if (cancel)
                QTest::keyClick(picker->uo_1->dw_cal, Qt::Key_Escape);
            else
                doubleClick(*picker->uo_1, cellName(cellOf(*picker->uo_1, 5)));
        });
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, box.center());
        QCOMPARE(dw->GetItemDateTime(1, u"登记时间"_s), QDateTime(QDate(2011, 3, 28), QTime(10, 20, 30)));
        cancel = false;
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, {}, box.center());
        // The second opening gets the same text as the first, so the cancelled one left no trace
        // in the row.
        QCOMPARE(passedIn, (QStringList{u"2011-03-28 10:20:30"_s, u"2011-03-28 10:20:30"_s}));
        QCOMPARE(dw->GetItemDateTime(1, u"登记时间"_s), QDateTime(QDate(2011, 3, 5), QTime(10, 20, 30)));

        boxes.answer(1);
        QTest::mouseClick(editor->cb_3, Qt::LeftButton);   // 保存
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_s, u"保存成功"_s}));
        // Read back from the database, not from the data window: the 28th has become the 5th and
        // 10:20:30 is kept.
        QCOMPARE(rt::String(db.scalar(u"SELECT 登记时间 FROM 广告 WHERE 广告编号 = ?"_s, {rt::Value(u"A001"_s)})),
                 u"2011-03-05 10:20:30"_s);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

// The picker on a real screen: where it opens against the screen's edges, and where the focus goes.

#include "calendarfixture.h"

#include "datepicker/w_calendar.h"
#include "platform/events.h"
#include "platform/message.h"

#include <QCursor>
#include <QLineEdit>
#include "support/messageboxes.h"
#include <QtTest>

using namespace Qt::StringLiterals;
using datepicker::TimeField;
using datepicker::w_calendar;

namespace {

// Opens the picker with the pointer at `pointer` and returns where it stood once shown (pixels).
QPoint openAt(QPoint pointer, const std::function<void(w_calendar &)> &drive = {},
             const QString &text = u"2011-03-28"_s)
{
    QCursor::setPos(pointer);
    if (!QTest::qWaitFor([&] { return QCursor::pos() == pointer; }, 2000))
        qWarning("the pointer did not move");
    QPoint where(-1, -1);
    const auto previous = rt::SetResponseWindowHook([&](rt::Window *w) {
        auto *picker = qobject_cast<w_calendar *>(w);
        where = picker->pos();
        if (drive)
            drive(*picker);
        rt::Close(picker);
    });
    rt::OpenWithParm(win::w_calendar, text);
    rt::SetResponseWindowHook(previous);
    return where;
}

// The pixel whose unit value plus `extent` lands exactly on the screen's edge, or -1.
int exactEdge(int screenPixels, int extent, rt::ConvertType type, int offset = 0)
{
    const int edge = rt::PixelsToUnits(screenPixels, type);
    for (int px = 0; px < screenPixels; ++px)
        if (rt::PixelsToUnits(px, type) + offset + extent == edge)
            return px;
    return -1;
}

} // namespace

class TestPickerX11 : public QObject
{
    Q_OBJECT

    // No box may show unless a test asks for one.
    testsupport::MessageBoxes unexpectedBoxes;

    rt::Environment env;

private slots:
    void initTestCase()
    {
        rt::installEventServices();
        QCOMPARE(rt::GetEnvironment(env), 1);
    }

    void placement()
    {
        // Top left corner at the pointer, 20 units lower.
        const QPoint p(100, 100);
        QCOMPARE(openAt(p), QPoint(rt::xPixels(rt::xUnits(100)), rt::yPixels(rt::yUnits(100) + 20)));
    }

    // The right edge: a picker that would end exactly there stays; one unit further it goes left.
    void rightEdge()
    {
        const int px = exactEdge(env.ScreenWidth, w_calendar::DesignWidth, rt::XPixelsToUnits);
        if (px < 0)
            QSKIP("no pixel of this screen width lands exactly on its edge");
        const int y = 100;
        const int top = rt::yPixels(rt::yUnits(y) + 20);
        QCOMPARE(openAt(QPoint(px, y)), QPoint(rt::xPixels(rt::xUnits(px)), top));
        const int li_x = rt::xUnits(px + 1);
        QVERIFY(li_x + w_calendar::DesignWidth > rt::xUnits(env.ScreenWidth));
        QCOMPARE(openAt(QPoint(px + 1, y)), QPoint(rt::xPixels(li_x - w_calendar::DesignWidth), top));
    }

    // The bottom edge: the bottom stays 20 units below the pointer once it is moved up.
    void bottomEdge()
    {
        const int py = exactEdge(env.ScreenHeight, w_calendar::DesignHeight, rt::YPixelsToUnits, 20);
        if (py < 0)
            QSKIP("no pixel of this screen height lands exactly on its edge");
        const int x = 100;
        const int left = rt::xPixels(rt::xUnits(x));
        QCOMPARE(openAt(QPoint(x, py)), QPoint(left, rt::yPixels(rt::yUnits(py) + 20)));
        const int li_y = rt::yUnits(py + 1) + 20;
        QCOMPARE(openAt(QPoint(x, py + 1)), QPoint(left, rt::yPixels(li_y - w_calendar::DesignHeight)));
    }

    void bottomRightCorner()
    {
        const QPoint p(env.ScreenWidth - 5, env.ScreenHeight - 5);
        const int li_x = rt::xUnits(p.x()) - w_calendar::DesignWidth;
        const int li_y = rt::yUnits(p.y()) + 20 - w_calendar::DesignHeight;
        QCOMPARE(openAt(p), QPoint(rt::xPixels(li_x), rt::yPixels(li_y)));
    }

    // The focus starts in the grid; the grid button is reached from the keyboard only.
    void focusAndGridButton()
    {
        openAt(QPoint(200, 200), [](w_calendar &w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->dw_cal));
            // Tab order: year, month, 确定, time (hidden in date mode), grid button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->em_year));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->em_month));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->pb_ok));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->pb_ddlb));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(w.uo_1->dw_cal->isHidden());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(!w.uo_1->dw_cal->isHidden());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.uo_1->dw_cal));
            QCOMPARE(w.uo_1->id_date_selected, QDate(2011, 3, 28));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.cb_1));
        });
    }

    // A time typed into the time field, entered by a click anywhere on it or by Tab, without first
    // picking a section.
    void typedTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("clickAt");     // percent of the field's text width; -1: Tab from 确定
        QTest::newRow("digits, click at the start") << u"080500"_s << 5;
        QTest::newRow("digits, click in the middle") << u"080500"_s << 50;
        QTest::newRow("digits, click at the end") << u"080500"_s << 95;
        QTest::newRow("with colons") << u"08:05:00"_s << 50;
        QTest::newRow("digits, by Tab") << u"080500"_s << -1;
        QTest::newRow("a first digit no hour has") << u"3"_s << 50;
    }
    void typedTime()
    {
        QFETCH(QString, typed);
        QFETCH(int, clickAt);
        openAt(QPoint(200, 200), [&](w_calendar &w) {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            TimeField *field = w.uo_1->em_time;
            QLineEdit *edit = field->findChild<QLineEdit *>();
            QVERIFY(edit);
            if (clickAt < 0) {
                w.uo_1->pb_ok->setFocus();
                QTest::keyClick(w.uo_1->pb_ok, Qt::Key_Tab);
            } else {
                const int x = edit->fontMetrics().horizontalAdvance(edit->text()) * clickAt / 100 + 2;
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
            QTest::keyClicks(field, typed);
            const QString expected = typed == u"3"_s ? u"03:20:30"_s : u"08:05:00"_s;
            QCOMPARE(field->Text(), expected);
            QCOMPARE(w.uo_1->Answer(), u"2011-03-28 "_s + expected);
        }, u"2011-03-28 10:20:30"_s);
    }
};

QTEST_MAIN(TestPickerX11)
#include "tst_picker_x11.moc"

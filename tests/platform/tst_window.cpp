/*
 * Drives the window layer through whole life cycles: opening, activating, refusing to close,
 * closing, and passing a parameter in and a text back. Windows are opened through global window
 * variables, which hold the window while it is open and are empty once it has closed. The test
 * windows count their events, so a test acts on a variable and then reads the counters. A frame is
 * opened before each test and the windows still open are closed after it, because the variables
 * and the global Message are shared by all tests.
 */
#include "platform/events.h"
#include "platform/message.h"
#include "platform/window.h"
#include "platform/window_frame.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Counts its events and keeps what it found in the message object when it opened.
class CountingWindow : public rt::Window
{
    Q_OBJECT
public:
    // Sizes are in units, not pixels: 1024 by 400 units come to 224 by 100 pixels.
    explicit CountingWindow(rt::WindowKind kind = rt::WindowKind::Main) : rt::Window(kind) { Resize(1024, 400); }
    int opens = 0, activates = 0, closes = 0, timers = 0, resizes = 0;
    int refuseClose = 0;
    QString parmSeen;
    QObject *objectSeen = nullptr;
    QSize lastResize;
    QStringList log;

public slots:
    void ue_note() { log << u"ue_note"_s; }

protected:
    // The message object is global and the next open or return overwrites it, so its contents are
    // copied while the event runs.
    void onOpen() override
    {
        ++opens;
        parmSeen = rt::Message.StringParm;
        objectSeen = rt::Message.ObjectParm;
    }
    void onActivate() override { ++activates; }
    // Any value but 0 refuses the close; the tests set refuseClose to 1 for that.
    int onCloseQuery() override { return refuseClose; }
    void onClose() override { ++closes; }
    void onTimer() override { ++timers; }
    void onResize(int, int w, int h) override
    {
        ++resizes;
        lastResize = QSize(w, h);
    }
};

class Sheet : public CountingWindow
{
    Q_OBJECT
};
class OtherSheet : public CountingWindow
{
    Q_OBJECT
};
class Dialog : public CountingWindow
{
    Q_OBJECT
public:
    Dialog() : CountingWindow(rt::WindowKind::Response) {}
};
class Background : public CountingWindow
{
    Q_OBJECT
public:
    // Both settings are made before the window is opened as a sheet, so the frame meets it already
    // disabled and without a title bar.
    Background()
    {
        SetTitleBar(false);
        setEnabled(false);
    }
};

rt::WindowVar<rt::MdiFrame> frameVar;
rt::WindowVar<Sheet> sheetVar;
rt::WindowVar<OtherSheet> otherVar;
rt::WindowVar<Dialog> dialogVar;
rt::WindowVar<Background> backVar;
rt::WindowVar<CountingWindow> mainVar;

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // Waits until the frame is really on screen, since activation and focus are tested on its
    // sheets.
    void init()
    {
        QVERIFY(rt::Open(frameVar) == 1);
        QVERIFY(QTest::qWaitForWindowExposed(frameVar.get()));
    }
    void cleanup()
    {
        // The hooks set by the tests capture their local variables by reference, so none may
        // outlive its test.
        rt::SetResponseWindowHook({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<rt::Window *>(w))
                rt::Close(win);
        // Closed windows are deleted later through a posted event. Delivering those events here
        // keeps old windows from reaching into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void units_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("pixels");
        // Across, a unit is 7/32 of a pixel: 1970 * 7 / 32 = 430.9, rounded to 431. Down it is a
        // quarter: 1168 / 4 = 292.
        QTest::newRow("login picture width") << 1970 << int(rt::XUnitsToPixels) << 431;
        QTest::newRow("login picture height") << 1168 << int(rt::YUnitsToPixels) << 292;
        QTest::newRow("x zero") << 0 << int(rt::XUnitsToPixels) << 0;
        QTest::newRow("x 32 units") << 32 << int(rt::XUnitsToPixels) << 7;
        QTest::newRow("y 20 units") << 20 << int(rt::YUnitsToPixels) << 5;
    }
    void units()
    {
        QFETCH(int, units);
        QFETCH(int, type);
        QFETCH(int, pixels);
        QCOMPARE(rt::UnitsToPixels(units, rt::ConvertType(type)), pixels);
        // The way back must use the same axis, as the two scales differ.
        const auto back = type == rt::XUnitsToPixels ? rt::XPixelsToUnits : rt::YPixelsToUnits;
        // Pixels to units and back lands on the same pixel.
        QCOMPARE(rt::UnitsToPixels(rt::PixelsToUnits(pixels, back), rt::ConvertType(type)), pixels);
    }

    void sheetOpensOnceAndComesToFront()
    {
        rt::MdiFrame *frame = frameVar.get();
        QCOMPARE(rt::OpenSheet(sheetVar, frame), 1);
        Sheet *first = sheetVar.get();
        QVERIFY(first);
        QCOMPARE(first->opens, 1);
        QCOMPARE(first->activates, 1);
        QCOMPARE(rt::OpenSheet(otherVar, frame), 1);
        QCOMPARE(frame->GetActiveSheet(), otherVar.get());
        // Losing the front to another sheet does not count as an activation.
        QCOMPARE(first->activates, 1);

        // Opening a variable that already holds a sheet makes no second one: the same object comes
        // to the front, with one more activation and no further open event.
        QCOMPARE(rt::OpenSheet(sheetVar, frame), 1);
        QCOMPARE(sheetVar.get(), first);
        QCOMPARE(first->opens, 1);
        QCOMPARE(first->activates, 2);
        QCOMPARE(frame->GetActiveSheet(), first);
        QCOMPARE(frame->GetFirstSheet(), first);
        QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);
    }

    void closedSheetClearsItsVariable()
    {
        rt::MdiFrame *frame = frameVar.get();
        rt::OpenSheet(sheetVar, frame);
        // A guarded pointer, because the object outlives Close for a moment: its counter is read
        // right after closing, and the pointer turns null once the event loop has deleted it.
        QPointer<Sheet> first = sheetVar.get();
        QCOMPARE(rt::Close(first), 1);
        QCOMPARE(first->closes, 1);
        QVERIFY(!sheetVar);
        QTRY_VERIFY(first.isNull());
        rt::OpenSheet(sheetVar, frame);
        QVERIFY(sheetVar.get());
        QCOMPARE(sheetVar->opens, 1);
        QCOMPARE(frame->mdiArea()->subWindowList().size(), 1);
    }

    void sheetAtDesignSizeAndPosition()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        QCOMPARE(sheetVar->Width(), 1024);
        QCOMPARE(sheetVar->Height(), 400);
        sheetVar->Move(64, 40);
        QCOMPARE(sheetVar->X(), 64);
        // The same place in pixels: 64 * 7 / 32 = 14 across and 40 / 4 = 10 down, measured on the
        // surrounding sub-window.
        QCOMPARE(sheetVar->sheetFrame()->pos(), QPoint(14, 10));
    }

    void closeQueryKeepsWindowOpen()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        sheetVar->refuseClose = 1;
        // A refused close returns -1, leaves the variable set and does not run the close event.
        QCOMPARE(rt::Close(sheetVar.get()), -1);
        QVERIFY(sheetVar);
        QCOMPARE(sheetVar->closes, 0);
        sheetVar->refuseClose = 0;
        QCOMPARE(rt::Close(sheetVar.get()), 1);
        QVERIFY(!sheetVar);
    }

    void closingTheFrameClosesItsSheets()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        QPointer<Sheet> sheet = sheetVar.get();
        QCOMPARE(rt::Close(frameVar.get()), 1);
        QVERIFY(!frameVar);
        QVERIFY(!sheetVar);
        // The sheet can still be read here, since its deletion waits for the event loop.
        QCOMPARE(sheet->closes, 1);
    }

    void disabledSheetStaysBehind()
    {
        rt::MdiFrame *frame = frameVar.get();
        rt::OpenSheet(backVar, frame);
        QVERIFY(backVar);
        QVERIFY(frame->GetActiveSheet() != backVar.get());
        QCOMPARE(backVar->activates, 0);
        QVERIFY(backVar->sheetFrame()->windowFlags() & Qt::FramelessWindowHint);
        rt::OpenSheet(sheetVar, frame);
        rt::OpenSheet(otherVar, frame);
        // With the other two sheets gone only the disabled one is left, and it must not be
        // activated in their place.
        rt::Close(otherVar.get());
        rt::Close(sheetVar.get());
        // Lets activations that are still queued run, so that a late one would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(backVar->activates, 0);
        QVERIFY(frame->GetActiveSheet() == nullptr);
        // Asking for it does not bring it up either.
        frame->mdiArea()->setActiveSubWindow(backVar->sheetFrame());
        QVERIFY(frame->GetActiveSheet() == nullptr);
        QVERIFY(!backVar->hasFocus());
    }

    void responseWindowIsModalAndReturnsText()
    {
        rt::Message.StringParm = u"before"_s;
        bool openWhileWaiting = false;
        // The hook receives the response window once it is open. Capturing locals is fine because
        // OpenWithParm does not return before the dialog has closed.
        rt::SetResponseWindowHook([&](rt::Window *w) {
            openWhileWaiting = w->isVisible() && w->isModal();
            // The answer comes later, from the event loop of the modal window.
            QTimer::singleShot(0, w, [w] { rt::CloseWithReturn(w, u"2026-03-02"_s); });
        });
        // The call blocks until the timer has closed the dialog, so the variable is empty and the
        // returned text is in place on the next lines.
        QCOMPARE(rt::OpenWithParm(dialogVar, u"2026-03-01"_s), 1);
        QVERIFY(openWhileWaiting);
        QVERIFY(!dialogVar);
        QCOMPARE(rt::Message.StringParm, u"2026-03-02"_s);
    }

    void responseWindowSeesParmInOpenEvent()
    {
        QString seen;
        QObject *objectSeen = nullptr;
        // The hook copies what the open event saw before it closes the dialog; afterwards
        // dialogVar no longer leads to it.
        rt::SetResponseWindowHook([&](rt::Window *w) {
            auto *d = static_cast<Dialog *>(w);
            seen = d->parmSeen;
            objectSeen = d->objectSeen;
            rt::Close(w);
        });
        rt::OpenWithParm(dialogVar, u"abc"_s);
        QCOMPARE(seen, u"abc"_s);
        QObject marker;
        rt::OpenWithParm(dialogVar, &marker);
        QCOMPARE(objectSeen, &marker);
        // A plain Close hands nothing back, so the object passed in is still in the message.
        QCOMPARE(rt::Message.ObjectParmAs<QObject>(), &marker);
    }

    void mainWindowIsNotModal()
    {
        // For a main window the call returns at once with the window still open, unlike the
        // response window above.
        QCOMPARE(rt::OpenWithParm(mainVar, u"key"_s), 1);
        QVERIFY(mainVar);
        QCOMPARE(mainVar->parmSeen, u"key"_s);
        QVERIFY(!mainVar->isModal());
        // A second open only brings it to the front.
        rt::OpenWithParm(mainVar, u"other"_s);
        QCOMPARE(mainVar->opens, 1);
    }

    void postedEventRunsAfterTheCurrentOne()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        Sheet *s = sheetVar.get();
        QCOMPARE(rt::PostEvent(s, "ue_note"), 1);
        s->log << u"after post"_s;
        QCOMPARE(rt::TriggerEvent(s, "ue_note"), 1);
        // The triggered event ran inside its call while the posted one is still queued, hence one
        // ue_note after the note. The queued one becomes the third entry when the event loop runs.
        QCOMPARE(s->log, (QStringList{u"after post"_s, u"ue_note"_s}));
        QTRY_COMPARE(s->log.size(), 3);
        // A name the window has no event for is reported at once with -1, also when posting.
        QCOMPARE(rt::PostEvent(s, "no_such_event"), -1);
        QCOMPARE(rt::TriggerEvent(s, "no_such_event"), -1);
    }

    void resizeEventInUnits()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        Sheet *s = sheetVar.get();
        // Opening may already have run resize events, so only the difference counts.
        const int before = s->resizes;
        s->Resize(640, 200);
        QCOMPARE(s->lastResize, QSize(640, 200));
        s->Resize(640, 200);
        // The same size runs the event again, as the platform does.
        QCOMPARE(s->resizes, before + 2);
    }

    void keyDownDuringKeyEvent()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        Sheet *s = sheetVar.get();
        bool ctrlRight = false, leftSeen = true;
        // KeyDown is asked while the key press is being delivered. The filter returns false, so
        // the window still receives the event.
        struct Probe : QObject
        {
            std::function<void()> f;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    f();
                return false;
            }
        } probe;
        probe.f = [&] {
            ctrlRight = rt::KeyDown(Qt::Key_Control) && rt::KeyDown(Qt::Key_Right);
            leftSeen = rt::KeyDown(Qt::Key_Left);
        };
        s->installEventFilter(&probe);
        QTest::keyClick(s, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(ctrlRight);
        QVERIFY(!leftSeen);
        // keyClick also sends the release, so nothing is held down any more.
        QVERIFY(!rt::KeyDown(Qt::Key_Right));
    }

    void timerEvent()
    {
        rt::OpenSheet(sheetVar, frameVar.get());
        sheetVar->Timer(0.01);
        QTRY_VERIFY(sheetVar->timers >= 2);
        // An interval of 0 stops the timer; a timer still running would raise the count during the
        // wait.
        sheetVar->Timer(0);
        const int n = sheetVar->timers;
        QTest::qWait(50);
        QCOMPARE(sheetVar->timers, n);
    }

    void programEndsWithTheLastWindow()
    {
        rt::Open(mainVar);
        qApp->setQuitOnLastWindowClosed(true);
        bool mainStillOpen = false;
        // None of these timers fires before exec starts. The frame closes first, and 20 ms later
        // the main window must still be there, which shows that closing the frame alone does not
        // end the program.
        QTimer::singleShot(0, [&] { rt::Close(frameVar.get()); });
        QTimer::singleShot(20, [&] {
            mainStillOpen = mainVar.IsValid();
            rt::Close(mainVar.get());
        });
        // Ends a loop that fails to quit by itself; the code 99 then fails the comparison with 0.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        const int rc = QCoreApplication::exec();
        // Set back before the checks, which leave the function on failure; otherwise closing
        // windows later could quit the test program.
        qApp->setQuitOnLastWindowClosed(false);
        QVERIFY(mainStillOpen);
        QCOMPARE(rc, 0);
    }
};

// Written out instead of using QTEST_MAIN, so that the quit setting is in place before the first
// window opens.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The tests close every window; the test program itself goes on.
    app.setQuitOnLastWindowClosed(false);
    TestWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_window.moc"

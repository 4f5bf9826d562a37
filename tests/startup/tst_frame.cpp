/*
 * Opens the frame window with a registry sandbox and a temporary current folder, and checks its
 * title, its background picture sheet and how other sheets stack above that background.
 * openFrame() copies the picture into the folder before the frame is told its bare file name. The
 * windows sit in global variables, so cleanup() has to close them before the next test starts. The
 * last two tests open the picture sheet by itself, without a frame, to check its layout
 * arithmetic.
 */
#include "platform/registry.h"
#include "startup/settings.h"
#include "startup/window_picture_mdi.h"
#include "support/registrysandbox.h"
#include "support/windows.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class Sheet : public rt::Window
{
    Q_OBJECT
public:
    Sheet() { Resize(1200, 800); }
};
// Shared by the tests. It empties itself when its sheet closes, which
// closingTheFrameClosesTheBackground() checks.
rt::WindowVar<Sheet> sheetVar;

} // namespace

class TestFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::RegistrySandbox> registry;
    std::unique_ptr<QTemporaryDir> folder;
    QString previousFolder;

    // With withPicture false the file is left out but its name is still passed to setpicture(),
    // which gives the missing picture case. The result is null when the window is not exposed in
    // time.
    startup::window_picture_mdi *openFrame(bool withPicture = true)
    {
        if (withPicture)
            QFile::copy(u":/assets/back.bmp"_s, folder->filePath(u"back.bmp"_s));
        rt::Open(win::window_picture_mdi, nullptr);
        auto *frame = win::window_picture_mdi.get();
        frame->setpicture(u"back.bmp"_s, true);
        if (!QTest::qWaitForWindowExposed(frame))
            return nullptr;
        return frame;
    }
    // Compares the sheet's frame and the picture inside it separately with the MDI area, so an
    // offset or a border at either level shows up.
    static void verifyStretched(startup::window_picture_mdi *frame)
    {
        startup::window_picture *back = frame->mdipicture.get();
        QVERIFY(back);
        const QSize client = frame->mdiArea()->size();
        QCOMPARE(back->sheetFrame()->geometry(), QRect(QPoint(0, 0), client));
        QCOMPARE(back->p_1->geometry(), QRect(QPoint(0, 0), client));
    }

private slots:
    void init()
    {
        registry = std::make_unique<testsupport::RegistrySandbox>();
        folder = std::make_unique<QTemporaryDir>();
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder->path());
    }
    void cleanup()
    {
        // Windows close while the sandbox and the folder still exist. The current directory is
        // then moved back before the folder is deleted, since some platforms refuse to remove a
        // directory that a process is standing in.
        testsupport::closeAllWindows();
        QDir::setCurrent(previousFolder);
        folder.reset();
        registry.reset();
    }

    void titleAndStatusLine()
    {
        auto *frame = openFrame();
        QCOMPARE(frame->windowTitle(), u"Pennadex------------------------"_s + startup::DefaultWebAddress);
        QCOMPARE(frame->MicroHelp(), startup::DefaultWebAddress);
        QCOMPARE(frame->WindowType(), rt::WindowKind::MdiHelp);
        testsupport::closeAllWindows();
        rt::RegistrySet(startup::ProgramKey, u"WebAddress"_s, u"www.example.org"_s);
        // A newly opened frame is what has to show the changed address, hence the close above. The
        // picture is still in the folder from the first call; QFile::copy() does not overwrite, so
        // that copy is simply left alone.
        frame = openFrame();
        QCOMPARE(frame->windowTitle(), u"Pennadex------------------------www.example.org"_s);
        QCOMPARE(frame->statusBar()->currentMessage(), u"www.example.org"_s);
    }

    void opensMaximizedWithThePictureStretched()
    {
        auto *frame = openFrame();
        // The window system may apply the maximized state some time after the window is exposed,
        // so the check is retried instead of made once.
        QTRY_VERIFY(frame->windowState() & Qt::WindowMaximized);
        QCoreApplication::processEvents();
        const auto sheets = frame->sheets();
        QCOMPARE(sheets.size(), 1);
        startup::window_picture *back = frame->mdipicture.get();
        QCOMPARE(sheets.first(), back);
        QVERIFY(back->p_1->hasPicture());
        QVERIFY(back->isfullscreen);
        // A disabled widget takes neither clicks nor keyboard focus, which helps to keep the
        // background behind the working sheets.
        QVERIFY(!back->isEnabled());
        QVERIFY(back->sheetFrame()->windowFlags() & Qt::FramelessWindowHint);
        QTRY_COMPARE(back->sheetFrame()->geometry(), QRect(QPoint(0, 0), frame->mdiArea()->size()));
        verifyStretched(frame);
    }

    void resizingStretchesAgain()
    {
        auto *frame = openFrame();
        QTRY_VERIFY(frame->windowState() & Qt::WindowMaximized);
        // Leaves the maximized state first, so that the sizes asked for below can take effect. The
        // first one shrinks the frame and the second enlarges it, so the stretching is checked in
        // both directions.
        frame->showNormal();
        frame->resize(700, 500);
        QTRY_COMPARE(frame->size(), QSize(700, 500));
        verifyStretched(frame);
        frame->resize(900, 650);
        QTRY_COMPARE(frame->size(), QSize(900, 650));
        verifyStretched(frame);
        QCOMPARE(frame->mdipicture->X(), 0);
        QCOMPARE(frame->mdipicture->Y(), 0);
    }

    void pictureGivenBeforeTheFirstResize()
    {
        QFile::copy(u":/assets/back.bmp"_s, folder->filePath(u"back.bmp"_s));
        auto *frame = new startup::window_picture_mdi;
        frame->setpicture(u"back.bmp"_s, true);
        // No sheet exists before the frame is opened: setpicture() has to keep the name and the
        // flag until opening creates the background and loads the picture into it.
        QVERIFY(!frame->mdipicture);
        rt::Open(frame, nullptr);
        // The frame was made by hand here, so the global variable has to be told about it.
        win::window_picture_mdi.set(frame);
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QVERIFY(frame->mdipicture);
        QVERIFY(frame->mdipicture->p_1->hasPicture());
        QTRY_VERIFY(frame->windowState() & Qt::WindowMaximized);
        QCoreApplication::processEvents();
        verifyStretched(frame);
    }

    void withoutThePictureTheFrameStillWorks()
    {
        auto *frame = openFrame(false);
        QCoreApplication::processEvents();
        QVERIFY(frame->mdipicture);
        QVERIFY(!frame->mdipicture->p_1->hasPicture());
        QCOMPARE(rt::OpenSheet(sheetVar, frame), 1);
        QCOMPARE(frame->GetActiveSheet(), sheetVar.get());
    }

    void backgroundNeverComesToTheFront()
    {
        auto *frame = openFrame();
        QCoreApplication::processEvents();
        startup::window_picture *back = frame->mdipicture.get();
        // The background is a sheet of the frame, yet it does not count as the active one. After
        // the last working sheet closes, the answer has to be null again and not the background.
        QVERIFY(frame->GetActiveSheet() == nullptr);
        rt::OpenSheet(sheetVar, frame);
        // The menu's sheets lie above it, at their design size.
        QCOMPARE(frame->GetFirstSheet(), sheetVar.get());
        // GetFirstSheet() is the front of the order, so the last entry of sheets() is the one at
        // the bottom.
        QCOMPARE(frame->sheets().last(), back);
        QCOMPARE(sheetVar->Width(), 1200);
        // A click on the free client area changes nothing.
        const QPoint free(frame->mdiArea()->width() - 5, frame->mdiArea()->height() - 5);
        QTest::mouseClick(frame->mdiArea()->viewport(), Qt::LeftButton, {}, free);
        QCOMPARE(frame->GetActiveSheet(), sheetVar.get());
        QCOMPARE(frame->GetFirstSheet(), sheetVar.get());
        rt::Close(sheetVar.get());
        QCoreApplication::processEvents();
        QVERIFY(frame->GetActiveSheet() == nullptr);
        QVERIFY(!back->hasFocus() && !back->p_1->hasFocus());
    }

    void closingTheFrameClosesTheBackground()
    {
        auto *frame = openFrame();
        QPointer<startup::window_picture> back = frame->mdipicture.get();
        QVERIFY(back);
        rt::OpenSheet(sheetVar, frame);
        QCOMPARE(rt::Close(frame), 1);
        QVERIFY(!win::window_picture_mdi);
        QVERIFY(!sheetVar);
        QVERIFY(testsupport::openWindows().isEmpty());
        // Deferred deletions wait for the event loop, which does not run here by itself. Sending
        // them by hand lets the QPointer become null if the sheet is really being destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(back.isNull());
    }

    void centredLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // The margin is half the free room, rounded down: (1001 - 500) / 2 = 250 and (601 - 300) /
        // 2 = 150. Where the sheet is smaller than the picture the margin is 0, not negative, and
        // each direction is worked out alone: 499 wide gives 0 while 1000 high gives 350.
        QTest::newRow("1001 around 500") << 1001 << 601 << 250 << 150;
        QTest::newRow("even room") << 700 << 500 << 100 << 100;
        QTest::newRow("exactly the picture") << 500 << 300 << 0 << 0;
        QTest::newRow("narrower, cut at the right") << 400 << 200 << 0 << 0;
        QTest::newRow("narrower only in width") << 499 << 1000 << 0 << 350;
    }
    void centredLayout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, x);
        QFETCH(int, y);
        auto *sheet = new startup::window_picture;
        rt::Open(sheet, nullptr);
        // Set before Resize(), which runs the layout: false selects centring instead of
        // stretching, and the two old sizes stand for a loaded picture of 500 by 300.
        sheet->isfullscreen = false;
        sheet->oldwidth = 500;
        sheet->oldheight = 300;
        sheet->Resize(width, height);
        QCOMPARE(sheet->p_1->X(), x);
        QCOMPARE(sheet->p_1->Y(), y);
        // The picture keeps its natural size.
        QCOMPARE(sheet->p_1->Width(), 500);
        QCOMPARE(sheet->p_1->Height(), 300);
    }

    void initTakesTheNaturalSize()
    {
        QImage img(112, 75, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(folder->filePath(u"small.png"_s)));
        auto *sheet = new startup::window_picture;
        rt::Open(sheet, nullptr);
        QCOMPARE(sheet->oldwidth, 1458);   // the design size stands in until a picture is loaded
        QCOMPARE(sheet->oldheight, 988);
        // The sheet gets its size before init(), so the position checked below comes from the
        // layout that init() runs itself. The 112 by 75 pixels read back as 512 by 300 units,
        // which gives (1024 - 512) / 2 = 256 and (800 - 300) / 2 = 250.
        sheet->Resize(1024, 800);
        sheet->init(u"small.png"_s, false);
        QCOMPARE(sheet->oldwidth, 512);
        QCOMPARE(sheet->oldheight, 300);
        QCOMPARE(sheet->p_1->X(), 256);
        QCOMPARE(sheet->p_1->Y(), 250);
        QCOMPARE(sheet->p_1->size(), QSize(112, 75));
        QVERIFY(!sheet->p_1->OriginalSize());
        // A missing file: nothing shown, no message, the layout still runs.
        sheet->init(u"missing.bmp"_s, true);
        QVERIFY(!sheet->p_1->hasPicture());
        QCOMPARE(sheet->p_1->X(), 0);
        // The true passed to init() selects stretching, so even the empty picture control covers
        // the sheet.
        QCOMPARE(sheet->p_1->size(), sheet->size());
    }
};

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"

// The list sheets under a real X server's mouse: a click on the scroll bar of a long list, a double
// click on a cell whose editor the first click brought up, and which sheet has the focus after an
// editor window or a click on the sheet behind.

#include "queriesfixture.h"

#include "maintenance/w_gg_gl.h"
#include "maintenance/w_yh_gl.h"
#include "queries/w_gg_lb.h"
#include "queries/w_xx_lb.h"
#include "queries/w_yhxx.h"
#include "platform/window_frame.h"
#include "support/windows.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>

using namespace queriestest;

class TestListSheetsMouseX11 : public QObject
{
    Q_OBJECT

    std::unique_ptr<rt::MdiFrame> m_frame;

    template <class T>
    T *open(rt::WindowVar<T> &var)
    {
        if (rt::OpenSheet(var, m_frame.get(), -1, rt::Original) != 1)
            return nullptr;
        QTest::qWait(50);
        return var.get();
    }

    static void manyAds(testsupport::TestDb &db)
    {
        QList<Ad> ads;
        for (int i = 1; i <= 80; ++i)
            ads << Ad{u"A%1"_s.arg(i, 3, 10, QChar(u'0')), u"广告%1"_s.arg(i), u"甲公司"_s, rt::Value(u"10"_s),
                      u"2011-03-01 09:15:00"_s, rt::Value()};
        insertAds(db, ads);
        QList<QList<rt::Value>> lines;
        for (int i = 1; i <= 80; ++i)
            lines << QList<rt::Value>{i, u"A%1"_s.arg(i, 3, 10, QChar(u'0')), u"印刷"_s, u"1"_s};
        db.insert(u"广告消耗"_s, {u"编号"_s, u"广告编号"_s, u"消耗名称"_s, u"金额"_s}, lines);
    }

    // Press then double click on the middle of a cell, each to the widget under the mouse; true when the
    // first click brought the cell's editor up there.
    static bool clickThenDoubleClick(rt::DataWindow *dw, const QString &object, long row)
    {
        const QPoint at = dw->ObjectRect(object, row).center();
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(20);
        QWidget *under = dw->viewport()->childAt(at);
        QWidget *target = under ? under : dw->viewport();
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(dw->viewport(), at));
        QTest::qWait(50);
        return under != nullptr;
    }

    static bool inside(const QWidget *w, const rt::Window *sheet)
    {
        for (; w; w = w->parentWidget())
            if (w == static_cast<const QWidget *>(sheet->sheetFrame()))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server");
        sharedDb();
        m_frame = std::make_unique<rt::MdiFrame>();
        m_frame->resize(1400, 900);
        m_frame->show();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void init()
    {
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void cleanup() { testsupport::closeSheets(*m_frame); }

    void cleanupTestCase() { m_frame.reset(); }

    void scrollBarClick_data()
    {
        QTest::addColumn<bool>("consumption");
        QTest::addColumn<bool>("cellFirst");
        QTest::newRow("广告业务查询") << false << false;
        QTest::newRow("广告业务查询, after a cell click") << false << true;
        QTest::newRow("广告消耗查询") << true << false;
        QTest::newRow("广告消耗查询, after a cell click") << true << true;
    }
    void scrollBarClick()
    {
        QFETCH(bool, consumption);
        QFETCH(bool, cellFirst);
        manyAds(sharedDb());
        rt::DataWindow *dw = consumption ? open(win::w_xx_lb)->dw_1 : open(win::w_gg_lb)->dw_1;
        QVERIFY(dw->RowCount() >= 80);
        if (cellFirst) {
            QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier,
                              dw->ObjectRect(consumption ? u"消耗名称"_s : u"广告名称"_s, 2).center());
            QTest::qWait(20);
        }
        QScrollBar *bar = dw->verticalScrollBar();
        QVERIFY(bar->isVisible() && bar->maximum() > 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() * 3 / 4));
        QTest::qWait(50);
        QVERIFY(bar->value() > 0);
    }

    void doubleClickOnACellOpensTheAdvertisement()
    {
        insertAds(sharedDb(), someAds());
        auto *ads = open(win::w_gg_lb);
        QVERIFY(clickThenDoubleClick(ads->dw_1, u"广告名称"_s, 2));
        QVERIFY(win::w_gg_gl);
        QCOMPARE(win::w_gg_gl->dw_1->GetItemString(1, u"广告编号"_s), u"A002"_s);
    }

    void doubleClickOnACellOpensTheAccount()
    {
        sharedDb().insert(u"管理员"_s, {u"账号"_s, u"密码"_s}, {{u"amdin"_s, u"abc"_s}, {u"bob"_s, u"xyz"_s}});
        auto *sheet = open(win::w_yhxx);
        const long row = sheet->dw_1->GetItemString(1, u"账号"_s) == u"bob"_s ? 1 : 2;
        QVERIFY(clickThenDoubleClick(sheet->dw_1, u"账号"_s, row));
        QVERIFY(win::w_yh_gl);
        QCOMPARE(win::w_yh_gl->dw_1->GetItemString(1, u"账号"_s), u"bob"_s);
    }

    // With 广告业务查询 opened first and 客户信息查询 in front, the account editor opened from a row;
    // then the frame gets the activation back, by a click on it or by closing the editor.
    void theSheetThatHadTheFocusKeepsIt_data()
    {
        QTest::addColumn<bool>("closeEditor");
        QTest::newRow("frame activated again") << false;
        QTest::newRow("editor closed") << true;
    }
    void theSheetThatHadTheFocusKeepsIt()
    {
        QFETCH(bool, closeEditor);
        testsupport::TestDb &db = sharedDb();
        insertAds(db, someAds());
        db.insert(u"管理员"_s, {u"账号"_s, u"密码"_s}, {{u"amdin"_s, u"abc"_s}, {u"bob"_s, u"xyz"_s}});
        auto *ads = open(win::w_gg_lb);
        auto *accounts = open(win::w_yhxx);
        QVERIFY(ads && accounts);
        QCOMPARE(m_frame->GetActiveSheet(), accounts);
        QCOMPARE(ads->dw_1->RowCount(), 5L);

        clickThenDoubleClick(accounts->dw_1, u"账号"_s, 2);
        QVERIFY(win::w_yh_gl);
        maintenance::w_yh_gl *editor = win::w_yh_gl.get();
        const QString account = editor->dw_1->GetItemString(1, u"账号"_s);
        QCOMPARE(account, accounts->dw_1->GetItemString(2, u"账号"_s));
        QVERIFY(QTest::qWaitForWindowActive(editor));

        // A row added meanwhile shows where a sheet reads again.
        insertAds(db, {Ad{u"A006"_s, u"新"_s, u"丁公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value()}});
        if (closeEditor)
            rt::Close(editor);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QTest::qWait(50);

        QCOMPARE(m_frame->GetActiveSheet(), accounts);
        QCOMPARE(m_frame->GetFirstSheet(), accounts);
        QVERIFY(inside(QApplication::focusWidget(), accounts));
        QCOMPARE(ads->dw_1->RowCount(), 5L);

        // The same place again opens the same account.
        if (win::w_yh_gl)
            rt::Close(win::w_yh_gl.get());
        QTest::qWait(20);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        clickThenDoubleClick(accounts->dw_1, u"账号"_s, 2);
        QVERIFY(win::w_yh_gl);
        QCOMPARE(win::w_yh_gl->dw_1->GetItemString(1, u"账号"_s), account);
    }

    // A click on a cell of the sheet behind brings that sheet to the front; its activation reads its
    // rows again while the clicked cell's editor is taking the focus.
    void aClickOnTheSheetBehindBringsItToTheFront()
    {
        testsupport::TestDb &db = sharedDb();
        insertAds(db, someAds());
        db.insert(u"管理员"_s, {u"账号"_s, u"密码"_s}, {{u"amdin"_s, u"abc"_s}});
        auto *ads = open(win::w_gg_lb);
        auto *accounts = open(win::w_yhxx);
        QVERIFY(ads && accounts);
        ads->sheetFrame()->move(0, 0);
        accounts->sheetFrame()->move(ads->sheetFrame()->width() / 2, 0);
        QTest::mouseClick(accounts->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          accounts->dw_1->ObjectRect(u"账号"_s, 1).center());
        QTest::qWait(20);
        insertAds(db, {Ad{u"A006"_s, u"新"_s, u"丁公司"_s, rt::Value(u"1"_s), u"2011-05-01 00:00:00"_s, rt::Value()}});

        const QPoint at = ads->dw_1->ObjectRect(u"广告编号"_s, 2).center();
        QVERIFY(ads->dw_1->viewport()->rect().contains(at));
        QTest::mouseClick(ads->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        QCOMPARE(m_frame->GetActiveSheet(), ads);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->isVisible());
        QVERIFY(focus == ads->dw_1 || ads->dw_1->isAncestorOf(focus));
        QCOMPARE(ads->dw_1->RowCount(), 6L);
    }
};

QTEST_MAIN(TestListSheetsMouseX11)
#include "tst_listsheets_mouse_x11.moc"

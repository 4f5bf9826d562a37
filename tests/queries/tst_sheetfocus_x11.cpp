// Which sheet the frame gives the focus back to after an editor of its own: the one that had it, not
// the first sheet in the frame's tab chain.

#include "queriesfixture.h"

#include "maintenance/w_yh_gl.h"
#include "queries/w_gg_lb.h"
#include "queries/w_yhxx.h"
#include "platform/window_frame.h"
#include "support/windows.h"

#include <QApplication>
#include <QMdiSubWindow>

using namespace queriestest;

class TestSheetFocusX11 : public QObject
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

    // Press, then double click, on the middle of a cell, each to the widget under the mouse.
    static void doubleClick(rt::DataWindow *dw, const QString &object, long row)
    {
        const QPoint at = dw->ObjectRect(object, row).center();
        QTest::mouseClick(dw->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(20);
        QWidget *under = dw->viewport()->childAt(at);
        QWidget *target = under ? under : dw->viewport();
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(dw->viewport(), at));
        QTest::qWait(50);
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
        m_frame = std::make_unique<rt::MdiFrame>();
        m_frame->resize(1400, 900);
        m_frame->show();
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void cleanup() { testsupport::closeSheets(*m_frame); }

    void cleanupTestCase() { m_frame.reset(); }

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
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));

        auto *ads = open(win::w_gg_lb);
        auto *accounts = open(win::w_yhxx);
        QVERIFY(ads && accounts);
        QCOMPARE(m_frame->GetActiveSheet(), accounts);
        QCOMPARE(ads->dw_1->RowCount(), 5L);

        doubleClick(accounts->dw_1, u"账号"_s, 2);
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
        doubleClick(accounts->dw_1, u"账号"_s, 2);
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
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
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

QTEST_MAIN(TestSheetFocusX11)
#include "tst_sheetfocus_x11.moc"

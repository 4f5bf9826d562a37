// The single-record editors: opening on a key, their save and delete paths and their closing.

#include "queriesfixture.h"

#include "maintenance/w_gg_gl.h"
#include "maintenance/w_yh_gl.h"
#include "queries/w_gg_lb.h"
#include "queries/w_xx_lb.h"
#include "platform/passwordhash.h"
#include "platform/controls.h"
#include "platform/window_frame.h"

#include <QFontInfo>
#include <QPushButton>

using namespace queriestest;

namespace {

// Replies handed to MessageBoxes::answer for the question boxes.
const int Yes = 1;
const int No = 2;

} // namespace

// Each test fills the tables, opens an editor on a key through its window variable and works its
// buttons. It then compares the message boxes in order, whether the window variable is still set,
// and what the database holds.
class TestEditors : public QObject
{
    Q_OBJECT

    testsupport::TestDb &fill()
    {
        // sharedDb empties the tables on every call, so each fill starts from the same records. A
        // second call within a test would throw away what the test had written.
        testsupport::TestDb &db = sharedDb();
        db.insert(u"管理员"_s, {u"账号"_s, u"密码"_s}, {{u"amdin"_s, u"abc"_s}, {u"li"_s, u"old"_s}});
        insertAds(db, someAds());
        db.insert(u"客户信息"_s, {u"客户名称"_s}, {{u"甲公司"_s}, {u"乙公司"_s}});
        return db;
    }

    // The editor is not modal, so the call returns while it is open and the variable leads to it.
    // A save or delete that succeeds closes the window, and the pointer must not be used after
    // that.
    static maintenance::w_yh_gl *account(const QString &key)
    {
        rt::OpenWithParm(win::w_yh_gl, key);
        return win::w_yh_gl.get();
    }
    static maintenance::w_gg_gl *advertisement(const QString &key)
    {
        rt::OpenWithParm(win::w_gg_gl, key);
        return win::w_gg_gl.get();
    }

private slots:
    void cleanup()
    {
        // Only editors that a test left open are closed here, also after a failed check. One left
        // behind would be brought to the front by the next open instead of reading the new key.
        if (win::w_yh_gl)
            rt::Close(win::w_yh_gl.get());
        if (win::w_gg_gl)
            rt::Close(win::w_gg_gl.get());
        QCoreApplication::processEvents();
    }

    // The program's icon, and buttons in 宋体 9 point.
    static void looksAsDesigned(QWidget *e)
    {
        // Icons have no comparison of their own, so both are drawn at the same size and compared
        // as images.
        QCOMPARE(e->windowIcon().pixmap(32).toImage(), rt::Icon(rt::StockIcon::AppIcon).pixmap(32).toImage());
        const QList<QPushButton *> buttons = e->findChildren<QPushButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton *b : buttons) {
            QCOMPARE(b->font().families().value(0), u"宋体"_s);
            QCOMPARE(b->font().pointSize(), 9);
            // The family asked for may not be installed. Both sides are resolved to the font
            // really used, so the check holds with a substitute font too.
            QCOMPARE(QFontInfo(b->font()).family(), QFontInfo(rt::Font(u"宋体"_s, 9)).family());
        }
    }

    void accountEditorOpensOnItsRecord()
    {
        fill();
        auto *e = account(u"li"_s);
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), u"用户信息管理"_s);
        QCOMPARE(e->dw_1->RowCount(), 1L);
        QCOMPARE(e->dw_1->GetItemString(1, u"账号"_s), u"li"_s);
        // The stored password has three characters, but nine asterisks show: the mask does not
        // give the length away.
        QCOMPARE(e->dw_1->DisplayedText(u"密码"_s, 1), u"*********"_s);
        // The record opens locked and saving is off; cb_3 has to be pressed before anything can be
        // changed.
        QVERIFY(!e->dw_1->isEnabled());
        QVERIFY(e->cb_2->isEnabled() && e->cb_3->isEnabled() && e->cb_5->isEnabled());
        QVERIFY(!e->cb_4->isEnabled());
        QVERIFY(!e->isModal());
        looksAsDesigned(e);
    }

    void accountEditorSavesAndCloses()
    {
        testsupport::TestDb &db = fill();
        auto *e = account(u"li"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        QTest::mouseClick(e->cb_3, Qt::LeftButton);   // 修改
        // Pressing cb_3 swaps the buttons: the form and cb_4 become usable and cb_3 itself goes
        // off.
        QVERIFY(e->dw_1->isEnabled() && e->cb_4->isEnabled() && !e->cb_3->isEnabled());
        e->dw_1->SetItem(1, u"密码"_s, rt::Value(u"new secret"_s));
        QTest::mouseClick(e->cb_4, Qt::LeftButton);
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_s, u"保存成功"_s}));
        // A successful save closes the editor, so e is not touched from here on.
        QVERIFY(!win::w_yh_gl);
        // Read straight from the table, because the editor must have replaced the typed password
        // with a hash on its way there.
        const QString stored = db.scalar(u"SELECT 密码 FROM 管理员 WHERE 账号 = 'li'"_s).text();
        QVERIFY(stored != u"new secret"_s);
        QVERIFY(rt::PasswordHash::verify(stored, u"new secret"_s));
    }

    void accountEditorSaveFailureKeepsTheEditingState()
    {
        fill();
        auto *e = account(u"li"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        e->cb_3->click();
        // The key of another account: no count runs, the database refuses the row.
        e->dw_1->SetItem(1, u"账号"_s, rt::Value(u"amdin"_s));
        e->cb_4->click();
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_s, testsupport::DatabaseError, u"保存失败"_s}));
        // The window stays open and still in its editing state, so the operator can correct the
        // key and save again.
        QCOMPARE(win::w_yh_gl.get(), e);
        QVERIFY(!e->cb_3->isEnabled() && e->cb_4->isEnabled());
    }

    void accountEditorDelete_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("closed");
        QTest::newRow("yes") << u"li"_s << Yes << QStringList{u"您确定要删除当前账号吗?"_s, u"删除成功"_s} << true;
        QTest::newRow("no") << u"li"_s << No << QStringList{u"您确定要删除当前账号吗?"_s} << false;
        // This account is turned down before the question appears, so the answer Yes is never
        // asked for.
        QTest::newRow("the default account, without a question")
            << u"amdin"_s << Yes << QStringList{u"系统默认用户不能删除"_s} << false;
        // The editor opens on an empty form, and the missing record is reported without a
        // question.
        QTest::newRow("a key whose record is gone") << u"gone"_s << Yes << QStringList{u"当前没有可删除的记录"_s} << false;
    }
    void accountEditorDelete()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(bool, closed);
        testsupport::TestDb &db = fill();
        auto *e = account(key);
        QVERIFY(e);
        testsupport::MessageBoxes boxes;
        boxes.answer(answer);
        QTest::mouseClick(e->cb_2, Qt::LeftButton);
        QCOMPARE(boxes.texts(), texts);
        QCOMPARE(!win::w_yh_gl, closed);
        const qint64 left = db.scalar(u"SELECT count(*) FROM 管理员 WHERE 账号 = ?"_s, {rt::Value(key)}).toLong();
        // No row is left when the delete went through or the key never existed; refusing the
        // question or naming the default account leaves one.
        QCOMPARE(left, (closed || key == u"gone") ? 0 : 1);
    }

    void saveWithoutARecord()
    {
        fill();
        auto *e = account(u"gone"_s);
        QCOMPARE(e->dw_1->RowCount(), 0L);
        testsupport::MessageBoxes boxes;
        // Editing can be switched on without a record; only the save finds that there is nothing
        // to write, and it says so before asking for confirmation.
        e->cb_3->click();
        e->cb_4->click();
        QCOMPARE(boxes.texts(), QStringList{u"当前无信息可以保存"_s});
        QVERIFY(win::w_yh_gl);
    }

    void advertisementEditorOpensEditable()
    {
        fill();
        auto *e = advertisement(u"A003"_s);
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), u"广告业务管理"_s);
        looksAsDesigned(e);
        // Unlike the account editor, this one can be edited at once, with no button to unlock it.
        QVERIFY(e->dw_1->isEnabled() && e->cb_2->isEnabled() && e->cb_3->isEnabled() && e->cb_4->isEnabled());
        QCOMPARE(e->dw_1->GetItemString(1, u"广告名称"_s), u"广播"_s);
        // The customer drop-down is read with the row.
        rt::DataStore *customers = nullptr;
        e->dw_1->GetChild(u"所属客户"_s, customers);
        QVERIFY(customers);
        // The drop-down lists the customer table, which fill gives two rows, and not the three
        // customers named in the advertisements.
        QCOMPARE(customers->RowCount(), 2L);
        // A key that names nothing: an empty form, no new record.
        rt::Close(e);
        QCoreApplication::processEvents();
        // The first editor had to be closed before this: opening a variable that still holds a
        // window only brings it forward, and the row of A003 would still be there.
        QCOMPARE(advertisement(u"none"_s)->dw_1->RowCount(), 0L);
    }

    void advertisementEditorSave_data()
    {
        QTest::addColumn<QString>("bh");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("unchanged") << u"A003"_s << u"广播"_s << QStringList{u"您确定要保存当前信息吗?"_s, u"保存成功"_s};
        QTest::newRow("renamed") << u"A003"_s << u"新名称"_s << QStringList{u"您确定要保存当前信息吗?"_s, u"保存成功"_s};
        // The number is checked before the name and the first failure ends the save, so two empty
        // fields give one message. Both checks come after the question.
        QTest::newRow("both emptied") << u""_s << u""_s << QStringList{u"您确定要保存当前信息吗?"_s, u"广告编号不能为空"_s};
        QTest::newRow("name emptied") << u"A003"_s << u""_s << QStringList{u"您确定要保存当前信息吗?"_s, u"广告名称不能为空"_s};
        // A001 belongs to another advertisement. The editor does not look for that itself; the
        // refusal comes from the database and is followed by the editor's own message.
        QTest::newRow("another number, no count") << u"A001"_s << u"广播"_s
                                                  << QStringList{u"您确定要保存当前信息吗?"_s, testsupport::DatabaseError, u"保存失败"_s};
    }
    void advertisementEditorSave()
    {
        QFETCH(QString, bh);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        testsupport::TestDb &db = fill();
        auto *e = advertisement(u"A003"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        e->dw_1->SetItem(1, u"广告编号"_s, rt::Value(bh));
        e->dw_1->SetItem(1, u"广告名称"_s, rt::Value(name));
        QTest::mouseClick(e->cb_3, Qt::LeftButton);
        QCOMPARE(boxes.texts(), texts);
        // The last message tells the outcome, and the window must agree with it: closed after a
        // save, open after any refusal.
        const bool saved = texts.last() == u"保存成功";
        QCOMPARE(!win::w_gg_gl, saved);
        if (saved)
            QCOMPARE(db.scalar(u"SELECT 广告名称 FROM 广告 WHERE 广告编号 = 'A003'"_s).text(), name);
    }

    void advertisementEditorDelete()
    {
        testsupport::TestDb &db = fill();
        auto *e = advertisement(u"A003"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        e->cb_2->click();
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要删除当前广告业务吗?"_s, u"删除成功"_s}));
        QVERIFY(!win::w_gg_gl);
        QCOMPARE(db.scalar(u"SELECT count(*) FROM 广告 WHERE 广告编号 = 'A003'"_s).toLong(), 0);
    }

    // After a failed delete the form is empty and the removal pending: 删除 again finds no record.
    void advertisementEditorFailedDelete()
    {
        testsupport::TestDb &db = fill();
        // The trigger makes the database refuse the deletion, which is how the failure path is
        // reached with a record that exists.
        db.exec(u"CREATE TRIGGER keep BEFORE DELETE ON 广告 BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
        auto *e = advertisement(u"A003"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        e->cb_2->click();
        // Dropped before the first check, since a failed check leaves the function. With the
        // trigger still there, sharedDb could not empty this table for the tests that follow.
        db.exec(u"DROP TRIGGER keep"_s);
        QCOMPARE(boxes.texts(), (QStringList{u"您确定要删除当前广告业务吗?"_s, testsupport::DatabaseError, u"删除失败"_s}));
        QCOMPARE(win::w_gg_gl.get(), e);
        QCOMPARE(e->dw_1->RowCount(), 0L);
        // Forgets the three messages above, so the next comparison sees only those of the second
        // attempt.
        boxes.clear();
        e->cb_2->click();
        QCOMPARE(boxes.texts(), QStringList{u"当前没有可删除的记录"_s});
    }

    void exitClosesWithoutWriting()
    {
        testsupport::TestDb &db = fill();
        auto *e = advertisement(u"A003"_s);
        e->dw_1->SetItem(1, u"广告名称"_s, rt::Value(u"丢弃"_s));
        testsupport::MessageBoxes boxes;
        // In this editor cb_4 leaves the window, while in the account editor the button of that
        // name saves.
        QTest::mouseClick(e->cb_4, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!win::w_gg_gl);
        // The changed name is dropped without a question.
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(db.scalar(u"SELECT 广告名称 FROM 广告 WHERE 广告编号 = 'A003'"_s).text(), u"广播"_s);
    }

    // The list shows what the editor saved once it becomes the active sheet again.
    void theListShowsTheChangeWhenActiveAgain()
    {
        fill();
        rt::MdiFrame frame;
        frame.resize(1400, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        rt::OpenSheet(win::w_gg_lb, &frame, -1, rt::Original);
        auto *list = win::w_gg_lb.get();
        QVERIFY(list);
        // Row 3 is A003, as the third record inserted. The double click on its cell must open the
        // editor on the key of that row.
        const QRect cell = list->dw_1->ObjectRect(u"广告名称"_s, 3);
        QTest::mouseDClick(list->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        auto *e = win::w_gg_gl.get();
        QVERIFY(e);
        QCOMPARE(e->dw_1->GetItemString(1, u"广告编号"_s), u"A003"_s);
        testsupport::MessageBoxes boxes;
        boxes.answer(Yes);
        e->dw_1->SetItem(1, u"广告名称"_s, rt::Value(u"改过"_s));
        e->cb_3->click();
        QVERIFY(!win::w_gg_gl);
        // Saving in the editor does not reach into the list, which keeps the old name until it is
        // read again.
        QCOMPARE(list->dw_1->GetItemString(3, u"广告名称"_s), u"广播"_s);
        // Another sheet in front, then this one again: its activation reads the rows.
        rt::OpenSheet(win::w_xx_lb, &frame, -1, rt::Original);
        QCOMPARE(list->dw_1->GetItemString(3, u"广告名称"_s), u"广播"_s);
        // The sheet is already open, so this only activates it, and that alone must bring in the
        // new name.
        rt::OpenSheet(win::w_gg_lb, &frame, -1, rt::Original);
        QCoreApplication::processEvents();
        QCOMPARE(list->dw_1->GetItemString(3, u"广告名称"_s), u"改过"_s);
        // The frame is a local variable and cleanup closes only the editors, so the sheets are
        // closed here while their frame still exists.
        for (rt::Window *sheet : frame.sheets())
            rt::Close(sheet);
        QCoreApplication::processEvents();
    }
};

// The editors are widgets, so this program needs the full application object.
QTEST_MAIN(TestEditors)
#include "tst_editors.moc"

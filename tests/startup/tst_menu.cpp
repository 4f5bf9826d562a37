/*
 * Compares the frame's menu with literal tables of texts and sheet names, then triggers each item
 * and looks at which sheet comes to the front. The frame is opened on demand and closed after each
 * test, while the sandbox, the database and the message recorder are members and last for the
 * whole run. The tables follow the order of the menu, so moving or adding an item means changing
 * them too.
 */
#include "startup/menu_main.h"
#include "startup/window_picture_mdi.h"
#include "support/messageboxes.h"
#include "support/registrysandbox.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMenu : public QObject
{
    Q_OBJECT

    testsupport::RegistrySandbox registry;
    // Members are built in the order they are declared and destroyed in reverse, so the registry
    // sandbox is there before the database and outlives it.
    testsupport::TestDb db;
    testsupport::MessageBoxes boxes;

    // Opens the frame on the first call in a test and returns the same one after that, so tests
    // may call it repeatedly. Events are processed once after opening, so that what opening has
    // posted is done before a test counts sheets.
    startup::window_picture_mdi *frame()
    {
        if (!win::window_picture_mdi) {
            rt::Open(win::window_picture_mdi, nullptr);
            QCoreApplication::processEvents();
        }
        return win::window_picture_mdi.get();
    }

private slots:
    void initTestCase() { QVERIFY(db.connect()); }
    void cleanup() { testsupport::closeAllWindows(); }

    void fourGroupsTwelveItems()
    {
        startup::menu_main *menu = frame()->MenuID();
        QVERIFY(menu);
        const QList<QMenu *> groups = menu->groups();
        QStringList groupTexts;
        for (QMenu *g : groups)
            groupTexts << g->title();
        QCOMPARE(groupTexts, (QStringList{u"基础信息"_s, u"业务管理"_s, u"查询系统"_s, u"统计分析"_s}));
        QCOMPARE(frame()->menuBar()->actions().size(), 4);

        // Matched to the groups by position. The loop below cannot run past the end of this list,
        // because the comparison of the group titles has already established that there are four.
        const QList<QStringList> items = {
            {u"用户管理"_s, u"客户信息"_s, u"消耗管理"_s},
            {u"广告管理"_s, u"广告消耗"_s},
            {u"客户信息查询"_s, u"广告业务查询"_s, u"广告消耗查询"_s},
            {u"收支统计"_s, u"消耗统计"_s, u"利润统计"_s, u"客户统计"_s},
        };
        for (qsizetype i = 0; i < groups.size(); ++i) {
            QStringList texts;
            for (QAction *a : groups[i]->actions()) {
                texts << a->text();
                QVERIFY(!a->isSeparator());
                QVERIFY(a->isEnabled() && a->isVisible() && !a->isCheckable());
                // No shortcut and no accelerator mark: no key opens a sheet.
                QVERIFY(a->shortcuts().isEmpty());
                QVERIFY(!a->text().contains(u'&'));
                // The object name is the visible text with m_ in front, so renaming an item
                // changes its object name as well.
                QCOMPARE(a->objectName(), u"m_"_s + a->text());
            }
            QCOMPARE(texts, items[i]);
            QVERIFY(!groups[i]->title().contains(u'&'));
            QCOMPARE(groups[i]->objectName(), u"m_"_s + groups[i]->title());
        }
    }

    void itemsNameTheirSheets()
    {
        QStringList sheets;
        for (const startup::MenuItem &item : startup::menuItems())
            sheets << item.sheet;
        QCOMPARE(sheets, (QStringList{u"w_yhgl"_s, u"w_khgl"_s, u"w_xhgl"_s, u"w_gggl"_s, u"w_ggxh"_s, u"w_yhxx"_s,
                                      u"w_gg_lb"_s, u"w_xx_lb"_s, u"w_sztj"_s, u"w_xhtj"_s, u"w_lrtj"_s, u"w_khtj"_s}));
        // Counted from 0 across the groups: the first two hold 3 + 2 = 5 items, so index 5 is the
        // first item of the third group.
        QCOMPARE(startup::menuItems()[5].text, u"客户信息查询"_s);
    }

    // Every item opens its own sheet, with the program's icon; chosen twice it opens one sheet, which
    // comes to the front above the background.
    void choosingTwiceOpensOnce_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("sheetClass");
        // Kept apart from the item text because the two can differ: 利润统计 opens a sheet titled
        // 收支利润, and 客户信息查询 one titled 人员信息管理.
        QTest::addColumn<QString>("title");
        QTest::newRow("用户管理") << u"用户管理"_s << u"maintenance::w_yhgl"_s << u"用户信息管理"_s;
        QTest::newRow("客户信息") << u"客户信息"_s << u"maintenance::w_khgl"_s << u"客户信息管理"_s;
        QTest::newRow("消耗管理") << u"消耗管理"_s << u"maintenance::w_xhgl"_s << u"消耗信息管理"_s;
        QTest::newRow("广告管理") << u"广告管理"_s << u"maintenance::w_gggl"_s << u"广告管理"_s;
        QTest::newRow("广告消耗") << u"广告消耗"_s << u"maintenance::w_ggxh"_s << u"广告消耗管理"_s;
        QTest::newRow("客户信息查询") << u"客户信息查询"_s << u"queries::w_yhxx"_s << u"人员信息管理"_s;
        QTest::newRow("广告业务查询") << u"广告业务查询"_s << u"queries::w_gg_lb"_s << u"广告业务查询"_s;
        QTest::newRow("广告消耗查询") << u"广告消耗查询"_s << u"queries::w_xx_lb"_s << u"消耗情况查询"_s;
        QTest::newRow("收支统计") << u"收支统计"_s << u"statistics::w_sztj"_s << u"收支统计"_s;
        QTest::newRow("消耗统计") << u"消耗统计"_s << u"statistics::w_xhtj"_s << u"消耗统计"_s;
        QTest::newRow("利润统计") << u"利润统计"_s << u"statistics::w_lrtj"_s << u"收支利润"_s;
        QTest::newRow("客户统计") << u"客户统计"_s << u"statistics::w_khtj"_s << u"客户统计"_s;
    }
    void choosingTwiceOpensOnce()
    {
        QFETCH(QString, item);
        QFETCH(QString, sheetClass);
        QFETCH(QString, title);
        auto *f = frame();
        QAction *action = f->MenuID()->item(item);
        QVERIFY(action);
        // Taken after the frame has opened, so sub-windows that are already there, such as a
        // background, do not disturb the counts below, which are relative to this one.
        const qsizetype before = f->mdiArea()->subWindowList().size();
        rt::Window *background = f->mdipicture.get();
        action->trigger();
        QCoreApplication::processEvents();
        const auto once = f->mdiArea()->subWindowList();
        QCOMPARE(once.size(), before + 1);
        rt::Window *sheet = f->GetActiveSheet();
        QVERIFY(sheet && sheet != background);
        // className() gives the name with its namespace, so a sheet of the same name from another
        // module would not pass.
        QCOMPARE(QString::fromLatin1(sheet->metaObject()->className()), sheetClass);
        QCOMPARE(sheet->windowTitle(), title);
        QCOMPARE(f->GetFirstSheet(), sheet);
        // The program's own icon on the sheet and on its title bar, as on the frame.
        const QImage appIcon = rt::Icon(rt::StockIcon::AppIcon).pixmap(32).toImage();
        // Without this check, two missing icons would compare equal as null images and the
        // comparisons below would prove nothing.
        QVERIFY(!appIcon.isNull());
        QCOMPARE(sheet->windowIcon().pixmap(32).toImage(), appIcon);
        QCOMPARE(sheet->sheetFrame()->windowIcon().pixmap(32).toImage(), appIcon);
        QCOMPARE(f->windowIcon().pixmap(32).toImage(), appIcon);
        // Another sheet in front, then the same item again: the first one comes back, no second one.
        rt::Window *other = nullptr;
        // Takes the first other item that has something to open. For 用户管理 the search passes over
        // that item itself and goes on to the ones after it.
        for (const startup::MenuItem &m : startup::menuItems())
            if (m.open && m.text != item) {
                f->MenuID()->item(m.text)->trigger();
                other = f->GetActiveSheet();
                break;
            }
        action->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(f->GetActiveSheet(), sheet);
        QCOMPARE(f->GetFirstSheet(), sheet);
        // One more for the sheet under test and one for the other sheet, if there was one:
        // starting from 1 sub-window, 3 are expected. A second copy of the first sheet would make
        // it 4.
        QCOMPARE(f->mdiArea()->subWindowList().size(), before + 1 + (other ? 1 : 0));
    }
};

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"

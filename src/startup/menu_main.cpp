/*
 * Builds the main menu from one static table and connects each item to the sheet it opens. Each
 * row carries a plain function pointer, made by the sheet template for one global window variable.
 * The constructor walks the table once, starts a menu whenever the group changes and connects each
 * action; a triggered action then calls its opener with the frame. Adding an item therefore means
 * adding a row.
 */
#include "startup/menu_main.h"

#include "maintenance/w_gggl.h"
#include "maintenance/w_ggxh.h"
#include "maintenance/w_khgl.h"
#include "maintenance/w_xhgl.h"
#include "maintenance/w_yhgl.h"
#include "queries/w_gg_lb.h"
#include "queries/w_xx_lb.h"
#include "queries/w_yhxx.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "statistics/w_khtj.h"
#include "statistics/w_lrtj.h"
#include "statistics/w_sztj.h"
#include "statistics/w_xhtj.h"

#include <QMenu>
#include <QMenuBar>

// The sheets the menu opens. When a sheet lands, include its header here and put its opener in its
// line of the table below, e.g. for 用户管理:
//   #include "maintenance/w_yhgl.h"
//   {QStringLiteral("基础信息"), QStringLiteral("用户管理"), QStringLiteral("w_yhgl"), sheet<win::w_yhgl>},

namespace startup {

namespace {

// Opens the sheet of a global window variable, once: a second choice brings it to the front.
template <auto &Var>
void sheet(rt::MdiFrame *frame)
{
    // Because the variable is a template argument, each sheet gets its own ordinary function,
    // which fits the plain pointer in MenuItem without a capture.
    rt::OpenSheet(Var, frame, -1, rt::Original);
}

} // namespace

const QList<MenuItem> &menuItems()
{
    // Rows of one group must stand together: the constructor compares only with the menu it last
    // began, so a group split in two would appear twice in the menu bar. Item texts must be
    // unique, since they are the key for item and also form the action's object name.
    static const QList<MenuItem> items = {
        {QStringLiteral("基础信息"), QStringLiteral("用户管理"), QStringLiteral("w_yhgl"), sheet<win::w_yhgl>},
        {QStringLiteral("基础信息"), QStringLiteral("客户信息"), QStringLiteral("w_khgl"), sheet<win::w_khgl>},
        {QStringLiteral("基础信息"), QStringLiteral("消耗管理"), QStringLiteral("w_xhgl"), sheet<win::w_xhgl>},
        {QStringLiteral("业务管理"), QStringLiteral("广告管理"), QStringLiteral("w_gggl"), sheet<win::w_gggl>},
        {QStringLiteral("业务管理"), QStringLiteral("广告消耗"), QStringLiteral("w_ggxh"), sheet<win::w_ggxh>},
        {QStringLiteral("查询系统"), QStringLiteral("客户信息查询"), QStringLiteral("w_yhxx"), sheet<win::w_yhxx>},
        {QStringLiteral("查询系统"), QStringLiteral("广告业务查询"), QStringLiteral("w_gg_lb"), sheet<win::w_gg_lb>},
        {QStringLiteral("查询系统"), QStringLiteral("广告消耗查询"), QStringLiteral("w_xx_lb"), sheet<win::w_xx_lb>},
        {QStringLiteral("统计分析"), QStringLiteral("收支统计"), QStringLiteral("w_sztj"), sheet<win::w_sztj>},
        {QStringLiteral("统计分析"), QStringLiteral("消耗统计"), QStringLiteral("w_xhtj"), sheet<win::w_xhtj>},
        {QStringLiteral("统计分析"), QStringLiteral("利润统计"), QStringLiteral("w_lrtj"), sheet<win::w_lrtj>},
        {QStringLiteral("统计分析"), QStringLiteral("客户统计"), QStringLiteral("w_khtj"), sheet<win::w_khtj>},
    };
    return items;
}

// The frame becomes the QObject parent and deletes this object along with itself.
menu_main::menu_main(rt::MdiFrame *frame) : QObject(frame)
{
    setObjectName(QStringLiteral("menu_main"));
    QMenu *group = nullptr;
    for (const MenuItem &item : menuItems()) {
        // For the first row there is no menu yet, so the null test has to come before the title is
        // read. With three rows of one group, the first creates the menu and the next two find its
        // title equal.
        if (!group || group->title() != item.group) {
            group = frame->menuBar()->addMenu(item.group);
            group->setObjectName(QStringLiteral("m_") + item.group);
            m_groups << group;
        }
        QAction *action = group->addAction(item.text);
        action->setObjectName(QStringLiteral("m_") + item.text);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_items << action;
        // An item without an opener still appears but does nothing when chosen.
        if (auto open = item.open)
            connect(action, &QAction::triggered, frame, [open, frame] { open(frame); });
    }
}

// Compares the whole text exactly and returns the first match. The action belongs to its menu, so
// callers must not delete it.
QAction *menu_main::item(const QString &text) const
{
    for (QAction *a : m_items)
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace startup

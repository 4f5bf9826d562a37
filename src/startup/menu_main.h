#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace rt {
class MdiFrame;
}

namespace startup {

// One item of the main menu and the sheet it opens.
struct MenuItem
{
    QString group;    // the menu-bar item it stands under
    QString text;
    QString sheet;    // the sheet's class, for reading the table
    // Opens the sheet in the frame through its global window variable; null while the sheet is not built.
    void (*open)(rt::MdiFrame *frame);
};

// The twelve items in the order of the menu, group by group.
const QList<MenuItem> &menuItems();

// The frame's menu bar: four groups of items, no shortcuts, no accelerator marks.
class menu_main : public QObject
{
    Q_OBJECT
public:
    explicit menu_main(rt::MdiFrame *frame);

    QList<QMenu *> groups() const { return m_groups; }
    // The item's action by its text ("用户管理"); null when there is none.
    QAction *item(const QString &text) const;

private:
    QList<QMenu *> m_groups;
    QList<QAction *> m_items;
};

} // namespace startup

/*
 * Edits one account record in two states. The form starts locked with cb_4 disabled; cb_3 unlocks
 * it and swaps which of the two buttons is enabled. Saving hands the shared steps a callback that
 * restores the locked state.
 */
#include "maintenance/w_yh_gl.h"

#include "maintenance/maintenancesteps.h"
#include "datawindow/datawindow.h"

#include <QPushButton>

namespace maintenance {

namespace {

SheetSpec editorSpec()
{
    SheetSpec def = yhglSpec();
    def.title = QStringLiteral("用户信息管理");
    def.dataObject = QStringLiteral("dw_yh_gl");
    def.width = 1792;
    def.height = 696;
    return def;
}

} // namespace

w_yh_gl::w_yh_gl()
    : RecordEditor(editorSpec(), {QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("保存"), QStringLiteral("退出")}),
      cb_2(button(2)), cb_3(button(3)), cb_4(button(4)), cb_5(button(5))
{
    cb_4->setEnabled(false);
    dw_1->setEnabled(false);
    // cb_5 is not connected here: as the last button it already closes the window through the base
    // class.
    connect(cb_2, &QPushButton::clicked, this, &w_yh_gl::removeAndClose);
    connect(cb_3, &QPushButton::clicked, this, &w_yh_gl::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &w_yh_gl::cb_4_clicked);
}

// 修改
void w_yh_gl::cb_3_clicked()
{
    dw_1->setEnabled(true);
    cb_4->setEnabled(true);
    cb_3->setEnabled(false);
}

// 保存: 修改 is always disabled by now, so no duplicate count runs.
void w_yh_gl::cb_4_clicked()
{
    // cb_3 is read before save() starts, so the callback enabling it again cannot change that
    // argument.
    const bool saved = steps().save(cb_3->isEnabled(), [this] {
        cb_2->setEnabled(true);
        cb_3->setEnabled(true);
        dw_1->setEnabled(false);
        cb_4->setEnabled(false);
    });
    if (saved)
        rt::Close(this);
}

} // namespace maintenance

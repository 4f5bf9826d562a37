/*
 * Sets up the advertisement editor from a changed copy of the advertisement sheet's spec, and
 * connects its delete, save and date-click handling to the shared code.
 */
#include "maintenance/w_gg_gl.h"

#include "datepicker/datecolumn.h"
#include "maintenance/maintenancesteps.h"
#include "datawindow/datawindow.h"

#include <QPushButton>

namespace maintenance {

namespace {

SheetSpec editorSpec()
{
    SheetSpec def = ggglSpec();
    def.title = QStringLiteral("广告业务管理");
    def.dataObject = QStringLiteral("dw_gg_gl");
    def.width = 2203;
    def.height = 1040;
    return def;
}

} // namespace

// The base constructor has already filled the button list when button() initialises these members;
// it also connects cb_4, the last button.
w_gg_gl::w_gg_gl()
    : RecordEditor(editorSpec(), {QStringLiteral("删除"), QStringLiteral("保存"), QStringLiteral("退出")}),
      cb_2(button(2)), cb_3(button(3)), cb_4(button(4))
{
    dw_1->clicked = [this](int, int, long row, const rt::DwObject &dwo) {
        return datepicker::ClickDateColumn(*dw_1, row, dwo);
    };
    connect(cb_2, &QPushButton::clicked, this, &w_gg_gl::removeAndClose);
    connect(cb_3, &QPushButton::clicked, this, &w_gg_gl::cb_3_clicked);
}

// 保存: no duplicate count.
void w_gg_gl::cb_3_clicked()
{
    if (steps().save(false))
        rt::Close(this);
}

} // namespace maintenance

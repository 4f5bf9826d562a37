#pragma once

#include "maintenance/maintenancesteps.h"
#include "maintenance/sheetspec.h"
#include "platform/window.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace rt {
class DataWindow;
}

namespace maintenance {

// The maintenance window: one table kept one record at a time in dw_1, with 添加, 删除, 修改, 保存 and
// 退出. Its only state is the enabled flags of dw_1, 添加, 修改 and 保存; whether 修改 is enabled when
// 保存 is pressed decides whether the save looks for a duplicate key.
class MaintenanceSheet : public rt::Window
{
    Q_OBJECT
public:
    explicit MaintenanceSheet(const SheetSpec &def);

    ~MaintenanceSheet() override;

    const SheetSpec &def() const { return m_steps->def(); }
    MaintenanceSteps &steps() { return *m_steps; }

    // The controls in creation order. Owned by the window.
    QPushButton *cb_5 = nullptr;   // 退出
    QPushButton *cb_4 = nullptr;   // 保存
    QPushButton *cb_3 = nullptr;   // 修改
    QPushButton *cb_2 = nullptr;   // 删除
    QPushButton *cb_1 = nullptr;   // 添加
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;

protected:
    void onOpen() override;

private:
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_4_clicked();
    void cb_5_clicked();
    void setBrowsing();

    std::unique_ptr<MaintenanceSteps> m_steps;
};

} // namespace maintenance

#pragma once

#include "runtime/window.h"

#include <memory>

class QGroupBox;
class QPushButton;

namespace rt {
class DataWindow;
}

namespace maintenance {

class MaintenanceSteps;

// The editor of one operator account, opened from the account list with the account as its text
// parameter: the account maintenance sheet cut down to one record, without 添加. It closes itself after
// a save or delete that succeeds.
class w_yh_gl : public rt::Window
{
    Q_OBJECT
public:
    w_yh_gl();
    ~w_yh_gl() override;

    // The controls in creation order. Owned by the window.
    QPushButton *cb_5 = nullptr;   // 退出
    QPushButton *cb_4 = nullptr;   // 保存
    QPushButton *cb_3 = nullptr;   // 修改
    QPushButton *cb_2 = nullptr;   // 删除
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;

protected:
    void onOpen() override;

private:
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_4_clicked();

    std::unique_ptr<MaintenanceSteps> m_steps;
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_yh_gl> w_yh_gl;
}

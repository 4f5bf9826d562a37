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

// The editor of one advertisement, opened from the advertisement list with its number as the text
// parameter. The form can be edited at once; 保存 runs no duplicate count. It closes itself after a
// save or delete that succeeds.
class w_gg_gl : public rt::Window
{
    Q_OBJECT
public:
    w_gg_gl();
    ~w_gg_gl() override;

    // The controls in creation order. Owned by the window.
    QPushButton *cb_4 = nullptr;   // 退出
    QPushButton *cb_3 = nullptr;   // 保存
    QPushButton *cb_2 = nullptr;   // 删除
    // A click on 登记时间 opens the date picker, as on w_gggl.
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;

protected:
    void onOpen() override;

private:
    void cb_2_clicked();
    void cb_3_clicked();

    std::unique_ptr<MaintenanceSteps> m_steps;
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_gg_gl> w_gg_gl;
}

#pragma once

#include "platform/window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rt {
class DataWindow;
class SingleLineEdit;
}

namespace maintenance {

// 广告消耗管理: the advertisements on the left (searchable), the one clicked at the top right, and its
// consumption lines below it, where lines are added, changed, deleted and saved.
class w_ggxh : public rt::Window
{
    Q_OBJECT
public:
    w_ggxh();

    // The controls in creation order. Owned by the window.
    QLabel *st_1 = nullptr;
    QComboBox *ddlb_1 = nullptr;
    QLabel *st_2 = nullptr;
    rt::SingleLineEdit *sle_1 = nullptr;
    QPushButton *cb_1 = nullptr;   // 查询
    QPushButton *cb_2 = nullptr;   // 显示全部
    QPushButton *cb_3 = nullptr;   // 添加消耗
    QPushButton *cb_4 = nullptr;   // 删除消耗
    QPushButton *cb_5 = nullptr;   // 保存
    QPushButton *cb_6 = nullptr;   // 退出
    rt::DataWindow *dw_1 = nullptr;
    QGroupBox *gb_1 = nullptr;
    rt::DataWindow *dw_3 = nullptr;
    rt::DataWindow *dw_2 = nullptr;

protected:
    void onOpen() override;
    void onActivate() override;

private:
    long dw_1_clicked(long row);
    void sle_1_modified();
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_4_clicked();
    void cb_5_clicked();
    void cb_6_clicked();
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_ggxh> w_ggxh;
}

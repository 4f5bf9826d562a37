#pragma once

#include "maintenance/recordeditor.h"

namespace maintenance {

// The editor of one advertisement, opened from the advertisement list with its number as the text
// parameter. The form can be edited at once, and a click on 登记时间 opens the date picker as on w_gggl;
// 保存 runs no duplicate count. It closes itself after a save or delete that succeeds.
class w_gg_gl : public RecordEditor
{
    Q_OBJECT
public:
    w_gg_gl();

    QPushButton *const cb_2;   // 删除
    QPushButton *const cb_3;   // 保存
    QPushButton *const cb_4;   // 退出

private:
    void cb_3_clicked();
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_gg_gl> w_gg_gl;
}

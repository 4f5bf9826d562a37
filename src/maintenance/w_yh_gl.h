#pragma once

#include "maintenance/recordeditor.h"

namespace maintenance {

// The editor of one operator account, opened from the account list with the account as its text
// parameter: the account maintenance sheet cut down to one record, without 添加. The form is read-only
// until 修改. It closes itself after a save or delete that succeeds.
class w_yh_gl : public RecordEditor
{
    Q_OBJECT
public:
    w_yh_gl();

    QPushButton *const cb_2;   // 删除
    QPushButton *const cb_3;   // 修改
    QPushButton *const cb_4;   // 保存
    QPushButton *const cb_5;   // 退出

private:
    void cb_3_clicked();
    void cb_4_clicked();
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_yh_gl> w_yh_gl;
}

#pragma once

#include "datepicker/datecolumn.h"
#include "maintenance/maintenancesheet.h"
#include "datawindow/datawindow.h"

namespace maintenance {

// The maintenance sheet of the advertisement orders of 广告.
class w_gggl : public MaintenanceSheet
{
    Q_OBJECT
public:
    // A click on 登记时间 opens the date picker.
    w_gggl() : MaintenanceSheet(ggglSpec())
    {
        dw_1->clicked = [this](int, int, long row, const rt::DwObject &dwo) {
            return datepicker::ClickDateColumn(*dw_1, row, dwo);
        };
    }
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_gggl> w_gggl;
}

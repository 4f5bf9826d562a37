#pragma once

#include "maintenance/maintenancesheet.h"

namespace maintenance {

// The maintenance sheet of the advertisement orders of 广告.
class w_gggl : public MaintenanceSheet
{
    Q_OBJECT
public:
    // dw_1's clicked handler is left free for the date-column click of 登记时间; until it is set the
    // date is typed by hand.
    w_gggl() : MaintenanceSheet(ggglSpec()) {}
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_gggl> w_gggl;
}

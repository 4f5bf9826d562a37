#pragma once

#include "maintenance/maintenancesheet.h"

namespace maintenance {

// The maintenance sheet of the customers of 客户信息.
class w_khgl : public MaintenanceSheet
{
    Q_OBJECT
public:
    w_khgl() : MaintenanceSheet(khglSpec()) {}
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_khgl> w_khgl;
}

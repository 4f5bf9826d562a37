#pragma once

#include "maintenance/maintenancesheet.h"

namespace maintenance {

// The maintenance sheet of the consumption item names of 消耗.
class w_xhgl : public MaintenanceSheet
{
    Q_OBJECT
public:
    w_xhgl() : MaintenanceSheet(xhglSpec()) {}
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_xhgl> w_xhgl;
}

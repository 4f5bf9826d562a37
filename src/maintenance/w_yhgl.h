#pragma once

#include "maintenance/maintenancesheet.h"

namespace maintenance {

// The maintenance sheet of the operator accounts of 管理员; 密码 is written in the stored password form.
class w_yhgl : public MaintenanceSheet
{
    Q_OBJECT
public:
    w_yhgl() : MaintenanceSheet(yhglSpec()) {}
};

} // namespace maintenance

namespace win {
inline rt::WindowVar<maintenance::w_yhgl> w_yhgl;
}

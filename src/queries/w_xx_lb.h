#pragma once

#include "queries/w_yhxx.h"

namespace queries {

// The list of consumption lines with a subtotal per advertisement; 查询 opens the filter dialog.
class w_xx_lb : public ListSheet
{
    Q_OBJECT
public:
    w_xx_lb() : ListSheet(xxlbSpec()) {}
};

} // namespace queries

namespace win {
inline rt::WindowVar<queries::w_xx_lb> w_xx_lb;
}

/*
 * Passes the shared statistics sheet its title, the data object dw_xhtj and the wish for a hover
 * tip.
 */
#pragma once

// Expenditure per consumption item.

#include "statistics/statisticssheet.h"

namespace statistics {

class w_xhtj : public StatisticsSheet
{
    Q_OBJECT
public:
    w_xhtj() : StatisticsSheet({QStringLiteral("消耗统计"), QStringLiteral("dw_xhtj"), true}) {}
};

} // namespace statistics

namespace win {
inline rt::WindowVar<statistics::w_xhtj> w_xhtj;
}

#pragma once

// Profit per month; this sheet has no tip.

#include "statistics/statisticssheet.h"

namespace statistics {

class w_lrtj : public StatisticsSheet
{
    Q_OBJECT
public:
    w_lrtj() : StatisticsSheet({QStringLiteral("收支利润"), QStringLiteral("dw_lrtj"), false}) {}
};

} // namespace statistics

namespace win {
inline rt::WindowVar<statistics::w_lrtj> w_lrtj;
}

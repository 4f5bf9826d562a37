#pragma once

// Turnover per customer and month.

#include "statistics/statisticssheet.h"

namespace statistics {

class w_khtj : public StatisticsSheet
{
    Q_OBJECT
public:
    w_khtj() : StatisticsSheet({QStringLiteral("客户统计"), QStringLiteral("dw_khtj"), true}) {}
};

} // namespace statistics

namespace win {
inline rt::WindowVar<statistics::w_khtj> w_khtj;
}

#pragma once

// Income against expenditure per month.

#include "statistics/statisticssheet.h"

namespace statistics {

class w_sztj : public StatisticsSheet
{
    Q_OBJECT
public:
    w_sztj() : StatisticsSheet({QStringLiteral("收支统计"), QStringLiteral("dw_sztj"), true}) {}
};

} // namespace statistics

namespace win {
inline rt::WindowVar<statistics::w_sztj> w_sztj;
}

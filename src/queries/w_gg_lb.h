#pragma once

#include "queries/w_yhxx.h"

namespace queries {

// The list of advertisements with their total; 查询 opens the filter dialog, a double-click the
// advertisement editor.
class w_gg_lb : public ListSheet
{
    Q_OBJECT
public:
    w_gg_lb() : ListSheet(gglbSpec()) {}
};

} // namespace queries

namespace win {
inline rt::WindowVar<queries::w_gg_lb> w_gg_lb;
}

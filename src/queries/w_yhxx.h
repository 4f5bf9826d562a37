#pragma once

#include "queries/listsheet.h"

namespace queries {

const ListSheetSpec &yhxxSpec();
const ListSheetSpec &gglbSpec();
const ListSheetSpec &xxlbSpec();

// The list of operator accounts, with the account search; a double-click opens the account editor.
class w_yhxx : public ListSheet
{
    Q_OBJECT
public:
    w_yhxx() : ListSheet(yhxxSpec()) {}
};

} // namespace queries

namespace win {
inline rt::WindowVar<queries::w_yhxx> w_yhxx;
}

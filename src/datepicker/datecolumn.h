#pragma once

// The clicked event of a data window whose date or date-time columns open the date picker:
//
//   dw_1.clicked = [this](int, int, long row, const rt::DwObject &dwo) {
//       return datepicker::ClickDateColumn(dw_1, row, dwo);
//   };
//
// A click on a date or date-time column opens the picker at the pointer with the current row's value
// and writes the picked day (and time) back into the current row, whichever row was clicked; 取消
// writes the value back as it was. Returns 1 once the picker has opened (after a write the focus is in
// the data window), 0 everywhere else.

#include "datawindow/datawindow.h"

namespace datepicker {

long ClickDateColumn(rt::DataWindow &dw, long row, const rt::DwObject &dwo);

} // namespace datepicker

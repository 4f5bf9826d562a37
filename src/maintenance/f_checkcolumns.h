#pragma once

namespace rt {
class DataWindow;
}

// Whether every row in view has a value in each column whose tag marks it required (a tag containing
// "y" in any case). On the first empty cell — columns outer, rows inner — it shows a notice naming the
// row and the column's header text and answers false. Changes nothing in the data window.
bool f_checkcolumns(rt::DataWindow &in_dw);

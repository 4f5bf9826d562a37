#pragma once

namespace rt {

// Makes every data window answer screen readers: a grid as a table, a freeform record as its fields.
void installDataWindowAccessibility();

} // namespace rt

#pragma once

// Strict UTF-8 as the program's texts must be: no overlong forms, no surrogates, nothing beyond
// U+10FFFF. Texts from another program or from outside are checked once, before anything counts or
// slices their bytes.

#include <string_view>

namespace rt {

bool isValidUtf8(std::string_view text);

} // namespace rt

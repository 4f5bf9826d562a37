#pragma once

// Strict UTF-8 as the program's texts must be: no overlong forms, no surrogates, nothing beyond
// U+10FFFF, no sequence cut short, no continuation byte without its lead. Texts from another program
// or from outside are checked once, before anything counts or slices their bytes.

#include <string_view>

namespace rt {

bool isValidUtf8(std::string_view text);

// The byte-at-a-time check that isValidUtf8 must always agree with, and whether isValidUtf8 runs a
// vectorised check in its place on this processor: for the tests and the benchmarks.
bool isValidUtf8Bytewise(std::string_view text);
bool isValidUtf8Vectorised();

} // namespace rt

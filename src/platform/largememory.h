#pragma once

// Memory for blocks of megabytes: on huge pages where the system offers them, so that such a block
// costs a few page faults instead of thousands.

#include <cstddef>
#include <cstdlib>

namespace rt {

// Uninitialised; freed with std::free. Throws std::bad_alloc when there is no memory.
void *allocateLarge(std::size_t bytes);

struct FreeLarge
{
    void operator()(void *p) const { std::free(p); }
};

} // namespace rt

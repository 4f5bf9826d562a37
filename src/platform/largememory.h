#pragma once

// Memory for blocks of megabytes: on huge pages where the system offers them, so that such a block
// costs a few page faults instead of thousands.

#include <cstddef>
#include <cstdlib>

namespace rt {

// Uninitialised; freed with std::free. Throws std::bad_alloc when there is no memory.
void *allocateLarge(std::size_t bytes);

// Makes the system provide the pages under [p, p + bytes) now, on the calling thread, so that the
// thread that writes them later does not wait for them. Their contents stay as they are.
void faultIn(void *p, std::size_t bytes);

struct FreeLarge
{
    void operator()(void *p) const { std::free(p); }
};

} // namespace rt

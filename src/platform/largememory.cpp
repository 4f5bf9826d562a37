#include "platform/largememory.h"

#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace rt {

void *allocateLarge(std::size_t bytes)
{
    void *p = nullptr;
#ifdef MADV_HUGEPAGE
    constexpr std::size_t Huge = std::size_t(2) << 20;
    if (bytes >= Huge) {
        const std::size_t whole = (bytes + Huge - 1) & ~(Huge - 1);
        p = std::aligned_alloc(Huge, whole);
        if (p)
            madvise(p, whole, MADV_HUGEPAGE);
    }
#endif
    if (!p)
        p = std::malloc(bytes ? bytes : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace rt

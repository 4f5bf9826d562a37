/*
 * Allocates large blocks on huge pages where the system has them, falling back to plain malloc,
 * and can fault a block's pages in ahead of use.
 */
#include "platform/largememory.h"

#include <cstdint>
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
        // aligned_alloc wants a size that is a multiple of the alignment, so 3 MiB becomes 4 MiB.
        const std::size_t whole = (bytes + Huge - 1) & ~(Huge - 1);
        p = std::aligned_alloc(Huge, whole);
        if (p)
            madvise(p, whole, MADV_HUGEPAGE);
    }
#endif
    // Also reached when the aligned attempt failed. Zero bytes become one, since malloc(0) may
    // return null, which would read as out of memory.
    if (!p)
        p = std::malloc(bytes ? bytes : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void faultIn(void *p, std::size_t bytes)
{
    if (!bytes)
        return;
    constexpr std::uintptr_t Page = 4096;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p) & ~(Page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes + Page - 1) & ~(Page - 1);
#ifdef MADV_POPULATE_WRITE
    if (madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // One write of every page, of the byte it holds.
    auto *bytesAt = static_cast<volatile unsigned char *>(p);
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(p);
    // The first step touches p itself, later ones the page starts, so no byte outside the block is
    // written: p = 4100 with 5000 bytes touches 4100 and 8192.
    for (std::uintptr_t at = first; at < first + bytes; at = (at & ~(Page - 1)) + Page)
        bytesAt[at - first] = bytesAt[at - first];
}

} // namespace rt

#pragma once

// The heap this program holds, counted by the allocation wrappers of bench_memory.cpp.

namespace benchheap {

long long now();   // bytes held now

// Watches the peak from its construction (or the last restart); `base` is the heap held at construction.
struct Watch
{
    long long base;
    Watch();
    void restart();                   // the peak starts again from what is held now
    long long peakBytes() const;      // highest heap held since the (re)start, less `base`
    double peakMb() const { return double(peakBytes()) / (1024.0 * 1024.0); }
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
};

} // namespace benchheap

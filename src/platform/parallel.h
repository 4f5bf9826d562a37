#pragma once

// Work on a long list split over a few threads: the calling thread takes a part, the threads kept
// for the purpose the others. Only for work on a million items, where waking a thread costs far less
// than its share.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>

namespace rt {

// How many threads `items` items are worth: one per `grain` items, at most 8 and the machine's cores.
inline int parallelThreads(std::size_t items, std::size_t grain)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return int(std::max<std::size_t>(1, std::min({items / std::max<std::size_t>(grain, 1), cores, std::size_t(8)})));
}

// How many parts to split them into: a few per thread, taken by whichever thread is free, so that
// a thread the system lets wait does not hold up the others.
inline int parallelParts(std::size_t items, std::size_t grain)
{
    const int threads = parallelThreads(items, grain);
    return threads == 1 ? 1 : 4 * threads;
}

// Calls part(p) for every p in [0, parts) and returns when all have returned. The parts run on up to
// 8 threads (the calling one and some kept for the purpose); called again from within a part, or while another thread's parts
// run, they run one after the other on the calling thread.
void runParts(int parts, const std::function<void(int)> &part);

// The first item of part p of `items` items split into `parts` nearly equal parts (p = parts: the end).
inline std::size_t partBegin(std::size_t items, int parts, int p)
{
    return items / std::size_t(parts) * std::size_t(p) + std::min(items % std::size_t(parts), std::size_t(p));
}

} // namespace rt

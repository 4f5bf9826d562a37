#pragma once

// A file of many advertisements (and no consumption lines) for the list benchmarks, made once and
// kept under /tmp (or PENNADEX_BENCH_CACHE) so that later runs reuse it. User "dba", password "wmz".

#include <QString>

namespace benchsupport {

QString adsFile(int ads);

} // namespace benchsupport

/*
 * Settles the database path once per process: the file named in the environment, otherwise the
 * generated one.
 */
#include "yeardb.h"

namespace benchstats {

QString yearDatabase()
{
    static const QString path = [] {
        const QString given = qEnvironmentVariable("PENNADEX_BENCH_DB");
        return given.isEmpty() ? benchsupport::booksFile(benchsupport::BusyYear) : given;
    }();
    return path;
}

} // namespace benchstats

#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// Writes beyond a few bytes fail while it lives, also for root, whom file modes do not stop.
struct WritesFail
{
    WritesFail()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~WritesFail() { setrlimit(RLIMIT_FSIZE, &saved); }
    WritesFail(const WritesFail &) = delete;
    WritesFail &operator=(const WritesFail &) = delete;
    rlimit saved{};
};

} // namespace testsupport

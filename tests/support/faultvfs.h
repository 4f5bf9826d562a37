#pragma once

// A SQLite file layer over the real one that counts the writes, syncs, truncates and deletes of every
// database and journal file, and can make the k-th of them fail:
//
//   testsupport::FaultVfs vfs;                 // the default layer while it lives, before connecting
//   vfs.arm();  save();  const int n = vfs.calls();             // how many I/O calls a save makes
//   vfs.arm(3, SQLITE_FULL);  save();  QVERIFY(vfs.failed());   // the third of them fails

#include <sqlite3.h>

namespace testsupport {

class FaultVfs
{
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs &) = delete;
    FaultVfs &operator=(const FaultVfs &) = delete;

    // Counts the calls from zero; call `failAt` (1-based; 0 = none) fails. Under SQLITE_FULL a write
    // fails as a full disk; every other failing call (and every one under SQLITE_IOERR) gets its own
    // I/O error code (SQLITE_IOERR_WRITE, _FSYNC, _TRUNCATE, _DELETE).
    void arm(int failAt = 0, int error = SQLITE_IOERR);
    void disarm() { m_armed = false; }
    int calls() const { return m_calls; }
    bool failed() const { return m_failed; }

    // Used by the file layer.
    int hit(int ioError);
    sqlite3_vfs *realVfs() const { return m_real; }

private:
    sqlite3_vfs m_vfs{};
    sqlite3_vfs *m_real = nullptr;
    bool m_armed = false;
    bool m_failed = false;
    int m_calls = 0;
    int m_failAt = 0;
    int m_error = SQLITE_IOERR;
};

} // namespace testsupport

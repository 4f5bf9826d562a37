/*
 * Registers a SQLite VFS as the process default that forwards file operations to the former
 * default, but first asks FaultVfs::hit whether a write, truncate, sync or delete should fail.
 * Each open file is a FaultFile header with the real file's storage behind it, so the wrappers
 * reach both the counter and the real file from the one pointer SQLite passes them. VFS-level
 * calls reach the same FaultVfs through pAppData. The count and the armed failure are shared by
 * all files, so connections must be opened after the object is built and closed before it is
 * destroyed.
 */
#include "support/faultvfs.h"

#include <cstring>

namespace testsupport {

namespace {

struct FaultFile
{
    // Must stay the first member: SQLite sees only a sqlite3_file pointer, and the wrappers cast
    // that same address to FaultFile.
    sqlite3_file base;
    FaultVfs *owner;
    sqlite3_file *real;   // allocated right behind this header
};

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<FaultFile *>(f)->real;
}

int fileClose(sqlite3_file *f)
{
    // A null pMethods means the real open failed and left nothing to close; vfsOpen zeroes the
    // storage so that this test is reliable.
    return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
}
int fileRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 at)
{
    return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int fileWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 at)
{
    // A nonzero code returns before the real layer is called, so a failed write leaves the file's
    // content untouched.
    if (const int rc = reinterpret_cast<FaultFile *>(f)->owner->hit(SQLITE_IOERR_WRITE))
        return rc;
    return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (const int rc = reinterpret_cast<FaultFile *>(f)->owner->hit(SQLITE_IOERR_TRUNCATE))
        return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file *f, int flags)
{
    if (const int rc = reinterpret_cast<FaultFile *>(f)->owner->hit(SQLITE_IOERR_FSYNC))
        return rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileCheckReserved(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDevice(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1: no shared memory and no memory mapping, which a rollback journal does not need.
const sqlite3_io_methods FaultMethods = {1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize,
                                         fileLock, fileUnlock, fileCheckReserved, fileControl, fileSectorSize,
                                         fileDevice, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

FaultVfs *ownerOf(sqlite3_vfs *vfs)
{
    return static_cast<FaultVfs *>(vfs->pAppData);
}
sqlite3_vfs *realOf(sqlite3_vfs *vfs)
{
    return ownerOf(vfs)->realVfs();
}

int vfsOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *f = reinterpret_cast<FaultFile *>(file);
    f->owner = ownerOf(vfs);
    // f + 1 is the first byte after the header, inside the block SQLite allocated from szOsFile.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    std::memset(f->real, 0, std::size_t(realOf(vfs)->szOsFile));
    const int rc = realOf(vfs)->xOpen(realOf(vfs), name, f->real, flags, outFlags);
    // The methods are set even when the open failed, so that the caller's xClose reaches the real file.
    file->pMethods = &FaultMethods;
    return rc;
}
int vfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    if (const int rc = ownerOf(vfs)->hit(SQLITE_IOERR_DELETE))
        return rc;
    return realOf(vfs)->xDelete(realOf(vfs), name, syncDir);
}
int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return realOf(vfs)->xAccess(realOf(vfs), name, flags, out);
}
int vfsFullPath(sqlite3_vfs *vfs, const char *name, int n, char *out)
{
    return realOf(vfs)->xFullPathname(realOf(vfs), name, n, out);
}
void *vfsDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return realOf(vfs)->xDlOpen(realOf(vfs), name);
}
void vfsDlError(sqlite3_vfs *vfs, int n, char *out)
{
    realOf(vfs)->xDlError(realOf(vfs), n, out);
}
void (*vfsDlSym(sqlite3_vfs *vfs, void *lib, const char *sym))(void)
{
    return realOf(vfs)->xDlSym(realOf(vfs), lib, sym);
}
void vfsDlClose(sqlite3_vfs *vfs, void *lib)
{
    realOf(vfs)->xDlClose(realOf(vfs), lib);
}
int vfsRandomness(sqlite3_vfs *vfs, int n, char *out)
{
    return realOf(vfs)->xRandomness(realOf(vfs), n, out);
}
int vfsSleep(sqlite3_vfs *vfs, int us)
{
    return realOf(vfs)->xSleep(realOf(vfs), us);
}
int vfsCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return realOf(vfs)->xCurrentTime(realOf(vfs), out);
}
int vfsLastError(sqlite3_vfs *vfs, int n, char *out)
{
    return realOf(vfs)->xGetLastError ? realOf(vfs)->xGetLastError(realOf(vfs), n, out) : 0;
}

} // namespace

FaultVfs::FaultVfs()
{
    // Looked up before registering; afterwards the default would be this layer itself and every
    // call would forward to itself without end.
    m_real = sqlite3_vfs_find(nullptr);
    m_vfs.iVersion = 1;
    // SQLite allocates this many bytes per open file, so it must cover both parts: a 24-byte
    // header and a real size of 120 would give 144.
    m_vfs.szOsFile = int(sizeof(FaultFile)) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "pennadex-faults";
    m_vfs.pAppData = this;
    m_vfs.xOpen = vfsOpen;
    m_vfs.xDelete = vfsDelete;
    m_vfs.xAccess = vfsAccess;
    m_vfs.xFullPathname = vfsFullPath;
    m_vfs.xDlOpen = vfsDlOpen;
    m_vfs.xDlError = vfsDlError;
    m_vfs.xDlSym = vfsDlSym;
    m_vfs.xDlClose = vfsDlClose;
    m_vfs.xRandomness = vfsRandomness;
    m_vfs.xSleep = vfsSleep;
    m_vfs.xCurrentTime = vfsCurrentTime;
    m_vfs.xGetLastError = vfsLastError;
    // The 1 makes this layer the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&m_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    sqlite3_vfs_unregister(&m_vfs);
    // Registering an already known VFS again with 1 only makes it the default once more.
    sqlite3_vfs_register(m_real, 1);
}

void FaultVfs::arm(int failAt, int error)
{
    m_armed = true;
    m_failed = false;
    m_calls = 0;
    m_failAt = failAt;
    m_error = error;
}

int FaultVfs::hit(int ioError)
{
    // While disarmed the short circuit skips the increment, so calls() keeps its last count. With
    // failAt 3, calls 1 and 2 pass, call 3 fails and call 4 passes again, because the count equals
    // failAt just once. The count is at least 1 here, so failAt 0 never matches.
    if (!m_armed || ++m_calls != m_failAt)
        return SQLITE_OK;
    m_failed = true;
    // A full disk shows on a write; every other call fails with its own I/O error.
    return m_error == SQLITE_FULL && ioError == SQLITE_IOERR_WRITE ? SQLITE_FULL : ioError;
}

} // namespace testsupport

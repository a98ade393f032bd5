#pragma once

// Writes to one store file that fail on demand, inside SQLite's own file layer, as they do once
// the file is made immutable under an open connection: the pages of a commit cannot be written,
// so the commit stops half way and leaves a journal that cannot be rolled back into the file;
// and the file opens only for reading. Needs no root, unlike the immutable attribute.
//
// Registered as the default file layer while it lives: connections opened meanwhile go through
// it, every other file as usual.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

namespace velmora::test {

class FailingWrites {
public:
    explicit FailingWrites(const QString &path)
    {
        s_path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        s_failing = false;
        s_base = sqlite3_vfs_find(nullptr);
        m_vfs = *s_base;
        m_vfs.zName = "velmora-failing-writes";
        m_vfs.szOsFile = int(sizeof(File)) + s_base->szOsFile;
        m_vfs.xOpen = &open;
        m_registered = sqlite3_vfs_register(&m_vfs, 1) == SQLITE_OK;
    }
    ~FailingWrites()
    {
        if (m_registered)
            sqlite3_vfs_unregister(&m_vfs);
        s_failing = false;
    }
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

    [[nodiscard]] bool ok() const { return m_registered; }
    void setFailing(bool failing) { s_failing = failing; }

private:
    // The real file follows this header in the space SQLite gives each open file.
    struct File {
        sqlite3_file base;
        sqlite3_file *real;
        bool watched;
    };

    static sqlite3_file *real(sqlite3_file *file) { return reinterpret_cast<File *>(file)->real; }
    static bool refused(sqlite3_file *file) { return s_failing && reinterpret_cast<File *>(file)->watched; }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        auto *f = reinterpret_cast<File *>(file);
        f->real = reinterpret_cast<sqlite3_file *>(f + 1);
        f->watched = (flags & SQLITE_OPEN_MAIN_DB) && name && QByteArray(name) == s_path;
        if (f->watched && s_failing && (flags & SQLITE_OPEN_READWRITE))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        const int rc = s_base->xOpen(s_base, name, f->real, flags, outFlags);
        f->base.pMethods = f->real->pMethods ? &s_methods : nullptr;
        return rc;
    }

    static int close(sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
    {
        return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    }
    static int write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
    {
        return refused(f) ? SQLITE_IOERR_WRITE : real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
    }
    static int truncate(sqlite3_file *f, sqlite3_int64 size)
    {
        return refused(f) ? SQLITE_IOERR_TRUNCATE : real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file *f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file *f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file *f, int *out)
    {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file *f, int op, void *arg)
    {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
    {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file *f, int offset, int n, int flags)
    {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file *f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
    static int fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
    {
        // Mapped pages would be read past this layer; reading through it is the same to SQLite.
        (void)f;
        (void)offset;
        (void)amount;
        *out = nullptr;
        return SQLITE_OK;
    }
    static int unfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
    {
        (void)f;
        (void)offset;
        (void)page;
        return SQLITE_OK;
    }

    static inline const sqlite3_io_methods s_methods
        = { 3, &close, &read, &write, &truncate, &sync, &fileSize, &lock, &unlock, &checkReservedLock, &fileControl,
              &sectorSize, &deviceCharacteristics, &shmMap, &shmLock, &shmBarrier, &shmUnmap, &fetch, &unfetch };
    static inline sqlite3_vfs *s_base = nullptr;
    static inline QByteArray s_path;
    static inline bool s_failing = false;

    sqlite3_vfs m_vfs {};
    bool m_registered = false;
};

} // namespace velmora::test

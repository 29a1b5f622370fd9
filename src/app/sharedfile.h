#pragma once
// Files that another process may change while we hold them: a second copy
// of the program, the command-line companion or a sync tool on the same data
// folder. Collections and decks go through here.
//
// - Stamp: what a file held when it was read (size and a BLAKE2b hash of
//   its bytes). Before a change is written the file is read again under the lock; a
//   different stamp means someone else changed it, and the change is applied
//   to what is there now instead of to the copy in memory.
// - FolderLock: an advisory lock (flock) on the folder that holds the file,
//   kept around every read-modify-write, so two writers never interleave.
//   The folder is locked rather than the file because a rewrite replaces the
//   file by a new one, and a lock on the old one would no longer hold anyone.
//
// Plain logic: no windows.

#include <QByteArray>
#include <QString>

namespace SharedFile {

struct Stamp {
    bool exists = false;
    qint64 size = -1;
    QByteArray hash;   // BLAKE2b-256 of the bytes (in Qt five times as fast as SHA-256)

    static Stamp of(const QByteArray &bytes);
    static Stamp missing() { return Stamp(); }
    bool operator==(const Stamp &o) const { return exists == o.exists && size == o.size && hash == o.hash; }
    bool operator!=(const Stamp &o) const { return !(*this == o); }
};

// Reads the whole file. A missing file gives an empty array and a missing
// stamp with `ok` true; a file that cannot be read gives `ok` false and the
// reason in `error`.
struct Contents {
    bool ok = true;
    QByteArray bytes;
    Stamp stamp;
    QString error;
};
Contents read(const QString &path);

// The stamp of the file as it is now (reads it whole).
Stamp stampOf(const QString &path);

// Holds an exclusive advisory lock on `folder` while it lives. Waits for
// another holder up to `waitMs` milliseconds; after that locked() is false
// and error() says why. Where no lock can be had at all (a folder that
// cannot be opened, a file system without locks) it goes on without one.
class FolderLock {
public:
    explicit FolderLock(const QString &folder, int waitMs = 10000);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool locked() const { return m_locked; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

// The folder of `path` (for FolderLock).
QString folderOf(const QString &path);

} // namespace SharedFile

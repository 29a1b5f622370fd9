#pragma once
// Faults for the writer tests, without root: a full disk (the process's file
// size limit) and a process killed between writing a file and renaming it.
// With root: a small full file system, and a file or folder made read-only.

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace Faults {

// Runs `write` with the file size limit at `limitBytes` and SIGXFSZ ignored,
// so that writes past the limit fail with EFBIG as they would on a full
// disk; the limit and the signal's handling are restored afterwards.
// `write` must not print: the test's own output is a file too.
void withDiskFullAt(qint64 limitBytes, const std::function<void()> &write);

// Runs `write` in a child process that is killed (SIGKILL) at the moment the
// written temporary file would take its name. Returns true when the child
// died that way; false when it ended otherwise (the write failed or never
// got to the rename).
bool killedBeforeRename(const std::function<void()> &write);

// A small file system of its own (64 KiB of memory, tmpfs) on a fresh
// folder while the object lives; fill() then takes its last free byte, so
// that writes fail with ENOSPC as on a real full disk. Mounting needs root:
// isValid() is false without it.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isValid() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Fills the free space with a file "filler" in the top folder.
    void fill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Makes an existing file or folder unwritable for this process while the
// object lives, as root too: as root (whom permission bits do not stop) by a
// read-only bind mount of it over itself, otherwise by taking away its write
// permissions. Both end with the object. isValid() is false when neither
// could be done.
class ReadOnly {
public:
    explicit ReadOnly(const QString &path);
    ~ReadOnly();
    ReadOnly(const ReadOnly &) = delete;
    ReadOnly &operator=(const ReadOnly &) = delete;

    bool isValid() const { return m_mounted || m_chmodded; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_chmodded = false;
    unsigned m_mode = 0;
};

} // namespace Faults

#pragma once
// Safe writing of whole files: the program's one way of replacing a file
// (collections, decks, the settings file, the installed-themes list, set
// files, downloads) or creating one that must not replace another.
//
// Every byte goes to a temporary file beside the target; the written size is
// checked against what was meant to be written (a buffered write can lose a
// short write without an error); only then is the temporary file given the
// target's name in one rename. When anything fails the temporary file is
// dropped, the old file stays whole, and the caller gets the reason in words
// ("the disk is full" for a full disk or a file size limit).
//
// Temporary files: on Linux Qt writes into an unnamed file (O_TMPFILE) and
// links it under its name only at the rename, so a process killed half-way
// leaves nothing behind. On file systems without unnamed files Qt names the
// temporary file "<target>.XXXXXX" (replacing) or "<folder>/.vt-new-XXXXXX"
// (creating); such a leftover of a killed process is never read as a
// collection, deck, set or theme (those are found by their exact names and
// extensions) and is left for the user to remove: it may be the only copy of
// what was being written.
//
// Plain logic: no windows.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

namespace SafeWrite {

// The outcome of a write. `reason` is empty on success.
struct Result {
    bool ok = true;
    QString reason;     // why it failed, e.g. "the disk is full"
    QString message;    // "<shown name> cannot be written: <reason>"
    explicit operator bool() const { return ok; }
};

// Replaces (or creates) `path` with `bytes`. `shown` names the file in the
// message (default: the file name without its folder).
Result replace(const QString &path, const QByteArray &bytes, const QString &shown = QString());

// Creates `path` with `bytes`, written whole under a temporary name first;
// never replaces a file that exists (also not one that appears meanwhile).
// The new file is readable by everyone, writable by its owner.
Result create(const QString &path, const QByteArray &bytes, const QString &shown = QString());

// A file written in several pieces (a download) or one of several files
// that are committed together (the set files of an import): open(), then
// write() as often as needed, then commit(); cancel() or destroying the
// object without commit() keeps the old file.
class File {
public:
    explicit File(const QString &path, const QString &shown = QString());
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool open();
    bool write(const QByteArray &bytes);
    bool commit();
    void cancel();

    QString path() const { return m_path; }
    qint64 written() const { return m_written; }
    // After a failure: why, and the full message naming the file.
    const Result &result() const { return m_result; }

private:
    bool fail(const QString &reason);

    QString m_path;
    QString m_shown;
    QSaveFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
    Result m_result;
};

// Writes `bytes` to the open `f`, which holds `before` bytes, and checks
// that it then holds them all; returns why not, or an empty string. For
// writers that change a file in place (appending one record).
QString writeChecked(QFileDevice &f, const QByteArray &bytes, qint64 before);

// The reason in words for the last error of `f` (used by the writers that
// cannot go through this module, such as the workbook writer).
QString reasonOf(const QFileDevice &f);
// "<shown> cannot be written: <reason>".
QString messageFor(const QString &shown, const QString &reason);

// Test seams. Both stay in place until set back.
// The device fails after `bytes` bytes of each file (an I/O error); -1: off.
void setFailAfterBytes(qint64 bytes);
// Called with the target's path after all bytes are written and checked,
// just before the temporary file takes the target's name. Empty: none.
void setBeforeRename(std::function<void(const QString &path)> hook);

} // namespace SafeWrite

#include "app/sharedfile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SharedFile {

Stamp Stamp::of(const QByteArray &bytes)
{
    Stamp s;
    s.exists = true;
    s.size = bytes.size();
    s.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
    return s;
}

Contents read(const QString &path)
{
    Contents c;
    QFile f(path);
    if (!f.exists())
        return c;
    if (!f.open(QIODevice::ReadOnly)) {
        c.ok = false;
        c.error = f.errorString();
        return c;
    }
    c.bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.ok = false;
        c.error = f.errorString();
        return c;
    }
    c.stamp = Stamp::of(c.bytes);
    return c;
}

Stamp stampOf(const QString &path)
{
    return read(path).stamp;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

FolderLock::FolderLock(const QString &folder, int waitMs)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        // A folder that cannot be opened (missing, or without read
        // permission): whatever follows reports its own error, and the
        // stamp check still catches other writers.
        m_locked = true;
        return;
    }
    // Another writer holds the lock only for one read and one write; wait
    // for it in short steps rather than forever.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A file system without locks: go on unlocked rather than refuse
            // every change; the stamp check still catches other writers.
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
                m_locked = true;
                return;
            }
            m_error = QStringLiteral("%1 cannot be locked: %2").arg(folder, qt_error_string(errno));
            return;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("Another program keeps %1 busy; nothing was changed. Please try again.")
                          .arg(folder);
            return;
        }
        QThread::msleep(5);
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0) {
        if (m_locked)
            ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace SharedFile

#include "faultinjection.h"

#include "app/safewrite.h"

#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Faults {

void withDiskFullAt(qint64 limitBytes, const std::function<void()> &write)
{
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit limited = old;
    limited.rlim_cur = rlim_t(limitBytes);
    setrlimit(RLIMIT_FSIZE, &limited);
    write();
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
}

bool killedBeforeRename(const std::function<void()> &write)
{
    // The child holds the write end of a pipe until it ends; the parent
    // waits for the pipe's end in its event loop, so that a server of the
    // test running in this process keeps answering the child meanwhile.
    int alive[2];
    if (pipe(alive) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(alive[0]);
        close(alive[1]);
        return false;
    }
    if (child == 0) {
        close(alive[0]);
        SafeWrite::setBeforeRename([](const QString &) { raise(SIGKILL); });
        write();
        _exit(0);
    }
    close(alive[1]);
    {
        QEventLoop loop;
        QSocketNotifier ended(alive[0], QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        loop.exec();
    }
    close(alive[0]);
    int status = 0;
    pid_t got;
    do
        got = waitpid(child, &status, 0);
    while (got < 0 && errno == EINTR);
    return got == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

SmallDisk::SmallDisk()
{
    if (m_dir.isValid() && geteuid() == 0)
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=64k,mode=0700") == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallDisk::fill() const
{
    QFile filler(m_dir.filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    // What is left is less than a block: take it byte by byte.
    while (filler.write("f", 1) == 1) {
    }
}

ReadOnly::ReadOnly(const QString &path) : m_path(path)
{
    const QByteArray p = QFile::encodeName(path);
    if (geteuid() == 0) {
        if (::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        // The read-only flag of a bind mount takes a second, remounting call.
        if (::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(p.constData(), MNT_DETACH);
            return;
        }
        m_mounted = true;
        return;
    }
    struct stat st {};
    if (::stat(p.constData(), &st) != 0)
        return;
    m_mode = st.st_mode & 07777;
    m_chmodded = ::chmod(p.constData(), m_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

ReadOnly::~ReadOnly()
{
    const QByteArray p = QFile::encodeName(m_path);
    if (m_mounted)
        ::umount2(p.constData(), MNT_DETACH);
    if (m_chmodded)
        ::chmod(p.constData(), m_mode);
}

} // namespace Faults

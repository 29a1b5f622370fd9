#include "app/safewrite.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace SafeWrite {

namespace {

qint64 g_failAfter = -1;
std::function<void(const QString &)> g_beforeRename;

QString shownName(const QString &path, const QString &shown)
{
    return shown.isEmpty() ? QFileInfo(path).fileName() : shown;
}

Result failure(const QString &shown, const QString &reason)
{
    Result r;
    r.ok = false;
    r.reason = reason;
    r.message = messageFor(shown, reason);
    return r;
}

void beforeRename(const QString &path)
{
    if (g_beforeRename)
        g_beforeRename(path);
}

} // namespace

// Writes `bytes` to `f`, which already holds `before` bytes, and checks that
// the file then really holds them all. The failing-device seam writes what
// fits below its limit and then fails as a device does.
QString writeChecked(QFileDevice &f, const QByteArray &bytes, qint64 before)
{
    if (g_failAfter >= 0 && before + bytes.size() > g_failAfter) {
        const qint64 fits = qMax<qint64>(0, g_failAfter - before);
        f.write(bytes.constData(), fits);
        f.flush();
        return qt_error_string(EIO);
    }
    // A short write is tried again with the rest: a full disk then fails
    // with nothing written, and only that failure carries the reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return reasonOf(f);
        done += n;
    }
    if (!f.flush())
        return reasonOf(f);
    // A short write (a full disk, a size limit) can leave Qt's buffered
    // writing without an error, so the file's real size is checked too.
    if (f.size() != before + bytes.size())
        return QStringLiteral("not everything could be written (is the disk full?)");
    return QString();
}

QString reasonOf(const QFileDevice &f)
{
    const QString why = f.errorString();
    for (int code : {ENOSPC, EFBIG, EDQUOT})
        if (why == qt_error_string(code))
            return QStringLiteral("the disk is full");
    if (f.error() == QFileDevice::NoError || why.isEmpty() || why == QLatin1String("Unknown error"))
        return QStringLiteral("not everything could be written (is the disk full?)");
    return why;
}

QString messageFor(const QString &shown, const QString &reason)
{
    return QStringLiteral("%1 cannot be written: %2").arg(shown, reason);
}

File::File(const QString &path, const QString &shown) : m_path(path), m_shown(shownName(path, shown)), m_file(path) {}

bool File::fail(const QString &reason)
{
    m_failed = true;
    m_result = failure(m_shown, reason);
    m_file.cancelWriting();
    return false;
}

bool File::open()
{
    m_written = 0;
    m_failed = false;
    m_result = Result();
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(reasonOf(m_file));
    return true;
}

bool File::write(const QByteArray &bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    const QString why = writeChecked(m_file, bytes, m_written);
    if (!why.isEmpty())
        return fail(why);
    m_written += bytes.size();
    return true;
}

bool File::commit()
{
    if (m_failed || !m_file.isOpen())
        return false;
    beforeRename(m_path);
    if (!m_file.commit()) {
        m_failed = true;
        m_result = failure(m_shown, reasonOf(m_file));
        return false;
    }
    return true;
}

void File::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

Result replace(const QString &path, const QByteArray &bytes, const QString &shown)
{
    File f(path, shown);
    if (f.open() && f.write(bytes) && f.commit())
        return Result();
    return f.result();
}

Result create(const QString &path, const QByteArray &bytes, const QString &shown)
{
    const QString name = shownName(path, shown);
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        return failure(name, QStringLiteral("a file of that name exists"));
    // The temporary file's name is never asked for: on Linux it then stays
    // unnamed until the rename links it under the target's name, which fails
    // when that name is taken.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.vt-new-XXXXXX"));
    // Unbuffered, as the other writes: each write reaches the file at once
    // and a failing one says why.
    if (!static_cast<QFile &>(tmp).open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failure(name, reasonOf(tmp));
    const QString why = writeChecked(tmp, bytes, 0);
    if (!why.isEmpty())
        return failure(name, why);
    // On the disk before it has its name, as QSaveFile does for a
    // replaced file: a power cut must not leave an empty file named so.
    if (::fsync(tmp.handle()) != 0)
        return failure(name, qt_error_string(errno));
    beforeRename(path);
    tmp.close();
    if (!tmp.rename(path)) {
        if (QFileInfo::exists(path))
            return failure(name, QStringLiteral("a file of that name exists"));
        return failure(name, tmp.errorString());
    }
    tmp.setAutoRemove(false);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return Result();
}

void setFailAfterBytes(qint64 bytes) { g_failAfter = bytes; }

void setBeforeRename(std::function<void(const QString &path)> hook) { g_beforeRename = std::move(hook); }

} // namespace SafeWrite

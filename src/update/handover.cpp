/*
 * Prepares and launches a detached shell script that, once the given process has ended, puts a new
 * program file in place of the old one and restarts it with "-updated" and a version, and
 * recognises that restart afterwards. start writes the script into a folder of its own, such as
 * one from makeFolder, because the script removes its own folder when done. whyNotReplaceable,
 * looksLikeProgram and askVersion are separate checks on the target folder and on a downloaded
 * file. The two override globals are the only shared state, read by pidToWaitFor and programFile.
 */
#include "update/handover.h"

#include "app/safewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

namespace HandOver {

namespace {
// Zero and an empty path mean no override, so the process's own pid and file are used.
qint64 g_pid = 0;
QString g_programFile;
} // namespace

void setPidOverride(qint64 pid) { g_pid = pid; }
void setProgramFileOverride(const QString &path) { g_programFile = path; }
// Only a positive pid counts, so setPidOverride(0) or a negative value restores the default.
qint64 pidToWaitFor() { return g_pid > 0 ? g_pid : QCoreApplication::applicationPid(); }
QString programFile() { return !g_programFile.isEmpty() ? g_programFile : QCoreApplication::applicationFilePath(); }

QString scriptText()
{
    // If the process outlives the 1200 checks (about 120 s at 0.1 s each), the script exits
    // without replacing, restarting or removing anything. The temporary name in the target's
    // folder, made distinct by the shell's pid, keeps the final mv a rename within one folder.
    return QStringLiteral(
        "#!/bin/sh\n"
        "# Vellum Trove update: once the program has ended, put the new program file\n"
        "# in its place and start it again.\n"
        "# Arguments: PID PROGRAM_FILE NEW_FILE VERSION\n"
        "pid=$1\n"
        "target=$2\n"
        "new=$3\n"
        "version=$4\n"
        "# Wait for the running program to end (two minutes at most).\n"
        "n=0\n"
        "while kill -0 \"$pid\" 2>/dev/null; do\n"
        "    n=$((n + 1))\n"
        "    if [ \"$n\" -gt 1200 ]; then\n"
        "        exit 1\n"
        "    fi\n"
        "    sleep 0.1\n"
        "done\n"
        "# The new file is copied beside the old one, then renamed over it: the old\n"
        "# program stays whole until the new one is in place. When that fails the\n"
        "# old program starts, and reports that the update failed.\n"
        "dir=$(dirname -- \"$target\")\n"
        "tmp=\"$dir/.vellumtrove-update.$$\"\n"
        "if [ -s \"$new\" ] && cp -- \"$new\" \"$tmp\" 2>/dev/null && chmod 755 \"$tmp\" && mv -f -- \"$tmp\" \"$target\"; then\n"
        "    :\n"
        "else\n"
        "    rm -f -- \"$tmp\"\n"
        "fi\n"
        "# The script, the downloaded file and their private folder are not needed\n"
        "# any more (the shell keeps reading this file after it is removed).\n"
        "rm -f -- \"$new\" \"$0\"\n"
        "rmdir -- \"$(dirname -- \"$0\")\" 2>/dev/null\n"
        "cd -- \"$dir\" || exit 1\n"
        "exec \"$target\" -updated \"$version\"\n");
}

QString whyNotReplaceable(const QString &program)
{
    const QFileInfo fi(program);
    const QString dir = fi.absolutePath();
    // Making the temporary copy and renaming it over the target need both write and search
    // permission on the folder; access() checks them for the real user.
    if (::access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("the folder %1 cannot be written").arg(dir);
    // A program file that does not exist yet is no obstacle; only an existing one must be
    // writable.
    if (fi.exists() && ::access(QFile::encodeName(program).constData(), W_OK) != 0)
        return QStringLiteral("%1 cannot be written").arg(program);
    return QString();
}

bool looksLikeProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than four bytes can still match "#!", which needs two; anything else, such as
    // an HTML page starting with "<", is rejected.
    const QByteArray head = f.read(4);
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

QString askVersion(const QString &programFile)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a Qt program answer "-version" without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QFileInfo(programFile).absoluteFilePath(), {QStringLiteral("-version")});
    if (!p.waitForStarted(10000))
        return QString();
    // The child gets 10 s to start and 15 s to finish; on a timeout it is killed and reaped, and
    // the answer is empty.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    // At most 400 bytes are read and only the first line is kept, so "1.4\nmore" gives "1.4"; a
    // line holding any control character gives an empty answer.
    const QByteArray out = p.readAllStandardOutput().left(400);
    const QString line = QString::fromUtf8(out).section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QChar c : line)
        if (c.category() == QChar::Other_Control)
            return QString();
    return line;
}

QString makeFolder(const QString &tempRoot)
{
    QTemporaryDir dir(tempRoot + QStringLiteral("/vellumtrove-update-XXXXXX"));
    if (!dir.isValid())
        return QString();
    // Without this the QTemporaryDir destructor would delete the folder before the script could
    // use it.
    dir.setAutoRemove(false);
    return dir.path();
}

QString start(const QString &tempDir, qint64 pid, const QString &program, const QString &newFile,
              const QString &version)
{
    const QString script = tempDir + QLatin1Char('/') + ScriptName;
    const SafeWrite::Result w = SafeWrite::replace(script, scriptText().toUtf8(), script);
    if (!w)
        return w.message;
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The paths are made absolute because the script runs in tempDir and later changes to the
    // target's folder, where relative paths would resolve wrongly.
    const QStringList args{script, QString::number(pid), QFileInfo(program).absoluteFilePath(),
                           QFileInfo(newFile).absoluteFilePath(), version};
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), args, tempDir))
        return QStringLiteral("%1 cannot be started").arg(script);
    return QString();
}

QString completeAtStart(const QStringList &arguments, const QString &ownVersion, const QString &tempDir)
{
    // QStringList::value gives an empty string for a missing index, so a short argument list
    // counts as no hand-over.
    if (arguments.value(1) != QLatin1String("-updated"))
        return QString();
    // When the script could not replace the file it still restarts the old program with the new
    // version, which differs from ownVersion.
    if (arguments.value(2) != ownVersion)
        return QStringLiteral("UPDATE FAILED");
    const QString programFile = QFileInfo(arguments.value(0)).fileName();
    if (!programFile.isEmpty() && !tempDir.isEmpty())
        QFile::remove(tempDir + QLatin1Char('/') + programFile);
    if (!tempDir.isEmpty())
        QFile::remove(tempDir + QLatin1Char('/') + ScriptName);
    return QStringLiteral("NEW VERSION INSTALLED");
}

} // namespace HandOver

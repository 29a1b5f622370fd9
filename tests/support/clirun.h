#pragma once
// Runs the built vellumtrove-cli with arguments and collects what it said.
// For test programs that have VT_CLI_PATH defined (tests/CMakeLists.txt).

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// `env`: variables set for the run (on top of this process's own);
// `workDir`: the folder it runs in (default: this process's).
inline CliRun runCli(const QStringList &args, const QHash<QString, QString> &env = {}, const QString &workDir = {})
{
    QProcess p;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.constBegin(); it != env.constEnd(); ++it)
            e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
    }
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(VT_CLI_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Starts vellumtrove-cli without waiting for it, for tests that keep the
// event loop running meanwhile (a second writer beside the program). The
// caller waits for it, e.g. QTRY_VERIFY(p->state() == QProcess::NotRunning).
inline std::unique_ptr<QProcess> startCli(const QStringList &args)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(VT_CLI_PATH), args);
    return p;
}

// Runs vellumtrove-cli as runCli does, with this process's event loop running
// meanwhile: for runs that
// talk to a TestServer of this process.
inline CliRun runCliServing(const QStringList &args, const QHash<QString, QString> &env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.constBegin(); it != env.constEnd(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    p.start(QStringLiteral(VT_CLI_PATH), args);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

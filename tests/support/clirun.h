#pragma once
// Runs the built vellumtrove-cli with arguments and collects what it said.
// For test programs that have VT_CLI_PATH defined (tests/CMakeLists.txt).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList &args)
{
    QProcess p;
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

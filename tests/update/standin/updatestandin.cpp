// A stand-in for a build of the program, for the update hand-over tests.
// Started as the update script starts the program, it completes the update
// with the program's own start-up step and writes what the program would
// report, with its own version, into report.txt beside its file.

#include "app/appstate.h"
#include "update/handover.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
#ifdef VT_STANDIN_VERSION
    const QString version = QStringLiteral(VT_STANDIN_VERSION);
#else
    const QString version = ProgramVersion;
#endif
    if (app.arguments().value(1) == QLatin1String("-version")) {
        std::printf("%s\n", version.toUtf8().constData());
        return 0;
    }
    QString temp = QDir::tempPath();
    if (temp.endsWith(QLatin1Char('/')))
        temp.chop(1);
    const QString report = HandOver::completeAtStart(app.arguments(), version, temp);
    QFile out(QCoreApplication::applicationDirPath() + QStringLiteral("/report.txt"));
    if (!out.open(QIODevice::Append))
        return 1;
    out.write((report + QLatin1Char('|') + version + QLatin1Char('\n')).toUtf8());
    return 0;
}

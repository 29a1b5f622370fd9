// vellumtrove-cli make-server: the files of an update server, made from a data root.

#include "app/appstate.h"
#include "update/servertree.h"

#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

int cmdMakeServer(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // args: DATA_ROOT OUT_DIR [--program FILE] [--version TEXT]
    ServerTree::Options o;
    o.version = ProgramVersion;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == QLatin1String("--program") || a == QLatin1String("--version")) && i + 1 < args.size()) {
            (a == QLatin1String("--program") ? o.programFile : o.version) = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "vellumtrove-cli: unknown or incomplete option " << a << "\n";
            return 2;
        } else {
            plain << a;
        }
    }
    if (plain.size() != 2) {
        err << "usage: vellumtrove-cli make-server DATA_ROOT OUT_DIR [--program FILE] [--version TEXT]\n";
        return 2;
    }
    o.dataRoot = plain[0];
    o.outDir = plain[1];
    if (!QFileInfo(o.dataRoot + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << o.dataRoot << "/MagicDB\n";
        return 1;
    }
    if (o.version.isEmpty() || o.version.contains(QLatin1Char('\n')) || o.version.contains(QLatin1Char('\r'))) {
        err << "vellumtrove-cli: the version text must be one non-empty line\n";
        return 2;
    }
    if (!o.programFile.isEmpty() && !QFileInfo(o.programFile).isFile()) {
        err << "vellumtrove-cli: no program file " << o.programFile << "\n";
        return 1;
    }
    const ServerTree::Result r = ServerTree::make(o);
    for (const QString &p : r.problems)
        err << "vellumtrove-cli: " << p << "\n";
    out << "set files\t" << r.setFiles << '\n'
        << "mana pictures\t" << r.manaPictures << '\n'
        << "themes\t" << r.themes << '\n'
        << "program\t" << (r.program ? o.version : QStringLiteral("-")) << '\n'
        << "version\t" << o.version << '\n';
    return r.problems.isEmpty() ? 0 : 1;
}

// vellumtrove-cli import-mtgjson: the program's set files from MTGJSON data.

#include "cli/cmd_importmtgjson.h"

#include "update/mtgjsonimport.h"

// The last argument is the data root and every earlier one is a JSON file. With fewer than two
// arguments the command prints usage and exits with 2.
int importMtgJson(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() < 2) {
        err << "usage: vellumtrove-cli import-mtgjson JSON_FILE... DATA_ROOT\n";
        return 2;
    }
    const QStringList files = args.mid(0, args.size() - 1);
    const QString root = args.last();
    int lastPercent = -1;
    QString lastFile;
    const MtgJson::Report r = MtgJson::importFiles(files, root, [&](const QString &file, qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        // Prints a line when the file changes or the percentage enters a new tenth. For example,
        // 37% then 39% prints nothing new, while 41% prints. A total of 0 counts as 100%.
        if (file != lastFile || percent / 10 != lastPercent / 10) {
            err << "reading " << file << ": " << percent << "%\n";
            err.flush();
            lastFile = file;
            lastPercent = percent;
        }
    });
    const QStringList lines = MtgJson::describe(r);
    for (const QString &l : lines) {
        // The describe line equal to the error goes to standard error with the program prefix;
        // every other line goes to standard output.
        if (!r.ok && l == r.error)
            err << "vellumtrove-cli: " << l << '\n';
        else
            out << l << '\n';
    }
    return r.ok ? 0 : 1;
}

// vt-genprices OUT_FILE [DATA_ROOT] [MEGABYTES] [DAYS]: writes an invented
// price file of the shape and size of MTGJSON's AllPricesToday.json (default
// 100 MB, 1 date), for trying the price import at the real size. With
// DATA_ROOT, the uuids of its card data (MagicDB/printings.idx) come first,
// so that `vellumtrove-cli import-prices OUT_FILE DATA_ROOT` prices them.

#include "update/pricesgen.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: vt-genprices OUT_FILE [DATA_ROOT] [MEGABYTES] [DAYS]\n";
        return 2;
    }
    QStringList uuids;
    if (args.size() > 2) {
        QFile idx(args[2] + QStringLiteral("/MagicDB/printings.idx"));
        if (idx.open(QIODevice::ReadOnly)) {
            idx.readLine();   // its header
            while (!idx.atEnd()) {
                const QList<QByteArray> f = idx.readLine().trimmed().split('\t');
                if (f.size() >= 5 && !f[4].isEmpty())
                    uuids << QString::fromUtf8(f[4]);
            }
        } else {
            err << "vt-genprices: no " << idx.fileName() << "; invented uuids only\n";
        }
    }
    const qint64 mb = args.size() > 3 ? args[3].toLongLong() : 100;
    const int days = args.size() > 4 ? args[4].toInt() : 1;
    QString error;
    if (!PriceGen::writeLarge(args[1], uuids, mb << 20, days, &error)) {
        err << "vt-genprices: " << error << "\n";
        return 1;
    }
    err << "vt-genprices: " << args[1] << " with " << uuids.size() << " uuids of the data root first\n";
    return 0;
}

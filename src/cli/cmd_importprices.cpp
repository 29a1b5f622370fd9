// vellumtrove-cli import-prices: today's prices (MTGJSON AllPricesToday.json)
// as the values of the cards of a data root.

#include "cli/cmd_importprices.h"

#include "carddb/cardfacts.h"
#include "update/priceimport.h"

#include <QFileInfo>

// Accepts the source both as "--source=X" and as "--source X", plus --foil. Any other "--"
// argument gives the usage text and exit 2.
int importPrices(const QStringList &args, QTextStream &out, QTextStream &err)
{
    auto usage = [&err] {
        err << "usage: vellumtrove-cli import-prices PRICES_JSON DATA_ROOT [--source tcgplayer|cardmarket] [--foil]\n";
        return 2;
    };
    PriceImport::Options options;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--foil")) {
            options.foil = true;
        } else if (a == QLatin1String("--source") || a.startsWith(QLatin1String("--source="))) {
            // section('=', 1) keeps everything after the first '='. When --source is the last
            // argument, args.value returns an empty string, which is then rejected as an unknown
            // source "".
            const QString v = a.contains(QLatin1Char('=')) ? a.section(QLatin1Char('='), 1) : args.value(++i);
            if (v != QLatin1String("tcgplayer") && v != QLatin1String("cardmarket")) {
                err << "vellumtrove-cli: unknown price source \"" << v << "\" (use tcgplayer or cardmarket)\n";
                return 2;
            }
            options.source = v;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            plain << a;
        }
    }
    // Exactly two plain arguments are needed: the prices file first, then the data root.
    if (plain.size() != 2)
        return usage();
    const QString root = plain[1];
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return 1;
    }
    CardFacts::Store facts;
    // The facts store is loaded from the data root's MagicDB folder before the import. Its
    // problems are warnings only.
    facts.setFolder(root + QStringLiteral("/MagicDB"));
    for (const QString &p : facts.problems())
        err << "vellumtrove-cli: " << p << "\n";
    // Holds percent/10 of the last progress line. It starts at -1, so the first callback always
    // prints. For example, 5%, 12%, 14% prints at 5% and 12%.
    int lastTenth = -1;
    const PriceImport::Report r =
        PriceImport::importFile(plain[0], root, facts, options, [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent / 10 != lastTenth) {
                // Only the file's name is shown, not the path given.
                err << "reading " << QFileInfo(plain[0]).fileName() << ": " << percent << "%\n";
                err.flush();
                lastTenth = percent / 10;
            }
        });
    // A failed import changed nothing: only its reason is told, on standard
    // error, so that no script reads "0 cards priced" as a result.
    if (!r.ok) {
        err << "vellumtrove-cli: " << r.error << '\n';
        return 1;
    }
    // The summary lines go to standard output only after a successful import.
    for (const QString &l : PriceImport::describe(r, options))
        out << l << '\n';
    return 0;
}

// vellumtrove-cli collection: list, export and import the collections of a
// data root, with the same logic the collection window uses.

#include "app/appstate.h"
#include "carddb/card.h"
#include "carddb/price.h"
#include "carddb/setfile.h"
#include "cli/clicatalogue.h"
#include "collections/collectionexport.h"
#include "collections/collectionfile.h"
#include "collections/collectionimport.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Returns 2, the exit code collectionCommand gives for arguments it does not accept.
int collectionUsage(QTextStream &err)
{
    err << "usage: vellumtrove-cli collection list DATA_ROOT NAME\n"
           "       vellumtrove-cli collection export-csv DATA_ROOT NAME [OUT]\n"
           "       vellumtrove-cli collection import-csv DATA_ROOT CSV [NAME]\n"
           "       vellumtrove-cli collection add DATA_ROOT NAME CARD_ID\n"
           "  list        one line per card of collection NAME (count, id, name, set; tab-separated),\n"
           "              then the total number of cards, of different cards and their value\n"
           "              (the sum of count × value, two decimals)\n"
           "  export-csv  the collection as CSV (count, name, set, rarity, value, id) to OUT,\n"
           "              or to standard output without OUT\n"
           "  import-csv  reads CSV into a new collection NAME (default: the CSV file's name);\n"
           "              rows that match no card are listed on standard error\n"
           "  add         one more copy of the catalogue card CARD_ID in collection NAME;\n"
           "              prints the card's count now\n";
    return 2;
}

// The catalogue of a data root; false (with a message) without card data.
bool loadCatalogue(const QString &root, CardTable &table, QTextStream &err)
{
    // A missing MagicDB folder is the only fatal case. Set files that fail to read are reported,
    // and the rest of the catalogue is still used.
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return false;
    }
    TKaart current;
    // The card-facts store is pointed at the folder before the catalogue is read, as useCardFacts
    // requires.
    Cli::useCardFacts(root, err);
    const auto entries = SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current);
    for (const auto &e : entries)
        if (!e.result.ok)
            err << "vellumtrove-cli: " << e.result.error << "\n";
    return true;
}

// Reads collection `name`; false (with a message) when it is missing or damaged.
bool readCollection(const QString &root, const QString &name, const CardTable &catalogue, CardTable &out,
                    QTextStream &err)
{
    // The name is checked before a path is built from it, so a name no collection file can carry
    // is refused with its reason.
    const QString problem = CollectionFile::nameProblem(name);
    if (!problem.isEmpty()) {
        err << "vellumtrove-cli: \"" << name << "\" is not a collection name: " << problem << "\n";
        return false;
    }
    const QString path = CollectionFile::pathOf(root, name);
    if (!QFileInfo::exists(path)) {
        err << "vellumtrove-cli: no collection \"" << name << "\" (" << path << ")\n";
        return false;
    }
    CollectionFile::ReadResult r = CollectionFile::read(path, catalogue);
    // Entries read before any damage are moved into `out` even when reading failed, so a caller
    // can still use them; list does, exportCsv does not.
    for (TKaart &k : r.entries)
        out.append(std::move(k));
    if (!r.ok) {
        err << "vellumtrove-cli: " << r.error << "\n";
        return false;
    }
    return true;
}

int list(const QString &root, const QString &name, QTextStream &out, QTextStream &err)
{
    CardTable catalogue, entries;
    if (!loadCatalogue(root, catalogue, err))
        return 1;
    const bool ok = readCollection(root, name, catalogue, entries, err);
    // A collection that is not there has no totals to print; a damaged one
    // lists the cards read before the damage.
    if (!ok && (!CollectionFile::nameProblem(name).isEmpty()
                || !QFileInfo::exists(CollectionFile::pathOf(root, name))))
        return 1;
    // A 64-bit sum of the counts; "different" is the number of rows, so 3 copies of one card give
    // total 3, different 1.
    qint64 total = 0;
    for (const TKaart &k : entries) {
        out << k.Count << '\t' << k.Id << '\t' << k.Name << '\t' << k.Edition << '\n';
        total += k.Count;
    }
    out << "total\t" << total << "\tdifferent\t" << entries.count() << "\tvalue\t"
        << Price::fileForm(Price::totalOf(entries)) << '\n';
    // A damaged collection still prints what was read, with its totals, but exits 1.
    return ok ? 0 : 1;
}

int exportCsv(const QString &root, const QString &name, const QString &outPath, QTextStream &out, QTextStream &err)
{
    CardTable catalogue, entries;
    // Unlike list, export refuses a damaged collection outright, so no partial CSV is written.
    if (!loadCatalogue(root, catalogue, err) || !readCollection(root, name, catalogue, entries, err))
        return 1;
    if (outPath.isEmpty()) {
        // `out` is flushed first because the CSV bytes go through a separate QFile on stdout;
        // without the flush, buffered text could land after the CSV.
        out.flush();
        QFile stdoutFile;
        if (!stdoutFile.open(stdout, QIODevice::WriteOnly))
            return 1;
        stdoutFile.write(CollectionExport::toCsv(entries));
        return 0;
    }
    QString error;
    if (!CollectionExport::writeCsv(outPath, entries, &error)) {
        err << "vellumtrove-cli: " << error << "\n";
        return 1;
    }
    return 0;
}

int importCsv(const QString &root, const QString &csv, const QString &nameArg, QTextStream &out, QTextStream &err)
{
    CardTable catalogue;
    if (!loadCatalogue(root, catalogue, err))
        return 1;
    // Without NAME the collection is named after the CSV file minus its last suffix, e.g.
    // "my.cards.csv" gives "my.cards".
    const QString name = nameArg.isEmpty() ? QFileInfo(csv).completeBaseName() : nameArg;
    const CollectionImport::Outcome o = CollectionImport::importFile(root, csv, name, catalogue, 0);
    if (!o.ok) {
        err << "vellumtrove-cli: " << o.message << "\n";
        return 1;
    }
    // Only the message's first line, up to the first '\r', goes to standard output; the row lists
    // follow on standard error.
    QString summary = o.message.section(QLatin1Char('\r'), 0, 0);
    out << summary << "\n";
    for (const QString &row : o.unmatched)
        err << "unmatched " << row << "\n";
    for (const QString &row : o.loose)
        err << "matched " << row << "\n";
    for (const QString &row : o.badValues)
        err << "value refused " << row << "\n";
    return 0;
}

int addCard(const QString &root, const QString &name, const QString &id, QTextStream &out, QTextStream &err)
{
    CardTable catalogue;
    if (!loadCatalogue(root, catalogue, err))
        return 1;
    const QString problem = CollectionFile::nameProblem(name);
    if (!problem.isEmpty()) {
        err << "vellumtrove-cli: \"" << name << "\" is not a collection name: " << problem << "\n";
        return 1;
    }
    const QString path = CollectionFile::pathOf(root, name);
    if (!QFileInfo::exists(path)) {
        err << "vellumtrove-cli: no collection \"" << name << "\" (" << path << ")\n";
        return 1;
    }
    // firstWithId() returning 0 is taken as no match, and an empty id is refused the same way.
    const int at = catalogue.firstWithId(id);
    if (id.isEmpty() || at == 0) {
        err << "vellumtrove-cli: no card with the id \"" << id << "\" in the catalogue\n";
        return 1;
    }
    qint32 count = 0;
    QString error;
    // `count` receives the card's count in the collection after the copy is added, which is what
    // gets printed.
    if (!CollectionFile::addCopyToFile(path, catalogue.at(at), catalogue, &count, &error)) {
        err << "vellumtrove-cli: " << error << "\n";
        return 1;
    }
    out << count << '\t' << id << '\t' << catalogue.at(at).Name << '\n';
    return 0;
}

} // namespace

int collectionCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // `args` is everything after "collection". args.value(3) is empty when OUT or NAME is not
    // given, which selects standard output or the CSV file's name. Any other shape of arguments
    // prints the usage and exits 2.
    const QString sub = args.value(0);
    if (sub == QLatin1String("list") && args.size() == 3)
        return list(args[1], args[2], out, err);
    if (sub == QLatin1String("export-csv") && (args.size() == 3 || args.size() == 4))
        return exportCsv(args[1], args[2], args.value(3), out, err);
    if (sub == QLatin1String("import-csv") && (args.size() == 3 || args.size() == 4))
        return importCsv(args[1], args[2], args.value(3), out, err);
    if (sub == QLatin1String("add") && args.size() == 4)
        return addCard(args[1], args[2], args[3], out, err);
    return collectionUsage(err);
}

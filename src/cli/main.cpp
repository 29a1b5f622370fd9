// vellumtrove-cli: the card data of a data root, without windows.

#include "carddb/card.h"
#include "carddb/cardlist.h"
#include "carddb/cardquery.h"
#include "carddb/setfile.h"
#include "cli/clicatalogue.h"
#include "cli/cmd_importmtgjson.h"
#include "cli/cmd_importprices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

// Each of these handlers gets only the arguments after the command word (args.mid(2)) and checks
// them itself; its return value becomes the process exit status through main.
int deckCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int collectionCommand(const QStringList &args, QTextStream &out, QTextStream &err);
int cmdMakeServer(const QStringList &args, QTextStream &out, QTextStream &err);
int cmdMakeKey(const QStringList &args, QTextStream &out, QTextStream &err);
int cmdUpdate(const QStringList &args, QTextStream &out, QTextStream &err);
int cmdPictures(const QStringList &args, QTextStream &out, QTextStream &err);

namespace {

void queryTerms(QTextStream &err)
{
    // Each help row is printed as two columns: the term padded to 16 characters, then its
    // description. leftJustified does not cut a longer term, so that term's description is pushed
    // further right.
    err << "              TEXT with terms such as t:goblin c:r mv<=2 is read as a query:\n";
    for (const auto &row : CardQuery::helpRows())
        err << "                " << row.first.leftJustified(16) << row.second << '\n';
}

// All help goes to standard error, so standard output stays empty. The returned 2 is the status
// main gives for an unknown command or a wrong argument count.
int usage(QTextStream &err)
{
    err << "usage: vellumtrove-cli catalogue DATA_ROOT\n"
           "       vellumtrove-cli search DATA_ROOT TEXT\n"
           "       vellumtrove-cli deck show|import|export|add|missing|check ...   (vellumtrove-cli deck for details)\n"
           "       vellumtrove-cli import-mtgjson JSON_FILE... DATA_ROOT\n"
           "       vellumtrove-cli import-prices PRICES_JSON DATA_ROOT [--source tcgplayer|cardmarket] [--foil]\n"
           "       vellumtrove-cli collection list|export-csv|import-csv|add ...  (vellumtrove-cli collection for details)\n"
           "       vellumtrove-cli make-server DATA_ROOT OUT_DIR [--program FILE --version TEXT] [--sign KEYFILE]\n"
           "       vellumtrove-cli make-key KEYFILE\n"
           "       vellumtrove-cli update DATA_ROOT [--check]\n"
           "       vellumtrove-cli pictures DATA_ROOT (--deck FILE | --collection NAME | --set NAME_OR_CODE | --ids ID...)\n"
           "  catalogue   list the set files read from DATA_ROOT/MagicDB and their card counts\n"
           "  search      list the cards whose name, rules text, colour, set, rarity, type or\n"
           "              artist contain TEXT (ASCII letters in any case): id, name, set,\n"
           "              in catalogue order, then the number of matches\n";
    queryTerms(err);
    err << "  import-prices  today's retail prices (MTGJSON AllPricesToday.json) as the cards'\n"
           "              values, for the cards whose uuid the card data import recorded;\n"
           "              tcgplayer (USD) unless --source cardmarket (EUR); --foil: foil prices\n"
           "  make-server write the files of an update server for DATA_ROOT into OUT_DIR\n"
           "              (serve OUT_DIR with any static web server); --sign adds a manifest of\n"
           "              every file, signed with KEYFILE\n"
           "  make-key    make a signing key pair: the secret key to KEYFILE, the public key\n"
           "              to KEYFILE.pub and to standard output\n"
           "  update      check the update server (VELLUMTROVE_SERVER) and install the set\n"
           "              files, mana pictures and themes it offers, when its signature is\n"
           "              trusted; --check only reports. One line per file; exit 1 when\n"
           "              anything was refused\n"
           "  pictures    fetch the missing card pictures of a deck, a collection, a set or\n"
           "              the cards named by id into DATA_ROOT/Images/Cache, from the picture\n"
           "              sources (VELLUMTROVE_PICTURES for one); exit 1 when any failed\n";
    return 2;
}

bool checkRoot(const QString &root, QTextStream &err)
{
    // Only the MagicDB folder's existence is checked. A plain file with that name fails too, and a
    // folder without set files passes.
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return false;
    }
    return true;
}

int catalogue(const QString &root, QTextStream &out, QTextStream &err)
{
    if (!checkRoot(root, err))
        return 1;
    // Card facts are set up before the set files are counted, matching the order search uses
    // before reading.
    Cli::useCardFacts(root, err);
    // Counting needs no cards: the set files are walked by the reader's
    // rule, and what they would give is told without building the cards.
    const auto entries = SetFile::countCatalogue(root + QStringLiteral("/MagicDB"));
    int failed = 0;
    qint64 total = 0;
    // Every entry's card count goes into the total, whether or not it failed. A failed entry is
    // reported on standard error and gets no line of its own.
    for (const auto &e : entries) {
        total += e.result.cards;
        if (!e.result.ok) {
            err << "vellumtrove-cli: " << e.result.error << "\n";
            ++failed;
            continue;
        }
        if (!e.result.warning.isEmpty())
            err << "vellumtrove-cli: " << e.result.warning << "\n";
        // Each line has three tab-separated fields: the display form, the file form and the card
        // count. For example, two readable files of 100 and 250 cards give two lines and then
        // "total 350".
        out << e.displayForm << '\t' << e.fileForm << '\t' << e.result.cards << '\n';
    }
    out << "total\t" << total << '\n';
    // Status 1 means at least one set file failed; the readable ones are still listed.
    return failed ? 1 : 0;
}

// The database window's search (the quick search, or a query), over every
// set file read.
int search(const QString &root, const QString &text, QTextStream &out, QTextStream &err)
{
    if (!checkRoot(root, err))
        return 1;
    CardTable table;
    TKaart current;
    Cli::useCardFacts(root, err);
    // The table is filled by reading every set file under MagicDB, and the search runs over all
    // rows read.
    const auto entries = SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current);
    int failed = 0;
    // A set file that cannot be read is reported and counted but does not stop the search. The
    // search runs over what was read, and the status becomes 1 afterwards.
    for (const auto &e : entries)
        if (!e.result.ok) {
            err << "vellumtrove-cli: " << e.result.error << "\n";
            ++failed;
        }
    // A query that cannot be read prints nothing on standard output.
    const CardQuery::Outcome found = CardQuery::search(table, text);
    // An unreadable query returns 2 before anything is written to standard output. This keeps it
    // apart from status 1, which means set files failed to read.
    if (!found.ok()) {
        err << "vellumtrove-cli: the search cannot be read: " << found.error << "\n";
        return 2;
    }
    // The result rows are indexes into table, in catalogue order. For three matches the output is
    // three lines of id, name and edition, then a line "3".
    for (int i : found.rows) {
        const TKaart &k = table.at(i);
        out << k.Id << '\t' << k.Name << '\t' << k.Edition << '\n';
    }
    out << found.rows.size() << '\n';
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Without a command word, only the usage is printed.
    if (args.size() < 2)
        return usage(err);
    const QString cmd = args.at(1);
    // catalogue needs exactly 3 arguments (program, command, root) and search exactly 4. A wrong
    // count falls through to usage at the end, with status 2.
    if (cmd == QLatin1String("catalogue") && args.size() == 3)
        return catalogue(args.at(2), out, err);
    if (cmd == QLatin1String("search") && args.size() == 4)
        return search(args.at(2), args.at(3), out, err);
    if (cmd == QLatin1String("deck"))
        return deckCommand(args.mid(2), out, err);
    // At least 4 arguments means at least one JSON file plus the data root, as in "vellumtrove-cli
    // import-mtgjson a.json ROOT".
    if (cmd == QLatin1String("import-mtgjson") && args.size() >= 4)
        return importMtgJson(args.mid(2), out, err);
    // These commands are passed on with any argument count, because each handler checks its own
    // arguments.
    if (cmd == QLatin1String("import-prices"))
        return importPrices(args.mid(2), out, err);
    if (cmd == QLatin1String("collection"))
        return collectionCommand(args.mid(2), out, err);
    if (cmd == QLatin1String("make-server"))
        return cmdMakeServer(args.mid(2), out, err);
    if (cmd == QLatin1String("make-key"))
        return cmdMakeKey(args.mid(2), out, err);
    if (cmd == QLatin1String("update"))
        return cmdUpdate(args.mid(2), out, err);
    if (cmd == QLatin1String("pictures"))
        return cmdPictures(args.mid(2), out, err);
    // An unknown command word ends here as well, with status 2.
    return usage(err);
}

// vellumtrove-cli deck ...: show, import and export decks of a data root.

#include "cli/clicatalogue.h"
#include "carddb/card.h"
#include "carddb/setfile.h"
#include "collections/collectionfile.h"
#include "decks/deck.h"
#include "decks/deckmissing.h"
#include "decks/decktext.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// A negative return means it did not accept its arguments; deckCommand then prints the deck usage
// instead.
int deckCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err);

namespace {

// Returns 2, the exit code deckCommand gives for arguments it does not accept.
int deckUsage(QTextStream &err)
{
    err << "usage: vellumtrove-cli deck show DATA_ROOT DECK\n"
           "       vellumtrove-cli deck import DATA_ROOT FILE\n"
           "       vellumtrove-cli deck export DATA_ROOT DECK_NAME OUT [--mws|--list]\n"
           "       vellumtrove-cli deck add DATA_ROOT DECK_NAME CARD_NAME [--sideboard]\n"
           "       vellumtrove-cli deck missing DATA_ROOT DECK COLLECTION\n"
           "       vellumtrove-cli deck check DATA_ROOT DECK_FILE [--formats=constructed,eternal,online]\n"
           "  show    one tab-separated line per row, main deck first: part (main or sideboard),\n"
           "          count, name, colour, type; then \"total main\" and \"total sideboard\"\n"
           "  import  adds a deck file, Magic Workstation text, plain decklist, deck site or\n"
           "          online client list (text, .dek or .csv) to My Decks; prints the deck's\n"
           "          name, then the card names not in the catalogue; standard error names\n"
           "          the commanders and every name matched loosely or by its set\n"
           "  export  writes the deck DECK_NAME (My Decks, then boxed, then pre-constructed)\n"
           "          to OUT (\".dec\" is appended when missing): a copy of its file, or\n"
           "          Magic Workstation text with --mws; with --list the deck sites' list\n"
           "          \"4 Name (SET) number\" (\".txt\" appended when OUT has no ending)\n"
           "  add     one more copy of the catalogue card CARD_NAME in the main deck (or the\n"
           "          sideboard) of DECK_NAME in My Decks; prints the card's count now\n"
           "  missing the deck against a collection (a file or a collection's name): per card\n"
           "          name, copies in the deck, in the collection and missing; then \"total missing\"\n"
           "  check   the deck check window's statistics and rules verdicts as one JSON object;\n"
           "          --formats chooses the format lists (default: constructed,eternal)\n"
           "  DECK is a deck file, or a deck's name (My Decks, then boxed, then pre-constructed)\n";
    return 2;
}

using Cli::readCatalogue;

// The group whose folder holds `file`; a file elsewhere reads as a user deck.
DeckGroup groupOfFile(const QString &root, const QString &file)
{
    // Both sides go through cleanPath on absolute paths, so spellings such as "./" or ".." of the
    // same folder compare equal. Only the boxed and pre-constructed folders are recognised; any
    // other place, including one outside the data root, counts as a user deck.
    const QString folder = QDir::cleanPath(QFileInfo(file).absolutePath());
    for (DeckGroup g : {DeckGroup::Boxed, DeckGroup::Pre})
        if (folder == QDir::cleanPath(QFileInfo(root + DeckGroups::folder(g)).absoluteFilePath()))
            return g;
    return DeckGroup::User;
}

// The deck meant by `deck`: a file of that path, else the deck of that name
// (My Decks, then boxed, then pre-constructed, as export looks). False, with
// a message, when there is neither.
bool findDeck(const QString &root, const QString &deck, QString *path, DeckGroup *group, QTextStream &err)
{
    // An existing file path wins over a deck name: a name that is also a file in the working
    // folder reads that file.
    if (QFileInfo(deck).isFile()) {
        *path = deck;
        *group = groupOfFile(root, deck);
        return true;
    }
    // A name in the wrong form skips the lookup entirely and falls through to the message.
    if (DeckNames::formProblem(deck).isEmpty())
        for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
            const QString p = DeckGroups::deckPath(root, g, deck);
            if (QFileInfo(p).isFile()) {
                *path = p;
                *group = g;
                return true;
            }
        }
    err << "vellumtrove-cli: no deck file " << deck << " and no deck named \"" << deck << "\" in " << root
        << "/Decks\n";
    return false;
}

// The collection meant by `collection`: a file of that path, else the
// collection of that name.
bool findCollection(const QString &root, const QString &collection, QString *path, QTextStream &err)
{
    // As in findDeck, an existing file path wins over a collection name, and a bad name form goes
    // straight to the message.
    if (QFileInfo(collection).isFile()) {
        *path = collection;
        return true;
    }
    if (CollectionFile::nameProblem(collection).isEmpty()) {
        const QString p = CollectionFile::pathOf(root, collection);
        if (QFileInfo(p).isFile()) {
            *path = p;
            return true;
        }
    }
    err << "vellumtrove-cli: no collection file " << collection << " and no collection named \"" << collection
        << "\" in " << root << "/Collections\n";
    return false;
}

int show(const QString &root, const QString &deck, QTextStream &out, QTextStream &err)
{
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;
    QString file;
    DeckGroup group;
    if (!findDeck(root, deck, &file, &group, err))
        return 1;
    Deck d;
    // The rows are printed even when reading failed, so a damaged deck shows what was read, main
    // deck first; the error and exit code 1 come after the totals.
    const bool ok = d.read(file, group, table);
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &r : d.rows(p))
            out << (p == Deck::Main ? "main" : "sideboard") << '\t' << r.count << '\t' << r.name << '\t' << r.color
                << '\t' << r.type << '\n';
    // The totals come from the deck's own counters, printed after the rows.
    out << "total main\t" << d.KaartenInDeck() << '\n';
    out << "total sideboard\t" << d.KaartenInSideboard() << '\n';
    if (!ok) {
        err << "vellumtrove-cli: " << d.error() << "\n";
        return 1;
    }
    return 0;
}

int importFile(const QString &root, const QString &file, QTextStream &out, QTextStream &err)
{
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;
    // The My Decks folder must already exist, because the import writes the new deck there.
    if (!QFileInfo(root + DeckGroups::folder(DeckGroup::User)).isDir()) {
        err << "vellumtrove-cli: no deck folder " << root << DeckGroups::folder(DeckGroup::User) << "\n";
        return 1;
    }
    const DeckText::ImportResult r = DeckText::importDeck(root, file, table);
    if (!r.ok()) {
        err << "vellumtrove-cli: " << r.message << "\n";
        // Only a name clash gets the extra line saying the deck is not imported; other failures
        // print just the message.
        if (r.status == DeckText::ImportResult::NameExists)
            err << "vellumtrove-cli: DECK will not be imported.\n";
        return 1;
    }
    // Standard output holds the deck's name, then one unknown card name per line. Commanders and
    // loose matches go to standard error, so the output stays a plain list.
    out << r.name << '\n';
    for (const QString &n : r.unknown)
        out << n << '\n';
    for (const QString &c : r.commanders)
        err << "commander " << c << " (in the main deck)\n";
    for (const QString &m : r.loose)
        err << "matched " << m << '\n';
    return 0;
}

int exportDeck(const QString &root, const QString &name, const QString &target, DeckText::Format format,
               QTextStream &out, QTextStream &err)
{
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;
    // Export takes only a deck name, not a file path. The first group holding a file of that name,
    // in the order My Decks, boxed, pre-constructed, is the one written.
    if (!DeckNames::formProblem(name).isEmpty()) {
        err << "vellumtrove-cli: \"" << name << "\" is not a deck name\n";
        return 1;
    }
    for (DeckGroup g : {DeckGroup::User, DeckGroup::Boxed, DeckGroup::Pre}) {
        const QString path = DeckGroups::deckPath(root, g, name);
        if (!QFileInfo(path).isFile())
            continue;
        Deck d;
        d.read(path, g, table);
        // exportTarget() turns OUT into the path actually written, adding ".dec" or ".txt" as the
        // usage describes; that path is what is printed.
        const QString to = DeckText::exportTarget(target, format);
        QString error;
        if (!DeckText::exportDeck(root, d, name, to, format, table, &error)) {
            err << "vellumtrove-cli: " << error << "\n";
            return 1;
        }
        out << to << '\n';
        return 0;
    }
    err << "vellumtrove-cli: no deck named \"" << name << "\" in " << root << "/Decks\n";
    return 1;
}

int addCard(const QString &root, const QString &name, const QString &card, bool sideboard, QTextStream &out,
            QTextStream &err)
{
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;
    if (!DeckNames::formProblem(name).isEmpty()) {
        err << "vellumtrove-cli: \"" << name << "\" is not a deck name\n";
        return 1;
    }
    // Copies are only added to decks in My Decks; a boxed or pre-constructed deck of that name is
    // not looked at.
    const QString path = DeckGroups::deckPath(root, DeckGroup::User, name);
    if (!QFileInfo(path).isFile()) {
        err << "vellumtrove-cli: no deck named \"" << name << "\" in My Decks\n";
        return 1;
    }
    // lastWithName() returning 0 is taken as no card of that name.
    if (table.lastWithName(card) == 0) {
        err << "vellumtrove-cli: no card named \"" << card << "\" in the catalogue\n";
        return 1;
    }
    Deck d;
    d.read(path, DeckGroup::User, table);
    Deck::Change c;
    c.kind = Deck::Change::AddCopy;
    c.part = sideboard ? Deck::Sideboard : Deck::Main;
    c.name = card;
    QString error;
    // save() applies the change and writes the deck; on failure its error is printed and the exit
    // code is 1.
    if (!d.save(c, table, nullptr, &error)) {
        err << "vellumtrove-cli: " << error << "\n";
        return 1;
    }
    // The count is looked up by exact name in the part the copy went to.
    for (const DeckRow &r : d.rows(c.part))
        if (r.name == card) {
            out << r.count << '\t' << card << '\n';
            break;
        }
    return 0;
}

int missing(const QString &root, const QString &deck, const QString &collection, QTextStream &out,
            QTextStream &err)
{
    CardTable table;
    if (!readCatalogue(root, table, err))
        return 1;
    QString file, collectionFile;
    DeckGroup group;
    if (!findDeck(root, deck, &file, &group, err) || !findCollection(root, collection, &collectionFile, err))
        return 1;
    Deck d;
    // Unlike show, a deck that reads only in part is refused here, so no counts are compared
    // against half a deck.
    if (!d.read(file, group, table)) {
        err << "vellumtrove-cli: " << d.error() << "\n";
        return 1;
    }
    const CollectionFile::ReadResult c = CollectionFile::read(collectionFile, table);
    if (!c.ok) {
        // A collection read only in part would report cards as missing that it holds.
        err << "vellumtrove-cli: " << c.error << "\n";
        return 1;
    }
    CardTable held;
    // The collection's entries are gathered into a CardTable because that is what
    // DeckMissing::compare takes.
    for (const TKaart &k : c.entries)
        held.append(k);
    const DeckMissing::Report r = DeckMissing::compare(d, held, table);
    for (const DeckMissing::Row &row : r.rows)
        out << row.name << '\t' << row.needed << '\t' << row.held << '\t' << row.missing << '\n';
    out << "total missing\t" << r.totalMissing << '\n';
    return 0;
}

} // namespace

// args: everything after "deck".
int deckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString sub = args.value(0);
    if (sub == QLatin1String("show") && args.size() == 3)
        return show(args[1], args[2], out, err);
    if (sub == QLatin1String("import") && args.size() == 3)
        return importFile(args[1], args[2], out, err);
    // With four arguments the deck's file form is written; "--mws" picks Magic Workstation text
    // and "--list" the client list.
    if (sub == QLatin1String("export")
        && (args.size() == 4
            || (args.size() == 5 && (args[4] == QLatin1String("--mws") || args[4] == QLatin1String("--list")))))
        return exportDeck(args[1], args[2], args[3],
                          args.size() == 4                     ? DeckText::Format::DeckFile
                          : args[4] == QLatin1String("--mws") ? DeckText::Format::Workstation
                                                               : DeckText::Format::Client,
                          out, err);
    // Five arguments are accepted only with "--sideboard", so size 5 alone decides the sideboard.
    if (sub == QLatin1String("add")
        && (args.size() == 4 || (args.size() == 5 && args[4] == QLatin1String("--sideboard"))))
        return addCard(args[1], args[2], args[3], args.size() == 5, out, err);
    if (sub == QLatin1String("missing") && args.size() == 4)
        return missing(args[1], args[2], args[3], out, err);
    if (sub == QLatin1String("check")) {
        // Everything after "check" is passed on, the data root included; a negative code falls
        // through to the deck usage.
        const int code = deckCheckCommand(args.mid(1), out, err);
        if (code >= 0)
            return code;
    }
    return deckUsage(err);
}

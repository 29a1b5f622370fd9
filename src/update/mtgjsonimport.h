#pragma once
// Turns MTGJSON card data (version 5: AllPrintings.json or one file per set)
// into the program's set files, one per set of the data that has cards with
// multiverse ids, and the card-facts index files beside them (set codes,
// release dates, collector numbers, uuids, faces, legality).
//
// The program's 102 sets keep their names and files. Every other set is
// named by the data's name, its file by the same rule as the program's sets
// (SetList::fileFormOf). A set whose name would take the name or the file of
// one of the 102, or of another set of the data or of an earlier import
// (letter case ignored), gets its code added: "Name (CODE)". The first set
// met keeps the plain name; an earlier import's choice is kept.
//
// The JSON files are read as a stream, so memory stays far below their size:
// each set's cards, already as set file lines, wait in a working file without
// a name (beside the set files) until every file has been read to its end.
// Only then are the set files written, each through a temporary file, and
// only when every file was read without fault: a damaged or truncated file
// writes nothing at all. Nothing replaces an old file unless every new file
// could be written whole.

#include "carddb/card.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace MtgJson {

// One card as the data gives it (the fields the set files hold).
struct DataCard {
    QString name;            // "Heat // Frost" for both faces of a split card
    QString faceName;        // "Heat"; empty for a one-faced card
    QString manaCost;
    QString type;
    QString rarity;
    QString text;
    QString artist;
    QString power;
    QString toughness;
    QString multiverseId;
    QStringList supertypes;
    QStringList types;
    QString number;          // collector number
    QString uuid;
    QString side;            // "a", "b" for the faces of a card of several faces
    QString layout;
    // The data's "legalities": format (lower case) and "Legal", "Banned",
    // "Restricted" or "Not Legal".
    QList<QPair<QString, QString>> legalities;
};

// The data's cost notation in the program's: Phyrexian symbols "{W/P}" become
// "{WP}"; every other symbol is kept as it is.
QString convertCost(const QString &manaCost);
// The type line with the data's long dash written as the set files write it.
QString convertType(const QString &type);
// The rarity in the set files' words; basic lands are "Basic Land".
QString convertRarity(const QString &rarity, const QStringList &supertypes, const QStringList &types);
// The set file row of a card of the set `displayForm`. The Id is left empty
// when the data gives no usable multiverse id (not all digits).
TKaart convertCard(const DataCard &card, const QString &displayForm);

struct Report {
    bool ok = true;
    QString error;            // why nothing was written
    int cardsWritten = 0;
    int skippedNoId = 0;      // cards of the program's sets without a multiverse id
    int alteredCards = 0;     // cards with a character no set file line can hold
    QStringList written;      // display forms of the set files written
    QStringList added;        // those of them beyond the program's 102 sets
    QStringList renamed;      // "CODE Name → Name (CODE)": sets whose name was taken
    QStringList removed;      // file forms of an earlier import's sets the data names otherwise now
    QStringList missing;      // the program's sets the data did not hold
    QStringList withoutCards; // program sets in the data without one card with an id: file kept
    QStringList noIds;        // "CODE Name" of the other sets without a card with an id: no file
    QStringList repeated;     // data sets met more than once: the last one counts
    int indexedSets = 0;      // lines of sets.idx (kept sets of an earlier import included)
    int printings = 0;        // lines of printings.idx
    int legalities = 0;       // lines of legality.idx
    bool cancelled = false;   // the confirmation said no: nothing was written
};

// Progress: the file being read, bytes read of it and its size.
using Progress = std::function<void(const QString &file, qint64 done, qint64 total)>;

// Asked once every file is read and before anything is written, with the
// display forms of the sets whose files would be written. False writes
// nothing; the report then says `cancelled`.
using Confirm = std::function<bool(const QStringList &sets)>;

// Reads `jsonFiles` in order and writes the set files of the sets they hold
// into `dataRoot`/MagicDB (created when missing), with the three index files.
// Set files of sets the data does not hold are left alone, and so are their
// lines in the index files.
Report importFiles(const QStringList &jsonFiles, const QString &dataRoot, const Progress &progress = {},
                   const Confirm &confirm = {});

// The report in at most three short lines, for the message window.
QStringList summary(const Report &r);
// The report as lines of text for a person. Lists of sets longer than
// `maxListed` (when not negative) are cut short with their number kept.
QStringList describe(const Report &r, int maxListed = -1);

} // namespace MtgJson

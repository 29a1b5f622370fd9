#pragma once
// Turns MTGJSON card data (version 5: AllPrintings.json or one file per set)
// into the program's set files.
//
// The JSON files are read as a stream, so memory stays far below their size:
// only the cards of the program's own sets are kept, already converted, until
// every file has been read to its end. Only then are the set files written,
// each through QSaveFile, and only when every file was read without fault: a
// damaged or truncated file writes nothing at all. Keeping the converted
// cards (a few megabytes for the real data of the 102 sets) rather than
// writing scratch files first means there is nothing to clean up after a
// failure.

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
    QStringList unmapped;     // "CODE Name" of the data's sets the program does not know
    QStringList missing;      // the program's sets the data did not hold
    QStringList withoutCards; // program sets in the data without one card with an id: file kept
    QStringList repeated;     // data sets met more than once: the last one counts
    bool cancelled = false;   // the confirmation said no: nothing was written
};

// Progress: the file being read, bytes read of it and its size.
using Progress = std::function<void(const QString &file, qint64 done, qint64 total)>;

// Asked once every file is read and before anything is written, with the
// display forms of the sets whose files would be written. False writes
// nothing; the report then says `cancelled`.
using Confirm = std::function<bool(const QStringList &sets)>;

// Reads `jsonFiles` in order and writes the set files of the program's sets
// they hold into `dataRoot`/MagicDB (created when missing). Set files of sets
// the data does not hold are left alone.
Report importFiles(const QStringList &jsonFiles, const QString &dataRoot, const Progress &progress = {},
                   const Confirm &confirm = {});

// The report in at most three short lines, for the message window.
QStringList summary(const Report &r);
// The report as lines of text for a person. Lists of sets longer than
// `maxListed` (when not negative) are cut short with their number kept.
QStringList describe(const Report &r, int maxListed = -1);

} // namespace MtgJson

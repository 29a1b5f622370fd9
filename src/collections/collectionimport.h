#pragma once
// Importing a CSV file as a new collection, for the collection menu and the
// command-line companion.

#include "carddb/card.h"

#include <QString>
#include <QStringList>

namespace CollectionImport {

struct Outcome {
    bool ok = false;
    QString message;          // what happened, for the user
    int cards = 0;            // distinct cards in the new collection
    QStringList unmatched;    // every row that matched no catalogue card
    QStringList loose;        // every row matched loosely, and the card and printing taken
    QStringList badValues;    // every value that is no price (left out; the card is kept)
};

// Reads `csvPath` and writes it as the new collection `name` of `startDir`.
// Refused, with nothing written, when the name cannot be a file name or is
// taken, or the file cannot be read or holds no card column. The message
// lists the rows that matched no card, then the rows matched loosely
// ("row 3: Juzam Djinn → Juzám Djinn"): of each, all of them, or the first
// `listLimit` and how many more (0 lists all).
Outcome importFile(const QString &startDir, const QString &csvPath, const QString &name, const CardTable &catalogue,
                   int listLimit = 40);

} // namespace CollectionImport

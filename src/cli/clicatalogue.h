#pragma once
// Reading a data root's catalogue for the command-line companion.
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"

#include <QFileInfo>
#include <QString>
#include <QTextStream>

namespace Cli {

// Points the card-facts store at the data root's MagicDB, before its
// catalogue is read, and names the index lines that cannot be read (they
// are skipped, as damaged set file lines are).
inline void useCardFacts(const QString &root, QTextStream &err)
{
    CardFacts::Facts().setFolder(root + QStringLiteral("/MagicDB"));
    for (const QString &p : CardFacts::Facts().problems())
        err << "vellumtrove-cli: " << p << "\n";
}

// Reads the catalogue of `root`; false (with a message) when it has none. A
// set file that cannot be read is named on `err` and the rest is read.
inline bool readCatalogue(const QString &root, CardTable &table, QTextStream &err)
{
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return false;
    }
    useCardFacts(root, err);
    TKaart current;
    for (const auto &e : SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current))
        if (!e.result.ok)
            err << "vellumtrove-cli: " << e.result.error << "\n";
    return true;
}

} // namespace Cli

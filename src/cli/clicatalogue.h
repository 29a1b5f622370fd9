#pragma once
// Reading a data root's catalogue for the command-line companion.
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"

#include <QFileInfo>
#include <QString>
#include <QTextStream>

namespace Cli {

// Reads the catalogue of `root`; false (with a message) when it has none. A
// set file that cannot be read is named on `err` and the rest is read.
inline bool readCatalogue(const QString &root, CardTable &table, QTextStream &err)
{
    if (!QFileInfo(root + QStringLiteral("/MagicDB")).isDir()) {
        err << "vellumtrove-cli: no card data folder " << root << "/MagicDB\n";
        return false;
    }
    CardFacts::Facts().setFolder(root + QStringLiteral("/MagicDB"));
    TKaart current;
    for (const auto &e : SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), table, current))
        if (!e.result.ok)
            err << "vellumtrove-cli: " << e.result.error << "\n";
    return true;
}

} // namespace Cli

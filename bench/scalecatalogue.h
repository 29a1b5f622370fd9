#pragma once
// A catalogue of today's size written straight into a MagicDB folder, without
// going through the card data import: the program's 102 set files, then
// other sets up to the number asked for (800 by default), with 120,000 cards
// in all and a set index (sets.idx) naming every set with its code, release
// date and type. The cards are invented but shaped like the real ones:
// reprints under one name in many sets, split cards whose halves share an
// Id, costs with hybrid, Phyrexian and large generic symbols, rules texts of
// one to several paragraphs, cards without an illustrator or a price.
//
// Deterministic: the same arguments always give the same bytes. Used by the
// benchmarks and by `vt-genmtgjson --catalogue`.

#include <QString>

namespace ScaleCatalogue {

struct Summary {
    int sets = 0;
    int cards = 0;
    qint64 bytes = 0;     // of the set files
    QString error;        // empty when everything was written
};

// Writes the set files and sets.idx into `magicDbDir` (created when
// missing). `sets` is at least 102.
Summary write(const QString &magicDbDir, int cards = 120000, int sets = 800);

} // namespace ScaleCatalogue

#pragma once
// The set codes of the program's sets ("LEA", "M10", "TSB" ...) and the other
// names card data gives them ("Sixth Edition" for "Classic Sixth Edition").
// The set files do not hold them, so they live here, beside the set list.
// Only the card-facts store (and the MTGJSON import's set table) read it:
// everything else asks CardFacts::Facts(), which knows every set's codes.

#include <QString>
#include <QStringList>

namespace SetCodes {

// The codes of set `index0` (0-based, set-list order), upper case; empty for
// a set without a code.
const QStringList &codesOf(int index0);
// Names the card data uses for set `index0` besides its display form.
const QStringList &otherNamesOf(int index0);

} // namespace SetCodes

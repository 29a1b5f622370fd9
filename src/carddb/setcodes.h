#pragma once
// The set codes of the program's sets ("LEA", "M10", "TSB" ...) and the other
// names card data gives them ("Sixth Edition" for "Classic Sixth Edition").
// The set files do not hold them, so they live here, beside the set list:
// the query search and the MTGJSON import both ask this table.

#include <QString>
#include <QStringList>

namespace SetCodes {

// The codes of set `index0` (0-based, set-list order), upper case; empty for
// a set without a code.
const QStringList &codesOf(int index0);
// Names the card data uses for set `index0` besides its display form.
const QStringList &otherNamesOf(int index0);

// 0-based set-list index of the set with this code (letter case ignored), or -1.
int indexOfCode(const QString &code);
// 0-based set-list index of the set with this display form or other name
// (letter case ignored), or -1.
int indexOfName(const QString &name);

} // namespace SetCodes

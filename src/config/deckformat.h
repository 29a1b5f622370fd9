#pragma once
// The format whose legality the decks window marks on each deck, chosen in
// the preferences. Kept in a file of its own beside the settings file
// (ConfigDir + "/deckformat"): one line, the format's name in lower case as
// the card data names it; no file or an empty line: no format, no marks.
//
// Plain logic: no windows.

#include <QString>

namespace DeckFormat {

inline constexpr char FileName[] = "deckformat";

// The chosen format; empty when none is chosen or the file cannot be read
// (a damaged line, anything that is no format name, counts as none).
QString read(const QString &configDir);
// Keeps `format` (empty: none) safely; false with the reason when the file
// cannot be written.
bool write(const QString &configDir, const QString &format, QString *error = nullptr);

} // namespace DeckFormat

#pragma once
// Decks leaving and entering the program as files: export as a copy of the
// deck file or as Magic Workstation text, and import of deck files, Magic
// Workstation texts and plain decklists into "My Decks".
//
// Magic Workstation text:
//   "//NAME: " + deck name
//   (empty line)
//   "    " + count + " " + card name      one per main-deck row
//   "//Sideboard:"                        only with sideboard rows
//   "SB: " + count + " " + card name      one per sideboard row
//
// The import also reads:
//   - deck files of this program with any of their three header forms (the
//     name from "#NAME: x" or "#x", otherwise from the file name);
//   - Magic Workstation lines with a set code in brackets, "4 [M10] Bolt";
//   - plain decklists: "4 Name", "4x Name", a "Sideboard" line or an "SB:"
//     prefix, "//" and "#" comments, blank lines; the deck name is the file
//     name;
//   - the text the online client and the deck sites export: section lines
//     "About" (then "Name <deck name>"), "Commander", "Companion", "Deck",
//     "Sideboard", card lines "4 Lightning Bolt (M10) 146" with an optional
//     foil mark "*F*"; once such lines were read, a blank line starts the
//     sideboard as well;
//   - the desktop online client's .dek XML, <Cards Quantity="4"
//     Sideboard="false" Name="..."/> elements;
//   - a deck as a CSV table (a file ending in ".csv"): count, name, set,
//     number and board columns found by their titles;
//   - "COMMANDER: Name" lines; bracketed notes after a name, "[M11:123]" or
//     "[M11]" (set and number) and others such as "[foil]" (dropped).
// The commander goes into the main deck (a deck file has no place of its
// own for it) and the companion into the sideboard (once, also when the
// "Sideboard" section names it again, as the client writes it). The set and
// number of a line only pick the card when the catalogue is asked; the deck
// file keeps the card's name.

#include "decks/deck.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace DeckText {

struct Line {
    Deck::Part part = Deck::Main;
    QString count;
    QString name;
    QString set;      // set code or name the line gave, empty when none
    QString number;   // collector number the line gave, empty when none
};

// A deck text read into rows, not yet checked against the catalogue.
struct Parsed {
    enum Kind { OwnFile, Workstation, Plain, Dek, Csv };
    Kind kind = Plain;
    QString name;            // deck name from the text; empty when it has none
    std::vector<Line> lines; // main and sideboard rows in file order
    QStringList commanders;  // names of the commander lines (also in `lines`)
    QString error;           // first damaged line, "line 7: ..." (empty when fine)
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads a deck text. `fileName` is only used for the name when the text has
// none. Own deck files are checked with the rules of a user deck.
Parsed parse(const QByteArray &bytes, const QString &fileName);

// The Magic Workstation text of `deck` under the name `deckName`.
QByteArray workstationText(const Deck &deck, const QString &deckName);

// The deck sites' and the online client's text of `deck`: "Deck", then
// "count name (SET) number" per main-deck row, then a blank line,
// "Sideboard" and the sideboard rows. Set code and collector number are the
// card-facts store's for the printing the row's name resolves to: "(SET)"
// alone where the number is not known, neither where the code is not.
QByteArray clientText(const Deck &deck, const CardTable &catalogue);

// The deck file an import writes for a converted text: "#VellumTrove Deck",
// "#NAME: " + name, then the rows.
QByteArray importedFileText(const QString &name, const std::vector<Line> &lines);

// Imports `file` into "My Decks" below `startDir`.
struct ImportResult {
    enum Status { Ok, ReadFailed, Damaged, BadName, NameExists, WriteFailed };
    Status status = Ok;
    QString name;            // the deck name (also when refused)
    QString path;            // the new deck file
    QString message;         // what went wrong (empty when Ok)
    int mainCards = 0, sideCards = 0;
    QStringList unknown;     // card names the catalogue does not know (kept)
    QStringList loose;       // "<as written> → <taken>" of every line matched loosely or by its set
    QStringList commanders;  // the catalogue names of the commanders (put into the main deck)
    bool ok() const { return status == Ok; }
};
// Card names of other programs' texts go through the name matcher and are
// written as the catalogue writes them; a deck file of this program comes
// in byte for byte.
ImportResult importDeck(const QString &startDir, const QString &file, const CardTable &catalogue);
// The same for a text already read; `file` names it in messages and gives
// the deck name when the text has none.
ImportResult importText(const QString &startDir, const QByteArray &bytes, const QString &file,
                        const CardTable &catalogue);
// A list pasted from the clipboard: its own name, or else the first free
// of "Pasted deck", "Pasted deck 2", ...
ImportResult importPasted(const QString &startDir, const QString &text, const CardTable &catalogue);
// The first of `base`, "base 2", "base 3" ... that no deck of "My Decks" has.
QString freeName(const QString &startDir, const QString &base);

// The import's report for the user: the cards it put into the deck, the
// commanders, the loose matches and the names kept unknown, one per line
// ("\r" between lines, as the program's messages take them).
QString importReport(const ImportResult &r);

// The export's target: `chosen` with ".dec" appended when it does not end so.
QString exportTarget(const QString &chosen);

enum class Format { DeckFile, Workstation, Client };
// The target for a format: ".dec" as above for deck files and Magic
// Workstation text, ".txt" appended to the client's text when `chosen` has
// no file ending.
QString exportTarget(const QString &chosen, Format format);

// Exports the chosen deck: a byte copy of its file, or its Magic Workstation
// text. Refuses to overwrite a deck file in the data root's deck folders,
// and a Magic Workstation export of a deck that was not read completely.
bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                bool workstation, QString *error);
// The same for every format; the client's text, like Magic Workstation
// text, only of a deck read completely.
bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                Format format, const CardTable &catalogue, QString *error);

} // namespace DeckText

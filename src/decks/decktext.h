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
//   - Magic Workstation lines with a set code in brackets, "4 [M10] Bolt"
//     (the code is dropped);
//   - plain decklists: "4 Name", "4x Name", a "Sideboard" line or an "SB:"
//     prefix, "//" and "#" comments, blank lines; the deck name is the file
//     name.

#include "decks/deck.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace DeckText {

struct Line {
    Deck::Part part = Deck::Main;
    QString count;
    QString name;
};

// A deck text read into rows, not yet checked against the catalogue.
struct Parsed {
    enum Kind { OwnFile, Workstation, Plain };
    Kind kind = Plain;
    QString name;            // deck name from the text; empty when it has none
    std::vector<Line> lines; // main and sideboard rows in file order
    QString error;           // first damaged line, "line 7: ..." (empty when fine)
    int errorLine = 0;
    bool ok() const { return error.isEmpty(); }
};

// Reads a deck text. `fileName` is only used for the name when the text has
// none. Own deck files are checked with the rules of a user deck.
Parsed parse(const QByteArray &bytes, const QString &fileName);

// The Magic Workstation text of `deck` under the name `deckName`.
QByteArray workstationText(const Deck &deck, const QString &deckName);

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
    bool ok() const { return status == Ok; }
};
ImportResult importDeck(const QString &startDir, const QString &file, const CardTable &catalogue);

// The export's target: `chosen` with ".dec" appended when it does not end so.
QString exportTarget(const QString &chosen);

// Exports the chosen deck: a byte copy of its file, or its Magic Workstation
// text. Refuses to overwrite a deck file in the data root's deck folders,
// and a Magic Workstation export of a deck that was not read completely.
bool exportDeck(const QString &startDir, const Deck &deck, const QString &deckName, const QString &target,
                bool workstation, QString *error);

} // namespace DeckText

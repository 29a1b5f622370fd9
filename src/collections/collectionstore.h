#pragma once
// The loaded collection: Cards().VerzamelKaart with its totals and set list,
// App().GeladenVerzameling naming its file. Every change is written to the
// file at once; when the write fails the table is left as it was, so table
// and file always describe the same cards.
//
// A collection whose file could not be read whole is "damaged": the cards
// read before the fault are listed, but nothing is written to its file (a
// rewrite would lose the unread part) until it is loaded again cleanly.
//
// Plain logic: used by the collection window, the CLI, the tests and the
// benchmarks.

#include "carddb/card.h"

#include <QString>
#include <vector>

namespace CollectionStore {

// Loads collection `name` of App().StartDir against the catalogue
// Cards().Kaarten. GeladenVerzameling becomes `name` in every case (so no
// later change can reach another collection's file). Returns false, with the
// message in `error`, when the file could not be read whole.
bool LaadVerzameling(const QString &name, QString *error = nullptr);

// No collection loaded: empty table, counters 0, GeladenVerzameling empty.
void clear();

// Why the loaded collection cannot be changed now (none loaded, or its file
// was damaged), or an empty string.
QString changeRefusal();
// The load problem of the loaded collection, empty when it loaded whole.
QString damage();

// Another program (a second window, the command-line companion, a sync tool)
// may change the file at any time. Every change below locks the Collections
// folder, reads the file again when it is no longer what was read or
// written last, applies the change to what is there now and writes that;
// a change whose card is gone is refused with nothing written.
//
// The note for the user when the last change found the file changed
// elsewhere (then the table was read again), once; empty otherwise.
QString takeOutsideChange();
// Whether the file no longer holds what the table was read from or written to.
bool changedOnDisk();
// Reads the loaded collection again when its file changed on disk. Returns
// true when the table changed; `error` as for LaadVerzameling.
bool followFile(QString *error = nullptr);

// Rewrites the loaded collection's file from the table (QSaveFile).
bool HerschrijfVerzameling(QString *error = nullptr);

// One more copy of `card` (a catalogue card). A card already present has its
// count raised and the file rewritten; a new card is appended to the table
// and as one record to the file. `index` receives the entry's index.
enum class AddOutcome { Raised, Appended, Failed };
AddOutcome AddKaartToVerzameling(const TKaart &card, int *index, QString *error = nullptr);

// Removes entry `index` (all its copies) and rewrites the file.
bool removeEntry(int index, QString *error = nullptr);
// Sets the count and value of entry `index` and rewrites the file; a count
// of 0 removes the card. A changed value must be a price ("0,50", "$1.50",
// "1.50 €" ...) or empty, and is stored as "0.50"; anything else is refused
// with a message and nothing changes.
bool editEntry(int index, int count, const QString &value, QString *error = nullptr);
// Why `count` cannot be a card's number of copies (below 0, or above
// CardCount::Max), or an empty string.
QString countProblem(qint64 count);
// Why `value` cannot be stored as a card's value, or an empty string.
QString valueProblem(const QString &value);

// TotaalKaartenInVerzameling and GeladenSets from the table.
void recount();

// Views of the loaded collection, by the node of the collection tree.
enum class View { None, All, Colour, MultiColour, Colourless, Set };
// The view a node shows: `level` 0 for a collection node, 1 for "Color" and
// "Sets", 2 for their children; `parentText` is the text of the level-1 node.
View viewOf(int level, const QString &text, const QString &parentText);
// Whether entry `k` is listed in view `v` with node text `text`.
bool matches(const TKaart &k, View v, const QString &text);
// Indexes (1-based) of the entries listed in a view, in table order.
std::vector<int> viewEntries(View v, const QString &text);

// True when the catalogue has no card with this entry's Id.
bool isUnknown(const TKaart &k);

} // namespace CollectionStore

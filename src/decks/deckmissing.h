#pragma once
// What a deck needs that a collection does not hold: per card name, the
// copies the deck uses (main deck and sideboard together), the copies the
// collection holds (all its entries of that name) and the difference.

#include "carddb/card.h"
#include "decks/deck.h"

#include <QByteArray>
#include <vector>

namespace DeckMissing {

struct Row {
    QString name;
    int needed = 0;    // copies in the deck, both parts
    int held = 0;      // copies in the collection
    int missing = 0;   // needed - held, never below 0
};

struct Report {
    std::vector<Row> rows;   // one per card name, in deck order (main deck first)
    int totalNeeded = 0;
    int totalMissing = 0;
};

// Compares `deck` with the collection table (entries with Name and Count),
// by exact card name.
Report compare(const Deck &deck, const CardTable &collection);

// The same, with the catalogue: a deck row's name goes through the name
// matcher, and the collection holds that card when it holds an entry with
// its Id. The halves of a split or double-faced card share an Id, so a
// "Fire // Ice" row is held by an entry added from the Fire or the Ice row,
// and rows of both halves are one row. Rows the catalogue does not know are
// compared by name.
Report compare(const Deck &deck, const CardTable &collection, const CardTable &catalogue);

// The missing cards as a plain decklist: "count name" lines, only the cards
// with something missing. The import reads it back.
QByteArray shoppingList(const Report &report, const QString &deckName);

} // namespace DeckMissing

#pragma once
// Whether a deck may be played in each format the card data names, and why
// not. The rules check of the deck check window counts cards only; this one
// reads each card's legality from the card facts (legality.idx):
//
//  - a card banned in the format, or not legal there;
//  - a restricted card with more than one copy;
//  - the deck size: at least 60 cards in the main deck and at most 15 in the
//    sideboard; for commander exactly 100 in the main deck;
//  - more than 4 copies (more than 1 for commander) of a card that is
//    neither a basic land (type line beginning "Basic ") nor one whose rules
//    text says "A deck can have any number of cards named".
//
// Copies count main deck and sideboard together. A name the card data does
// not know makes the deck not legal anywhere ("unknown card"). The halves
// of split, flip and double-faced cards are one card: "Fire // Ice", "Fire"
// and "Ice" count together and have the card's legality.
//
// Plain logic: no windows.

#include "carddb/card.h"

#include <QString>
#include <QStringList>
#include <vector>

class Deck;

namespace CardFacts {
class Store;
}

namespace DeckLegality {

struct CardRow {
    qint64 copies = 0;
    QString name;
    bool sideboard = false;
};

struct FormatVerdict {
    QString format;          // lower case, as the data names it
    bool legal = true;
    QStringList problems;    // empty when legal
};

struct Result {
    bool hasData = false;                // the card data holds legality
    std::vector<FormatVerdict> formats;  // every format of the data, sorted by name
    // The verdict for `format` (letter case ignored); nullptr when the data
    // does not name it.
    const FormatVerdict *of(const QString &format) const;
};

// The rows of both parts of a deck file.
std::vector<CardRow> rowsOf(const Deck &deck);

Result check(const std::vector<CardRow> &rows, const CardTable &catalogue, CardFacts::Store &facts);

// What the user is told when the card data holds no legality.
QString noDataText();

} // namespace DeckLegality

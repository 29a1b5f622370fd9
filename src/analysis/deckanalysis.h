#pragma once
// Deck analysis: the colour, type and mana cost statistics of a deck's main
// part and its rules check (sideboard size, deck size, formats, copy limit,
// land share). The deck check window and the command line both show the
// result of analyseDeck(); neither keeps statistics of its own.

#include <QString>
#include <QStringList>
#include <QVector>

class CardTable;

namespace DeckAnalysis {

// One main-deck row as the decks window shows it.
struct DeckRow {
    qint64 copies = 0;
    QString name;
    QString colour;   // empty for colourless cards
    QString type;     // the whole type line, e.g. "Creature - Elf"
};

struct DeckInput {
    QString name;
    QString cardsDeck;   // caption of the main-deck count (decimal integer)
    QString cardsSB;     // caption of the sideboard count
    QVector<DeckRow> rows;
};

// Which format lists the rules check writes (the preferences' check boxes).
struct Formats {
    bool constructed = true;
    bool eternal = true;
    bool online = false;
};

enum class VerdictColour { Green, Red, Purple };

struct Verdict {
    QString caption;
    VerdictColour colour = VerdictColour::Green;
};

// One row of the type table below its title row, cells as shown.
struct TypeRow {
    QString type;
    QString subtype;
    qint64 total = 0;
    QString share;   // "35.00 %" or empty

    QString totalText() const { return QString::number(total); }
};

struct ColourRow {
    QString colour;   // "No Color" for colourless cards
    qint64 count = 0;
};

// Highest slot of the cost curve; it also holds every higher cost.
constexpr int CurveTop = 16;

struct Result {
    Verdict sbCheck;
    Verdict deckCheck;
    QString deckCheck2;   // copy-limit verdict, empty when all rows are within it
    QStringList memo;

    QVector<ColourRow> colours;   // sorted by colour text, case-insensitively
    QVector<TypeRow> types;       // table rows 1 ..: Land, Basic Land, Other, Creatures, ...

    // Mana symbols of each colour in the main deck's costs, once per copy;
    // Uncolored is the generic mana (a number symbol's value per copy).
    qint64 Black = 0, White = 0, Red = 0, Green = 0, Blue = 0;
    qint64 Uncolored = 0;

    // Copies per converted cost, index 0 .. MaxConvCost (at most CurveTop;
    // the last slot holds every cost from CurveTop on).
    QVector<qint64> curve;
    qint64 noCost = 0;   // copies of cards without a mana cost (or not in the catalogue)

    int MaxConvCost() const { return int(curve.size()) - 1; }
    // Label of a curve slot: the cost, "16+" for the top slot.
    static QString curveLabel(int cost);
};

// The texts the check writes.
namespace Text {
extern const QString Ok;
extern const QString SideboardError;
extern const QString SideboardMemo;
extern const QString DeckWarning;
extern const QString DeckError;
extern const QString DeckSizeMemo;
extern const QString CopyLimit;
extern const QString LandWarning;
} // namespace Text

// The share of `total` in a main deck of `deckCount` cards, as the table
// shows it ("35.00 %"); empty when the deck holds no cards.
QString shareText(qint64 total, qint64 deckCount);

// The converted mana cost of a cost text, with the coloured and generic
// mana it holds per copy: -1 for a cost of at most one character (lands and
// the like). "X" counts 0, a number its value, any other symbol 1.
struct CostInfo {
    qint64 converted = -1;
    qint64 black = 0, white = 0, red = 0, green = 0, blue = 0;
    qint64 generic = 0;
};
CostInfo costInfo(const QString &cost);

Result analyseDeck(const DeckInput &deck, const CardTable &catalogue, const Formats &formats);

} // namespace DeckAnalysis

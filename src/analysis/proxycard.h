#pragma once
// A proxy: a card drawn as a frame with its texts, for a card that has no
// picture, so that a printed sheet can still be played with. Name and cost
// (the program's mana symbols) in a bar at the top, the type line under it,
// the rules text wrapped and shrunk until it fits, power and toughness at
// the bottom. The halves of a split or flip card share the frame, one above
// the other. Sizes follow the card's width, so the same proxy prints at true
// size (63 x 88 mm) and smaller in the grid report.
//
// Plain logic: draws on a PrintCanvas (units of 1/72 inch).

#include "app/printcanvas.h"

#include <QString>

#include <vector>

class CardTable;

namespace ProxyCard {

struct Face {
    QString name;
    QString cost;        // mana cost notation, {2}{W}{W}
    QString type;        // the type line
    QString text;        // rules text; paragraphs end with a line break
    QString power;
    QString toughness;
};

struct Card {
    std::vector<Face> faces;   // one for most cards, two for the halves of a split card
    QString footer;            // a small line at the bottom (the set)
};

// The smallest font of the rules text, in points at true card size. A text
// that does not fit even so is cut and ends with "…".
constexpr double MinTextPoints = 4.5;
constexpr double MaxTextPoints = 9.0;

// The proxy of catalogue entry `entry` (1-based): its faces are the entries
// beside it with the same Id and set (the halves of a split or flip card
// share one Id), in catalogue order; the footer is the set. No faces for an
// entry that is not there.
Card cardOf(const CardTable &table, int entry);

// Draws `card` into `rect` (the card's outline, where it is cut). Returns
// false when some text did not fit and was cut short with "…".
bool draw(PrintCanvas &canvas, const QRectF &rect, const Card &card);

// The rules text laid out in `width` at `points`: its lines (a paragraph
// break starts a new line), for callers that measure.
QStringList wrap(const PrintCanvas &canvas, const QString &text, double width);

} // namespace ProxyCard

#pragma once
// The printed page of one card's details: name, picture in one of three sizes
// or none, the text column (type line, mana squares, power, rarity,
// illustrator), the rules text with reminder text in italics, the sets holding
// the card two to a row, and the closing heading. Positions in units of 1/72
// inch (see PrintCanvas).

#include "app/printcanvas.h"

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DetailsPrint {

enum class Artwork { None, Small, Medium, Large };

// What the card details window shows, as it is printed.
struct Card {
    QString name, type, power, toughness, rarity, illustrator, text;
    QPixmap picture;                 // may be null: an empty picture area
    QVector<QPixmap> mana;           // up to ten; a null entry leaves its square blank
    QStringList sets;
};

struct Options {
    Artwork artwork = Artwork::Medium;
    bool printSets = true;
    bool printDetails = true;   // the closing heading, only together with printSets
};

// Picture rectangle of a size (empty for None), the text column's x and the
// y where the rules text starts.
QRectF pictureRect(Artwork art);
int textColumn(Artwork art);
int rulesTop(Artwork art);

// Prints everything after the document has begun (the job title, copies and
// orientation are the caller's).
void print(PrintCanvas &canvas, const Card &card, const Options &options);

// The rules text wrapped from (40, y) to the right margin, reminder text in
// parentheses in italics; returns the y below the last row. A text running
// past the page bottom continues on the next page.
double printRulesText(PrintCanvas &canvas, const QString &text, double y);

} // namespace DetailsPrint

#pragma once
// The printed list of a collection: one row per card (count, name, set,
// rarity, value), sorted by name, a page number on every page and the totals
// at the end. Positions in units of 1/72 inch (see PrintCanvas).

#include "app/printcanvas.h"
#include "carddb/card.h"

#include <QString>
#include <QVector>

namespace CollectionPrint {

struct Row {
    int count = 0;
    QString name, set, rarity;
    QString price;   // price of one copy as the card data gives it
};

// The rows of a collection table, sorted by name (case-insensitive), then set.
QVector<Row> rowsOf(const CardTable &table);

// The value of a row (count times price), in cents; -1 when the price is not a number.
qint64 valueCents(const Row &row);
QString money(qint64 cents);

struct Totals {
    qint64 cards = 0;
    int rows = 0;
    qint64 valueCents = 0;
    int unpriced = 0;   // rows without a usable price
};
Totals totalsOf(const QVector<Row> &rows);

// How many rows fit on a page of this height.
int rowsPerPage(double pageHeight);

// Prints the list after the document has begun.
void print(PrintCanvas &canvas, const QString &collectionName, const QVector<Row> &rows);

// `text` cut with "..." so that it is at most `width` wide in the canvas's font.
QString elided(const PrintCanvas &canvas, const QString &text, double width);

} // namespace CollectionPrint

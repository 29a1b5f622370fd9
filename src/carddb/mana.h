#pragma once
// Mana cost notation: {2}{W}{W}, {B/R}, {WP} ... and the 39 symbol pictures.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace Mana {

constexpr int SymbolCount = 39;
constexpr int NoPicture = 254;

// The symbols of a cost, in order, without braces. An empty cost gives one
// empty symbol. A "{" that is never closed ends the cost: the text after it
// is taken as the last symbol.
QStringList splitCost(const QString &cost);
// The same splitting without copies: `symbol` is called with each symbol in
// order, as a view into `cost` (splitCost is built on it).
template <typename F>
void forEachSymbol(const QString &cost, F &&symbol);

// Mana value of a cost: a number symbol counts its number, X, Y and Z count
// 0, a symbol whose first part is a number ({2/W}) counts that number, every
// other symbol (coloured, hybrid, Phyrexian, snow, ...) counts 1. An empty
// cost (and an empty symbol) counts 0. Huge numbers stop at a large bound
// instead of wrapping.
qint64 manaValue(const QString &cost);

// Index of a symbol in the picture table (0..38), or NoPicture.
int Convert(const QString &symbol);

// Picture code of a symbol: the symbol with its "/" removed ("B/R" -> "BR").
QString pictureCode(const QString &symbol);

// Picture code of entry `index` of the table, e.g. 0 -> "0", 26 -> "BR".
QString codeOfIndex(int index);
// File name of the bitmap loaded as entry `index` ("0.bmp" .. "GP.bmp").
QString bitmapFileOfIndex(int index);
// The symbol text of entry `index` ("B/R" for 26).
QString symbolOfIndex(int index);

// The ten codes fetched from the update server when missing at start.
const QStringList &downloadedCodes();

// Colour names of a cost, joined by "/", in the order White, Black, Red,
// Green, Blue; empty for a colourless cost.
QString deriveColor(const QString &cost);

template <typename F>
void forEachSymbol(const QString &cost, F &&symbol)
{
    qsizetype pos = 0;                      // start of what is left of the cost
    const qsizetype n = cost.size();
    // Splitting goes on while a "{" is left: that is, while we have not yet
    // passed the last one. Found once, so the loop stays linear in the cost.
    const qsizetype lastOpen = cost.lastIndexOf(QLatin1Char('{'));
    do {
        const qsizetype close = cost.indexOf(QLatin1Char('}'), pos);
        if (close < 0) {
            // Unclosed "{": the rest after its first character is the last symbol.
            symbol(pos + 1 < n ? QStringView(cost).mid(pos + 1) : QStringView());
            break;
        }
        // A "}" right at the start gives an empty symbol.
        symbol(close > pos ? QStringView(cost).mid(pos + 1, close - pos - 1) : QStringView());
        pos = close + 1;
    } while (pos < n && pos <= lastOpen);
}

} // namespace Mana

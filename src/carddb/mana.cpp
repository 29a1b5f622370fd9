/*
 * Maps mana cost text to symbol pictures, mana values and colour names. A fixed table of 39 symbol
 * texts gives each picture its index. A hash built from that table turns a symbol back into its
 * index, and an index gives the picture code and the bitmap file name. splitCost and manaValue
 * both split costs with forEachSymbol, while deriveColor only scans the cost for colour letters.
 */
#include "carddb/mana.h"

#include <QHash>

#include <algorithm>

namespace Mana {

namespace {
const char *const kSymbols[SymbolCount] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "RP", "UP", "2/G", "2/W", "15", "16", "2/U", "2/B", "2/R",
    "X", "B", "G", "R", "U", "W", "B/R", "R/G", "U/B", "G/W",
    "W/U", "G/U", "W/B", "B/G", "U/R", "R/W", "BP", "WP", "GP",
};

const QHash<QString, int> &symbolIndex()
{
    // Built on the first call only and kept, so each Convert afterwards costs one hash look-up.
    static const QHash<QString, int> h = [] {
        QHash<QString, int> m;
        for (int i = 0; i < SymbolCount; ++i)
            m.insert(QString::fromLatin1(kSymbols[i]), i);
        return m;
    }();
    return h;
}
} // namespace

QStringList splitCost(const QString &cost)
{
    QStringList out;
    forEachSymbol(cost, [&out](QStringView symbol) { out << symbol.toString(); });
    return out;
}

qint64 manaValue(const QString &cost)
{
    // The bound, 2^40, caps both each number and the running total, so a huge "{99999999999999}"
    // gives 2^40 rather than wrapping; "{3}{11}" gives 14.
    static constexpr qint64 bound = qint64(1) << 40;
    qint64 total = 0;
    if (cost.isEmpty())
        return 0;
    forEachSymbol(cost, [&total](QStringView s) {
        if (s.isEmpty())
            return;
        // The number the symbol starts with, if it starts with one.
        qsizetype digits = 0;
        qint64 number = 0;
        while (digits < s.size() && s[digits] >= QLatin1Char('0') && s[digits] <= QLatin1Char('9')) {
            number = std::min(bound, number * 10 + (s[digits].unicode() - u'0'));
            ++digits;
        }
        qint64 value = 1;
        // Traces: "2/W" has one digit followed by '/', so it counts 2; "2W" has one digit followed
        // by 'W', so it falls through and counts 1; "X" counts 0; "W" counts 1.
        if (digits == s.size())
            value = number;                                  // {3}, {11}
        else if (digits > 0 && s[digits] == QLatin1Char('/'))
            value = number;                                  // {2/W}
        else if (s.size() == 1) {
            const char16_t c = s[0].unicode();
            if (c == u'X' || c == u'Y' || c == u'Z' || c == u'x' || c == u'y' || c == u'z')
                value = 0;
        }
        total = std::min(bound, total + value);
    });
    return total;
}

int Convert(const QString &symbol)
{
    // A symbol not in the table exactly as written, braces or lower case included, gives NoPicture
    // (254).
    return symbolIndex().value(symbol, NoPicture);
}

QString pictureCode(const QString &symbol)
{
    QString s = symbol;
    s.remove(QLatin1Char('/'));
    return s;
}

QString symbolOfIndex(int index)
{
    // The index must lie in 0..SymbolCount-1; it is used unchecked.
    return QString::fromLatin1(kSymbols[index]);
}

QString codeOfIndex(int index)
{
    return pictureCode(symbolOfIndex(index));
}

QString bitmapFileOfIndex(int index)
{
    return codeOfIndex(index) + QStringLiteral(".bmp");
}

const QStringList &downloadedCodes()
{
    static const QStringList codes = {"GU", "WB", "BG", "UR", "RW", "UP", "RP", "BP", "WP", "GP"};
    return codes;
}

QString deriveColor(const QString &cost)
{
    static const struct { QChar letter; const char *name; } order[] = {
        {QLatin1Char('W'), "White"}, {QLatin1Char('B'), "Black"}, {QLatin1Char('R'), "Red"},
        {QLatin1Char('G'), "Green"}, {QLatin1Char('U'), "Blue"},
    };
    QString out;
    // A letter anywhere in the cost counts, so "{2/W}" gives "White" and "{B/R}{U}" gives
    // "Black/Red/Blue".
    for (const auto &o : order) {
        if (cost.contains(o.letter)) {
            if (!out.isEmpty())
                out += QLatin1Char('/');
            out += QLatin1String(o.name);
        }
    }
    return out;
}

} // namespace Mana

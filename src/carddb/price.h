#pragma once
// A card's value (the "Value" column, DbPrice) as a number.
//
// Set files and collection files keep a value as plain text: a decimal
// number with a point and two decimals ("0.50"), or nothing. People and other
// programs write prices in more ways ("0,50", "$1.50", "1.50 €", "EUR 2",
// "1.234,50"); parse() reads those, fileForm() writes the one form the files
// keep. Amounts are whole cents, so sums are exact and never wrap.
//
// Plain logic: no windows.

#include <QString>

class CardTable;

namespace Price {

// The largest value one card may have: 10,000,000.00.
inline constexpr qint64 MaxCents = qint64(1000000000);

// Reads a price: digits with "." or "," as the decimal mark (the other one,
// when both occur, groups thousands), optionally one currency sign or code
// ($, €, £, ¥, USD, EUR, GBP ...) before or after it, blanks around. False
// for anything else: an empty text, letters, two numbers, a sign, more than
// MaxCents. Decimals past the second are rounded.
bool parse(const QString &text, qint64 *cents);

// "0.50": the form the files keep.
QString fileForm(qint64 cents);

// A value text the user or an import gives, in the files' form: empty stays
// empty (no value); a price becomes fileForm(); anything else is refused
// with a message for the user naming the text.
bool normalise(const QString &text, QString *stored, QString *problem);

// A stored value in cents for sums: 0 when empty or not a price.
qint64 centsOf(const QString &dbPrice);

// Sums that stop at the largest qint64 instead of wrapping.
qint64 addCents(qint64 a, qint64 b);
qint64 timesCount(qint64 cents, qint64 count);

// The value of a collection: the sum of Count × value over its entries.
qint64 totalOf(const CardTable &entries);

} // namespace Price

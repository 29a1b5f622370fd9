#pragma once
// A collection as a table for other programs: CSV (RFC 4180) and Excel
// workbooks out, CSV in. Plain logic, shared by the collection menu and the
// command-line companion.

#include "carddb/card.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace CollectionExport {

// The columns written: count, name, set, rarity, value, id.
QStringList headers();

// The CSV text of a collection: the header row, then one row per entry in
// table order; fields holding a comma, a double quote, a carriage return or
// a line feed are quoted, quotes doubled; lines end with CR LF; UTF-8. A
// cell beginning with "=", "+", "-", "@", a tab or a carriage return gets an
// apostrophe in front, so that a spreadsheet takes it as text and never as a
// formula (the import drops that apostrophe again).
// The last row is the total: "total" in the name column and the value of
// the collection (the sum of count × value, two decimals), no count.
QByteArray toCsv(const CardTable &entries);
QStringList totalRow(const CardTable &entries);

// Writes the CSV or an .xlsx workbook (bold header row, fitted columns, values
// as numbers, a closing row whose count and value are SUM formulas) to
// `path`: first to a temporary file beside it, then renamed over it, so a
// failed export never leaves half a file. Refuses a collection file (.mgc).
bool writeCsv(const QString &path, const CardTable &entries, QString *error);
bool writeXlsx(const QString &path, const CardTable &entries, QString *error);

// Splits CSV text into records of fields (RFC 4180: quoted fields may hold
// separators, doubled quotes and line breaks). A UTF-8 byte order mark is
// skipped. `separator` is ',' or ';'.
std::vector<QStringList> parseCsv(const QByteArray &bytes, QChar separator);
// ';' when the first line has more semicolons than commas outside quotes.
QChar guessSeparator(const QByteArray &bytes);
// The first column whose title, lower case and without blanks or signs,
// is one of `names` ("Set code" is "setcode"), tried in their order; -1.
int columnOf(const QStringList &titles, std::initializer_list<const char *> names);

struct ImportResult {
    bool ok = true;
    QString error;                 // the file as a whole cannot be used
    CardTable entries;             // the collection to write, one entry per card
    int rows = 0;                  // data rows read
    int matched = 0;               // rows matched to a catalogue card
    int keptUnknown = 0;           // unmatched rows kept for their id
    QStringList unmatched;         // "row N: <text>" of every row not matched
    QStringList loose;             // "row N: <as written> → <taken>" of every row matched loosely
    QStringList badValues;         // "row N: "abc" is not a price": the card kept, its value left out
};

// Reads a CSV of a collection: our own export or another program's
// (Moxfield, ManaBox, Deckbox, TCGplayer, Dragon Shield), the columns
// recognised by their titles (count / quantity / qty; name / card name;
// set code / edition / set / set name; collector number / card number /
// number; id / multiverse id; value / price), in any order and letter case;
// a first line "sep=," names the separator. A card is found by id, else by
// the name matcher with name, set and number (its last printing when the set
// does not pick one); every row it matched loosely is listed in `loose`. Counts of the same card are added up.
// Rows that match no card are kept only when they carry an all-digit id;
// every row not matched is listed in `unmatched`. Refused rows, listed there
// too with their row numbers: a line break or another control character in
// a field that is kept, a count above CardCount::Max, or a count that would
// take the card's sum past it. A value is read as a price ("0,50", "$1.50",
// "1.50 €") and kept as "0.50"; a value that is no price is left out and
// listed in `badValues`. A closing "total" row of our own export is skipped.
ImportResult importCsv(const QByteArray &bytes, const CardTable &catalogue);

} // namespace CollectionExport

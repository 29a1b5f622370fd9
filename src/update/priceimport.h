#pragma once
// Today's prices from MTGJSON (AllPricesToday.json) as the cards' values.
//
// The file maps each card's uuid to its prices:
//   {"meta": {...}, "data": {"<uuid>": {"paper": {"tcgplayer": {
//       "currency": "USD", "retail": {"normal": {"2024-05-01": 0.25, ...},
//                                     "foil": {...}}, "buylist": {...}}},
//       "cardmarket": {...}}, "mtgo": {...}}, ...}}
// It is read as a stream (the real file is about 100 MB); of each uuid the
// card facts know (printings.idx), the retail price of the chosen provider
// and finish on the latest date is kept. Those prices become the "Value"
// (DbPrice) of the set file rows of those printings: each affected set file
// is rewritten with only its value lines changed, every file written whole
// before any replaces its old version, so a failure changes nothing.
//
// Plain logic: no windows.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace CardFacts {
class Store;
}

namespace PriceImport {

struct Options {
    QString source = QStringLiteral("tcgplayer");   // "tcgplayer" or "cardmarket"
    bool foil = false;                               // foil prices instead of normal ones
};

// The prices read: uuid -> cents, and the currencies the provider named.
struct Prices {
    QHash<QString, qint64> cents;
    QStringList currencies;
    int uuidsRead = 0;        // uuids in the file
    int withoutPrice = 0;     // uuids the card facts know without a price of the source and finish
    int notKnown = 0;         // uuids the card facts do not know (cards of sets not in this data root)
};

// Whether `uuid` is of interest (the card facts know it); all are without one.
using Wanted = std::function<bool(const QString &uuid)>;

// Reads prices from JSON text (for tests and fuzzing) or from a file (as a
// stream). False with `error` for a file that is no well-formed JSON or
// holds no "data" object.
bool readPrices(const QByteArray &json, const Options &options, const Wanted &wanted, Prices *out, QString *error);
bool readPricesFile(const QString &path, const Options &options, const Wanted &wanted, Prices *out, QString *error,
                    const std::function<void(qint64 done, qint64 total)> &progress = {});

// A set file with the value lines of the rows in `values` (key: Id, U+001F,
// Name as the reader gives it) replaced; rows of an Id whose one half has a
// value and the other none (split cards) take it too. Every other byte stays
// as it was. `changed` counts the rows that got a value.
QByteArray withValues(const QByteArray &setFile, const QHash<QString, QString> &values, int *changed);

struct Report {
    bool ok = true;
    QString error;               // why nothing was written
    QString currency;            // "USD", "EUR" ... (several joined with ", ")
    int priced = 0;              // set file rows (printings) that got a value
    int unpriced = 0;            // the other printings the card facts know (their values kept)
    int notKnown = 0;            // priced uuids of cards this data root does not hold
    QStringList written;         // set files rewritten (file forms)
};

// Reads `pricesJson` and writes the values into the set files of
// `dataRoot`/MagicDB, asking `facts` (set to that folder) which rows the
// uuids are.
Report importFile(const QString &pricesJson, const QString &dataRoot, CardFacts::Store &facts,
                  const Options &options = {}, const std::function<void(qint64 done, qint64 total)> &progress = {});

// The report as lines for a person.
QStringList describe(const Report &r, const Options &options);

} // namespace PriceImport

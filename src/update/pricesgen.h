#pragma once
// Files of the shape of MTGJSON's AllPricesToday.json, made up: small ones
// from a list of prices (tests), large ones of any size (trying the price
// import at the real file's size, about 100 MB). Every card carries what the
// real data has beside the price the import takes: buylist prices, both
// finishes, other providers, the online prices, several dates.
//
// Plain logic: no windows.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace PriceGen {

// One retail price of one card.
struct Entry {
    QString uuid;
    QString source = QStringLiteral("tcgplayer");   // "tcgplayer", "cardmarket", "cardkingdom" ...
    bool foil = false;
    QString date = QStringLiteral("2026-12-13");
    double price = 0;
};

// The whole file for these prices, grouped by uuid in the order first met;
// each provider names its currency (cardmarket EUR, the others USD).
QByteArray pricesJson(const std::vector<Entry> &entries);

// Writes a file of about `bytes` bytes to `path`: the `uuids` first, then
// invented ones, each with retail and buylist prices of three providers,
// both finishes, over `days` dates (deterministic). False with `error` when
// the file cannot be written.
bool writeLarge(const QString &path, const QStringList &uuids, qint64 bytes, int days, QString *error);

// The price the import takes for the i-th uuid of writeLarge() (tcgplayer,
// normal, latest date), in cents.
qint64 largeTcgNormalCents(int i);

} // namespace PriceGen

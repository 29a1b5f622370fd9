#pragma once
// Reader of the card set files (MagicDB/<file form>.xml).
//
// The files look like XML but are read by line position: a line holding
// "<mc>" starts a card block and the next lines hold id, name, cost, type,
// power, toughness, edition, rarity, rules text, an optional artist line and
// the price, one value per line.

#include "carddb/card.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace SetFile {

// Cuts the value out of a line holding `tag` (e.g. "<name>").
QByteArray valueRule(const QByteArray &line, const QByteArray &tag);
// Cuts the rules text out of its line; the closing tag may be missing.
QByteArray oracleRule(const QByteArray &line);
// Replaces the entity sequences used in names, editions and rules texts.
QByteArray RemoveXMLtags(const QByteArray &text);
QString RemoveXMLtags(const QString &text);

// A cost line longer than this is damage: the cost is read as empty.
constexpr int MaxCostLength = 1000;
// No set file comes near this size; a larger file is refused.
constexpr qint64 MaxFileSize = qint64(64) << 20;

struct ReadResult {
    bool found = false;      // the file exists
    bool ok = true;          // the file could be read
    QString error;           // why it could not, for the user
    QString warning;         // damaged lines in a file that was read, for the user
    int cards = 0;           // cards appended
    QString lastEdition;     // Edition of the last card read, empty without cards
};

// Appends the cards of the set file `path` to `table`. `current` receives the
// card being assembled and keeps the last one read.
ReadResult readFile(const QString &path, CardTable &table, TKaart &current);
// Same, on bytes already in memory; returns the cards appended.
// `damagedLines` receives the numbers of lines read as damaged.
int readBytes(const QByteArray &data, CardTable &table, TKaart &current, QList<int> *damagedLines = nullptr);

// The cards readBytes would append, counted without building them, and the
// same damaged lines.
int countBytes(const QByteArray &data, QList<int> *damagedLines = nullptr);

struct CatalogueEntry {
    QString displayForm;
    QString fileForm;
    ReadResult result;
};

// Reads every set file present below `magicDbDir`: the program's sets in
// set-list order, then every other set file in release order (see
// CardFacts::otherSetFiles). The program's card-facts store
// (CardFacts::Facts()) is pointed at the same folder and forgets what it had
// read, so that set codes and collector numbers answer for these sets.
// `progress` is told the file form of each set file found before it is read.
std::vector<CatalogueEntry> readCatalogue(const QString &magicDbDir, CardTable &table, TKaart &current,
                                          const std::function<void(const QString &fileForm)> &progress = {});

// What readCatalogue reports, without building the cards: each set file's
// card count, damaged lines and errors exactly as reading tells them, and the
// set's name. For listing a catalogue's sets.
std::vector<CatalogueEntry> countCatalogue(const QString &magicDbDir);

} // namespace SetFile

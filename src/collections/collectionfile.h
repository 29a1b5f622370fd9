#pragma once
// Collection files: "Collections/<name>.mgc" below the data root.
//
// Two header lines ("#VellumTrove" for a new, empty collection, "VellumTrove"
// once rewritten; then "#Fileversion 0.02"), then one record of four lines
// per distinct card: an empty line, "[" + Id, the count, the name. Only the
// "[" lines and the counts identify cards; the name line is kept for a human
// reader and for cards the catalogue does not know.
//
// Plain logic: no windows. Every whole-file write goes through QSaveFile, so
// a failed write leaves the old file as it was.

#include "carddb/card.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace CollectionFile {

// "<startDir>/Collections" and "<startDir>/Collections/<name>.mgc".
QString folderOf(const QString &startDir);
QString pathOf(const QString &startDir, const QString &name);

// Why `name` cannot be a collection name, or an empty string when it can:
// empty, "/" or "\" inside, a control character, a leading "." (a hidden
// file), or too long to be a file name. (Whether the name is taken is checked by the callers.)
QString nameProblem(const QString &name);
// The text shown for an empty name.
inline const char *const EmptyNameText = "Please fill in a name.";

// The collection names of a data root: the *.mgc files (exact extension) of
// the Collections folder, in name order.
QStringList collectionNames(const QString &startDir);

struct ReadResult {
    // One entry per record read, in file order. A record whose Id is in the
    // catalogue holds the catalogue card's fields; one whose Id is not holds
    // only Id, Name (from its name line) and Count.
    std::vector<TKaart> entries;
    bool ok = true;
    QString error;      // "<file>, line N: ..." when !ok
    int errorLine = 0;  // 1-based line of the fault
    // The file ended with an incomplete record (a "[" line without a count
    // after it) or without a final line feed: appending a record to it would
    // join the new record to that remnant, so the next change rewrites the
    // whole file instead.
    bool needsRewrite = false;
};

// Reads a collection file. Missing file: !ok with a message. A count line
// that is not a whole number stops the reading there (!ok, its line named);
// the entries before it are returned.
ReadResult read(const QString &path, const CardTable &catalogue);
// Same, from bytes already in memory (the name is used in messages).
ReadResult parse(const QByteArray &bytes, const QString &fileName, const CardTable &catalogue);

// A value the user gave a card (the edit dialog) is kept on a fifth line
// "#Value <text>" after the name, written only when it differs from the
// catalogue's value. Readers that know only four lines skip it like any other
// line without "[".
inline const char *const ValuePrefix = "#Value ";

// The lines of one record, each ended by a line feed; the value line only
// when `value` is given.
QByteArray recordBytes(const QString &id, qint32 count, const QString &name, const QString *value);
// A whole rewritten file: "VellumTrove", "#Fileversion 0.02", the records.
QByteArray fileBytes(const CardTable &entries, const CardTable &catalogue);
// The file of a new, empty collection.
QByteArray newFileBytes();

// Writes the whole file through QSaveFile (write, then rename over the old
// file). On failure the old file is untouched and `error` says why.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error);
// Appends one record (four lines, no value line). On failure the file is cut back to its old length.
bool appendRecord(const QString &path, const TKaart &card, QString *error);
// Creates a new, empty collection file; never replaces an existing file.
bool createNew(const QString &path, QString *error);
// Creates a collection file with these bytes, written whole before it gets
// its name; never replaces an existing file.
bool createWithContent(const QString &path, const QByteArray &bytes, QString *error);
// One more copy of catalogue card `card` in the collection file `path`,
// made with the Collections folder locked to what the file holds at that
// moment: a card present gets its count raised (the file is rewritten), a
// new one is appended. `countNow` receives the card's new count. Refused
// when the file is damaged or the card holds CardCount::Max copies already.
bool addCopyToFile(const QString &path, const TKaart &card, const CardTable &catalogue, qint32 *countNow,
                   QString *error);
// Renames a collection file; refuses when the new file exists. On failure
// the old file stays where it was.
bool renameFile(const QString &from, const QString &to, QString *error);

} // namespace CollectionFile

#pragma once
// The update check: the server's version file and set list, compared with the
// local set files, and the safe installation of a downloaded set file.

#include <QList>
#include <QString>
#include <QStringList>

namespace Signing {
struct Manifest;
}

namespace UpdateCheck {

// The three lines of "versies.dat": the version text per platform. Missing
// lines read as empty texts.
struct Versions {
    QString VLinux, VWindows, VMacOS;
    // The line this build compares with its own version.
    QString own() const { return VLinux; }
};
Versions parseVersions(const QByteArray &data);
Versions readVersions(const QString &path);

// Splits a file into its lines as a line-by-line reader sees them: "\n" ends
// a line, a final "\n" does not start another one, and a "\r" before it is
// dropped.
QStringList fileLines(const QByteArray &data);

// One listed set file of "magicdb.dat".
struct SetEntry {
    QString name;       // file name, as in the MagicDB folder
    QString sizeText;   // everything after the first ";"
    QString status;     // "SAME", "CHANGED" or "NEW" once compared
};
// What the last check found.
struct State {
    int Changes = 0;   // listed set files whose local copy has another size
    int New = 0;       // listed set files with no local copy
    int App = 0;       // 1 when the server's program version differs
    QString VLinux, VWindows, VMacOS;
    QList<SetEntry> entries;
};

// The entries of "magicdb.dat". Every line but the last is an entry (the file
// ends with a line that is not one, such as an empty line). Entries whose
// name could reach outside the MagicDB folder (empty, "/", "\", "..", control
// characters) are left out and named in `refused`.
QList<SetEntry> parseSetList(const QByteArray &data, QStringList *refused = nullptr);

// Whether every entry has a size that is a whole number of bytes: a file
// that is not a set list (an error page sent as the list) has lines without.
bool isWellFormed(const QList<SetEntry> &entries);

// Whether `data` is a set list at all: every line "name;size" with a whole
// number of bytes, except an empty closing line. An error page sent as the
// list (even one line of it, which would list nothing) is not.
bool isSetList(const QByteArray &data);

// Whether `v` can be a version text: one short line of text, not markup.
bool isPlausibleVersion(const QString &v);

// A name that is safe as one file name inside a folder of ours.
bool isSafeFileName(const QString &name);

// Gives every entry its status against the folder `magicDbDir`: "SAME" when
// the local file has the listed size, "CHANGED" when its size differs (a size
// text that is not a number never matches), "NEW" when there is none.
struct Counts {
    int Changes = 0;
    int New = 0;
};
Counts compare(QList<SetEntry> &entries, const QString &magicDbDir);

// The texts of the three result lines.
QString appChangeText(int App);
QString changesText(int Changes);
QString newText(int New);

// Puts the downloaded set file `downloaded` in place of `target`. The file
// must read as a set file (at least one card block); the old file is
// replaced in one rename, so it is either the old or the new file whole.
// Returns an empty text on success, else why nothing was replaced.
QString installSetFile(const QString &downloaded, const QString &target);
// The check of installSetFile alone: why `downloaded` is no set file that
// the reader takes (named `shown` in the text), or an empty text.
QString checkSetFile(const QString &downloaded, const QString &shown);

// The card index files (sets.idx, printings.idx, legality.idx) that a
// signed server's manifest lists below "MagicDB/", compared with the local
// ones in `magicDbDir` by size and SHA-256: "SAME", "CHANGED" or "NEW". They
// are not in "magicdb.dat", which lists set files only (a program that does
// not know them takes every listed file for a set file).
QList<SetEntry> indexEntries(const Signing::Manifest &manifest, const QString &magicDbDir);
// Whether `name` is one of those index files.
bool isIndexFile(const QString &name);
// Puts a downloaded index file in place of `target` when it reads as the
// index its name says; an empty text, or why nothing was replaced.
QString installIndexFile(const QString &downloaded, const QString &target);

} // namespace UpdateCheck

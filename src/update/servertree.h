#pragma once
// Writes the files of an update server from a data root, laid out as the
// program fetches them, so that any static web server can serve the folder.

#include <QString>
#include <QStringList>

namespace ServerTree {

struct Options {
    QString dataRoot;      // folder with MagicDB/, Images/mana/, Theme/
    QString outDir;        // the web server's root folder
    QString programFile;   // optional: the program file offered as the new version
    QString version;       // version text written to versies.dat for every platform
    QByteArray secretKey;  // when set: a signed manifest of every served file
};

struct Result {
    QStringList problems;  // what could not be written or was left out, one line each
    int setFiles = 0;
    int indexFiles = 0;    // the card index files served beside the set files
    int themes = 0;
    int manaPictures = 0;
    bool program = false;
    bool refused = false;  // refused before anything was written
    int signedFiles = 0;   // files in the signed manifest
};

// Writes the tree. A program file that is not a Vellum Trove program of the
// version given is refused before anything is written; a theme archive that
// does not install as its theme is left out.
Result make(const Options &o);

// Why `programFile` cannot be offered as `version` (not a program, or it
// says another version when asked with "-version"), or an empty text.
// `reported` receives the version it told.
QString checkProgram(const QString &programFile, const QString &version, QString *reported);

} // namespace ServerTree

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
};

struct Result {
    QStringList problems;  // what could not be written or was left out, one line each
    int setFiles = 0;
    int themes = 0;
    int manaPictures = 0;
    bool program = false;
};

Result make(const Options &o);

} // namespace ServerTree

#pragma once
// Installed themes and theme archives: the installed-themes list, safe theme
// names, unpacking an archive into a scratch folder and checking it before it
// replaces an installed theme, and removing a theme folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ThemeArchive {

// A theme name that can be a folder name below "Theme": not empty, no "/",
// "\", ".." or control characters.
bool isSafeName(const QString &name);

// The lines of a theme list (installed "Theme/themes" or the server's list).
// Empty and blank lines are skipped and a repeated name is listed once;
// `safeOnly` also drops names that are not safe.
QStringList parseList(const QByteArray &data, bool safeOnly);
QStringList readList(const QString &path, bool safeOnly);
// Rewrites the list file as a whole (write, then rename). Empty text on
// success, else why it failed.
QString writeList(const QString &path, const QStringList &names);

// One entry of an archive to write (make-server and tests).
struct Entry {
    QString name;          // path inside the archive; a name ending in "/" is a folder
    QByteArray data;
    bool symlink = false;  // stored as a link whose target is `data`
};
// Writes a zip archive. Empty text on success, else why it failed.
QString writeZip(const QString &path, const QList<Entry> &entries);

// Installs the theme `name` from the archive `zipPath` into the folder
// `themeRoot` (the data root's "Theme"). Every entry must lie inside a folder
// named like the theme and be a plain file or folder with a relative path
// without ".." parts; the archive is unpacked into a scratch folder, its ten
// pictures are checked (present and readable), and only then does it replace
// "Theme/<name>". On any failure the installed theme stays as it was and the
// text says why; an empty text is success.
QString install(const QString &zipPath, const QString &themeRoot, const QString &name);

// Removes the files of "Theme/<name>" and of its "mana" subfolder, then the
// two folders (a folder that is not empty stays). Nothing outside the theme's
// own folder is touched: an unsafe name, or a folder that is a link, removes
// nothing. Returns false when nothing could be looked at.
bool removeFolder(const QString &themeRoot, const QString &name);

} // namespace ThemeArchive

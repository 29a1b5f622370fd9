/*
 * Builds the folder a server publishes for clients to update from, under the update folder of
 * outDir. It holds a version file, the set files and their list, the card index files, mana
 * pictures, one archive per complete theme with a list of them, and optionally the program itself.
 * Each step records what failed in Result.problems and goes on; only a refused program stops the
 * build, and it does so before anything is written. Signing comes last and runs only with a key
 * and no problems; otherwise any earlier manifest and signature are removed.
 */
#include "update/servertree.h"

#include "app/safewrite.h"

#include "carddb/cardfacts.h"
#include "themes/themearchive.h"
#include "themes/theme.h"
#include "update/handover.h"
#include "update/signing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ServerTree {

namespace {

// Creates missing parent folders, replaces the file through SafeWrite, and adds SafeWrite's
// message to the problems on failure.
bool writeFile(const QString &path, const QByteArray &data, Result &r)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const SafeWrite::Result w = SafeWrite::replace(path, data, path);
    if (!w)
        r.problems << w.message;
    return w.ok;
}

// Reads the whole source into memory, then writes it through writeFile.
bool copyFile(const QString &from, const QString &to, Result &r)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        r.problems << QStringLiteral("%1 cannot be read: %2").arg(from, in.errorString());
        return false;
    }
    return writeFile(to, in.readAll(), r);
}

} // namespace

// Returns an empty string when the file is accepted, otherwise the reason. The reported version is
// handed back even when it does not match, and an empty `version` accepts any version the program
// tells.
QString checkProgram(const QString &programFile, const QString &version, QString *reported)
{
    if (!HandOver::looksLikeProgram(programFile))
        return QStringLiteral("%1 is not a program file").arg(programFile);
    const QString own = HandOver::askVersion(programFile);
    if (reported)
        *reported = own;
    if (own.isEmpty())
        return QStringLiteral("%1 does not tell its version (\"%1 -version\"): it is not a Vellum Trove program")
            .arg(programFile);
    if (!version.isEmpty() && own != version)
        return QStringLiteral("%1 is version %2, not %3").arg(programFile, own, version);
    return QString();
}

// Lists every regular file under root, with its hash and size, skipping symbolic links and the
// manifest and signature themselves. It writes the manifest, signs its bytes, and writes the
// signature only when the manifest was written. The result is SafeWrite's message, which make
// treats as a problem when it is not empty.
QString signTree(const QString &root, const QByteArray &secretKey, int *files)
{
    QHash<QString, Signing::Entry> entries;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = QDir(root).relativeFilePath(p);
        // Skipping these keeps the manifest from listing a manifest or signature left by an
        // earlier run.
        if (rel == Signing::ManifestName || rel == Signing::SignatureName || QFileInfo(p).isSymLink())
            continue;
        // A single name that cannot be listed stops the whole signing, and nothing is written.
        if (!Signing::isSafePath(rel))
            return QStringLiteral("%1 cannot be served: its name cannot be listed").arg(p);
        Signing::Entry e;
        if (!Signing::hashFile(p, e.sha256, e.size))
            return QStringLiteral("%1 cannot be read").arg(p);
        entries.insert(rel, e);
    }
    const QByteArray manifest = Signing::writeManifest(entries);
    const QByteArray sig = Signing::signManifest(manifest, secretKey);
    if (sig.isEmpty())
        return QStringLiteral("the manifest cannot be signed");
    SafeWrite::Result w = SafeWrite::replace(root + Signing::ManifestName, manifest);
    if (w)
        w = SafeWrite::replace(root + Signing::SignatureName, sig);
    // The count is set even when writing the manifest or signature failed.
    if (files)
        *files = int(entries.size());
    return w.message;
}

Result make(const Options &given)
{
    Result r;
    // Absolute paths: archive entries are named relative to the theme's own
    // folder, whatever form of the paths was given.
    Options o = given;
    o.dataRoot = QDir::cleanPath(QFileInfo(o.dataRoot).absoluteFilePath());
    o.outDir = QDir::cleanPath(QFileInfo(o.outDir).absoluteFilePath());
    // The program is checked before any folder is made, so a refused program leaves outDir
    // untouched.
    if (!o.programFile.isEmpty()) {
        const QString why = checkProgram(o.programFile, o.version, nullptr);
        if (!why.isEmpty()) {
            r.problems << why;
            r.refused = true;
            return r;   // nothing written
        }
    }
    const QString root = o.outDir + QStringLiteral("/update/vellumtrove/");
    if (!QDir().mkpath(root)) {
        r.problems << QStringLiteral("%1 cannot be made").arg(root);
        return r;
    }

    // Version file: one line per platform (Linux, Windows, macOS).
    const QByteArray v = o.version.toUtf8();
    // Every line is the same version; a failed write is recorded, but the build goes on.
    writeFile(root + QStringLiteral("versies.dat"), v + '\n' + v + '\n' + v + '\n', r);

    // Set files and their list; the list ends with an empty line, which the
    // program reads but never lists.
    QByteArray list;
    const QFileInfoList sets = QDir(o.dataRoot + QStringLiteral("/MagicDB"))
                                   .entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // A set file that cannot be copied is left out of both the list and the count, so the list
    // names only served files. Each line is the file name, ';' and the size of the source file.
    for (const QFileInfo &fi : sets) {
        if (!copyFile(fi.absoluteFilePath(), root + QStringLiteral("MagicDB/") + fi.fileName(), r))
            continue;
        list += fi.fileName().toUtf8() + ';' + QByteArray::number(fi.size()) + '\n';
        ++r.setFiles;
    }
    list += '\n';
    writeFile(root + QStringLiteral("magicdb.dat"), list, r);

    // The card index beside the set files: served and signed with them, but
    // not listed in magicdb.dat, whose every line a client takes for a set
    // file. A client finds them in the signed manifest.
    for (const QString &name : CardFacts::indexFileNames()) {
        const QString from = o.dataRoot + QStringLiteral("/MagicDB/") + name;
        const QString to = root + QStringLiteral("MagicDB/") + name;
        if (!QFileInfo(from).isFile()) {
            QFile::remove(to);   // an earlier run's copy no longer tells the truth
            continue;
        }
        if (copyFile(from, to, r))
            ++r.indexFiles;
    }

    // Mana pictures.
    const QFileInfoList mana = QDir(o.dataRoot + QStringLiteral("/Images/mana"))
                                   .entryInfoList({QStringLiteral("*.bmp"), QStringLiteral("*.png")}, QDir::Files,
                                                  QDir::Name);
    // Only .bmp and .png pictures are served; failed copies are recorded in problems and not
    // counted.
    for (const QFileInfo &fi : mana)
        if (copyFile(fi.absoluteFilePath(), root + QStringLiteral("mana/") + fi.fileName(), r))
            ++r.manaPictures;

    // Themes: the installed ones that are complete, one archive each holding
    // the theme's folder.
    QStringList offered;
    const QString themeRoot = o.dataRoot + QStringLiteral("/Theme");
    for (const QString &name : ThemeArchive::readList(themeRoot + QStringLiteral("/themes"), false)) {
        if (!ThemeArchive::isSafeName(name)) {
            r.problems << QStringLiteral("theme \"%1\" left out: its name cannot be a folder name").arg(name);
            continue;
        }
        const QString dir = themeRoot + QLatin1Char('/') + name;
        const QStringList missing = Theme::missingFiles(o.dataRoot, name);
        if (!missing.isEmpty()) {
            r.problems << QStringLiteral("theme \"%1\" left out: missing %2").arg(name, missing.join(QStringLiteral(", ")));
            continue;
        }
        // The archive starts with the theme's folder entry and lists paths in sorted order,
        // folders with a trailing slash, so the same theme gives the same archive.
        QList<ThemeArchive::Entry> entries;
        entries.append({name + QLatin1Char('/'), QByteArray(), false});
        QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        paths.sort();
        bool ok = true;
        for (const QString &p : paths) {
            const QFileInfo fi(p);
            // Symbolic links are left out of the archive.
            if (fi.isSymLink())
                continue;
            const QString rel = name + QLatin1Char('/') + QDir(dir).relativeFilePath(p);
            if (fi.isDir()) {
                entries.append({rel + QLatin1Char('/'), QByteArray(), false});
                continue;
            }
            QFile f(p);
            // One unreadable file drops the whole theme, and its partly built entries are
            // discarded.
            if (!f.open(QIODevice::ReadOnly)) {
                r.problems << QStringLiteral("%1 cannot be read: %2").arg(p, f.errorString());
                ok = false;
                break;
            }
            entries.append({rel, f.readAll(), false});
        }
        if (!ok)
            continue;
        const QString zipPath = root + QStringLiteral("Themes/") + name + QStringLiteral(".zip");
        // The Themes folder must exist before the archive is written into it.
        QDir().mkpath(root + QStringLiteral("Themes"));
        QString why = ThemeArchive::writeZip(zipPath, entries);
        if (why.isEmpty()) {
            // What a client will do with it: the archive must install as
            // the theme it was made from.
            QTemporaryDir trial;
            why = trial.isValid() ? ThemeArchive::install(zipPath, trial.path(), name)
                                  : QStringLiteral("no scratch folder to try %1 in").arg(zipPath);
            if (!why.isEmpty()) {
                why = QStringLiteral("theme \"%1\" left out: its archive does not install: %2").arg(name, why);
                // A failed trial install removes the archive, so no archive that fails to install
                // is served.
                QFile::remove(zipPath);
            }
        }
        if (!why.isEmpty()) {
            r.problems << why;
            continue;
        }
        offered << name;
        ++r.themes;
    }
    QByteArray themes;
    for (const QString &n : offered)
        themes += n.toUtf8() + '\n';
    // The list names only themes whose archive was written and installed; it is written even when
    // empty.
    writeFile(root + QStringLiteral("Themes/themes"), themes, r);

    if (!o.programFile.isEmpty()) {
        if (copyFile(o.programFile, root + HandOver::ServerPath, r)) {
            // Read, write and execute for the owner; read and execute for group and others.
            QFile::setPermissions(root + HandOver::ServerPath,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            r.program = true;
        }
    }
    // Any problem, even a theme left out, skips signing; the else branch then removes an earlier
    // manifest and signature as well.
    if (!o.secretKey.isEmpty() && r.problems.isEmpty()) {
        const QString why = signTree(root, o.secretKey, &r.signedFiles);
        if (!why.isEmpty())
            r.problems << why;
    } else {
        // A manifest of an earlier run no longer tells what is served.
        QFile::remove(root + Signing::ManifestName);
        QFile::remove(root + Signing::SignatureName);
    }
    return r;
}

} // namespace ServerTree

/*
 * Unpacks a theme archive into the theme folder, and reads and writes the plain list of theme
 * names and small test archives. install checks every entry of the archive first (name, path,
 * kind, size), so one bad entry refuses it all before anything is written. It then unpacks into a
 * scratch folder beside the installed themes, checks that the ten required pictures decode, and
 * swaps the result into place under the theme's name. isSafeName guards each theme name used as a
 * folder, and removeFolder deletes an installed theme's files without following links out of it.
 */
#include "themes/themearchive.h"

#include "app/safewrite.h"

#include "themes/theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

namespace ThemeArchive {

namespace {

// Limits that keep a hostile archive from filling the disk.
constexpr qint64 kMaxEntryBytes = 64ll * 1024 * 1024;
// The total counts the sizes the archive states, summed over all entries; the bytes actually read
// are capped per entry during unpacking.
constexpr qint64 kMaxTotalBytes = 256ll * 1024 * 1024;
constexpr qint64 kMaxEntries = 10000;

// True when any character is in the Unicode control category, such as a tab, newline or NUL.
bool hasControl(const QString &s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Why entry `name` of an archive for theme `theme` may not be unpacked, or an
// empty text when it may.
QString entryProblem(const QString &name, const QString &theme)
{
    // Worked cases for theme "Blue": "Blue/close.png" and the folder entry "Blue/" pass; "Blue"
    // alone, "Red/close.png", "/Blue/x", "C:x", "Blue/../x", "Blue//x.png" and "Blue/./x.png" are
    // each refused with their own reason.
    if (name.isEmpty())
        return QStringLiteral("an entry without a name");
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QStringLiteral("\"%1\" has an absolute path").arg(name);
    if (hasControl(name))
        return QStringLiteral("\"%1\" has control characters in its name").arg(name);
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p == QLatin1String(".."))
            return QStringLiteral("\"%1\" points outside the theme folder").arg(name);
    // A lone part is the bare theme name as a file, so at least "Blue/" (parts "Blue" and "") is
    // needed; an empty last part is allowed because folder entries end in "/".
    if (parts.first() != theme || (parts.size() == 1))
        return QStringLiteral("\"%1\" is not inside the folder \"%2\"").arg(name, theme);
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i] == QLatin1String(".") || (parts[i].isEmpty() && i + 1 < parts.size()))
            return QStringLiteral("\"%1\" has an odd path").arg(name);
    return QString();
}

QString zipError(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

} // namespace

bool isSafeName(const QString &name)
{
    // Stricter than a plain folder test: any "..", even inside a name such as "a..b", is refused,
    // as are both kinds of slash, so the name is always a single folder below the theme root.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || hasControl(name))
        return false;
    return true;
}

QStringList parseList(const QByteArray &data, bool safeOnly)
{
    QStringList names;
    // Lines may end in "\n" or "\r\n"; a trailing "\r" is cut before the name is decoded from
    // UTF-8, and other blanks around a name are kept as part of it.
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString n = QString::fromUtf8(line);
        // A line of blanks names no theme; a name listed twice is one theme.
        if (n.trimmed().isEmpty() || names.contains(n))
            continue;
        // Duplicates are dropped before the name filter runs, so a name listed twice counts once
        // whether or not it passes.
        if (safeOnly && !isSafeName(n))
            continue;
        names << n;
    }
    return names;
}

QStringList readList(const QString &path, bool safeOnly)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseList(f.readAll(), safeOnly);
}

// Each name is written followed by "\n", the form parseList reads back; the result is the message
// of the replace, which callers take as success when it is empty.
QString writeList(const QString &path, const QStringList &names)
{
    QByteArray data;
    for (const QString &n : names)
        data += n.toUtf8() + '\n';
    return SafeWrite::replace(path, data, path).message;
}

QString writeZip(const QString &path, const QList<Entry> &entries)
{
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file already exists.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return QStringLiteral("%1 cannot be made: %2").arg(path, why);
    }
    for (const Entry &e : entries) {
        const QByteArray name = e.name.toUtf8();
        zip_int64_t idx = -1;
        // A name ending in "/" becomes a folder entry, unless it is marked as a link; a link is
        // stored as a file whose data is the link's text.
        if (e.name.endsWith(QLatin1Char('/')) && !e.symlink) {
            idx = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The data stays alive in `entries` until zip_close has read it.
            zip_source_t *src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
            // With freep 0 the buffer is not owned by the source; if adding fails the source is
            // freed here, since only a successful zip_file_add takes it over.
            if (src) {
                idx = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                if (idx < 0)
                    zip_source_free(src);
            }
        }
        if (idx < 0) {
            const QString why = zipError(za);
            zip_discard(za);
            return QStringLiteral("%1 cannot be added to %2: %3").arg(e.name, path, why);
        }
        // The Unix mode sits in the upper 16 bits of the external attributes, which is where
        // install reads the entry type back from.
        const zip_uint32_t mode = e.symlink ? (S_IFLNK | 0777)
                                            : e.name.endsWith(QLatin1Char('/')) ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // The archive is only written out at zip_close; on failure zip_discard releases the handle
    // without writing.
    if (zip_close(za) != 0) {
        const QString why = zipError(za);
        zip_discard(za);
        return QStringLiteral("%1 cannot be written: %2").arg(path, why);
    }
    return QString();
}

QString install(const QString &zipPath, const QString &themeRoot, const QString &name)
{
    // The name becomes a folder and the expected top-level path in the archive, so it is checked
    // before anything is opened.
    if (!isSafeName(name))
        return QStringLiteral("\"%1\" is not a usable theme name").arg(name);
    if (!QDir().mkpath(themeRoot))
        return QStringLiteral("the folder %1 cannot be made").arg(themeRoot);

    int err = 0;
    // The archive is opened read-only; Closer discards it on every return path below, which frees
    // it without any write.
    zip_t *za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!za)
        return QStringLiteral("the theme archive is damaged or not a zip archive");
    struct Closer {
        zip_t *z;
        ~Closer() { zip_discard(z); }
    } closer{za};

    const zip_int64_t n = zip_get_num_entries(za, 0);
    // zip_get_num_entries gives -1 on error, which is reported here as an empty archive.
    if (n <= 0)
        return QStringLiteral("the theme archive is empty");
    if (n > kMaxEntries)
        return QStringLiteral("the theme archive has too many entries");

    // First look at every entry: one bad entry refuses the whole archive.
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // A missing name means the entry cannot be checked, so the whole archive is refused as
        // damaged.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return QStringLiteral("the theme archive is damaged");
        const QString entry = QString::fromUtf8(st.name);
        const QString problem = entryProblem(entry, name);
        if (!problem.isEmpty())
            return QStringLiteral("the theme archive is refused: %1").arg(problem);
        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        // Only archives made on Unix carry a file type in their attributes; entries from other
        // systems pass this check, and a type of 0 is treated as a plain entry.
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attr) == 0 && opsys == ZIP_OPSYS_UNIX) {
            const zip_uint32_t mode = attr >> 16;
            const zip_uint32_t type = mode & S_IFMT;
            if (type == S_IFLNK)
                return QStringLiteral("the theme archive is refused: \"%1\" is a link").arg(entry);
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return QStringLiteral("the theme archive is refused: \"%1\" is not a plain file").arg(entry);
        }
        // Stated sizes are only summed when present; the cap on bytes actually read in the
        // unpacking loop still applies to entries with no stated size.
        if (st.valid & ZIP_STAT_SIZE) {
            if (qint64(st.size) > kMaxEntryBytes)
                return QStringLiteral("the theme archive is refused: \"%1\" is too large").arg(entry);
            total += qint64(st.size);
        }
        if (total > kMaxTotalBytes)
            return QStringLiteral("the theme archive is refused: it unpacks to too much data");
    }

    // Unpack into a scratch folder beside the installed themes, so that the
    // finished theme moves into place with one rename.
    QTemporaryDir scratch(themeRoot + QStringLiteral("/.unpack-XXXXXX"));
    // The scratch folder lives inside themeRoot so the final rename stays on one file system;
    // QTemporaryDir removes it with its contents when the function returns, so a refused or failed
    // unpack leaves nothing behind.
    if (!scratch.isValid())
        return QStringLiteral("no scratch folder can be made in %1").arg(themeRoot);
    const QString base = scratch.path() + QLatin1Char('/');
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The same entries were already checked above, so the names here are known to lie inside
        // the theme's folder.
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        const QString entry = QString::fromUtf8(st.name);
        const QString target = base + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(target))
                return QStringLiteral("the folder %1 cannot be made").arg(target);
            continue;
        }
        // Archives may list a file without its folder entry, so the parent folders are made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!zf)
            return QStringLiteral("the theme archive is damaged (%1)").arg(entry);
        QByteArray data;
        char buf[65536];
        zip_int64_t got = 0;
        bool tooLarge = false;
        // The bytes really read are counted, not the stated size, so an entry stops at just over
        // 64 MiB whatever the archive claims.
        while ((got = zip_fread(zf, buf, sizeof buf)) > 0) {
            data.append(buf, qsizetype(got));
            if (data.size() > kMaxEntryBytes) {
                tooLarge = true;
                break;
            }
        }
        zip_fclose(zf);
        if (got < 0)
            return QStringLiteral("the theme archive is damaged (%1)").arg(entry);
        if (tooLarge)
            return QStringLiteral("the theme archive is refused: \"%1\" is too large").arg(entry);
        // Checked as every other write: a picture cut short by a full disk
        // can still decode as a picture.
        QFile out(target);
        // Unbuffered writes let writeChecked see a short write at once instead of at a later
        // flush.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return SafeWrite::messageFor(target, SafeWrite::reasonOf(out));
        const QString why = SafeWrite::writeChecked(out, data, 0);
        if (!why.isEmpty())
            return SafeWrite::messageFor(target, why);
    }

    // All ten pictures must be there and readable.
    const QString unpacked = base + name;
    QStringList bad;
    // The pictures are read from the unpacked copy, so a damaged archive never replaces the
    // installed theme.
    for (const QString &f : Theme::requiredFiles()) {
        QImageReader reader(unpacked + QLatin1Char('/') + f);
        if (reader.read().isNull())
            bad << f;
    }
    if (!bad.isEmpty())
        return QStringLiteral("the theme archive lacks usable pictures: %1").arg(bad.join(QStringLiteral(", ")));

    // Swap the folders. Where the file system can exchange two names in one
    // step, the installed theme and the new one trade places at once, so no
    // moment exists without a whole theme under its name; the old one, now
    // under the scratch name, is deleted after. Elsewhere the old theme is
    // moved aside, the new one moved in, and the old one deleted only once
    // the new one is in place.
    const QString finalDir = themeRoot + QLatin1Char('/') + name;
    const QFileInfo existing(finalDir);
    // Exchange is only attempted when the installed theme is a real folder and not a link; if the
    // exchange is refused, the move-aside path below runs instead.
    if (existing.isDir() && !existing.isSymLink()
        && ::renameat2(AT_FDCWD, QFile::encodeName(unpacked).constData(), AT_FDCWD,
                       QFile::encodeName(finalDir).constData(), RENAME_EXCHANGE) == 0) {
        // After the exchange, `unpacked` holds the old theme, which is deleted here.
        QDir(unpacked).removeRecursively();
        return QString();
    }
    QString aside;
    if (existing.exists() || existing.isSymLink()) {
        // The aside name starts with a dot and has a random part, so it cannot clash with a theme
        // name, which isSafeName keeps free of slashes.
        aside = themeRoot + QStringLiteral("/.old-") + QUuid::createUuid().toString(QUuid::Id128);
        // QFile::rename moves a link or a file; QDir::rename is tried for a folder.
        if (!QFile::rename(finalDir, aside) && !QDir().rename(finalDir, aside))
            return QStringLiteral("the installed theme %1 cannot be replaced").arg(finalDir);
    }
    if (!QDir().rename(unpacked, finalDir)) {
        // When the new theme cannot move in, the old one is moved back, so the name still holds
        // what it held before.
        if (!aside.isEmpty())
            QDir().rename(aside, finalDir);
        return QStringLiteral("the theme cannot be moved into %1").arg(finalDir);
    }
    if (!aside.isEmpty()) {
        // A link moved aside is removed as a link, so its target is left alone.
        if (QFileInfo(aside).isSymLink())
            QFile::remove(aside);
        else
            QDir(aside).removeRecursively();
    }
    return QString();
}

bool removeFolder(const QString &themeRoot, const QString &name)
{
    if (!isSafeName(name))
        return false;
    const QString dir = themeRoot + QLatin1Char('/') + name;
    const QFileInfo fi(dir);
    // Returns true after removing the link; a name that is neither a link nor a folder gives
    // false.
    if (fi.isSymLink()) {
        // A link is removed as a link: what it points at is not ours.
        QFile::remove(dir);
        return true;
    }
    if (!fi.isDir())
        return false;
    auto removeFiles = [](const QString &folder) {
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &f : files)
            QFile::remove(f.absoluteFilePath());   // a link goes, its target stays
    };
    // Only files are deleted, in the theme folder and in its "mana" subfolder; a "mana" that is a
    // link is removed as a link, and other subfolders are not entered.
    const QString mana = dir + QStringLiteral("/mana");
    const QFileInfo manaInfo(mana);
    if (manaInfo.isSymLink())
        QFile::remove(mana);
    else if (manaInfo.isDir())
        removeFiles(mana);
    removeFiles(dir);
    // rmdir only removes empty folders, so a theme folder with other subfolders stays on disk; the
    // result is still true.
    QDir().rmdir(mana);
    QDir().rmdir(dir);
    return true;
}

} // namespace ThemeArchive

/*
 * Reads what an update check downloads and decides what to install: the per-platform version file,
 * the "magicdb.dat" set list, and the card index files that a signed manifest lists. fileLines
 * splits downloaded text into lines. parseSetList turns the set list into entries, isSetList and
 * isWellFormed reject text that is no set list, and compare marks each entry against the local
 * MagicDB folder. A downloaded set or index file is first read by its own reader and only then
 * written over its target through SafeWrite::replace.
 */
#include "update/updatecheck.h"

#include "app/safewrite.h"

#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "update/signing.h"

#include <QFile>
#include <QFileInfo>

namespace UpdateCheck {

QStringList fileLines(const QByteArray &data)
{
    QStringList lines;
    if (data.isEmpty())
        return lines;
    // For example, "a\nb\n" gives "a" and "b", while "a\n\n" gives "a" and one empty line, since
    // the loop stops once start passes the end.
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        QByteArray line = data.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
        start = end + 1;
    }
    return lines;
}

Versions parseVersions(const QByteArray &data)
{
    const QStringList lines = fileLines(data);
    Versions v;
    // Lines are taken by position: Linux first, then Windows, then macOS. A missing line gives an
    // empty text.
    v.VLinux = lines.value(0);
    v.VWindows = lines.value(1);
    v.VMacOS = lines.value(2);
    return v;
}

Versions readVersions(const QString &path)
{
    QFile f(path);
    // An unreadable file gives all three texts empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseVersions(f.readAll());
}

bool isSafeFileName(const QString &name)
{
    // Any ".." anywhere in the name is refused, so even "a..b" is left out.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QList<SetEntry> parseSetList(const QByteArray &data, QStringList *refused)
{
    QList<SetEntry> entries;
    const QStringList lines = fileLines(data);
    // The last line is read but never listed.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        SetEntry e;
        // A line without ";" keeps its whole text as the name and gets an empty size text, which
        // isWellFormed then rejects.
        e.name = semi < 0 ? line : line.left(semi);
        e.sizeText = semi < 0 ? QString() : line.mid(semi + 1);
        if (!isSafeFileName(e.name)) {
            if (refused)
                *refused << e.name;
            continue;
        }
        entries << e;
    }
    return entries;
}

// The listed size of a set file: a whole number of bytes, and nothing else
// in the text (Qt's own conversion stops at a NUL character and would read
// "12\0x" as 12).
static bool listedSize(const QString &text, qint64 *size)
{
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Only the first character may be a sign, so "+12" passes and "-5" reads as -5, and
        // callers must reject negative sizes themselves. Any other non-digit, including a NUL,
        // fails before toLongLong runs.
        const bool sign = i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    bool ok = false;
    *size = t.toLongLong(&ok);
    return ok;
}

bool isWellFormed(const QList<SetEntry> &entries)
{
    for (const SetEntry &e : entries) {
        qint64 size = -1;
        if (!listedSize(e.sizeText, &size) || size < 0)
            return false;
    }
    return true;
}

bool isSetList(const QByteArray &data)
{
    const QStringList lines = fileLines(data);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty() && i + 1 == lines.size())
            continue;   // the closing line that is never listed
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        qint64 size = -1;
        // semi <= 0 also refuses a line that starts with ";", which has an empty name.
        // "M10.txt;12345" passes, while a line of an HTML page fails for having no ";" or no
        // number after it.
        if (semi <= 0 || !listedSize(line.mid(semi + 1), &size) || size < 0)
            return false;
    }
    return true;
}

bool isPlausibleVersion(const QString &v)
{
    // "<" marks an HTML page sent in place of the version file. The 200-character cap and the
    // control-character check keep out binary or multi-line text.
    if (v.trimmed().isEmpty() || v.size() > 200 || v.contains(QLatin1Char('<')))
        return false;
    for (const QChar c : v)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

Counts compare(QList<SetEntry> &entries, const QString &magicDbDir)
{
    Counts c;
    for (SetEntry &e : entries) {
        const QFileInfo local(magicDbDir + QLatin1Char('/') + e.name);
        if (local.exists()) {
            qint64 listed = -1;
            // A size text that is not a number fails listedSize, so the entry counts as CHANGED
            // even if the local file has that size.
            if (listedSize(e.sizeText, &listed) && local.size() == listed) {
                e.status = QStringLiteral("SAME");
            } else {
                e.status = QStringLiteral("CHANGED");
                ++c.Changes;
            }
        } else {
            e.status = QStringLiteral("NEW");
            ++c.New;
        }
    }
    return c;
}

QString appChangeText(int App)
{
    // Only App == 1 means a new version; any other value reads as none.
    return App == 1 ? QStringLiteral("New version of VellumTrove found") : QStringLiteral("No new version found");
}

QString changesText(int Changes)
{
    return Changes > 0 ? QString::number(Changes) + QStringLiteral(" changes found")
                       : QStringLiteral("No changes found in database");
}

QString newText(int New)
{
    return New > 0 ? QString::number(New) + QStringLiteral(" sets found") : QStringLiteral("No new sets found");
}

QString checkSetFile(const QString &downloaded, const QString &shown)
{
    // The size is taken from the file's metadata first, so an oversized download is refused
    // without being parsed.
    if (QFileInfo(downloaded).size() > SetFile::MaxFileSize)
        return QStringLiteral("%1 is larger than any set file can be").arg(shown);
    // Read by the set file reader itself, within its limits, before the
    // file may replace anything.
    CardTable probe;
    TKaart card;
    // Reading into a throwaway table leaves the program's card data untouched while the download
    // is judged.
    const SetFile::ReadResult read = SetFile::readFile(downloaded, probe, card);
    bool anyId = false;
    for (const TKaart &k : probe)
        anyId = anyId || !k.Id.isEmpty();
    // A file that parses but holds no cards, or only cards with an empty Id, is refused as well.
    if (!read.ok || read.cards == 0 || !anyId)
        return QStringLiteral("%1 is not a card set file").arg(shown);
    return QString();
}

QString installSetFile(const QString &downloaded, const QString &target)
{
    const QString why = checkSetFile(downloaded, QFileInfo(target).fileName());
    if (!why.isEmpty())
        return why;
    QFile in(downloaded);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(downloaded, in.errorString());
    // The read stops one byte past the set-file limit, so the amount read stays bounded.
    const QByteArray data = in.read(SetFile::MaxFileSize + 1);
    in.close();
    // The target path is also the name shown in SafeWrite's message. An empty message means the
    // file was replaced.
    return SafeWrite::replace(target, data, target).message;
}

QList<SetEntry> indexEntries(const Signing::Manifest &manifest, const QString &magicDbDir)
{
    QList<SetEntry> out;
    for (const QString &name : CardFacts::indexFileNames()) {
        // Index files are looked up under "MagicDB/" in the manifest. A name the manifest does not
        // list is left out of the result.
        const auto it = manifest.files.constFind(QStringLiteral("MagicDB/") + name);
        if (it == manifest.files.constEnd())
            continue;
        SetEntry e{name, QString::number(it->size), QString()};
        const QString local = magicDbDir + QLatin1Char('/') + name;
        QByteArray hash;
        qint64 size = 0;
        // A missing local file is NEW. A local file that cannot be read fails hashFile and counts
        // as CHANGED, as does any difference in size or SHA-256.
        if (!QFileInfo::exists(local))
            e.status = QStringLiteral("NEW");
        else if (Signing::hashFile(local, hash, size) && size == it->size && hash == it->sha256)
            e.status = QStringLiteral("SAME");
        else
            e.status = QStringLiteral("CHANGED");
        out << e;
    }
    return out;
}

bool isIndexFile(const QString &name)
{
    return CardFacts::indexFileNames().contains(name);
}

QString installIndexFile(const QString &downloaded, const QString &target)
{
    const QString shown = QFileInfo(target).fileName();
    // The index reader's own check decides whether the download is the index that the target's
    // file name says it is.
    const QString why = CardFacts::indexFileProblem(downloaded, shown);
    if (!why.isEmpty())
        return why;
    QFile in(downloaded);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(downloaded, in.errorString());
    const QByteArray data = in.read(CardFacts::MaxIndexBytes + 1);
    in.close();
    return SafeWrite::replace(target, data, target).message;
}

} // namespace UpdateCheck

/*
 * Reads, writes and edits the collection files of the Collections folder under a data root, and
 * checks the names they may have. parse turns the bytes into a ReadResult, one TKaart per "["
 * record; read feeds it a file, and addCopyToFile feeds it bytes read while the folder is locked.
 * fileBytes and recordBytes build the text again, and writeWhole, appendRecord and
 * createWithContent put it on disk. needsRewrite links the two sides: while it is set, a change
 * rewrites the whole file rather than appending one record.
 */
#include "collections/collectionfile.h"

#include "app/safewrite.h"
#include "app/sharedfile.h"
#include "carddb/cardcount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace CollectionFile {

QString folderOf(const QString &startDir)
{
    return startDir + QStringLiteral("/Collections");
}

QString pathOf(const QString &startDir, const QString &name)
{
    return folderOf(startDir) + QLatin1Char('/') + name + QStringLiteral(".mgc");
}

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QString::fromLatin1(EmptyNameText);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as the name of a collection.").arg(name);
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("A collection name cannot contain \"/\" or \"\\\".");
        // Refuses the C0 controls below 0x20, DEL and any character of the Other_Control category.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return QStringLiteral("A collection name cannot contain control characters.");
    }
    // A file whose name begins with "." is hidden: no window would list it.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("A collection name cannot begin with \".\".");
    // The file name is the name plus ".mgc"; most file systems allow 255 bytes.
    if ((name + QStringLiteral(".mgc")).toUtf8().size() > 255)
        return QStringLiteral("This name is too long for a file name. Please choose a shorter one.");
    return QString();
}

QStringList collectionNames(const QString &startDir)
{
    QStringList names;
    const QStringList files = QDir(folderOf(startDir)).entryList(QDir::Files, QDir::Name);
    // The extension match is case-sensitive, and a file named just ".mgc" is skipped because its
    // name part would be empty.
    for (const QString &f : files)
        if (f.endsWith(QLatin1String(".mgc"), Qt::CaseSensitive) && f.size() > 4)
            names << f.left(f.size() - 4);
    return names;
}

namespace {

// A whole number as the count line holds it: optional blanks around it, an
// optional sign, decimal digits.
bool parseCount(QByteArrayView line, qint32 *out)
{
    bool ok = false;
    // Blanks are trimmed before the number is read. A number beyond the qint32 range fails here,
    // so it is reported as "not a whole number", not as too many copies.
    const int v = line.trimmed().toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

bool hasBracket(QByteArrayView line)
{
    // The "[" may stand anywhere in the line, not only at its start.
    return std::memchr(line.data(), '[', size_t(line.size())) != nullptr;
}

QString text(QByteArrayView v)
{
    return QString::fromUtf8(v);
}

} // namespace

ReadResult parse(const QByteArray &bytes, const QString &fileName, const CardTable &catalogue)
{
    ReadResult r;
    // Split into lines; a final line feed ends the last line and starts none.
    // Carriage returns at a line's end (CR LF files, or worse) are never part
    // of an id, count or name: all of them go, or each rewrite would lose
    // one more of them.
    std::vector<QByteArrayView> lines;
    lines.reserve(size_t(bytes.count('\n')) + 1);
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // Each pass takes one line up to the next line feed and then steps past it, so "a\n" gives the
    // single line "a". Trailing carriage returns are cut, so "x\r\r\ny" gives "x" and "y".
    for (qsizetype from = 0; from < size;) {
        const void *nl = std::memchr(data + from, '\n', size_t(size - from));
        const qsizetype end = nl ? static_cast<const char *>(nl) - data : size;
        qsizetype len = end - from;
        while (len > 0 && data[from + len - 1] == '\r')
            --len;
        lines.emplace_back(data + from, len);
        from = end + 1;
    }
    // A file that does not end with a line feed is flagged, so the next change rewrites the file
    // instead of appending to that last line.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        r.needsRewrite = true;   // last line without its line feed
    r.entries.reserve(size_t(bytes.count('[')));

    const int n = int(lines.size());
    int i = 0;
    while (i < n) {
        // Skip to the next line holding a "[".
        while (i < n && !hasBracket(lines[size_t(i)]))
            ++i;
        if (i >= n)
            break;
        // A "[" line that is the last line starts no record.
        if (i == n - 1) {
            r.needsRewrite = true;
            break;
        }
        // The id is the line after its first byte.
        const QString id = text(lines[size_t(i)].sliced(1));
        const int countLine = i + 1;
        qint32 count = 0;
        // A count that parses but lies beyond ±CardCount::Max stops the reading here. The entries
        // gathered so far stay in `r`, and the 1-based line of the count is named.
        if (parseCount(lines[size_t(countLine)], &count) && (count > CardCount::Max || count < -CardCount::Max)) {
            r.ok = false;
            r.errorLine = countLine + 1;
            r.error = QStringLiteral("%1, line %2: %3 copies of one card are more than a collection holds (at most %4).")
                          .arg(fileName)
                          .arg(r.errorLine)
                          .arg(count)
                          .arg(CardCount::Max);
            return r;
        }
        if (!parseCount(lines[size_t(countLine)], &count)) {
            r.ok = false;
            r.errorLine = countLine + 1;
            // The message shows at most the first 40 bytes of the bad count line.
            const QByteArrayView shown = lines[size_t(countLine)].first(std::min<qsizetype>(40, lines[size_t(countLine)].size()));
            r.error = QStringLiteral("%1, line %2: the number of cards \"%3\" is not a whole number.")
                          .arg(fileName)
                          .arg(r.errorLine)
                          .arg(text(shown));
            return r;
        }
        i = countLine + 1;
        // The name line, unless the next record starts at once.
        QString name;
        // The name line is optional. If the line after the count already holds a "[", it starts
        // the next record.
        if (i < n && !hasBracket(lines[size_t(i)])) {
            name = text(lines[size_t(i)]);
            ++i;
        }
        // A value the user gave the card, when there is one.
        QString value;
        bool hasValue = false;
        // The value line is taken only right after the name, or after the count when there is no
        // name. It must begin with ValuePrefix and hold no "[", which would make it a record
        // start.
        if (i < n && lines[size_t(i)].startsWith(ValuePrefix) && !hasBracket(lines[size_t(i)])) {
            value = text(lines[size_t(i)].sliced(qsizetype(qstrlen(ValuePrefix))));
            hasValue = true;
            ++i;
        }
        // When `at` is above zero, the catalogue card is copied. When it is zero, the record's own
        // id and name are set. The count from the file always replaces the catalogue count.
        const int at = catalogue.firstWithId(id);
        TKaart k = at > 0 ? catalogue.at(at) : TKaart();
        if (at == 0) {
            k.Id = id;
            k.Name = name;
        }
        k.Count = count;
        if (hasValue)
            k.DbPrice = value;
        r.entries.push_back(std::move(k));
    }
    return r;
}

ReadResult read(const QString &path, const CardTable &catalogue)
{
    QFile f(path);
    const QString shownName = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly)) {
        ReadResult r;
        r.ok = false;
        r.error = QStringLiteral("%1 cannot be read: %2").arg(shownName, f.errorString());
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        // What was read before the error is listed; the rest is unknown.
        ReadResult r = parse(bytes.left(bytes.lastIndexOf('\n') + 1), shownName, catalogue);
        r.ok = false;
        r.errorLine = int(bytes.count('\n')) + 1;
        r.error = QStringLiteral("%1, line %2: reading stopped: %3").arg(shownName).arg(r.errorLine).arg(f.errorString());
        return r;
    }
    return parse(bytes, shownName, catalogue);
}

QByteArray recordBytes(const QString &id, qint32 count, const QString &name, const QString *value)
{
    QByteArray b;
    b.reserve(id.size() + name.size() + 16);
    // Each record begins with a line feed, so it is set off from the previous one by an empty
    // line.
    b += "\n[";
    b += id.toUtf8();
    b += '\n';
    b += QByteArray::number(count);
    b += '\n';
    b += name.toUtf8();
    b += '\n';
    if (value) {
        b += ValuePrefix;
        b += value->toUtf8();
        b += '\n';
    }
    return b;
}

QByteArray fileBytes(const CardTable &entries, const CardTable &catalogue)
{
    // A rewritten file starts "VellumTrove" without the "#" that newFileBytes uses.
    QByteArray b("VellumTrove\n#Fileversion 0.02\n");
    b.reserve(b.size() + entries.count() * 40);
    for (const TKaart &k : entries) {
        const int at = catalogue.firstWithId(k.Id);
        const QString catalogueValue = at > 0 ? catalogue.at(at).DbPrice : QString();
        // The value line is written only when the card's value differs from the catalogue's. For a
        // card unknown to the catalogue, the comparison is with an empty string, so any value it
        // has is kept.
        b += recordBytes(k.Id, k.Count, k.Name, k.DbPrice != catalogueValue ? &k.DbPrice : nullptr);
    }
    return b;
}

QByteArray newFileBytes()
{
    return QByteArrayLiteral("#VellumTrove\n#Fileversion 0.02\n");
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    const SafeWrite::Result r = SafeWrite::replace(path, bytes);
    if (!r && error)
        *error = r.message;
    return r.ok;
}

bool appendRecord(const QString &path, const TKaart &card, QString *error)
{
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 is missing.").arg(shown);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = SafeWrite::messageFor(shown, SafeWrite::reasonOf(f));
        return false;
    }
    // The old length is remembered so that a failed write can be cut back to it.
    const qint64 before = f.size();
    const QString why = SafeWrite::writeChecked(f, recordBytes(card.Id, card.Count, card.Name, nullptr), before);
    if (!why.isEmpty()) {
        if (error)
            *error = SafeWrite::messageFor(shown, why);
        // Cut off whatever part of the record reached the file.
        f.close();
        // The file is closed before the resize, and the resize works on the path.
        QFile::resize(path, before);
        return false;
    }
    f.close();
    return true;
}

bool createNew(const QString &path, QString *error)
{
    return createWithContent(path, newFileBytes(), error);
}

bool createWithContent(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    // The Collections folder is created first, for a data root that has none yet.
    QDir().mkpath(dir);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The collection file cannot be created: %1").arg(why);
        return false;
    };
    // An existing file is refused here, before any temporary file is written.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 exists already.").arg(QFileInfo(path).fileName()));
    // Written whole under a temporary name, then given its name; the rename
    // never replaces a file that appeared meanwhile.
    const SafeWrite::Result r = SafeWrite::create(path, bytes);
    if (!r)
        return fail(r.message);
    return true;
}

bool addCopyToFile(const QString &path, const TKaart &card, const CardTable &catalogue, qint32 *countNow,
                   QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The read, the parse and the write below all happen while `lock` exists. This keeps the
    // raised count based on what the file holds at that moment.
    SharedFile::FolderLock lock(SharedFile::folderOf(path));
    if (!lock.locked())
        return fail(lock.error());
    const SharedFile::Contents now = SharedFile::read(path);
    if (!now.ok)
        return fail(QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(path).fileName(), now.error));
    if (!now.stamp.exists)
        return fail(QStringLiteral("%1 is missing.").arg(QFileInfo(path).fileName()));
    // A damaged file is refused whole rather than rewritten from part of its records.
    const ReadResult r = parse(now.bytes, QFileInfo(path).fileName(), catalogue);
    if (!r.ok)
        return fail(r.error + QStringLiteral(" The collection is not changed."));
    // The entries are copied into a CardTable so that the card can be found with firstWithId and
    // changed in place with set.
    CardTable entries;
    for (const TKaart &k : r.entries)
        entries.append(k);
    const int found = entries.firstWithId(card.Id);
    if (found > 0) {
        TKaart k = entries.at(found);
        // Refused at CardCount::Max, so a raised count never passes the limit that parse enforces.
        if (k.Count >= CardCount::Max)
            return fail(QStringLiteral("The collection holds %1 copies of \"%2\" already, the most it can hold.")
                            .arg(CardCount::Max)
                            .arg(k.Name));
        ++k.Count;
        entries.set(found, k);
        if (countNow)
            *countNow = k.Count;
        return writeWhole(path, fileBytes(entries, catalogue), error);
    }
    TKaart k = card;
    k.Count = 1;
    if (countNow)
        *countNow = 1;
    // A file flagged by parse is rewritten whole with the new card added at the end.
    if (r.needsRewrite) {
        entries.append(k);
        return writeWhole(path, fileBytes(entries, catalogue), error);
    }
    // Otherwise only the new four-line record is appended, and the rest of the file is not written
    // again.
    return appendRecord(path, k, error);
}

bool renameFile(const QString &from, const QString &to, QString *error)
{
    if (QFileInfo::exists(to)) {
        // The same file under another spelling (a file system that ignores
        // case) is a rename of its own name, not an overwrite.
        const bool same = QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath();
        if (!same) {
            if (error)
                *error = QStringLiteral("There is already a collection called \"%1\".").arg(QFileInfo(to).completeBaseName());
            return false;
        }
    }
    if (!QFile::exists(from)) {
        if (error)
            *error = QStringLiteral("%1 is missing.").arg(QFileInfo(from).fileName());
        return false;
    }
    QFile f(from);
    if (!f.rename(to)) {
        if (error)
            *error = QStringLiteral("The collection cannot be renamed: %1").arg(f.errorString());
        return false;
    }
    return true;
}

} // namespace CollectionFile

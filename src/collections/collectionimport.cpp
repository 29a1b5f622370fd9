/*
 * Turns a CSV file into a new collection file and builds a report of the result for the user. The
 * steps run in a fixed order so that nothing is written until every check has passed: the name,
 * the target path, reading the file, then CollectionExport::importCsv. The file is then written
 * through createWithContent, which also refuses a file that appeared after the first check. The
 * report's lines are separated by carriage returns.
 */
#include "collections/collectionimport.h"

#include "collections/collectionexport.h"
#include "collections/collectionfile.h"

#include <QFile>
#include <QFileInfo>

namespace CollectionImport {

namespace {

void appendList(QString &m, const QStringList &rows, int listLimit)
{
    // A listLimit of 0 or below lists every row. For example, 45 rows with a limit of 40 show 40
    // rows and then "... and 5 more."
    const int shown = listLimit > 0 ? std::min<int>(listLimit, int(rows.size())) : int(rows.size());
    for (int i = 0; i < shown; ++i)
        m += QLatin1Char('\r') + rows[i];
    if (shown < rows.size())
        m += QStringLiteral("\r... and %1 more.").arg(rows.size() - shown);
}

} // namespace

Outcome importFile(const QString &startDir, const QString &csvPath, const QString &name, const CardTable &catalogue,
                   int listLimit)
{
    Outcome o;
    const QString problem = CollectionFile::nameProblem(name);
    if (!problem.isEmpty()) {
        o.message = QStringLiteral("\"%1\" cannot be the name of a collection: %2").arg(name, problem);
        return o;
    }
    const QString target = CollectionFile::pathOf(startDir, name);
    // The target is checked before the CSV is read, so a name that is taken is refused without
    // parsing the file.
    if (QFileInfo::exists(target)) {
        o.message = QStringLiteral("There is already a collection called \"%1\". Rename or remove it first, or "
                                   "import the file under another name.")
                        .arg(name);
        return o;
    }
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly)) {
        o.message = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(csvPath).fileName(), f.errorString());
        return o;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        o.message = QStringLiteral("%1 cannot be read: %2").arg(QFileInfo(csvPath).fileName(), f.errorString());
        return o;
    }
    const CollectionExport::ImportResult r = CollectionExport::importCsv(bytes, catalogue);
    if (!r.ok) {
        o.message = QStringLiteral("%1: %2").arg(QFileInfo(csvPath).fileName(), r.error);
        return o;
    }
    QString error;
    if (!CollectionFile::createWithContent(target, CollectionFile::fileBytes(r.entries, catalogue), &error)) {
        o.message = error;
        return o;
    }
    o.ok = true;
    o.cards = r.entries.count();
    o.unmatched = r.unmatched;
    o.loose = r.loose;
    o.badValues = r.badValues;
    // A qint64 holds the sum of the counts even when it passes the int range.
    qint64 copies = 0;
    for (const TKaart &k : r.entries)
        copies += k.Count;
    QString m = QStringLiteral("%1 rows read: %2 cards (%3 copies) in the collection \"%4\".")
                    .arg(r.rows)
                    .arg(o.cards)
                    .arg(copies)
                    .arg(name);
    if (!r.unmatched.isEmpty()) {
        m += QStringLiteral("\r%1 rows matched no card of the catalogue").arg(r.unmatched.size());
        if (r.keptUnknown > 0)
            m += QStringLiteral(" (%1 of them kept for their id)").arg(r.keptUnknown);
        m += QLatin1Char(':');
        appendList(m, r.unmatched, listLimit);
    }
    if (!r.loose.isEmpty()) {
        m += QStringLiteral("\r%1 rows were matched loosely or by their set:").arg(r.loose.size());
        appendList(m, r.loose, listLimit);
    }
    if (!r.badValues.isEmpty()) {
        m += QStringLiteral("\r%1 values are no price and were left out (the cards are kept):").arg(r.badValues.size());
        appendList(m, r.badValues, listLimit);
    }
    o.message = m;
    return o;
}

} // namespace CollectionImport

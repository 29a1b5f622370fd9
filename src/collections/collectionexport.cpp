#include "collections/collectionexport.h"

#include "carddb/price.h"

#include "app/safewrite.h"

#include "carddb/cardcount.h"
#include "carddb/namematcher.h"
#include "carddb/textcheck.h"
#include "collections/collectionfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace CollectionExport {

QStringList headers()
{
    return {QStringLiteral("count"), QStringLiteral("name"), QStringLiteral("set"), QStringLiteral("rarity"),
            QStringLiteral("value"), QStringLiteral("id")};
}

namespace {

QStringList rowOf(const TKaart &k)
{
    return {QString::number(k.Count), k.Name, k.Edition, k.Rarity, k.DbPrice, k.Id};
}

QByteArray csvField(const QString &textIn)
{
    // A cell that begins like a formula is taken as one by a spreadsheet
    // (names and values come from set files and imported lists): an
    // apostrophe in front makes it text.
    QString text = textIn;
    if (!text.isEmpty()) {
        const QChar c = text.front();
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
            || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            text.prepend(QLatin1Char('\''));
    }
    QByteArray b = text.toUtf8();
    if (b.contains(',') || b.contains('"') || b.contains('\r') || b.contains('\n') || b.contains(';')) {
        b.replace("\"", "\"\"");
        b = '"' + b + '"';
    }
    return b;
}

QByteArray csvLine(const QStringList &fields)
{
    QByteArray line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += csvField(fields[i]);
    }
    line += "\r\n";
    return line;
}

bool refuseCollectionFile(const QString &path, QString *error)
{
    if (path.endsWith(QLatin1String(".mgc"), Qt::CaseInsensitive)) {
        if (error)
            *error = QStringLiteral("An export is never written over a collection file (.mgc). Please choose "
                                    "another file name.");
        return true;
    }
    return false;
}

} // namespace

QByteArray toCsv(const CardTable &entries)
{
    QByteArray out = csvLine(headers());
    for (const TKaart &k : entries)
        out += csvLine(rowOf(k));
    out += csvLine(totalRow(entries));
    return out;
}

QStringList totalRow(const CardTable &entries)
{
    // No count: a program that reads the file as cards finds none here.
    return {QString(), QStringLiteral("total"), QString(), QString(), Price::fileForm(Price::totalOf(entries)),
            QString()};
}

bool writeCsv(const QString &path, const CardTable &entries, QString *error)
{
    if (refuseCollectionFile(path, error))
        return false;
    const SafeWrite::Result r = SafeWrite::replace(path, toCsv(entries));
    if (!r && error)
        *error = r.message;
    return r.ok;
}

bool writeXlsx(const QString &path, const CardTable &entries, QString *error)
{
    if (refuseCollectionFile(path, error))
        return false;
    const QString shown = QFileInfo(path).fileName();
    // The workbook is written beside its place, then renamed over it.
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + QStringLiteral("/.vt-export-XXXXXX.xlsx"));
    if (!tmp.open()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(shown, tmp.errorString());
        return false;
    }
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    tmp.close();

    lxw_workbook *wb = workbook_new(tmpName.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("%1 cannot be written.").arg(shown);
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Collection");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    // Values are money: always two decimals, as a user writes them.
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");

    const QStringList titles = headers();
    std::vector<int> widths(size_t(titles.size()), 0);
    auto fit = [&](int col, const QString &text) {
        widths[size_t(col)] = std::max(widths[size_t(col)], int(text.size()));
    };
    for (int c = 0; c < titles.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c].toUtf8().constData(), bold);
        fit(c, titles[c]);
    }
    lxw_row_t row = 1;
    for (const TKaart &k : entries) {
        const QStringList cells = rowOf(k);
        for (int c = 0; c < cells.size(); ++c) {
            const QString &text = cells[c];
            fit(c, text);
            bool number = false;
            double v = 0;
            // Counts and all-digit ids are numbers; so is a plain decimal value.
            if (c == 0 || c == 5) {
                v = text.toDouble(&number);
                if (c == 5)
                    number = isSafeCardId(text) && text.size() <= 15;
            } else if (c == 4) {
                // Every value that is a price, in whatever form it was
                // written, is a number in the workbook.
                qint64 cents = 0;
                number = Price::parse(text, &cents);
                v = double(cents) / 100.0;
            }
            if (number)
                worksheet_write_number(ws, row, lxw_col_t(c), c == 5 ? text.toDouble() : v, c == 4 ? money : nullptr);
            else if (!text.isEmpty())
                worksheet_write_string(ws, row, lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // The closing row: copies and value, each as a formula over the rows
    // above (with its result cached for readers that do not compute).
    if (row > 1) {
        const QStringList total = totalRow(entries);
        const QByteArray countSum = QStringLiteral("=SUM(A2:A%1)").arg(row).toUtf8();
        // Count × value of each row, summed (an array formula: every
        // spreadsheet computes it the same way).
        const QByteArray valueSum = QStringLiteral("{=SUM(A2:A%1*E2:E%1)}").arg(row).toUtf8();
        qint64 copies = 0;
        for (const TKaart &k : entries)
            copies += k.Count;
        worksheet_write_formula_num(ws, row, 0, countSum.constData(), bold, double(copies));
        worksheet_write_string(ws, row, 1, "total", bold);
        worksheet_write_array_formula_num(ws, row, 4, row, 4, valueSum.constData(), money, total[4].toDouble());
    }
    for (int c = 0; c < titles.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(80, widths[size_t(c)] + 2) * 1.1, nullptr);
    worksheet_freeze_panes(ws, 1, 0);

    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(tmp.fileName());
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(shown, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    // rename(2) replaces the target in one step.
    if (std::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp.fileName());
        if (error)
            *error = QStringLiteral("%1 cannot be written.").arg(shown);
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    return true;
}

QChar guessSeparator(const QByteArray &bytes)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

std::vector<QStringList> parseCsv(const QByteArray &bytesIn, QChar separator)
{
    QByteArray bytes = bytesIn;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const char sep = char(separator.toLatin1());
    std::vector<QStringList> records;
    QStringList fields;
    QByteArray field;
    bool quoted = false;      // inside a quoted field
    bool any = false;         // the record has begun
    const int n = int(bytes.size());
    // Only the file's own leading mark is dropped (above); a field that begins
    // with U+FEFF keeps it, which QString::fromUtf8 would silently eat.
    auto endField = [&] {
        fields << QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(field);
        field.clear();
    };
    auto endRecord = [&] {
        endField();
        records.push_back(fields);
        fields.clear();
        any = false;
    };
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && bytes[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && field.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == sep) {
            endField();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            if (any || !field.isEmpty())
                endRecord();
            else
                fields.clear();   // an empty line
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty())
        endRecord();
    return records;
}

namespace {

QString normalized(const QString &title)
{
    QString out;
    for (QChar c : title.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

} // namespace

int columnOf(const QStringList &titles, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        for (int i = 0; i < titles.size(); ++i)
            if (normalized(titles[i]) == QLatin1String(name))
                return i;
    return -1;
}

ImportResult importCsv(const QByteArray &bytesIn, const CardTable &catalogue)
{
    ImportResult r;
    // Some programs (Dragon Shield, spreadsheets) name the separator in a
    // first line of its own, "sep=," or "sep=;".
    QByteArray bytes = bytesIn;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    int skippedLines = 0;
    QChar separator;
    {
        const qsizetype eol = bytes.indexOf('\n');
        QByteArray first = bytes.left(eol < 0 ? bytes.size() : eol).trimmed();
        if (first.startsWith('"') && first.endsWith('"') && first.size() >= 2)
            first = first.mid(1, first.size() - 2);
        if (first.size() == 5 && first.toLower().startsWith("sep=") && (first[4] == ',' || first[4] == ';')) {
            separator = QLatin1Char(first[4]);
            bytes.remove(0, eol < 0 ? bytes.size() : eol + 1);
            skippedLines = 1;
        }
    }
    if (separator.isNull())
        separator = guessSeparator(bytes);
    const std::vector<QStringList> records = parseCsv(bytes, separator);
    if (records.empty()) {
        r.ok = false;
        r.error = QStringLiteral("The file holds no rows.");
        return r;
    }
    const QStringList &titles = records.front();
    const int colCount = columnOf(titles, {"count", "quantity", "qty"});
    const int colName = columnOf(titles, {"name", "cardname"});
    // A code where the file has one ("Set code"), else the set's name.
    const int colSet = columnOf(titles, {"setcode", "edition", "set", "setname"});
    const int colNumber = columnOf(titles, {"collectornumber", "cardnumber", "number"});
    const int colId = columnOf(titles, {"id", "multiverseid"});
    const int colValue = columnOf(titles, {"value", "price"});
    if (colName < 0 && colId < 0) {
        r.ok = false;
        r.error = QStringLiteral("No column of card names or ids was found. The first row must name the columns, "
                                 "such as count, name, set and id.");
        return r;
    }

    const auto shared = NameMatcher::of(catalogue);
    const NameMatcher &matcher = *shared;

    QHash<QString, int> entryOfId;   // id to entry index in r.entries
    for (size_t rec = 1; rec < records.size(); ++rec) {
        const QStringList &f = records[rec];
        const int rowNumber = int(rec) + 1 + skippedLines;
        ++r.rows;
        const QString text = TextCheck::shown(f.join(QStringLiteral(", ")));
        auto field = [&](int col) {
            QString v = col >= 0 ? f.value(col).trimmed() : QString();
            // Our export's apostrophe before a formula-like cell.
            if (v.size() > 1 && v.front() == QLatin1Char('\'') && QStringLiteral("=+-@").contains(v.at(1)))
                v.remove(0, 1);
            return v;
        };
        // The total row that closes our own export is no card.
        if (rec + 1 == records.size() && field(colId).isEmpty() && field(colSet).isEmpty()
            && field(colCount).isEmpty() && field(colName).compare(QLatin1String("total"), Qt::CaseInsensitive) == 0) {
            --r.rows;
            continue;
        }
        // A line break or another control character in a field we keep
        // would change the lines of the collection file.
        bool control = false;
        for (int col : {colCount, colName, colSet, colId, colValue})
            control = control || TextCheck::hasControl(field(col));
        if (control) {
            r.unmatched << QStringLiteral("row %1 (holds a line break or another control character): %2")
                               .arg(rowNumber)
                               .arg(text);
            continue;
        }
        qint32 count = 1;
        if (colCount >= 0) {
            bool ok = false;
            const qint64 wide = field(colCount).toLongLong(&ok);
            if (ok && wide > CardCount::Max) {
                r.unmatched << QStringLiteral("row %1 (more than %2 copies of one card): %3")
                                   .arg(rowNumber)
                                   .arg(CardCount::Max)
                                   .arg(text);
                continue;
            }
            count = qint32(wide);
            if (!ok || count <= 0) {
                r.unmatched << QStringLiteral("row %1 (the count is not a number above 0): %2").arg(rowNumber).arg(text);
                continue;
            }
        }
        const QString id = field(colId);
        const QString name = field(colName);
        const QString set = field(colSet);
        const QString number = field(colNumber);
        int at = id.isEmpty() ? 0 : catalogue.firstWithId(id);
        QString loose;
        if (at == 0 && !name.isEmpty()) {
            const NameMatcher::Match m = matcher.find(name, set, number);
            at = m.entry;
            loose = matcher.describe(name, set, number, m);
        }

        TKaart k;
        if (at > 0) {
            k = catalogue.at(at);
            k.OracleText.clear();
            k.Artist.clear();
            ++r.matched;
            if (!loose.isEmpty())
                r.loose << QStringLiteral("row %1: %2").arg(rowNumber).arg(TextCheck::shown(loose));
        } else {
            // The name of a card kept for its id is written as its name line;
            // a "[" there would start a record of its own.
            if (isSafeCardId(id) && name.contains(QLatin1Char('['))) {
                r.unmatched << QStringLiteral("row %1 (the name holds \"[\"): %2").arg(rowNumber).arg(text);
                continue;
            }
            r.unmatched << QStringLiteral("row %1: %2").arg(rowNumber).arg(text);
            if (!isSafeCardId(id))
                continue;
            k.Id = id;
            k.Name = name;
            ++r.keptUnknown;
        }
        // A value is a price, kept in the files' form; anything else is
        // left out (the card is kept) and named.
        const QString value = field(colValue);
        QString stored;
        if (!value.isEmpty() && !Price::normalise(value, &stored, nullptr))
            r.badValues << QStringLiteral("row %1: \"%2\" is not a price").arg(rowNumber).arg(TextCheck::shown(value));
        else if (!value.isEmpty())
            k.DbPrice = stored;
        k.Count = count;
        const auto existing = entryOfId.constFind(k.Id);
        if (existing != entryOfId.constEnd() && qint64(r.entries.at(*existing).Count) + count > CardCount::Max) {
            // Counted above as matched or kept; this row is refused instead.
            if (at > 0) {
                --r.matched;
                if (!loose.isEmpty())
                    r.loose.removeLast();
            } else {
                --r.keptUnknown;
                r.unmatched.removeLast();
            }
            r.unmatched << QStringLiteral("row %1 (with the rows before it, more than %2 copies of one card): %3")
                               .arg(rowNumber)
                               .arg(CardCount::Max)
                               .arg(text);
            continue;
        }
        if (existing != entryOfId.constEnd()) {
            TKaart sum = r.entries.at(*existing);
            sum.Count += count;
            r.entries.set(*existing, sum);
        } else {
            r.entries.append(k);
            entryOfId.insert(k.Id, r.entries.count());
        }
    }
    return r;
}

} // namespace CollectionExport

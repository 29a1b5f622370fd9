/*
 * Prints a collection through a PrintCanvas. rowsOf turns a CardTable into rows sorted by name and
 * then set, valueCents and totalsOf price them in whole cents, and print lays them out. Each page
 * gets the title, the column header and "Page N of M". The total is counted before printing, so
 * every footer can show it. After the last card come an empty line and two lines of totals.
 */
#include "collections/collectionprint.h"

#include <QtMath>

#include <algorithm>

namespace CollectionPrint {

namespace {

constexpr double TitleY = 18;
constexpr double HeaderY = 52;
constexpr double FirstRowY = 70;
constexpr double RowStep = 14;
constexpr double FooterGap = 30;   // room kept at the bottom for the page number

struct Columns {
    double countRight, name, nameWidth, set, setWidth, rarity, valueRight;
};

Columns columnsFor(double w)
{
    Columns c;
    c.countRight = 40;
    c.name = 48;
    c.valueRight = w - 4;
    // Columns are placed from the right edge. For example, a width of 595 puts value at 591,
    // rarity at 481 and set at 331. That gives the set column 142 and the name column 275 of room.
    c.rarity = c.valueRight - 110;
    c.set = c.rarity - 150;
    c.setWidth = c.rarity - c.set - 8;
    c.nameWidth = c.set - c.name - 8;
    return c;
}

void rightAligned(PrintCanvas &c, double right, double y, const QString &text)
{
    c.textOut(right - c.textWidth(text), y, text);
}

void header(PrintCanvas &c, const Columns &col)
{
    c.setBold(true);
    rightAligned(c, col.countRight, HeaderY, QStringLiteral("Count"));
    c.textOut(col.name, HeaderY, QStringLiteral("Name"));
    c.textOut(col.set, HeaderY, QStringLiteral("Set"));
    c.textOut(col.rarity, HeaderY, QStringLiteral("Rarity"));
    rightAligned(c, col.valueRight, HeaderY, QStringLiteral("Value"));
    c.setBold(false);
    c.line(QPointF(4, HeaderY + RowStep + 1), QPointF(col.valueRight, HeaderY + RowStep + 1), 0.5);
}

void footer(PrintCanvas &c, int page, int pages)
{
    const QString text = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
    // The page number is centred on the page, one row above the bottom edge.
    c.textOut(qRound((c.pageWidth() - c.textWidth(text)) / 2), c.pageHeight() - RowStep - 2, text);
}

} // namespace

QVector<Row> rowsOf(const CardTable &table)
{
    QVector<Row> rows;
    rows.reserve(table.count());
    for (const TKaart &k : table)
        rows << Row{int(k.Count), k.Name, k.Edition, k.Rarity, k.DbPrice};
    // A stable sort keeps cards of the same name and set in table order. Letter case is ignored in
    // both comparisons.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return QString::compare(a.set, b.set, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

qint64 valueCents(const Row &row)
{
    bool ok = false;
    const double price = row.price.trimmed().toDouble(&ok);
    // -1 marks a missing, negative, non-numeric or infinite price. Callers skip it and count it as
    // unpriced.
    if (!ok || price < 0 || !qIsFinite(price))
        return -1;
    // The price is rounded to cents before it is multiplied by the count. For example, "1.50"
    // times 3 gives 450.
    return qRound64(price * 100) * row.count;
}

QString money(qint64 cents)
{
    // For example, 1234 gives "12.34" and 5 gives "0.05".
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

Totals totalsOf(const QVector<Row> &rows)
{
    Totals t;
    for (const Row &r : rows) {
        t.cards += r.count;
        ++t.rows;
        const qint64 v = valueCents(r);
        if (v < 0)
            ++t.unpriced;
        else
            t.valueCents += v;
    }
    return t;
}

int rowsPerPage(double pageHeight)
{
    // For example, a height of 842 gives (842 − 30 − 70) / 14, or 53 rows. At least one row is
    // always allowed.
    return qMax(1, int((pageHeight - FooterGap - FirstRowY) / RowStep));
}

QString elided(const PrintCanvas &c, const QString &text, double width)
{
    if (c.textWidth(text) <= width)
        return text;
    const QString dots = QStringLiteral("...");
    QString s = text;
    // Characters are dropped from the end one at a time until the text plus "..." fits. If nothing
    // fits, only "..." remains.
    while (!s.isEmpty() && c.textWidth(s + dots) > width)
        s.chop(1);
    return s + dots;
}

void print(PrintCanvas &c, const QString &collectionName, const QVector<Row> &rows)
{
    const Columns col = columnsFor(c.pageWidth());
    const int perPage = rowsPerPage(c.pageHeight());
    // Two rows for the totals at the end, after a gap of one row.
    const int lines = int(rows.size()) + 3;
    // For example, 100 rows at 53 per page make 103 lines, or 2 pages.
    const int pages = qMax(1, (lines + perPage - 1) / perPage);

    auto startPage = [&](int page) {
        c.setFontSize(16);
        c.setBold(true);
        c.textOut(4, TitleY, elided(c, QStringLiteral("Collection: ") + collectionName, c.pageWidth() - 8));
        c.setFontSize(10);
        c.setBold(false);
        header(c, col);
        footer(c, page, pages);
    };

    int page = 1;
    startPage(page);
    int line = 0;
    auto nextLine = [&] {
        // A new page starts only when a line is actually needed, so no empty last page is made.
        if (line == perPage) {
            c.newPage();
            startPage(++page);
            line = 0;
        }
        return FirstRowY + RowStep * line++;
    };
    for (const Row &r : rows) {
        const double y = nextLine();
        rightAligned(c, col.countRight, y, QString::number(r.count));
        c.textOut(col.name, y, elided(c, r.name, col.nameWidth));
        c.textOut(col.set, y, elided(c, r.set, col.setWidth));
        c.textOut(col.rarity, y, r.rarity);
        const qint64 v = valueCents(r);
        if (v >= 0)
            rightAligned(c, col.valueRight, y, money(v));
    }
    const Totals t = totalsOf(rows);
    // The first call leaves the gap line empty.
    nextLine();
    double y = nextLine();
    c.setBold(true);
    c.textOut(col.name, y, QStringLiteral("Total: %1 cards, %2 different").arg(t.cards).arg(t.rows));
    y = nextLine();
    QString value = QStringLiteral("Total value: ") + money(t.valueCents);
    if (t.unpriced > 0)
        value += QStringLiteral(" (%1 without a price)").arg(t.unpriced);
    c.textOut(col.name, y, value);
    c.setBold(false);
}

} // namespace CollectionPrint

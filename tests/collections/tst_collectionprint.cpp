// The printed collection list: sorted by name, every page numbered, the
// columns never running into each other, the totals at the end.

#include "app/form1.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "collections/collectionprint.h"
#include "support/appfixture.h"

#include <QtTest>

using namespace CollectionPrint;

namespace {

// Page size for every canvas in these tests; rowsPerPage and the bottom-edge checks below all
// measure against its height of 808.
const QSizeF kA4(561, 808);

// Builds a card with only the fields the print reads, with a fixed rarity of "C". The id is the
// hash of name plus set reduced modulo 100000, so it is a decimal string of at most five digits.
TKaart card(const QString &name, const QString &set, int count, const QString &price)
{
    TKaart k;
    k.Id = QString::number(qHash(name + set) % 100000);
    k.Name = name;
    k.Edition = set;
    k.Rarity = QStringLiteral("C");
    k.Count = count;
    k.DbPrice = price;
    return k;
}

// Keeps the text items in the canvas's own order, which the totals checks depend on: the last two
// texts are expected to be the two total lines.
QVector<PrintItem> texts(const PrintCanvas &c)
{
    QVector<PrintItem> out;
    for (const PrintItem &i : c.items())
        if (i.kind == PrintItem::Text)
            out << i;
    return out;
}

} // namespace

class TestCollectionPrint : public QObject {
    Q_OBJECT
private slots:
    void sortedByName();
    void values_data();
    void values();
    void pagesNumberedAndTotalsAtEnd_data();
    void pagesNumberedAndTotalsAtEnd();
    void longNamesDoNotOverlap();
    void printCollectionFromTheProgram();
};

// The sort ignores case: "apple" and "Apple" come before "Mango", and "zebra" comes last. The two
// apples differ only in case and set, and the expected list pins the lowercase one in set Alpha
// first.
void TestCollectionPrint::sortedByName()
{
    CardTable t;
    t.append(card(QStringLiteral("zebra Sample"), QStringLiteral("Alpha"), 1, QStringLiteral("1")));
    t.append(card(QStringLiteral("Apple Sample"), QStringLiteral("Beta"), 2, QStringLiteral("1")));
    t.append(card(QStringLiteral("apple Sample"), QStringLiteral("Alpha"), 3, QStringLiteral("1")));
    t.append(card(QStringLiteral("Mango Sample"), QStringLiteral("Alpha"), 4, QStringLiteral("1")));
    const QVector<Row> rows = rowsOf(t);
    QStringList got;
    for (const Row &r : rows)
        got << r.name + QLatin1Char('/') + r.set;
    QCOMPARE(got, (QStringList{QStringLiteral("apple Sample/Alpha"), QStringLiteral("Apple Sample/Beta"),
                               QStringLiteral("Mango Sample/Alpha"), QStringLiteral("zebra Sample/Alpha")}));
}

// Prices are rounded to whole cents before they are multiplied. For 0.125 that gives 12.5, rounded
// to 13, and 3 × 13 = 39; multiplying first would give 37.5. A result of -1 marks a row with no
// usable price: an empty price, text that is not a number, or a negative price.
void TestCollectionPrint::values_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("price");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("plain") << 4 << QStringLiteral("0.25") << qint64(100);
    QTest::newRow("half a cent") << 3 << QStringLiteral("0.125") << qint64(39);
    QTest::newRow("empty price") << 2 << QString() << qint64(-1);
    QTest::newRow("not a number") << 2 << QStringLiteral("n/a") << qint64(-1);
    QTest::newRow("negative") << 2 << QStringLiteral("-1") << qint64(-1);
}

void TestCollectionPrint::values()
{
    QFETCH(int, count);
    QFETCH(QString, price);
    QFETCH(qint64, cents);
    // Only count and price are set; valueCents is expected to need no other field.
    Row r;
    r.count = count;
    r.price = price;
    QCOMPARE(valueCents(r), cents);
}

// The row counts are set relative to rowsPerPage for this page height. The "page just full" case
// still fits the totals on the last page of rows, while the "totals spill over" case forces them
// onto a new page.
void TestCollectionPrint::pagesNumberedAndTotalsAtEnd_data()
{
    QTest::addColumn<int>("cards");
    QTest::newRow("empty") << 0;
    QTest::newRow("one page") << 5;
    QTest::newRow("page just full") << rowsPerPage(kA4.height()) - 3;
    QTest::newRow("totals spill over") << rowsPerPage(kA4.height()) - 1;
    QTest::newRow("several pages") << 150;
}

// Every row has a count of 2 and a zero-padded name ("Card 007"), so name order matches index
// order. Only card 0 has no price, so the value is (cards - 1) × 2 × 0.50, which is 100 cents per
// priced card. For 150 cards that is 14900 cents, with 300 cards and 150 different.
void TestCollectionPrint::pagesNumberedAndTotalsAtEnd()
{
    QFETCH(int, cards);
    QVector<Row> rows;
    for (int i = 0; i < cards; ++i)
        rows << Row{2, QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Alpha"),
                    QStringLiteral("U"), i == 0 ? QString() : QStringLiteral("0.50")};
    PrintCanvas c(kA4);
    print(c, QStringLiteral("My Cards"), rows);
    // The canvas's current page after printing is taken as the number of pages.
    const int pages = c.page();
    const auto items = texts(c);
    // Page p must carry "Page p of N". find_if takes the first text that matches, and its page
    // must be p.
    for (int p = 1; p <= pages; ++p) {
        const QString label = QStringLiteral("Page %1 of %2").arg(p).arg(pages);
        const auto it = std::find_if(items.begin(), items.end(), [&](const PrintItem &i) { return i.text == label; });
        QVERIFY2(it != items.end(), qPrintable(label));
        QCOMPARE(it->page, p);
    }
    // Rows stay clear of the page number and the page bottom.
    for (const PrintItem &i : items) {
        // No text may pass the page bottom. Everything except the page number must also end at
        // least 16 points above it, leaving that band to the page number.
        QVERIFY(i.rect.bottom() <= kA4.height());
        if (!i.text.startsWith(QLatin1String("Page ")))
            QVERIFY2(i.rect.bottom() <= kA4.height() - 16, qPrintable(i.text));
    }
    for (int i = 0; i < cards; ++i)
        QVERIFY(c.texts().contains(QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0'))));
    const QString total = QStringLiteral("Total: %1 cards, %2 different").arg(2 * cards).arg(cards);
    // With no cards the value line reads "Total value: 0.00" and has no remark about cards without
    // a price.
    QCOMPARE(items.at(items.size() - 2).text, total);
    const QString value = cards == 0 ? QStringLiteral("Total value: 0.00")
                                     : QStringLiteral("Total value: %1 (1 without a price)").arg(money(qint64(cards - 1) * 100));
    QCOMPARE(items.last().text, value);
    // The value line must be on the final page, which is the check that matters when the totals
    // spill over.
    QCOMPARE(items.last().page, pages);
}

void TestCollectionPrint::longNamesDoNotOverlap()
{
    const QString longName = QStringLiteral("Sample Extraordinarily Long Card Name of the Endless Archive");
    const QString longSet = QStringLiteral("Magic: The Gathering-Commander Anthology Volume II");
    PrintCanvas c(kA4);
    // A single row of 12 cards at 1234.5 each; 12 × 1234.50 = 14814.00 must appear in full in the
    // last column.
    print(c, QStringLiteral("Mine"), {Row{12, longName, longSet, QStringLiteral("M"), QStringLiteral("1234.5")}});
    // The test expects the first data row's texts to have a top of y = 70 on this page.
    QVector<PrintItem> row;
    for (const PrintItem &i : texts(c))
        if (i.rect.y() == 70)
            row << i;
    QCOMPARE(row.size(), 5);
    std::sort(row.begin(), row.end(), [](const PrintItem &a, const PrintItem &b) { return a.rect.x() < b.rect.x(); });
    // The strict < means neighbouring columns may not even touch. The failure message names the
    // left-hand text of the clashing pair.
    for (int i = 1; i < row.size(); ++i)
        QVERIFY2(row.at(i - 1).rect.right() < row.at(i).rect.left(), qPrintable(row.at(i - 1).text));
    QVERIFY(row.last().rect.right() <= kA4.width());
    // Sorted by x, the second item must be cut short and end in "...", while the value stays
    // whole.
    QVERIFY(row.at(1).text.endsWith(QLatin1String("...")));
    QCOMPARE(row.last().text, QStringLiteral("14814.00"));
}

// Goes through the main form and the print-job seam. Each queued answer decides whether the next
// print dialog is accepted, and lastJob keeps what an accepted job drew.
void TestCollectionPrint::printCollectionFromTheProgram()
{
    TestDataRoot root;
    AppFixture app(root);
    Cards().VerzamelKaart.clear();
    Cards().VerzamelKaart.append(card(QStringLiteral("Zebra Sample"), QStringLiteral("Alpha"), 1, QStringLiteral("2.00")));
    Cards().VerzamelKaart.append(card(QStringLiteral("Apple Sample"), QStringLiteral("Beta"), 3, QStringLiteral("0.50")));
    // Clears answers, output file and last job left over from earlier use of the seam.
    PrintJobs::resetSeam();

    // Cancelled: nothing printed.
    PrintJobs::setNextAnswers({false});
    // The answer false cancels the dialog, so no job may be recorded.
    Form1->PrintCollection(QStringLiteral("Mine"));
    QVERIFY(!PrintJobs::lastJob().has_value());

    // With an output file set, the accepted job also writes a PDF there, which is checked at the
    // end.
    const QString pdf = root.file(QStringLiteral("collection.pdf"));
    PrintJobs::setOutputFile(pdf);
    PrintJobs::setNextAnswers({true});
    Form1->PrintCollection(QStringLiteral("Mine"));
    QVERIFY(PrintJobs::lastJob().has_value());
    QStringList names;
    // The " Sample" suffix singles out the card names from the headings and totals. Apple before
    // Zebra shows that the program's path sorts as well.
    for (const PrintItem &i : PrintJobs::lastJob()->items)
        if (i.kind == PrintItem::Text && i.text.endsWith(QLatin1String(" Sample")))
            names << i.text;
    QCOMPARE(names, (QStringList{QStringLiteral("Apple Sample"), QStringLiteral("Zebra Sample")}));
    // 1 × 2.00 + 3 × 0.50 = 3.50.
    bool total = false;
    for (const PrintItem &i : PrintJobs::lastJob()->items)
        total = total || i.text == QLatin1String("Total value: 3.50");
    QVERIFY(total);
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Every PDF file starts with "%PDF".
    QVERIFY(f.readAll().startsWith("%PDF"));
    // Resets the seam and empties the collection so later tests start without them.
    PrintJobs::resetSeam();
    Cards().VerzamelKaart.clear();
}

QTEST_MAIN(TestCollectionPrint)
#include "tst_collectionprint.moc"

// Collections out and in: CSV quoting, the Excel workbook's contents, CSV
// imports of our own and other programs' layouts with unmatched rows, and
// the command-line collection subcommands on a small data root.

#include "carddb/card.h"
#include "carddb/setlist.h"
#include "collections/collectionexport.h"
#include "collections/collectionfile.h"
#include "collections/collectionimport.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QtTest>

#include <optional>
#include <zip.h>

using namespace CollectionExport;

namespace {

// One entry of a zip archive, read whole; nothing when the archive or the
// entry cannot be read.
std::optional<QByteArray> zipEntry(const QString &archive, const char *name)
{
    // libzip fills err only when the open fails; the code returns nothing then and does not read
    // it.
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return std::nullopt;
    std::optional<QByteArray> out;
    zip_stat_t st;
    zip_stat_init(&st);
    // The entry's size must be known, because the buffer is sized from it before reading. A
    // missing entry, or one whose size is not recorded, leaves out empty.
    if (zip_stat(za, name, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *f = zip_fopen(za, name, 0)) {
            // The buffer can stay uninitialised, because a successful read overwrites all of it.
            // Any shorter read discards the buffer.
            QByteArray data(qsizetype(st.size), Qt::Uninitialized);
            // A short or failed read leaves out as nullopt, so callers never see a partly filled
            // entry.
            if (zip_fread(f, data.data(), st.size) == zip_int64_t(st.size))
                out = data;
            // The entry is closed and then the archive, on every path that opened them.
            zip_fclose(f);
        }
    }
    zip_close(za);
    return out;
}

// Builds a catalogue or collection row. The rarity is always "Rare", so every CSV line shows it.
// An omitted value leaves DbPrice empty, which the CSV writes as an empty value cell.
TKaart entry(const QString &id, const QString &name, const QString &set, int count, const QString &value = {})
{
    TKaart k;
    k.Id = id;
    k.Name = name;
    k.Edition = set;
    k.Rarity = QStringLiteral("Rare");
    k.DbPrice = value;
    k.Count = count;
    return k;
}

// Five printings. Sample Elf appears in Alpha, Beta and Gamma, so a name-only or unknown-set match
// can be told apart by id. The last printing is id 5 (Gamma). "Fire, Ice" carries a comma that the
// CSV must quote.
CardTable catalogue()
{
    CardTable t;
    t.append(entry("1", "Sample Elf", "Alpha", 1, "0.10"));
    t.append(entry("2", "Sample Golem", "Alpha", 1, "0.20"));
    t.append(entry("3", "Sample Elf", "Beta", 1, "0.30"));
    t.append(entry("4", "Fire, Ice", "Beta", 1, "0.40"));
    t.append(entry("5", "Sample Elf", "Gamma", 1, "0.50"));
    return t;
}

// Renders each row as "<id>x<count>" in table order, e.g. id 4 with 2 copies gives "4x2", so one
// comparison checks ids, counts and order together.
QStringList describe(const CardTable &t)
{
    QStringList out;
    for (const TKaart &k : t)
        out << QStringLiteral("%1x%2").arg(k.Id).arg(k.Count);
    return out;
}


} // namespace

// Each test that has a _data slot is run once per row it adds, with QFETCH picking up that row's
// columns.
class TestCollectionExport : public QObject {
    Q_OBJECT
private slots:
    void csvQuoting_data();
    void csvQuoting();
    void csvParsesWhatItWrites();
    void xlsxWorkbook();
    void exportNeverWritesCollectionFile();
    void importLayouts_data();
    void importLayouts();
    void importOtherAppsLists_data();
    void importOtherAppsLists();
    void importRefusals();
    void importRefusesRowsThatWouldBreakTheFile_data();
    void importRefusesRowsThatWouldBreakTheFile();
    void importValues_data();
    void importValues();
    void cliCollection();
};

void TestCollectionExport::csvQuoting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "Sample Elf" << QByteArray("Sample Elf");
    // A comma forces quotes; the field then reads back as one cell.
    QTest::newRow("comma") << "Fire, Ice" << QByteArray("\"Fire, Ice\"");
    // Inner quotes are doubled inside the surrounding quotes.
    QTest::newRow("quote") << "The \"Big\" One" << QByteArray("\"The \"\"Big\"\" One\"");
    QTest::newRow("line break") << "Two\nLines" << QByteArray("\"Two\nLines\"");
    // A semicolon is quoted just like a comma, since the import side also accepts
    // semicolon-separated files.
    QTest::newRow("semicolon") << "A;B" << QByteArray("\"A;B\"");
    // Non-ASCII text is written as is, with no quotes or escape.
    QTest::newRow("accents") << "Ælfwine" << QByteArray("Ælfwine");
    // Cells a spreadsheet would run as formulas get an apostrophe in front.
    QTest::newRow("formula") << "=HYPERLINK(\"http://x.test/\",\"Elf\")"
                             << QByteArray("\"'=HYPERLINK(\"\"http://x.test/\"\",\"\"Elf\"\")\"");
    // A leading plus gets the apostrophe but no quotes, since nothing else in it needs quoting.
    QTest::newRow("plus") << "+1 Elf" << QByteArray("'+1 Elf");
    QTest::newRow("minus") << "-2+3" << QByteArray("'-2+3");
    QTest::newRow("at") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
    QTest::newRow("tab") << "\tElf" << QByteArray("'\tElf");
    // A carriage return gets both: the apostrophe because it leads, and the quotes because a line
    // break inside a field must be quoted.
    QTest::newRow("carriage return") << "\rElf" << QByteArray("\"'\rElf\"");
    // Only the first character matters; an '=' further in is left alone.
    QTest::newRow("inside is fine") << "Elf = Good" << QByteArray("Elf = Good");
}

void TestCollectionExport::csvQuoting()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, field);
    CardTable t;
    t.append(entry("42", name, "Alpha", 3, "1.5"));
    // The one row holds 3 copies at 1.5. The closing total row is 3 × 1.5 = 4.50, written with two
    // decimals, while the row's own value keeps its written form "1.5". Lines end in CR LF.
    const QByteArray csv = toCsv(t);
    QCOMPARE(csv, "count,name,set,rarity,value,id\r\n3," + field + ",Alpha,Rare,1.5,42\r\n,total,,,4.50,\r\n");
}

void TestCollectionExport::csvParsesWhatItWrites()
{
    CardTable t;
    t.append(entry("4", "Fire, Ice", "Beta", 2));
    t.append(entry("7", "Say \"Hi\"\r\nTwice", "Odd; Set", 1, "3"));
    t.append(entry("8", "", "", 9));
    // The separator is guessed from the output itself, so quoted commas and semicolons must not
    // mislead the guess.
    const std::vector<QStringList> rows = parseCsv(toCsv(t), guessSeparator(toCsv(t)));
    // Five rows: the header, the three cards and the total row.
    QCOMPARE(int(rows.size()), 5);
    // Row 1 has no value, so its value cell is empty.
    QCOMPARE(rows[1], (QStringList{"2", "Fire, Ice", "Beta", "Rare", "", "4"}));
    QCOMPARE(rows[2], (QStringList{"1", "Say \"Hi\"\r\nTwice", "Odd; Set", "Rare", "3", "7"}));
    // An empty name and set survive as empty cells rather than dropping columns.
    QCOMPARE(rows[3], (QStringList{"9", "", "", "Rare", "", "8"}));
    // The total is 3.00: only row 7 has a value (1 × 3). The two rows without one add nothing.
    QCOMPARE(rows[4], (QStringList{"", "total", "", "", "3.00", ""}));

    // The file's own leading byte-order mark goes; one that begins a field
    // (here: right after the separator, and first in the next line) stays.
    const std::vector<QStringList> marked =
        parseCsv(QByteArray("\xEF\xBB\xBF" "name,set\r\n" "\xEF\xBB\xBF" "Elf," "\xEF\xBB\xBF\xEF\xBB\xBF" "Beta\r\n"),
                 QLatin1Char(','));
    QCOMPARE(int(marked.size()), 2);
    QCOMPARE(marked[0], (QStringList{"name", "set"}));
    const QChar bom(0xFEFF);
    // The BOM right after the comma opens the second field and stays. So does the one heading the
    // next line, because only the file's very first BOM is stripped.
    QCOMPARE(marked[1], (QStringList{QString(bom) + "Elf", QString(bom) + bom + "Beta"}));
}

void TestCollectionExport::xlsxWorkbook()
{
    QTemporaryDir dir;
    CardTable t;
    // The ampersand and angle brackets must come out as XML entities in the shared strings.
    t.append(entry("4", "Fire, Ice & <Co>", "Beta", 2, "0.40"));
    // A value that is no number, "n/a", stays text in the workbook.
    t.append(entry("77", "Sample Elf", "Alpha", 11, "n/a"));
    // A name that a spreadsheet would run as a formula stays a string.
    t.append(entry("78", "=HYPERLINK(\"http://x.test/\",\"Elf\")", "+Beta", 1, "-1"));
    // Values in other forms than the files' own are numbers too.
    t.append(entry("79", "Comma Elf", "Beta", 2, "1,50 €"));
    // The dollar sign is dropped; 2.25 is stored as a number.
    t.append(entry("80", "Dollar Elf", "Beta", 1, "$2.25"));
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    QString error;
    // On failure, writeXlsx reports the reason through error, which becomes the failure message.
    QVERIFY2(writeXlsx(path, t, &error), qPrintable(error));
    // The workbook is a zip; its shared strings and sheet hold what we wrote.
    QByteArray xml;
    // The three parts are joined so one search covers strings, cells and styles. An entry missing
    // from the zip, or empty, fails with its own name.
    for (const char *part : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
        const std::optional<QByteArray> bytes = zipEntry(path, part);
        QVERIFY2(bytes && !bytes->isEmpty(), part);
        xml += *bytes;
    }
    // Cell and column widths, the bold header font and the two-decimal number format must all be
    // present.
    for (const char *s : {"count", "name", "set", "rarity", "value", "id", "Fire, Ice &amp; &lt;Co&gt;", "Sample Elf",
                          "n/a", "<v>11</v>", "<v>77</v>", "<v>0.4</v>", "formatCode=\"0.00\"", "<b/>", "<col ",
                          "=HYPERLINK(", "+Beta", "<v>1.5</v>", "<v>2.25</v>", "total"})
        QVERIFY2(xml.contains(s), s);
    // Every value that is a price is a number, whatever its form; the rest
    // stay text.
    QVERIFY(!xml.contains("1,50"));
    // No dollar sign is left anywhere, which shows "$2.25" became the number 2.25.
    QVERIFY(!xml.contains("$"));
    // The closing row sums the copies and count × value as formulas (with
    // their results), and those are the only formulas: no name becomes one.
    const std::optional<QByteArray> sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    QVERIFY(sheet);
    // Exactly two formula elements. The formula-like name from id 78 must be a string cell, not a
    // third formula.
    QCOMPARE(sheet->count("<f"), 2);
    // Data rows are 2 to 6 for five cards; 2 + 11 + 1 + 2 + 1 = 17 copies.
    QVERIFY2(sheet->contains("<f>SUM(A2:A6)</f><v>17</v>"), sheet->constData());
    // The cached result 6.05 equals 2 × 0.40 + 2 × 1.50 + 1 × 2.25, so neither "n/a" nor the "-1"
    // row adds to it.
    QVERIFY2(sheet->contains(">SUM(A2:A6*E2:E6)</f><v>6.05</v>"), sheet->constData());
    // Only the workbook remains in the directory, with no temporary or hidden file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.xlsx"});
}

void TestCollectionExport::exportNeverWritesCollectionFile()
{
    QTemporaryDir dir;
    // A collection file with just its two header lines; it must come through unchanged.
    const QString mgc = dir.filePath(QStringLiteral("Mine.mgc"));
    QFile f(mgc);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#VellumTrove\n#Fileversion 0.02\n");
    f.close();
    CardTable t;
    t.append(entry("1", "Sample Elf", "Alpha", 1));
    QString error;
    // Writing CSV over an existing .mgc is refused.
    QVERIFY(!writeCsv(mgc, t, &error));
    // The extension check ignores letter case: a new "Other.MGC" is refused even though no such
    // file exists.
    QVERIFY(!writeXlsx(dir.filePath(QStringLiteral("Other.MGC")), t, &error));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("#VellumTrove\n#Fileversion 0.02\n"));
    // No other file appears, so the refused XLSX left nothing behind either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Mine.mgc"});
}

void TestCollectionExport::importLayouts_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<int>("unmatched");
    // The total row of the exporter's own output must not become a card or an unmatched row, so
    // unmatched is 0.
    QTest::newRow("our own export") << toCsv([] {
        CardTable t;
        t.append(entry("4", "Fire, Ice", "Beta", 2));
        t.append(entry("3", "Sample Elf", "Beta", 1));
        return t;
    }()) << QStringList{"4x2", "3x1"} << 0;
    // The UTF-8 BOM, quoted headers, semicolons and columns out of the usual order all resolve.
    // Sample Elf in Alpha is id 1 with 4 copies; quoted "Fire, Ice" in Beta is id 4.
    QTest::newRow("semicolons, other titles and order")
        << QByteArray("\xEF\xBB\xBF\"Card Name\";Qty;\"Set Name\"\r\nSample Elf;4;Alpha\r\n\"Fire, Ice\";1;Beta\r\n")
        << QStringList{"1x4", "4x1"} << 0;
    // Beta picks id 3 (2 copies). An unknown set and an empty set both fall back to the last
    // printing, id 5, whose copies add up to 1 + 3 = 4.
    QTest::newRow("name and set, else the last printing")
        << QByteArray("Quantity,Name,Edition\n2,Sample Elf,Beta\n1,Sample Elf,No Such Set\n3,Sample Elf,\n")
        << QStringList{"3x2", "5x4"} << 0;
    // The id column picks card 2 even though the name matches nothing.
    QTest::newRow("multiverse id wins over the name")
        << QByteArray("Count,Name,Multiverse ID\n1,Wrong Name,2\n") << QStringList{"2x1"} << 0;
    // The export prefixes "'" to "=Lost Card" and "-Omega"; the import must strip it again. Id 77
    // is not in the catalogue, so the row is kept by its id and still counted as unmatched.
    QTest::newRow("our export of formula-like names") << toCsv([] {
        CardTable t;
        t.append(entry("77", "=Lost Card", "-Omega", 2));
        return t;
    }()) << QStringList{"77x2"} << 1;
    // With no count column, each row counts as one copy and repeats add up: two Golem rows give
    // "2x2".
    QTest::newRow("no count column counts one each")
        << QByteArray("name\nSample Golem\nSample Golem\n") << QStringList{"2x2"} << 0;
    // Four unmatched rows: 9001 (kept, since it has an id), "Other Lost" (no id, dropped), the
    // count "x" and the id "12ab". Only the Golem row matches the catalogue.
    QTest::newRow("unmatched rows: kept only with an id")
        << QByteArray("count,name,set,id\n1,Sample Golem,Alpha,\n2,Lost Card,Omega,9001\n1,Other Lost,Omega,\n"
                      "x,Sample Elf,Alpha,\n1,Bad Id,Omega,12ab\n")
        << QStringList{"2x1", "9001x2"} << 4;
}

void TestCollectionExport::importLayouts()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, cards);
    QFETCH(int, unmatched);
    const CardTable cat = catalogue();
    const ImportResult r = importCsv(csv, cat);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(describe(r.entries), cards);
    QCOMPARE(int(r.unmatched.size()), unmatched);

    // Written as a new collection, it reads back the same, unknown ids and
    // their names included.
    QTemporaryDir root;
    // importFile writes into the data root's Collections folder, which must exist beforehand.
    QDir(root.path()).mkdir(QStringLiteral("Collections"));
    const QString csvPath = root.filePath(QStringLiteral("Import Me.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    // The same bytes go through the file-based import, which writes a new collection named "Import
    // Me".
    const CollectionImport::Outcome o = CollectionImport::importFile(root.path(), csvPath, QStringLiteral("Import Me"),
                                                                     cat);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(int(o.unmatched.size()), unmatched);
    // The outcome message names every unmatched row.
    for (const QString &row : o.unmatched)
        QVERIFY2(o.message.contains(row), qPrintable(o.message));
    const CollectionFile::ReadResult back =
        CollectionFile::read(CollectionFile::pathOf(root.path(), QStringLiteral("Import Me")), cat);
    QVERIFY(back.ok);
    CardTable t;
    for (const TKaart &k : back.entries)
        t.append(k);
    QCOMPARE(describe(t), cards);
    // An unknown id keeps the name it was imported with, since there is no catalogue name to use.
    if (cards.contains(QStringLiteral("9001x2")))
        QCOMPARE(t.at(t.firstWithId(QStringLiteral("9001"))).Name, QStringLiteral("Lost Card"));
}

void TestCollectionExport::importValues_data()
{
    QTest::addColumn<QByteArray>("value");   // the CSV cell, quoted as needed
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");
    // Prices are stored with a dot as the decimal mark. The file form passes through as it is.
    QTest::newRow("file form") << QByteArray("0.35") << "0.35" << false;
    // Quoted, because an unquoted "0,50" would be split by the comma separator.
    QTest::newRow("decimal comma") << QByteArray("\"0,50\"") << "0.50" << false;
    QTest::newRow("dollar") << QByteArray("$1.50") << "1.50" << false;
    QTest::newRow("euro after") << QByteArray("1.50 €") << "1.50" << false;
    // Thousands separators and the currency sign are removed, leaving 1200.00.
    QTest::newRow("thousands") << QByteArray("\"$1,200.00\"") << "1200.00" << false;
    // An empty cell is no error; the card takes the catalogue's 0.10 for Sample Elf in Alpha.
    QTest::newRow("empty: the catalogue's") << QByteArray("") << "0.10" << false;
    // A word, or two prices in one cell, is refused. The catalogue's 0.10 is kept and the row is
    // reported.
    QTest::newRow("a word") << QByteArray("cheap") << "0.10" << true;
    QTest::newRow("two prices") << QByteArray("1.50 2.00") << "0.10" << true;
}

// A value is a price in any usual form and is kept as "0.50"; what is no
// price is left out, named, and the card is kept.
void TestCollectionExport::importValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    const CardTable cat = catalogue();
    // Card id 1, Sample Elf in Alpha, with 2 copies.
    const ImportResult r = importCsv("count,name,set,price\n2,Sample Elf,Alpha," + value + "\n", cat);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(describe(r.entries), QStringList{"1x2"});
    QCOMPARE(r.entries.at(1).DbPrice, stored);
    QCOMPARE(r.badValues.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY2(r.badValues.first().startsWith(QStringLiteral("row 2: \"")), qPrintable(r.badValues.first()));

    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Collections"));
    const QString csvPath = root.filePath(QStringLiteral("v.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("count,name,set,price\n2,Sample Elf,Alpha," + value + "\n");
    f.close();
    const CollectionImport::Outcome o = CollectionImport::importFile(root.path(), csvPath, QStringLiteral("V"), cat);
    QVERIFY2(o.ok, qPrintable(o.message));
    // importFile reports refused values in its message with the words "no price"; accepted ones
    // produce no such text.
    QCOMPARE(o.message.contains(QStringLiteral("no price")), refused);
    const CollectionFile::ReadResult back = CollectionFile::read(CollectionFile::pathOf(root.path(), QStringLiteral("V")), cat);
    QVERIFY(back.ok);
    // The value written to the collection file is the same one the parser kept.
    QCOMPARE(back.entries.at(0).DbPrice, stored);
}

// Real-shaped exports of today's collection apps against real set names:
// other letter case, no accents, split cards, set codes and numbers.
void TestCollectionExport::importOtherAppsLists_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("cards");
    QTest::addColumn<QStringList>("loose");
    // The separator between a row as written and the catalogue names it was matched to.
    const QString arrow = QStringLiteral(" \u2192 ");
    // The row name calls this an app's layout. Each row reaches its card only by a loose match: a
    // set code instead of a name, a name without its accent, or a split card written with "//".
    // Each is listed in loose as "row N: name (set) number → the catalogue names that differ".
    QTest::newRow("Moxfield")
        << QByteArray("\"Count\",\"Tradelist Count\",\"Name\",\"Edition\",\"Condition\",\"Language\",\"Foil\","
                      "\"Tags\",\"Last Modified\",\"Collector Number\",\"Alter\",\"Proxy\",\"Purchase Price\"\n"
                      "\"4\",\"0\",\"Lightning Bolt\",\"lea\",\"Near Mint\",\"English\",\"\",\"\",\"2024-01-01\","
                      "\"161\",\"False\",\"False\",\"\"\n"
                      "\"1\",\"0\",\"Juzam Djinn\",\"arn\",\"Near Mint\",\"English\",\"\",\"\",\"2024-01-01\","
                      "\"35\",\"False\",\"False\",\"\"\n"
                      "\"2\",\"0\",\"Fire // Ice\",\"apc\",\"Near Mint\",\"English\",\"foil\",\"\",\"\","
                      "\"128\",\"False\",\"False\",\"\"\n")
        << QStringList{"1x4", "5x1", "7x2"}
        << QStringList{"row 2: Lightning Bolt (lea) 161" + arrow + "Limited Edition Alpha",
                       "row 3: Juzam Djinn (arn) 35" + arrow + "Juzám Djinn, Arabian Nights",
                       "row 4: Fire // Ice (apc) 128" + arrow + "Fire, Apocalypse (the card with both halves)"};
    // Lower-case and "AE" spellings still find the catalogue's names. Both differences are named.
    QTest::newRow("ManaBox: the set code before the set name")
        << QByteArray("Name,Set code,Set name,Collector number,Foil,Rarity,Quantity,ManaBox ID,Scryfall ID,"
                      "Purchase price\n"
                      "lightning bolt,M10,Magic 2010,146,normal,common,3,1,abc,0.5\n"
                      "AEther Storm,ALL,Alliances,1,normal,uncommon,1,2,def,0.1\n")
        << QStringList{"3x3", "6x1"}
        << QStringList{"row 2: lightning bolt (M10) 146" + arrow + "Lightning Bolt, Magic 2010",
                       "row 3: AEther Storm (ALL) 1" + arrow + "Æther Storm, Alliances"};
    // Lightning Bolt in Magic 2010 matches exactly, so it is not listed. "ice" differs only in
    // case, so only the catalogue's name is given.
    QTest::newRow("Deckbox: set names, one written as the catalogue does")
        << QByteArray("Count,Tradelist Count,Name,Edition,Card Number,Condition,Language,Foil,Signed\n"
                      "2,0,Lightning Bolt,Magic 2010,146,Near Mint,English,,\n"
                      "1,0,ice,Apocalypse,128,Near Mint,English,,\n")
        << QStringList{"3x2", "7x1"} << QStringList{"row 3: ice (Apocalypse) 128" + arrow + "Ice"};
    QTest::newRow("TCGplayer")
        << QByteArray("Quantity,Name,Simple Name,Set,Card Number,Set Code,Printing,Condition,Language,Rarity,"
                      "Product ID,SKU\n"
                      "1,Juzám Djinn,Juzam Djinn,Arabian Nights,35,ARN,Normal,Near Mint,English,Rare,1234,5678\n")
        << QStringList{"5x1"} << QStringList{"row 2: Juzám Djinn (ARN) 35" + arrow + "Arabian Nights"};
    // The "sep=" line counts as a line, so the one card is reported as row 3.
    QTest::newRow("Dragon Shield with its separator line")
        << QByteArray("\"sep=,\"\nFolder Name,Quantity,Trade Quantity,Card Name,Set Code,Set Name,Card Number,"
                      "Condition,Printing,Language,Price Bought,Date Bought\n"
                      "Binder,2,0,COUNTERSPELL,LEA,Limited Edition Alpha,55,NearMint,Normal,English,1.00,2024-01-01\n")
        << QStringList{"2x2"} << QStringList{"row 3: COUNTERSPELL (LEA) 55" + arrow + "Counterspell, Limited Edition Alpha"};
}

void TestCollectionExport::importOtherAppsLists()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, loose);
    const QString alpha = QStringLiteral("Limited Edition Alpha");
    CardTable cat;
    cat.append(entry("1", "Lightning Bolt", alpha, 1));
    cat.append(entry("2", "Counterspell", alpha, 1));
    cat.append(entry("3", "Lightning Bolt", "Magic 2010", 1));
    cat.append(entry("5", QStringLiteral("Juzám Djinn"), "Arabian Nights", 1));
    cat.append(entry("6", QStringLiteral("Æther Storm"), "Alliances", 1));
    // The two halves of a split card share id 7, so a row naming either half, or both, resolves to
    // 7.
    cat.append(entry("7", "Fire", "Apocalypse", 1));
    cat.append(entry("7", "Ice", "Apocalypse", 1));
    // A third Lightning Bolt that is the last printing. Reaching ids 1 and 3 shows the set code
    // decided the match, not the fall-back to the last printing.
    cat.append(entry("10", "Lightning Bolt", "Premium Deck Series: Fire and Lightning", 1));

    const ImportResult r = importCsv(csv, cat);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Every row of each layout must be found; loose matches are no unmatched rows.
    QCOMPARE(r.unmatched, QStringList());
    QCOMPARE(describe(r.entries), cards);
    QCOMPARE(r.loose, loose);

    // The collection file holds the catalogue's own names; the window's
    // message names every loose match.
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Collections"));
    const QString csvPath = root.filePath(QStringLiteral("list.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    const CollectionImport::Outcome o = CollectionImport::importFile(root.path(), csvPath, QStringLiteral("Mine"), cat);
    QVERIFY2(o.ok, qPrintable(o.message));
    for (const QString &row : loose)
        QVERIFY2(o.message.contains(row), qPrintable(o.message));
    const CollectionFile::ReadResult back =
        CollectionFile::read(CollectionFile::pathOf(root.path(), QStringLiteral("Mine")), cat);
    QVERIFY(back.ok);
    // The file stores the catalogue's first name for each id, e.g. "Fire" for id 7, whatever the
    // CSV spelled.
    for (const TKaart &k : back.entries)
        QCOMPARE(k.Name, cat.at(cat.firstWithId(k.Id)).Name);
}

void TestCollectionExport::importRefusals()
{
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Collections"));
    // A collection called "Taken" already exists, so importing under that name must be refused.
    const QString existing = CollectionFile::pathOf(root.path(), QStringLiteral("Taken"));
    QFile e(existing);
    QVERIFY(e.open(QIODevice::WriteOnly));
    e.write("#VellumTrove\n#Fileversion 0.02\n");
    e.close();
    const QString csvPath = root.filePath(QStringLiteral("cards.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("count,name\n1,Sample Elf\n");
    f.close();
    const CardTable cat = catalogue();
    QVERIFY(!CollectionImport::importFile(root.path(), csvPath, QStringLiteral("Taken"), cat).ok);
    // Names that step out of the folder, start with a dot, or are made only of dots are refused.
    QVERIFY(!CollectionImport::importFile(root.path(), csvPath, QStringLiteral(".."), cat).ok);
    QVERIFY(!CollectionImport::importFile(root.path(), csvPath, QStringLiteral(".hidden"), cat).ok);
    QVERIFY(!CollectionImport::importFile(root.path(), csvPath, QStringLiteral("..."), cat).ok);
    // A CSV that cannot be read is refused before any collection is created.
    QVERIFY(!CollectionImport::importFile(root.path(), root.filePath(QStringLiteral("missing.csv")),
                                          QStringLiteral("New"), cat)
                 .ok);
    // Without a column naming or identifying cards, the parse itself fails.
    QVERIFY(!importCsv("colour,rarity\nRed,Rare\n", cat).ok);
    // None of the refusals created a file, hidden or not.
    QCOMPARE(QDir(root.filePath(QStringLiteral("Collections"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Taken.mgc"});
    QFile again(existing);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The existing collection is not overwritten.
    QCOMPARE(again.readAll(), QByteArray("#VellumTrove\n#Fileversion 0.02\n"));
}

void TestCollectionExport::importRefusesRowsThatWouldBreakTheFile_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("cards");
    // Each string is the start of one entry in the outcome's unmatched list, in the same order.
    QTest::addColumn<QStringList>("refused");   // beginnings of the rows listed
    // A quoted line break in a name once wrote a record that read back as
    // 99 copies of card 184 and cut off the last row.
    QTest::newRow("line breaks in a quoted name")
        << QByteArray("count,name,id\n1,Sample Elf,1\n2,\"Evil\n[184\n99\",9001\n3,Sample Golem,2\n")
        << QStringList{"1x1", "2x3"} << QStringList{"row 3 (holds a line break"};
    // An escape character in a value and a delete character in a set refuse rows 2 and 3 with the
    // same reason. "Fire Ice" has no comma, so it matches nothing and has no id, which makes row 4
    // a plain unmatched row.
    QTest::newRow("control characters in a value and a set")
        << QByteArray("count,name,set,value\n1,Sample Elf,Alpha,\"0.5\x1b[2J\"\n1,Sample Golem,\"Al\x7fpha\",\n"
                      "4,Fire Ice,Beta,\n")
        << QStringList{} << QStringList{"row 2 (holds a line break", "row 3 (holds a line break", "row 4: "};
    // Each count above the bound of 1000000 is refused on its own, so no sum of them can overflow.
    // Only the Golem row remains.
    QTest::newRow("two billion copies, twice")
        << QByteArray("count,name\n2000000000,Sample Elf\n2000000000,Sample Elf\n1,Sample Golem\n")
        << QStringList{"2x1"} << QStringList{"row 2 (more than 1000000", "row 3 (more than 1000000"};
    // 600000 + 400000 reaches exactly 1000000 and is accepted. The third row would make 1000001,
    // so it is refused.
    QTest::newRow("rows summed past the bound")
        << QByteArray("count,name,set\n600000,Sample Elf,Alpha\n400000,Sample Elf,Alpha\n1,Sample Elf,Alpha\n")
        << QStringList{"1x1000000"} << QStringList{"row 4 (with the rows before it, more than 1000000"};
    // Row 2 is kept by its id but listed as unmatched. Row 3 would bring card 9001 to 1100000 and
    // is refused.
    QTest::newRow("rows of an unknown id summed past the bound")
        << QByteArray("count,name,id\n900000,Lost,9001\n200000,Lost,9001\n")
        << QStringList{"9001x900000"} << QStringList{"row 2: ", "row 3 (with the rows before it"};
    // A "[" in a name would start a record in the file, so an unknown card's name holding one is
    // refused. A catalogue card gets its name from the catalogue instead.
    QTest::newRow("bracket in the name of an unknown card")
        << QByteArray("count,name,id\n1,Lost [184,9001\n") << QStringList{}
        << QStringList{"row 2 (the name holds \"[\")"};
}

void TestCollectionExport::importRefusesRowsThatWouldBreakTheFile()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, cards);
    QFETCH(QStringList, refused);
    const CardTable cat = catalogue();
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("Collections"));
    const QString csvPath = root.filePath(QStringLiteral("in.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv);
    f.close();
    const CollectionImport::Outcome o = CollectionImport::importFile(root.path(), csvPath, QStringLiteral("In"), cat);
    QVERIFY2(o.ok, qPrintable(o.message));
    // Every refused row, and every unmatched one, appears in the outcome's list; nothing is
    // dropped silently.
    QCOMPARE(int(o.unmatched.size()), int(refused.size()));
    for (int i = 0; i < refused.size(); ++i) {
        QVERIFY2(o.unmatched[i].startsWith(refused[i]), qPrintable(o.unmatched[i]));
        // Listed on one line each: no control character reaches the list.
        for (QChar c : o.unmatched[i])
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, qPrintable(o.unmatched[i]));
    }
    // The file reads back whole, with exactly the cards taken.
    const CollectionFile::ReadResult back = CollectionFile::read(CollectionFile::pathOf(root.path(), "In"), cat);
    // Reading back must succeed, which shows that no refused row left a broken record in the file.
    QVERIFY2(back.ok, qPrintable(back.error));
    CardTable t;
    for (const TKaart &k : back.entries)
        t.append(k);
    QCOMPARE(describe(t), cards);
}

void TestCollectionExport::cliCollection()
{
    TestDataRoot root;
    const QString alpha = QStringLiteral("Limited Edition Alpha");
    // The catalogue holds two Alpha cards; the Golem's name contains a comma that the CSV must
    // quote.
    root.addSet(SetList::fileFormOf(alpha),
                {{"1001", "Sample Elf", "{G}", "Creature - Elf", "1", "1", alpha, "Common", "", "", "0.10"},
                 {"1002", "Sample, Golem", "{4}", "Artifact", "3", "3", alpha, "Uncommon", "", "", "0.20"}});
    // Card 1002 is in the catalogue, 31337 is not. The file stores the name for each.
    root.write(QStringLiteral("Collections/Mine.mgc"),
               "VellumTrove\n#Fileversion 0.02\n\n[1002\n2\nSample, Golem\n\n[31337\n1\nUnknown Card\n");

    CliRun r = runCli({"collection", "list", root.path(), "Mine"});
    QCOMPARE(r.code, 0);
    // One line per card: count, id, name and set, with an empty set for the unknown card. Totals
    // are 3 copies, 2 different cards and a value of 0.40 = 2 × 0.20, since the unknown card has
    // no value.
    QCOMPARE(r.out, "2\t1002\tSample, Golem\t" + alpha + "\n1\t31337\tUnknown Card\t\ntotal\t3\tdifferent\t2\tvalue\t0.40\n");

    // Without an output path, the CSV goes to standard output.
    r = runCli({"collection", "export-csv", root.path(), "Mine"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, "count,name,set,rarity,value,id\r\n2,\"Sample, Golem\"," + alpha
                        + ",Uncommon,0.20,1002\r\n1,Unknown Card,,,,31337\r\n,total,,,0.40,\r\n");
    const QString out = root.file(QStringLiteral("out.csv"));
    // With a path, the same CSV is written to that file.
    QCOMPARE(runCli({"collection", "export-csv", root.path(), "Mine", out}).code, 0);

    r = runCli({"collection", "import-csv", root.path(), out, "Copy"});
    QCOMPARE(r.code, 0);
    // The export's row 3 is the unknown card 31337. It is reported as unmatched and kept by its
    // id.
    QVERIFY2(r.err.contains("unmatched row 3"), qPrintable(r.err));
    r = runCli({"collection", "list", root.path(), "Copy"});
    // The export's total row is no card; the values come back.
    QVERIFY2(r.out.endsWith("total\t3\tdifferent\t2\tvalue\t0.40\n"), qPrintable(r.out));
    // Loose matches are named on standard error.
    const QString other = root.file(QStringLiteral("other.csv"));
    root.write(QStringLiteral("other.csv"), "Quantity,Name,Set code\n2,sample elf,lea\n");
    r = runCli({"collection", "import-csv", root.path(), other, "Other"});
    QCOMPARE(r.code, 0);
    // "sample elf" and set code "lea" reach card 1001 in Alpha and are reported as a loose match.
    QVERIFY2(r.err.contains(QStringLiteral("matched row 2: sample elf (lea) \u2192 Sample Elf, ") + alpha),
             qPrintable(r.err));

    // Bad input: clear messages, non-zero exits, nothing written.
    r = runCli({"collection", "import-csv", root.path(), out, "Copy"});
    // Importing under the name "Copy" again fails, because that collection now exists.
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("already a collection"));
    // A collection that is not there prints its error and nothing else.
    r = runCli({"collection", "list", root.path(), "Nobody"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("no collection"));
    QCOMPARE(r.out, QString());
    // A name that leaves the Collections folder is refused and prints nothing on standard output.
    r = runCli({"collection", "list", root.path(), "../Mine"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    root.write(QStringLiteral("Collections/Broken.mgc"), "VellumTrove\n\n[1001\nlots\nSample Elf\n");
    r = runCli({"collection", "export-csv", root.path(), "Broken", root.file(QStringLiteral("b.csv"))});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("Broken.mgc, line 4"), qPrintable(r.err));
    // Failing to read the collection leaves no output file.
    QVERIFY(!QFile::exists(root.file(QStringLiteral("b.csv"))));
    // Adding one copy: a catalogue card only, never past the bound, never to
    // a damaged file.
    r = runCli({"collection", "add", root.path(), "Mine", "1001"});
    QCOMPARE(r.code, 0);
    // Sample Elf was not in Mine, so one copy makes a count of 1.
    QCOMPARE(r.out, QStringLiteral("1\t1001\tSample Elf\n"));
    // 31337 is in the collection but not in the catalogue, so it cannot be added.
    r = runCli({"collection", "add", root.path(), "Mine", "31337"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("no card with the id"), qPrintable(r.err));
    QCOMPARE(runCli({"collection", "add", root.path(), "Nobody", "1001"}).code, 1);
    const QByteArray full = "VellumTrove\n#Fileversion 0.02\n\n[1001\n1000000\nSample Elf\n";
    root.write(QStringLiteral("Collections/Full.mgc"), full);
    // Full already holds 1000000 copies; one more would pass the bound.
    r = runCli({"collection", "add", root.path(), "Full", "1001"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("1000000"), qPrintable(r.err));
    r = runCli({"collection", "add", root.path(), "Broken", "1001"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("Broken.mgc, line 4"), qPrintable(r.err));
    QFile fullFile(root.file(QStringLiteral("Collections/Full.mgc")));
    QVERIFY(fullFile.open(QIODevice::ReadOnly));
    // The refused add leaves Full.mgc byte for byte as it was.
    QCOMPARE(fullFile.readAll(), full);
    // An unknown subcommand exits with 2, unlike the failures above, which exit with 1.
    QCOMPARE(runCli({"collection", "frobnicate"}).code, 2);
}

QTEST_GUILESS_MAIN(TestCollectionExport)
#include "tst_collectionexport.moc"

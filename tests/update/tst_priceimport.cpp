// Today's prices as card values: the stream reader (latest date, provider,
// finish, currency, damaged files), the set file rewrite that changes value
// lines only (split halves, artist lines, cards without a price), the whole
// import writing all or nothing, the command line, and a collection's value
// after an import equal to the sum of count × price.

#include "carddb/cardfacts.h"
#include "carddb/setcodes.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"
#include "support/appfixture.h"
#include "support/clirun.h"
#include "update/priceimport.h"
#include "update/pricesgen.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace PriceImport;
using PriceGen::Entry;

namespace {

// Files may grow only to `bytes` while this is alive (writes past it fail
// with EFBIG, even for root).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old {};
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString Alpha = QStringLiteral("Limited Edition Alpha");
const QString Beta = QStringLiteral("Limited Edition Beta");

// Two sets, a split card (two rows, one Id, one uuid priced), a card with an
// artist line, a card whose uuid has no price, and the printings index.
void makeRoot(const TestDataRoot &root)
{
    root.addSet(SetList::fileFormOf(Alpha),
                {{"1", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "", "", "0.10"},
                 {"2", "Sample Golem", "{4}", "Artifact", "3", "3", Alpha, "Uncommon", "Big.", "Some Artist", ""},
                 {"3", "Fire", "{1}{R}", "Instant", "", "", Alpha, "Uncommon", "", "", ""},
                 {"3", "Ice", "{1}{U}", "Instant", "", "", Alpha, "Uncommon", "", "", ""},
                 {"4", "Sample Unpriced", "{W}", "Instant", "", "", Alpha, "Common", "", "", "9.99"}});
    root.addSet(SetList::fileFormOf(Beta),
                {{"11", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Beta, "Common", "", "", ""}});
    const QString lea = SetCodes::codesOf(SetList::indexOfDisplayForm(Alpha)).first();
    const QString leb = SetCodes::codesOf(SetList::indexOfDisplayForm(Beta)).first();
    root.write(QStringLiteral("MagicDB/printings.idx"),
               CardFacts::printingsBytes({{"1", "Sample Elf", lea, "1", "u-elf", "", "normal"},
                                          {"2", "Sample Golem", lea, "2", "u-golem", "", "normal"},
                                          {"3", "Fire", lea, "3", "u-fire", "a", "split"},
                                          {"3", "Ice", lea, "3", "u-ice", "b", "split"},
                                          {"4", "Sample Unpriced", lea, "4", "u-none", "", "normal"},
                                          {"11", "Sample Elf", leb, "1", "u-elf-b", "", "normal"}}));
}

std::vector<Entry> todaysPrices()
{
    return {
        {"u-elf", "tcgplayer", false, "2026-12-12", 0.99},   // an older date: not taken
        {"u-elf", "tcgplayer", false, "2026-12-13", 0.25},
        {"u-elf", "tcgplayer", true, "2026-12-13", 3.5},
        {"u-elf", "cardmarket", false, "2026-12-13", 0.2},
        {"u-golem", "tcgplayer", false, "2026-12-13", 12},
        {"u-fire", "tcgplayer", false, "2026-12-13", 1.5},
        {"u-none", "cardmarket", false, "2026-12-13", 4},
        {"u-elf-b", "tcgplayer", false, "2026-12-13", 0.5},
        {"u-elsewhere", "tcgplayer", false, "2026-12-13", 100},   // a card this data root does not hold
    };
}

// The values the catalogue reads, "name@set=value".
QStringList values(const QString &root)
{
    CardTable t;
    TKaart k;
    SetFile::readCatalogue(root + QStringLiteral("/MagicDB"), t, k);
    QStringList out;
    for (const TKaart &c : t)
        out << c.Name + QLatin1Char('@') + c.Edition.left(18) + QLatin1Char('=') + c.DbPrice;
    return out;
}

} // namespace

class TestPriceImport : public QObject {
    Q_OBJECT
private slots:
    void reader_data();
    void reader();
    void readerRefusesDamage_data();
    void readerRefusesDamage();
    void rewriteChangesValueLinesOnly();
    void importAndCollectionValue();
    void allOrNothing();
    void cliImportPrices();
    void largeFile();
};

void TestPriceImport::reader_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("foil");
    QTest::addColumn<QStringList>("expected");   // "uuid=cents"
    QTest::addColumn<QString>("currency");
    QTest::newRow("tcgplayer, latest date")
        << "tcgplayer" << false << QStringList{"u-elf-b=50", "u-elf=25", "u-fire=150", "u-golem=1200"} << "USD";
    QTest::newRow("tcgplayer foil") << "tcgplayer" << true << QStringList{"u-elf=350"} << "USD";
    QTest::newRow("cardmarket") << "cardmarket" << false << QStringList{"u-elf=20", "u-none=400"} << "EUR";
}

void TestPriceImport::reader()
{
    QFETCH(QString, source);
    QFETCH(bool, foil);
    QFETCH(QStringList, expected);
    QFETCH(QString, currency);
    const QByteArray json = PriceGen::pricesJson(todaysPrices());
    Prices p;
    QString error;
    const QSet<QString> known{"u-elf", "u-golem", "u-fire", "u-ice", "u-none", "u-elf-b"};
    QVERIFY2(readPrices(json, {source, foil}, [&](const QString &u) { return known.contains(u); }, &p, &error),
             qPrintable(error));
    QStringList got;
    for (auto it = p.cents.constBegin(); it != p.cents.constEnd(); ++it)
        got << it.key() + QLatin1Char('=') + QString::number(*it);
    got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(p.currencies, QStringList{currency});
    QCOMPARE(p.uuidsRead, 6);
    QCOMPARE(p.notKnown, 1);
}

void TestPriceImport::readerRefusesDamage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    const QByteArray good = PriceGen::pricesJson(todaysPrices());
    QTest::newRow("cut short") << good.left(good.size() / 2) << "ends too early";
    QTest::newRow("not JSON") << QByteArray("prices: none") << "not a well-formed JSON file";
    QTest::newRow("no data") << QByteArray("{\"meta\": {}}") << "no \"data\" object";
    QTest::newRow("bad encoding") << QByteArray("{\"data\": {\"\xff\": {}}}") << "not a well-formed JSON file";
}

void TestPriceImport::readerRefusesDamage()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    Prices p;
    QString error;
    QVERIFY(!readPrices(json, {}, {}, &p, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Odd values are passed over, never taken.
    QVERIFY(readPrices("{\"data\": {\"a\": {\"paper\": {\"tcgplayer\": {\"retail\": {\"normal\": "
                       "{\"2026-01-01\": -1, \"2026-01-02\": \"x\", \"2026-01-03\": 1e300, \"2026-01-04\": null}}}}}}}",
                       {}, {}, &p, &error));
    QVERIFY(p.cents.isEmpty());
    QCOMPARE(p.withoutPrice, 1);
}

void TestPriceImport::rewriteChangesValueLinesOnly()
{
    TestDataRoot root;
    makeRoot(root);
    const QByteArray before = readAll(root.file("MagicDB/" + SetList::fileFormOf(Alpha) + ".xml"));
    int changed = 0;
    const QByteArray after = withValues(before,
                                        {{QStringLiteral("1\x1FSample Elf"), QStringLiteral("0.25")},
                                         {QStringLiteral("2\x1FSample Golem"), QStringLiteral("12.00")},
                                         {QStringLiteral("3\x1F" "Fire"), QStringLiteral("1.50")}},
                                        &changed);
    // Elf, Golem (after its artist line), both halves of Fire // Ice.
    QCOMPARE(changed, 4);
    const QList<QByteArray> a = before.split('\n'), b = after.split('\n');
    QCOMPARE(a.size(), b.size());
    QStringList diff;
    for (int i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            QVERIFY2(a[i].contains("<dbprice>"), a[i].constData());
            diff << QString::fromUtf8(b[i].trimmed());
        }
    QCOMPARE(diff, (QStringList{"<dbprice>0.25</dbprice>", "<dbprice>12.00</dbprice>", "<dbprice>1.50</dbprice>",
                                "<dbprice>1.50</dbprice>"}));
    // Nothing to set: the same bytes.
    QCOMPARE(withValues(before, {}, &changed), before);
    QCOMPARE(changed, 0);
}

// The import writes the latest retail prices; the collection's value is then
// the sum of count × price.
void TestPriceImport::importAndCollectionValue()
{
    TestDataRoot root;
    makeRoot(root);
    root.write(QStringLiteral("prices.json"), PriceGen::pricesJson(todaysPrices()));
    CardFacts::Store facts;
    facts.setFolder(root.file(QStringLiteral("MagicDB")));
    const Report r = importFile(root.file(QStringLiteral("prices.json")), root.path(), facts);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.priced, 5);     // Elf, Golem, both Fire // Ice rows, the Beta Elf
    QCOMPARE(r.unpriced, 1);   // Sample Unpriced keeps its value
    QCOMPARE(r.notKnown, 1);
    QCOMPARE(r.currency, QStringLiteral("USD"));
    QCOMPARE(r.written.size(), 2);
    const QString text = describe(r, {}).join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("5 cards priced, 1 unpriced")) && text.contains(QStringLiteral("USD")),
             qPrintable(text));
    QCOMPARE(values(root.path()),
             (QStringList{"Sample Elf@Limited Edition Al=0.25", "Sample Golem@Limited Edition Al=12.00",
                          "Fire@Limited Edition Al=1.50", "Ice@Limited Edition Al=1.50",
                          "Sample Unpriced@Limited Edition Al=9.99", "Sample Elf@Limited Edition Be=0.50"}));

    // 3 × 0.25 + 2 × 12.00 + 1 × 1.50 + 4 × 0.50 = 28.25
    root.write(QStringLiteral("Collections/Mine.mgc"), "VellumTrove\n#Fileversion 0.02\n\n[1\n3\nSample Elf\n\n[2\n2\n"
                                                      "Sample Golem\n\n[3\n1\nFire\n\n[11\n4\nSample Elf\n");
    const CliRun list = runCli({"collection", "list", root.path(), "Mine"});
    QCOMPARE(list.code, 0);
    QVERIFY2(list.out.endsWith("total\t10\tdifferent\t4\tvalue\t28.25\n"), qPrintable(list.out));

    // Without uuids in the card data nothing can be matched: refused.
    TestDataRoot bare;
    bare.addSet(SetList::fileFormOf(Alpha), {{"1", "Sample Elf", "{G}", "Creature - Elf", "1", "1", Alpha, "Common", "", "", "0.10"}});
    CardFacts::Store none;
    none.setFolder(bare.file(QStringLiteral("MagicDB")));
    const Report refused = importFile(root.file(QStringLiteral("prices.json")), bare.path(), none);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(QStringLiteral("import the card data first")), qPrintable(refused.error));
}

// A write that fails part-way leaves every set file as it was.
void TestPriceImport::allOrNothing()
{
    TestDataRoot root;
    makeRoot(root);
    root.write(QStringLiteral("prices.json"), PriceGen::pricesJson(todaysPrices()));
    const QStringList before = values(root.path());
    const QByteArray alphaBefore = readAll(root.file("MagicDB/" + SetList::fileFormOf(Alpha) + ".xml"));
    CardFacts::Store facts;
    facts.setFolder(root.file(QStringLiteral("MagicDB")));
    Report r;
    {
        // The Beta file would fit, the larger Alpha one (written first) does not.
        const qint64 small = readAll(root.file("MagicDB/" + SetList::fileFormOf(Beta) + ".xml")).size();
        FileSizeLimit limit(rlim_t(small + 8));
        r = importFile(root.file(QStringLiteral("prices.json")), root.path(), facts);
    }
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("No set file was changed")), qPrintable(r.error));
    QCOMPARE(values(root.path()), before);
    QCOMPARE(readAll(root.file("MagicDB/" + SetList::fileFormOf(Alpha) + ".xml")), alphaBefore);
    QCOMPARE(QDir(root.file(QStringLiteral("MagicDB"))).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // A damaged price file writes nothing either.
    root.write(QStringLiteral("bad.json"), PriceGen::pricesJson(todaysPrices()).chopped(5));
    r = importFile(root.file(QStringLiteral("bad.json")), root.path(), facts);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QStringLiteral("Nothing was written")), qPrintable(r.error));
    QCOMPARE(values(root.path()), before);
}

void TestPriceImport::cliImportPrices()
{
    TestDataRoot root;
    makeRoot(root);
    root.write(QStringLiteral("prices.json"), PriceGen::pricesJson(todaysPrices()));
    CliRun r = runCli({"import-prices", root.file(QStringLiteral("prices.json")), root.path(), "--source", "cardmarket"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("2 cards priced, 4 unpriced")) && r.out.contains(QStringLiteral("EUR")),
             qPrintable(r.out));
    QVERIFY(values(root.path()).contains(QStringLiteral("Sample Unpriced@Limited Edition Al=4.00")));
    r = runCli({"import-prices", root.file(QStringLiteral("prices.json")), root.path(), "--foil"});
    QCOMPARE(r.code, 0);
    QVERIFY(values(root.path()).contains(QStringLiteral("Sample Elf@Limited Edition Al=3.50")));

    // Bad input: a clear message, a non-zero exit.
    r = runCli({"import-prices", root.file(QStringLiteral("prices.json")), root.path(), "--source", "ebay"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains(QStringLiteral("unknown price source")));
    r = runCli({"import-prices", root.file(QStringLiteral("missing.json")), root.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Cannot read")), qPrintable(r.err));
    QCOMPARE(r.out, QString());   // no count that a script could take for a result
    r = runCli({"import-prices", root.file(QStringLiteral("prices.json")), root.file(QStringLiteral("nowhere"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("no card data folder")));
}

// The generator's large files (here small) read as the real file does: the
// data root's uuids first, each priced at the latest of several dates.
void TestPriceImport::largeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AllPricesToday.json"));
    QString error;
    QVERIFY2(PriceGen::writeLarge(path, {"u-a", "u-b"}, 200000, 3, &error), qPrintable(error));
    QVERIFY(QFileInfo(path).size() >= 200000);
    Prices p;
    qint64 lastDone = -1;
    QVERIFY2(readPricesFile(path, {}, [](const QString &u) { return u.startsWith(QLatin1String("u-")); }, &p, &error,
                            [&](qint64 done, qint64) { lastDone = done; }),
             qPrintable(error));
    QCOMPARE(lastDone, QFileInfo(path).size());
    QCOMPARE(p.cents.value(QStringLiteral("u-a")), PriceGen::largeTcgNormalCents(0));
    QCOMPARE(p.cents.value(QStringLiteral("u-b")), PriceGen::largeTcgNormalCents(1));
    QVERIFY(p.uuidsRead > 100);
    QCOMPARE(p.notKnown, p.uuidsRead - 2);
}

QTEST_GUILESS_MAIN(TestPriceImport)
#include "tst_priceimport.moc"

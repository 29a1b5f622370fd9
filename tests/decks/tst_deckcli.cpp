// vellumtrove-cli deck show|import|export, run as a separate program on a
// small data root.

#include "collections/collectionfile.h"
#include "support/appfixture.h"

#include <QFile>
#include <QProcess>
#include "support/clirun.h"

#include <QtTest>

namespace {
using Run = CliRun;

// Runs the command-line program with the given arguments and hands back its exit code and its
// standard output and error text as `code`, `out` and `err`.
Run cli(const QStringList &args) { return runCli(args); }

// Builds one card row of eleven fields in the order `addSet` takes them: id, name, cost, type, two
// empty fields, then set, rarity, text, an empty field and price. The set is always Mirage.
QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QString(), QString(), QStringLiteral("Mirage"), QStringLiteral("Common"),
            QStringLiteral("Text"), QString(), QStringLiteral("0.10")};
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing output file fails the
    // byte comparison instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds two main entries, 4 + 2 = 6 cards, and one sideboard entry of 3 marked by the `SB;`
// prefix. Mystery Card is in no set of the root, so it exercises a card the catalogue does not
// know.
const QByteArray Burn = "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\n2;Mystery Card\nSB;3;Sample Elf\n";
} // namespace

// The slots share one data root and run in declaration order. Files written by one slot, such as
// Burn II.dec and Binder.mgc, are still there for the slots after it.
class TestDeckCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void show_data();
    void show();
    void showDamagedDeck();
    void exportAndImportBack();
    void missing();
    void badInput_data();
    void badInput();

private:
    // Built once in `initTestCase` and used by every slot.
    TestDataRoot m_root;
};

void TestDeckCli::initTestCase()
{
    // The only catalogue: the costs {R} and {G} come out as the colours Red and Green in the show
    // output.
    m_root.addSet(QStringLiteral("Mirage"), {card("1", "Sample Bolt", "{R}", "Instant"),
                                             card("2", "Sample Elf", "{G}", "Creature - Elf")});
    m_root.write(QStringLiteral("Decks/Added/Burn.dec"), Burn);
    m_root.write(QStringLiteral("Decks/Boxed/Spaced.dec"), "#VellumTrove Deck\n#NAME: Spaced\n4;Sample Bolt\n\n");
    m_root.write(QStringLiteral("Decks/Pre/Pre Red.dec"), "#VellumTrove Deck\n#NAME: Pre Red\n2;Sample Bolt\n");
    m_root.write(QStringLiteral("Decks/Added/Broken.dec"), "VellumTrove Deck\n#Fileversion 0.02\n4;Sample Bolt\nfour;Sample Elf\n");
}

// A deck is given by its file or by its name, as export takes it.
void TestDeckCli::show_data()
{
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QString>("output");
    // Each line gives section, count, name, colour and type, separated by tabs. The unknown
    // Mystery Card leaves colour and type empty but still counts toward the main total of 6.
    const QString burn = QStringLiteral("main\t4\tSample Bolt\tRed\tInstant\n"
                                        "main\t2\tMystery Card\t\t\n"
                                        "sideboard\t3\tSample Elf\tGreen\tCreature - Elf\n"
                                        "total main\t6\n"
                                        "total sideboard\t3\n");
    QTest::newRow("file") << m_root.file("Decks/Added/Burn.dec") << burn;
    QTest::newRow("name of my deck") << "Burn" << burn;
    // A deck in Decks/Pre is also found by name, and a deck with no sideboard still prints a
    // sideboard total of 0.
    QTest::newRow("name of a pre-constructed deck")
        << "Pre Red" << QStringLiteral("main\t2\tSample Bolt\tRed\tInstant\ntotal main\t2\ntotal sideboard\t0\n");
}

void TestDeckCli::show()
{
    QFETCH(QString, deck);
    const Run r = cli({"deck", "show", m_root.path(), deck});
    QCOMPARE(r.code, 0);
    // Compares the output against the current row's "output" column.
    QTEST(r.out, "output");
}

void TestDeckCli::showDamagedDeck()
{
    const Run r = cli({"deck", "show", m_root.path(), m_root.file("Decks/Added/Broken.dec")});
    QCOMPARE(r.code, 1);
    // The exit code is 1, yet the lines read before the damaged one are still printed.
    QVERIFY(r.out.startsWith(QStringLiteral("main\t4\tSample Bolt\t")));
    QVERIFY2(r.err.contains(QStringLiteral("Broken.dec, line 4")), qPrintable(r.err));
    // A supplied deck takes its empty line as a card line, and says so.
    const Run boxed = cli({"deck", "show", m_root.path(), m_root.file("Decks/Boxed/Spaced.dec")});
    QCOMPARE(boxed.code, 1);
    QVERIFY2(boxed.err.contains(QStringLiteral("line 4")), qPrintable(boxed.err));
}

void TestDeckCli::exportAndImportBack()
{
    const QString out = m_root.file(QStringLiteral("tmp/burn-mws"));
    // The path is given without an extension. `--mws` adds ".dec", and the written path is printed
    // on standard output.
    Run r = cli({"deck", "export", m_root.path(), "Burn", out, "--mws"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), out + QStringLiteral(".dec"));
    const QByteArray mws = "//NAME: Burn\n\n    4 Sample Bolt\n    2 Mystery Card\n//Sideboard:\nSB: 3 Sample Elf\n";
    QCOMPARE(readFile(out + QStringLiteral(".dec")), mws);

    // Without an option, export writes the deck's bytes exactly as stored.
    r = cli({"deck", "export", m_root.path(), "Burn", m_root.file(QStringLiteral("tmp/copy.dec"))});
    QCOMPARE(r.code, 0);
    QCOMPARE(readFile(m_root.file(QStringLiteral("tmp/copy.dec"))), Burn);

    // Same name: refused, the deck stays as it is.
    r = cli({"deck", "import", m_root.path(), out + QStringLiteral(".dec")});
    // The exported file still says "//NAME: Burn", which collides with the existing deck, so the
    // import fails with code 1.
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("DECK will not be imported.")));
    QCOMPARE(readFile(m_root.file("Decks/Added/Burn.dec")), Burn);

    QByteArray renamed = mws;
    renamed.replace("//NAME: Burn", "//NAME: Burn II");
    m_root.write(QStringLiteral("tmp/renamed.dec"), renamed);
    r = cli({"deck", "import", m_root.path(), m_root.file(QStringLiteral("tmp/renamed.dec"))});
    QCOMPARE(r.code, 0);
    // The imported deck's name is printed first. Only Mystery Card follows it, the deck's card
    // from outside the Mirage set.
    QCOMPARE(r.out, QStringLiteral("Burn II\nMystery Card\n"));
    // The import is written in the "#VellumTrove Deck" form with a #NAME line, not copied as MWS
    // text.
    QCOMPARE(readFile(m_root.file("Decks/Added/Burn II.dec")),
             QByteArray("#VellumTrove Deck\n#NAME: Burn II\n4;Sample Bolt\n2;Mystery Card\nSB;3;Sample Elf\n"));

    // The deck sites' list, ".txt" added, reads back as the same deck.
    r = cli({"deck", "export", m_root.path(), "Burn", m_root.file(QStringLiteral("tmp/burn-list")), "--list"});
    QCOMPARE(r.code, 0);
    const QByteArray list = readFile(m_root.file(QStringLiteral("tmp/burn-list.txt")));
    QVERIFY2(list.startsWith("Deck\n4 Sample Bolt") && list.contains("\n2 Mystery Card\n\nSideboard\n3 Sample Elf"),
             list.constData());

    // A pasted site list in other letter case: the catalogue's names go into
    // the file, and standard error names each loose match.
    m_root.write(QStringLiteral("tmp/site.txt"), "Deck\n4 sample bolt\n1 SAMPLE BOLT\n");
    // The two entries, 4 and 1, merge into one line of 5. The deck takes its name from the file
    // name "site".
    r = cli({"deck", "import", m_root.path(), m_root.file(QStringLiteral("tmp/site.txt"))});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("matched sample bolt \u2192 Sample Bolt\n")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("matched SAMPLE BOLT \u2192 Sample Bolt\n")), qPrintable(r.err));
    QCOMPARE(readFile(m_root.file("Decks/Added/site.dec")), QByteArray("#VellumTrove Deck\n#NAME: site\n5;Sample Bolt\n"));
}

void TestDeckCli::missing()
{
    // Two entries of the bolt (3 copies), none of the elf; an unknown card
    // of the deck is compared by its name like any other.
    m_root.write(QStringLiteral("Collections/Binder.mgc"),
                 CollectionFile::newFileBytes() + CollectionFile::recordBytes("1", 2, "Sample Bolt", nullptr)
                     + CollectionFile::recordBytes("1", 1, "Sample Bolt", nullptr)
                     + CollectionFile::recordBytes("77", 5, "Mystery Card", nullptr));
    Run r = cli({"deck", "missing", m_root.path(), m_root.file("Decks/Added/Burn.dec"), m_root.file("Collections/Binder.mgc")});
    QCOMPARE(r.code, 0);
    // The columns are name, count in the deck, count owned and count missing. Bolt: 4 needed, 2 +
    // 1 = 3 owned, 1 missing. Mystery Card: 2 needed, 5 owned, 0 missing. Elf: 3 needed, none
    // owned, 3 missing. The total is 1 + 0 + 3 = 4.
    QCOMPARE(r.out, QStringLiteral("Sample Bolt\t4\t3\t1\n"
                                   "Mystery Card\t2\t5\t0\n"
                                   "Sample Elf\t3\t0\t3\n"
                                   "total missing\t4\n"));
    // The deck and the collection by their names: the same comparison.
    const Run byName = cli({"deck", "missing", m_root.path(), "Burn", "Binder"});
    QCOMPARE(byName.code, 0);
    QCOMPARE(byName.out, r.out);
    // A damaged collection gives no comparison at all.
    m_root.write(QStringLiteral("Collections/Torn.mgc"), CollectionFile::newFileBytes() + "\n[1\nmany\nSample Bolt\n");
    r = cli({"deck", "missing", m_root.path(), m_root.file("Decks/Added/Burn.dec"), m_root.file("Collections/Torn.mgc")});
    QCOMPARE(r.code, 1);
    // Nothing is printed on standard output, not even the lines for cards before the damaged
    // record.
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains(QStringLiteral("Torn.mgc")));
}

void TestDeckCli::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no subcommand") << QStringList{"deck"} << "usage";
    QTest::newRow("missing deck file") << QStringList{"deck", "show", "ROOT", "/no/such.dec"} << "no deck file";
    QTest::newRow("unknown deck name") << QStringList{"deck", "show", "ROOT", "Nobody"} << "no deck named \"Nobody\"";
    QTest::newRow("missing: unknown deck") << QStringList{"deck", "missing", "ROOT", "Nobody", "Binder"}
                                           << "no deck named";
    QTest::newRow("missing: unknown collection") << QStringList{"deck", "missing", "ROOT", "Burn", "Nobody"}
                                                 << "no collection named \"Nobody\"";
    // A name with "../" is not resolved into another deck folder, even though Decks/Added/Burn.dec
    // exists.
    QTest::newRow("deck name reaching out") << QStringList{"deck", "show", "ROOT", "../Added/Burn"} << "no deck file";
    QTest::newRow("unknown deck") << QStringList{"deck", "export", "ROOT", "Nobody", "/tmp/x"} << "no deck named";
    QTest::newRow("deck name with path") << QStringList{"deck", "export", "ROOT", "../Added/Burn", "/tmp/x"}
                                         << "not a deck name";
    QTest::newRow("bad option") << QStringList{"deck", "export", "ROOT", "Burn", "/tmp/x", "--xml"} << "usage";
    // The missing root is reported even though the deck file is missing too.
    QTest::newRow("missing root") << QStringList{"deck", "show", "/no/such/root", "/no/such.dec"}
                                  << "no card data folder";
}

void TestDeckCli::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The rows write the data root as ROOT, and it is replaced with the real path before the run.
    args.replaceInStrings(QStringLiteral("ROOT"), m_root.path());
    const Run r = cli(args);
    // Any non-zero exit code passes, but standard output must stay empty.
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

// Runs the tests without a GUI application object, since the tests only start separate processes
// and touch files.
QTEST_GUILESS_MAIN(TestDeckCli)
#include "tst_deckcli.moc"

// The command-line companion, run as a separate program.

#include "support/appfixture.h"

#include <QProcess>
#include "support/clirun.h"

#include <QtTest>

namespace {
using Run = CliRun;

// Runs the companion program with the given arguments; the tests read its exit code, standard
// output and standard error from the result's code, out and err fields.
Run cli(const QStringList &args) { return runCli(args); }

// Builds one eleven-field card row in which only the id, name and edition vary, so each expected
// output depends on those three alone.
QStringList card(const QString &id, const QString &name, const QString &edition)
{
    return {id, name, QStringLiteral("{W}"), QStringLiteral("Instant"), QString(), QString(), edition,
            QStringLiteral("Common"), QStringLiteral("Text"), QString(), QStringLiteral("0.10")};
}
} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void catalogue();
    void setsBeyondTheProgramsOwn();
    void badInput_data();
    void badInput();
};

void TestCli::catalogue()
{
    TestDataRoot root;
    root.addSet(QStringLiteral("Mirage"), {card("1", "A", "Mirage"), card("2", "B", "Mirage")});
    // The edition is written with an &apos; entity, and the catalogue prints it decoded as Urza's
    // Saga beside the file name Urza_s_Saga.
    root.addSet(QStringLiteral("Urza_s_Saga"), {card("3", "C", "Urza&apos;s Saga")});
    // A set with no cards is still listed, with a count of 0.
    root.addSet(QStringLiteral("Coldsnap"), {});
    const Run r = cli({QStringLiteral("catalogue"), root.path()});
    QCOMPARE(r.code, 0);
    // Each line holds the set's name, its file name and its card count, separated by tabs; the
    // total line sums them, 2 + 1 + 0 = 3.
    QCOMPARE(r.out, QStringLiteral("Coldsnap\tColdsnap\t0\n"
                                   "Mirage\tMirage\t2\n"
                                   "Urza's Saga\tUrza_s_Saga\t1\n"
                                   "total\t3\n"));
}

// Set files beyond the program's 102, named and ordered by the card index:
// the catalogue lists them after the program's sets in release order, the
// search finds their cards with their set's name, and a damaged index line is
// named on standard error without stopping anything.
void TestCli::setsBeyondTheProgramsOwn()
{
    TestDataRoot root;
    root.addSet(QStringLiteral("Mirage"), {card("1", "A", "Mirage")});
    root.addSet(QStringLiteral("Dominaria"), {card("442000", "Shivan Sample", "Dominaria"), card("442001", "B", "Dominaria")});
    root.addSet(QStringLiteral("Ixalan"), {card("435000", "Sample Raptor", "Ixalan")});
    root.addSet(QStringLiteral("Unlisted_Set"), {card("9", "Stray Sample", "Unlisted Set")});
    root.write(QStringLiteral("MagicDB/sets.idx"),
               "vellumtrove-sets 1\n"
               "DOM\tDominaria\t2018-04-27\texpansion\t2\tDominaria\n"
               "XLN\tIxalan\t2017-09-29\texpansion\t1\tIxalan\n"
               "BAD\tbroken line\n");
    Run r = cli({QStringLiteral("catalogue"), root.path()});
    QCOMPARE(r.code, 0);
    // Mirage comes first, then Ixalan (2017) before Dominaria (2018), then the unindexed set; the
    // total is 1 + 1 + 2 + 1 = 5.
    QCOMPARE(r.out, QStringLiteral("Mirage\tMirage\t1\n"
                                   "Ixalan\tIxalan\t1\n"
                                   "Dominaria\tDominaria\t2\n"
                                   "Unlisted Set\tUnlisted_Set\t1\n"
                                   "total\t5\n"));
    QVERIFY2(r.err.contains(QStringLiteral("sets.idx: damaged line 4 skipped")), qPrintable(r.err));

    r = cli({QStringLiteral("search"), root.path(), QStringLiteral("sample")});
    QCOMPARE(r.code, 0);
    // The lower-case query finds all three capitalised names; the last line is the number of hits.
    QCOMPARE(r.out, QStringLiteral("435000\tSample Raptor\tIxalan\n"
                                   "442000\tShivan Sample\tDominaria\n"
                                   "9\tStray Sample\tUnlisted Set\n"
                                   "3\n"));
    r = cli({QStringLiteral("search"), root.path(), QStringLiteral("set:dominaria")});
    QCOMPARE(r.code, 0);
    // The set filter matches regardless of case, so only both Dominaria cards and the count of 2
    // end the output.
    QVERIFY2(r.out.endsWith(QStringLiteral("\tDominaria\n2\n")), qPrintable(r.out));
}

void TestCli::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << QStringList{"catalogue", "/no/such/root"} << "no card data folder";
    QTest::newRow("no command") << QStringList{} << "usage";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "usage";
}

void TestCli::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = cli(args);
    // A failure gives a non-zero exit code, names the problem on standard error, and prints
    // nothing on standard output.
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

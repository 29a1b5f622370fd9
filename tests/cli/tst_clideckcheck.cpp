// vellumtrove-cli deck check: the deck check of one deck file as JSON, run as
// a separate program; it must agree with what the window shows.

#include "support/appfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include "support/clirun.h"

#include <QtTest>

namespace {

using Run = CliRun;

Run cli(const QStringList &args) { return runCli(args); }

// Builds the eleven-field row that addSet takes; only id, name, cost and type vary, and the set
// field is the same Mirage the rows are added under. The costs drive the curve and the colour
// counters checked in deckCheck.
QStringList card(const QString &id, const QString &name, const QString &cost, const QString &type)
{
    return {id, name, cost, type, QString(), QString(), QStringLiteral("Mirage"), QStringLiteral("C"),
            QStringLiteral("Text"), QString(), QStringLiteral("0.10")};
}

// Parses the program's standard output as one JSON object. On a parse error it warns with the raw
// output and the error text, then still returns d.object(), which is an empty object, so the
// comparisons that follow fail on missing keys instead of crashing.
QJsonObject parse(const Run &r)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(r.out.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << r.out << e.errorString();
    return d.object();
}

} // namespace

class TestCliDeckCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deckCheck();
    void formats_data();
    void formats();
    void badInput_data();
    void badInput();

private:
    // Data root shared by every test function: initTestCase fills it once, and badInput adds
    // Bad.dec to it on each row.
    TestDataRoot m_root;
    // Absolute path of the sample deck, taken from m_root before the file is written; badInput
    // puts it in place of the DECK token.
    QString m_deck;
};

void TestCliDeckCheck::initTestCase()
{
    // The costs are chosen for the curve: Forest has none, Elf and Bolt cost 1, the Sphinx 2+1+1 =
    // 4, and the Colossus 17.
    m_root.addSet(QStringLiteral("Mirage"),
                  {card("1", "Forest", "", "Basic Land - Forest"),
                   card("2", "Sample Elf", "{G}", "Creature - Elf"),
                   card("3", "Sample Sphinx", "{2}{U}{U}", "Artifact Creature - Sphinx"),
                   card("4", "Sample Bolt", "{R}", "Instant"),
                   card("5", "Sample Colossus", "{17}", "Creature - Giant")});
    m_deck = m_root.file(QStringLiteral("Decks/Added/Sample Mix.dec"));
    // A user deck: a short line is skipped, a name the catalogue lacks keeps
    // its row, sideboard lines count only for the sideboard.
    m_root.write(QStringLiteral("Decks/Added/Sample Mix.dec"),
                 "VellumTrove Deck\n#Fileversion 0.02\n"
                 "20;Forest\n"
                 "8;Sample Elf\n"
                 "\n"
                 "3;Sample Sphinx\n"
                 "5;Sample Bolt\n"
                 "2;Sample Colossus\n"
                 "2;Unknown Sample Card\n"
                 "SB;7;Sample Bolt\n"
                 "SB;7;Sample Elf\n");
}

void TestCliDeckCheck::deckCheck()
{
    // No --formats option here, so the memo shows the formats the program picks on its own.
    const Run r = cli({QStringLiteral("deck"), QStringLiteral("check"), m_root.path(), m_deck});
    QCOMPARE(r.code, 0);
    const QJsonObject o = parse(r);
    QCOMPARE(o.value("deck").toString(), QString("Sample Mix"));
    // Main deck 20+8+3+5+2+2 = 40, where the blank line adds nothing and the unknown card still
    // counts; sideboard 7+7 = 14.
    QCOMPARE(o.value("cards_deck").toInt(), 40);
    QCOMPARE(o.value("cards_sb").toInt(), 14);
    // 14 is neither 0 nor 15, so the sideboard check is an error; 40 is under 60, so the deck
    // check is only a warning.
    QCOMPARE(o.value("sb_check").toArray(),
             (QJsonArray{"(ERROR: Sideboard should be empty or contain exact 15 cards)", "red"}));
    QCOMPARE(o.value("deck_check").toArray(), (QJsonArray{"(WARNING: Some rules need a minumum of 60 cards)", "purple"}));
    QCOMPARE(o.value("deck_check2").toString(), QString("(Some cards exceed the max. 4 card limit, see more information)"));
    const QJsonArray memo = o.value("memo").toArray();
    QCOMPARE(memo.first().toString(),
             QString("Your Sideboard is not following the rules.  A sideboard must be empty or must contain exact 15 cards."));
    // Without --formats the memo names Standard and Vintage but not 100 Card Singleton; formats()
    // checks the other selections.
    QVERIFY(memo.contains(QJsonValue("> Standard")));
    QVERIFY(memo.contains(QJsonValue("> Vintage")));
    QVERIFY(!memo.contains(QJsonValue("> 100 Card Singleton")));
    // Only the first and last memo lines are pinned; the lines between them are checked only by
    // contains().
    QCOMPARE(memo.last().toString(),
             QString("WARNING: \"Sample Bolt\" is used more than 4 times in your deck.  This is against the rules."));
    // Colour texts come from the catalogue; the unknown card has none.
    QCOMPARE(o.value("colours").toArray(), (QJsonArray{QJsonArray{"Blue", 3}, QJsonArray{"Green", 8},
                                                       QJsonArray{"No Color", 24}, QJsonArray{"Red", 5}}));
    // The Sphinx is counted twice, as a creature (8+3+2 = 13) and as an artifact (3). Each
    // percentage is taken of the 40 main cards, e.g. 20/40 = 50.00 %. The unknown card is in no
    // group, so the counts sum to 41, not 40.
    QCOMPARE(o.value("types").toArray(),
             (QJsonArray{QJsonArray{"Land", "", "20", "50.00 %"}, QJsonArray{"", "Basic Land", "20", ""},
                         QJsonArray{"", "Other", "0", ""}, QJsonArray{"Creatures", "", "13", "32.50 %"},
                         QJsonArray{"", "Creature - Elf", "8", ""}, QJsonArray{"", "Artifact Creature - Sphinx", "3", ""},
                         QJsonArray{"", "Creature - Giant", "2", ""}, QJsonArray{"Artifacts", "", "3", "7.50 %"},
                         QJsonArray{"Instants", "", "5", "12.50 %"}}));
    // Counters add each cost symbol times its copies: Blue is 3 Sphinxes × {U}{U} = 6, and
    // Uncolored is 3 × {2} + 2 × {17} = 6 + 34 = 40.
    QCOMPARE(o.value("counters").toObject(),
             (QJsonObject{{"Black", 0}, {"White", 0}, {"Red", 5}, {"Green", 8}, {"Blue", 6}, {"Uncolored", 40}}));
    // One bucket per mana value from 0 to 16: Elf 8 + Bolt 5 = 13 at 1, the Sphinx's 3 at 4, and
    // the Colossus's {17} counted in the last bucket, 16.
    QJsonArray curve{QJsonArray{0, 0}, QJsonArray{1, 13}, QJsonArray{2, 0}, QJsonArray{3, 0}, QJsonArray{4, 3}};
    for (int c = 5; c < 16; ++c)
        curve.append(QJsonArray{c, 0});
    curve.append(QJsonArray{16, 2});
    QCOMPARE(o.value("curve").toArray(), curve);
    // Cards with no cost are counted apart, not in bucket 0: 20 Forests plus the 2 unknown cards =
    // 22.
    QCOMPARE(o.value("no_cost").toInt(), 22);
}

void TestCliDeckCheck::formats_data()
{
    // Each row gives one --formats value and the memo lines that must and must not appear; the
    // empty value turns off every format listing.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("online only") << "--formats=online" << QStringList{"> 100 Card Singleton", "> Classic"}
                                 << QStringList{"> Standard", "> Vintage"};
    QTest::newRow("all three") << "--formats=constructed,eternal,online"
                               << QStringList{"> Standard", "> Vintage", "> 100 Card Singleton", "> Classic"}
                               << QStringList{};
    QTest::newRow("none") << "--formats=" << QStringList{}
                          << QStringList{"> Standard", "> Vintage", "> 100 Card Singleton", "> Classic"};
}

void TestCliDeckCheck::formats()
{
    QFETCH(QString, option);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The same deck is run with the row's option; QVERIFY2 prints the memo line that failed.
    const Run r = cli({QStringLiteral("deck"), QStringLiteral("check"), m_root.path(), m_deck, option});
    QCOMPARE(r.code, 0);
    const QJsonArray memo = parse(r).value("memo").toArray();
    for (const QString &line : present)
        QVERIFY2(memo.contains(QJsonValue(line)), qPrintable(line));
    for (const QString &line : absent)
        QVERIFY2(!memo.contains(QJsonValue(line)), qPrintable(line));
}

void TestCliDeckCheck::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // ROOT, DECK and BAD stand for paths that are only known at run time; badInput swaps them in
    // before running.
    QTest::newRow("no deck file") << QStringList{"deck", "check", "ROOT", "/no/such/deck.dec"} << "no deck file";
    QTest::newRow("no data root") << QStringList{"deck", "check", "/no/such/root", "DECK"} << "no card data folder";
    QTest::newRow("unknown format") << QStringList{"deck", "check", "ROOT", "DECK", "--formats=vintage"}
                                    << "unknown format";
    QTest::newRow("damaged deck") << QStringList{"deck", "check", "ROOT", "BAD"} << "line 4";
    QTest::newRow("missing deck argument") << QStringList{"deck", "check", "ROOT"} << "usage";
}

void TestCliDeckCheck::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Written on every row, before the tokens are replaced; each row writes the same content, so
    // the rows don't affect one another.
    m_root.write(QStringLiteral("Decks/Added/Bad.dec"), "VellumTrove Deck\n#Fileversion 0.02\n4;Forest\nno separator here\n");
    // Each argument is edited in place; replace() on a string without the token changes nothing,
    // so all three calls can run on every argument.
    for (QString &a : args) {
        a.replace("ROOT", m_root.path());
        a.replace("DECK", m_deck);
        a.replace("BAD", m_root.file("Decks/Added/Bad.dec"));
    }
    const Run r = cli(args);
    // Every failure must exit non-zero, name the problem on standard error and print nothing on
    // standard output, so no partial JSON reaches a reader.
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliDeckCheck)
#include "tst_clideckcheck.moc"

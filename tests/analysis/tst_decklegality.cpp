// Format legality of decks: one table of decks × formats against a small
// catalogue and a small legality index, covering basic lands, "any number"
// cards, restricted cards, commander's 100 cards and singleton rule, split
// cards found by either half or the joined name, unknown names, and the
// sideboard counted with the main deck. Also the command line's "legality"
// key, and the text shown without legality data.

#include "analysis/decklegality.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setlist.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace CardFacts;

namespace {

TKaart card(const QString &id, const QString &name, const QString &type, const QString &text = QString())
{
    TKaart k;
    k.Id = id;
    k.Name = name;
    k.CardType = type;
    k.OracleText = text;
    return k;
}

CardTable catalogue()
{
    CardTable t;
    t.append(card("1", "Sample Bolt", "Instant"));
    t.append(card("2", "Sample Lotus", "Artifact"));
    t.append(card("3", "Forest", "Basic Land - Forest"));
    t.append(card("4", "Snow-Covered Forest", "Basic Snow Land - Forest"));
    t.append(card("5", "Sample Rats", "Creature - Rat",
                  "Deathtouch\nA deck can have any number of cards named Sample Rats."));
    // Split cards: both halves share an Id.
    t.append(card("6", "Fire", "Instant"));
    t.append(card("6", "Ice", "Instant"));
    // Heat and Frost share Id 7, but the legality data below names only "Heat", so a lookup of
    // "Frost" or "Heat // Frost" can reach an entry only through that shared Id.
    t.append(card("7", "Heat", "Instant"));
    t.append(card("7", "Frost", "Instant"));
    t.append(card("8", "Sample Rare", "Creature - Elf"));
    t.append(card("9", "Sample Oracle", "Legendary Creature - Human"));   // legality not in the data
    // Forty distinct non-basic names let commanderDeck reach 100 cards while every non-Forest name
    // stays at one copy.
    for (int i = 1; i <= 40; ++i)
        t.append(card(QString::number(100 + i), QStringLiteral("Sample Card %1").arg(i), "Creature - Elf"));
    return t;
}

// Sample Lotus and Heat list only some formats, and a format missing from a card's list reads as
// "not legal", as the rows for Lotus in modern and Heat // Frost in pauper expect; every other
// card has an entry for all five formats.
std::vector<CardLegality> legality()
{
    // Builds the same five-format list for a card: Legal everywhere except pauper, which takes the
    // given value, so all(Legality::NotLegal) makes Sample Rare illegal only in pauper.
    auto all = [](Legality pauper) {
        return std::vector<FormatLegality>{{"commander", Legality::Legal}, {"legacy", Legality::Legal},
                                           {"modern", Legality::Legal},    {"pauper", pauper},
                                           {"vintage", Legality::Legal}};
    };
    std::vector<CardLegality> out{
        {"Sample Bolt", all(Legality::Legal)},
        {"Sample Lotus",
         {{"commander", Legality::Banned}, {"legacy", Legality::Banned}, {"vintage", Legality::Restricted}}},
        {"Forest", all(Legality::Legal)},
        {"Snow-Covered Forest", all(Legality::Legal)},
        {"Sample Rats", all(Legality::Legal)},
        // One split card under its joined name, the other under one half's.
        {"Fire // Ice", all(Legality::Legal)},
        {"Heat", {{"commander", Legality::Legal}, {"legacy", Legality::Legal}, {"vintage", Legality::Legal},
                  {"modern", Legality::Banned}}},
        {"Sample Rare", all(Legality::NotLegal)},
    };
    // Without these entries the forty filler cards would count as unknown and no commander deck
    // could ever be legal.
    for (int i = 1; i <= 40; ++i)
        out.push_back({QStringLiteral("Sample Card %1").arg(i), all(Legality::Legal)});
    return out;
}

// "4 Sample Bolt; 56 Forest | 1 Sample Bolt": main deck, then sideboard.
std::vector<DeckLegality::CardRow> deckOf(const QString &text)
{
    std::vector<DeckLegality::CardRow> rows;
    // Text before '|' is part 0, the main deck; only part 1 is marked as sideboard, through the p
    // == 1 flag.
    const QStringList parts = text.split(QLatin1Char('|'));
    for (int p = 0; p < parts.size(); ++p)
        for (const QString &line : parts[p].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Entries are split on ';' and trimmed, so "4 Sample Bolt; 56 Forest" gives two clean
            // rows whatever the spacing around the separators.
            const QString l = line.trimmed();
            const qsizetype blank = l.indexOf(QLatin1Char(' '));
            // The count is everything before the first space and the name is everything after it,
            // so "4 Fire // Ice" becomes count 4, name "Fire // Ice", with the inner spaces kept.
            rows.push_back({l.left(blank).toLongLong(), l.mid(blank + 1), p == 1});
        }
    return rows;
}

// Forty different cards once each, and `forests` Forests.
QString commanderDeck(int forests, const QString &extra = QString())
{
    // Forty singles plus `forests` Forests: commanderDeck(60) holds exactly 100 cards and
    // commanderDeck(59) holds 99.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("1 Sample Card %1").arg(i);
    lines << QStringLiteral("%1 Forest").arg(forests);
    // The extra entry is appended as its own row, so "1 Sample Card 7" with 59 Forests gives 100
    // cards with Sample Card 7 appearing twice.
    if (!extra.isEmpty())
        lines << extra;
    return lines.join(QStringLiteral("; "));
}

// A null pointer means the result has no verdict under that name; otherwise the problems are
// joined in list order with " / ", so each expected string in the table also fixes the order the
// check reports them in.
QString verdictText(const DeckLegality::FormatVerdict *v)
{
    if (!v)
        return QStringLiteral("(no such format)");
    return v->legal ? QStringLiteral("legal") : v->problems.join(QStringLiteral(" / "));
}

} // namespace

class TestDeckLegality : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void decksByFormat_data();
    void decksByFormat();
    void withoutLegalityData();
    void cliDeckCheck();

private:
    // QTemporaryDir deletes its folder when destroyed, so holding it as a member keeps the
    // legality file on disk for every test function.
    QTemporaryDir m_dir;
    Store m_facts;
    CardTable m_catalogue;
};

// Writes the index built from legality() into the temporary folder and closes it before pointing
// the store there, so the store sees the complete file. The comparison proves that all five
// formats named in the data were read.
void TestDeckLegality::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile f(m_dir.filePath(QLatin1String(LegalityFile)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(legalityBytes(legality()));
    f.close();
    m_facts.setFolder(m_dir.path());
    m_catalogue = catalogue();
    QCOMPARE(m_facts.formats(), (QStringList{"commander", "legacy", "modern", "pauper", "vintage"}));
}

void TestDeckLegality::decksByFormat_data()
{
    QTest::addColumn<QString>("deck");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("verdict");

    // Sixty cards with four copies meet the constructed limits, but for commander they break both
    // the exact-100 size and the one-copy rule; the size problem is listed first.
    const QString bolts = QStringLiteral("4 Sample Bolt; 56 Forest");
    QTest::newRow("bolts: modern") << bolts << "modern" << "legal";
    QTest::newRow("bolts: pauper") << bolts << "pauper" << "legal";
    QTest::newRow("bolts: vintage") << bolts << "vintage" << "legal";
    QTest::newRow("bolts: commander, size and singleton")
        << bolts << "commander" << "main deck: 60 cards, not exactly 100 / Sample Bolt: 4 copies, more than 1";
    // 4 + 55 = 59 main-deck cards, one short of the minimum of 60.
    QTest::newRow("59 cards") << "4 Sample Bolt; 55 Forest" << "modern" << "main deck: 59 cards, fewer than 60";
    QTest::newRow("more than 60 is fine") << "4 Sample Bolt; 200 Forest" << "legacy" << "legal";
    // Fifteen is the largest sideboard allowed, and basic lands have no copy cap.
    QTest::newRow("sideboard of 15") << "4 Sample Bolt; 56 Forest | 15 Forest" << "modern" << "legal";
    // The sideboard holds 1 + 15 = 16 cards, and Sample Bolt's copies are summed across both
    // parts: 4 + 1 = 5.
    QTest::newRow("sideboard of 16, copies counted with it")
        << "4 Sample Bolt; 56 Forest | 1 Sample Bolt; 15 Forest" << "modern"
        << "sideboard: 16 cards, more than 15 / Sample Bolt: 5 copies, more than 4";
    QTest::newRow("two rows of one card count together")
        << "3 Sample Bolt; 2 Sample Bolt; 55 Forest" << "modern" << "Sample Bolt: 5 copies, more than 4";
    QTest::newRow("basic lands: any number, snow too")
        << "4 Sample Bolt; 30 Forest; 26 Snow-Covered Forest" << "pauper" << "legal";
    // Sample Rats' rules text carries the "any number of cards named" line, which lifts the
    // four-copy cap.
    QTest::newRow("any number of cards named") << "40 Sample Rats; 20 Forest" << "modern" << "legal";
    // The same line lifts the one-copy rule in commander, so only the 60-card size remains a
    // problem.
    QTest::newRow("any number, commander: size only")
        << "40 Sample Rats; 20 Forest" << "commander" << "main deck: 60 cards, not exactly 100";
    QTest::newRow("restricted: one copy") << "1 Sample Lotus; 59 Forest" << "vintage" << "legal";
    // Restricted allows one copy in total; the sideboard copy makes it two.
    QTest::newRow("restricted: two copies")
        << "1 Sample Lotus; 59 Forest | 1 Sample Lotus" << "vintage" << "Sample Lotus: restricted, 2 copies";
    QTest::newRow("banned") << "1 Sample Lotus; 59 Forest" << "legacy" << "Sample Lotus: banned";
    // Sample Lotus has no modern entry at all, and the result is "not legal" rather than "unknown
    // card".
    QTest::newRow("not named by the format") << "1 Sample Lotus; 59 Forest" << "modern" << "Sample Lotus: not legal";
    QTest::newRow("not legal in pauper") << "4 Sample Rare; 56 Forest" << "pauper" << "Sample Rare: not legal";
    QTest::newRow("not legal, in the sideboard") << bolts + " | 1 Sample Rare" << "pauper" << "Sample Rare: not legal";
    QTest::newRow("commander: 100 singleton") << commanderDeck(60) << "commander" << "legal";
    QTest::newRow("commander: 99") << commanderDeck(59) << "commander" << "main deck: 99 cards, not exactly 100";
    QTest::newRow("commander: a second copy")
        << commanderDeck(59, "1 Sample Card 7") << "commander" << "Sample Card 7: 2 copies, more than 1";
    QTest::newRow("commander: a second copy in the sideboard")
        << commanderDeck(60) + " | 1 Sample Card 7" << "commander" << "Sample Card 7: 2 copies, more than 1";
    QTest::newRow("commander deck in modern: fine") << commanderDeck(60) << "modern" << "legal";
    QTest::newRow("split card by its joined name") << "4 Fire // Ice; 56 Forest" << "pauper" << "legal";
    // All three spellings are counted under the joined name: 2 + 2 + 1 = 5, one over the four-copy
    // cap.
    QTest::newRow("split card: halves and joined name count together")
        << "2 Fire // Ice; 2 Fire; 1 Ice; 55 Forest" << "modern" << "Fire // Ice: 5 copies, more than 4";
    // Lower case with a single slash still resolves to the Fire // Ice entry.
    QTest::newRow("split card: another way of writing it")
        << "4 fire/ice; 56 Forest" << "legacy" << "legal";
    // Frost has no entry of its own; its shared Id leads to Heat's entry, which is Banned in
    // modern, and the problem keeps the name as the deck wrote it.
    QTest::newRow("split card known by a half: the other half finds it")
        << "1 Frost; 59 Forest" << "modern" << "Frost: banned";
    QTest::newRow("split card known by a half: the joined name finds it")
        << "1 Heat // Frost; 59 Forest" << "pauper" << "Heat // Frost: not legal";
    QTest::newRow("unknown name, everywhere")
        << "4 No Such Card; 56 Forest" << "modern" << "No Such Card: unknown card";
    QTest::newRow("unknown name in commander too")
        << commanderDeck(59, "1 No Such Card") << "commander" << "No Such Card: unknown card";
    // Being in the catalogue is not enough: a card without legality data reports as unknown in
    // every format.
    QTest::newRow("in the catalogue, not in the legality data")
        << "1 Sample Oracle; 59 Forest" << "vintage" << "Sample Oracle: unknown card";
    // The main deck is 5 + 2 + 4 = 11 cards; each kind of problem appears once, with sizes first
    // and then cards in deck order.
    QTest::newRow("everything at once")
        << "5 Sample Bolt; 2 Sample Lotus; 4 No Such Card | 16 Forest" << "legacy"
        << "main deck: 11 cards, fewer than 60 / sideboard: 16 cards, more than 15 / "
           "Sample Bolt: 5 copies, more than 4 / Sample Lotus: banned / No Such Card: unknown card";
}

void TestDeckLegality::decksByFormat()
{
    QFETCH(QString, deck);
    QFETCH(QString, format);
    QFETCH(QString, verdict);
    // One check gives a verdict for every format in the data, which is why the size comparison
    // holds whichever format the row asks about.
    const DeckLegality::Result r = DeckLegality::check(deckOf(deck), m_catalogue, m_facts);
    QVERIFY(r.hasData);
    QCOMPARE(int(r.formats.size()), 5);
    QCOMPARE(verdictText(r.of(format)), verdict);
    // The format name is found whatever its letter case.
    QCOMPARE(verdictText(r.of(format.toUpper())), verdict);
}

// An empty folder gives the store no legality file: the result must say it has no data, hold no
// formats, return null for every lookup, and offer a text that points to importing the data.
void TestDeckLegality::withoutLegalityData()
{
    QTemporaryDir empty;
    Store none;
    none.setFolder(empty.path());
    const DeckLegality::Result r = DeckLegality::check(deckOf("4 Sample Bolt; 56 Forest"), m_catalogue, none);
    QVERIFY(!r.hasData);
    QVERIFY(r.formats.empty());
    QVERIFY(!r.of(QStringLiteral("modern")));
    QVERIFY(DeckLegality::noDataText().contains(QStringLiteral("Import the card data")));
}

// `deck check` adds "legality": per format of the data, lower case,
// {"legal", "problems"}; an empty object without legality data.
void TestDeckLegality::cliDeckCheck()
{
    TestDataRoot root;
    const QString alpha = QStringLiteral("Limited Edition Alpha");
    root.addSet(SetList::fileFormOf(alpha), {{"1", "Sample Bolt", "{R}", "Instant", "", "", alpha, "Common", "", "", ""},
                                             {"3", "Forest", "", "Basic Land - Forest", "", "", alpha, "Basic Land", "", "", ""}});
    // The main deck is 5 + 55 = 60 cards; the "SB" line puts one card the set does not contain
    // into the sideboard.
    root.write(QStringLiteral("Decks/Added/Burn.dec"), "#VellumTrove Deck\n#Burn\n5;Sample Bolt\n55;Forest\nSB;1;Lost Card\n");
    const QString deck = root.file(QStringLiteral("Decks/Added/Burn.dec"));

    // The first run has no legality index yet: the exit code is still 0, "legality" is an empty
    // object, and the hint goes to stderr.
    CliRun r = runCli({"deck", "check", root.path(), deck});
    QCOMPARE(r.code, 0);
    QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QVERIFY2(o.contains(QStringLiteral("legality")), qPrintable(r.out));
    QCOMPARE(o.value(QStringLiteral("legality")).toObject(), QJsonObject());
    QVERIFY2(r.err.contains(QStringLiteral("Import the card data")), qPrintable(r.err));

    // One entry spells "Modern" with a capital, yet the keys below are only "modern" and "pauper":
    // format names are lower-cased, and only formats present in the data appear.
    root.write(QStringLiteral("MagicDB/legality.idx"),
               legalityBytes({{"Sample Bolt", {{"Modern", Legality::Legal}, {"pauper", Legality::Legal}}},
                              {"Forest", {{"modern", Legality::Legal}, {"pauper", Legality::Legal}}}}));
    r = runCli({"deck", "check", root.path(), deck});
    QCOMPARE(r.code, 0);
    o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    const QJsonObject legality = o.value(QStringLiteral("legality")).toObject();
    QCOMPARE(legality.keys(), (QStringList{"modern", "pauper"}));
    const QJsonObject modern = legality.value(QStringLiteral("modern")).toObject();
    // toBool(true) makes a missing "legal" key read as true, so the comparison fails unless false
    // is actually present.
    QCOMPARE(modern.value(QStringLiteral("legal")).toBool(true), false);
    // Only the copy cap and the unknown sideboard card are reported; the main deck's 60 cards
    // raise no size problem.
    QCOMPARE(modern.value(QStringLiteral("problems")).toArray(),
             (QJsonArray{"Sample Bolt: 5 copies, more than 4", "Lost Card: unknown card"}));
    // The statistics are as before.
    QCOMPARE(o.value(QStringLiteral("cards_deck")).toInt(), 60);
}

QTEST_MAIN(TestDeckLegality)
#include "tst_decklegality.moc"

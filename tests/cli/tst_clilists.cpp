// Lists as other programs export them (tests/cli/lists: Moxfield, ManaBox
// and Deckbox collections, the online client's deck text with Commander,
// Companion and Sideboard, a .dek file, a COMMANDER: list), imported with
// vellumtrove-cli into a data root whose card facts know set codes and
// collector numbers, also of sets beyond the program's own: every row lands
// on the intended printing, nothing is left unmatched, standard error names
// every loose match and printing taken, and `deck show` resolves every row.

#include "carddb/cardfacts.h"
#include "carddb/setlist.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

// Eleven-field catalogue row. The set is passed in, so each row names the set it is added under;
// rarity is fixed and the last two fields stay empty.
QStringList card(const char *id, const QString &name, const char *cost, const char *type, const QString &set)
{
    return {QString::fromLatin1(id), name, QString::fromLatin1(cost), QString::fromLatin1(type), QString(), QString(),
            set, QStringLiteral("Common"), QStringLiteral("Text"), QString(), QString()};
}

// Reads a whole file; a missing or unreadable file gives an empty array, so the comparison against
// the expected deck text fails with the content shown.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Used both as the set's display name and as the set field of its rows, so the two can't drift
// apart.
const QString LEA = QStringLiteral("Limited Edition Alpha");
const QString IKO = QStringLiteral("Ikoria: Lair of Behemoths");

} // namespace

class TestCliLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importList_data();
    void importList();

private:
    TestDataRoot m_root;
};

// Real card names, sets and numbers; Alpha holds three Forests, Bolt is
// printed in three sets, Fire // Ice is two halves under one id, and two
// sets are beyond the program's 102 (known by the set index only).
void TestCliLists::initTestCase()
{
    // Sets the program knows are stored under SetList::fileFormOf of their display name. The two
    // sets only the set index knows are added further down with their file names spelled out, the
    // same file names sets.idx gives them.
    auto addSet = [&](const QString &display, const QList<QStringList> &cards) {
        m_root.addSet(SetList::fileFormOf(display), cards);
    };
    // The three Alpha Forests differ only by id; their collector numbers 294–296 in printings.idx
    // are what lets an import tell them apart.
    addSet(LEA, {card("209", "Lightning Bolt", "{R}", "Instant", LEA),
                 card("202", "Counterspell", "{U}{U}", "Instant", LEA),
                 card("288", "Forest", "", "Basic Land - Forest", LEA),
                 card("289", "Forest", "", "Basic Land - Forest", LEA),
                 card("290", "Forest", "", "Basic Land - Forest", LEA)});
    addSet(QStringLiteral("Arabian Nights"),
           {card("944", QStringLiteral("Juzám Djinn"), "{2}{B}{B}", "Creature - Djinn", QStringLiteral("Arabian Nights"))});
    addSet(QStringLiteral("Homelands"),
           {card("2940", QStringLiteral("Æther Storm"), "{3}{U}", "Enchantment", QStringLiteral("Homelands"))});
    // Fire and Ice are two rows under one id, 27165; imports land on the Fire row and report it as
    // the card with both halves.
    addSet(QStringLiteral("Apocalypse"), {card("27165", "Fire", "{1}{R}", "Instant", QStringLiteral("Apocalypse")),
                                          card("27165", "Ice", "{1}{U}", "Instant", QStringLiteral("Apocalypse"))});
    addSet(QStringLiteral("Magic 2010"),
           {card("191089", "Lightning Bolt", "{R}", "Instant", QStringLiteral("Magic 2010")),
            card("191080", "Llanowar Elves", "{G}", "Creature - Elf Druid", QStringLiteral("Magic 2010"))});
    addSet(QStringLiteral("Premium Deck Series: Fire and Lightning"),
           {card("247183", "Lightning Bolt", "{R}", "Instant", QStringLiteral("Premium Deck Series: Fire and Lightning"))});
    m_root.addSet(QStringLiteral("Dominaria_United"),
                  {card("574560", "Sheoldred, the Apocalypse", "{2}{B}{B}", "Legendary Creature - Phyrexian Praetor",
                        QStringLiteral("Dominaria United")),
                   card("574561", "Temporary Lockdown", "{1}{W}", "Enchantment", QStringLiteral("Dominaria United"))});
    m_root.addSet(QStringLiteral("Ikoria__Lair_of_Behemoths"),
                  {card("479000", "Lurrus of the Dream-Den", "{1}{W/B}{W/B}", "Legendary Creature - Cat Nightmare", IKO)});

    using namespace CardFacts;
    // The set index names IKO and DMU by code, display name and file name, matching the Ikoria and
    // Dominaria United set files added above.
    m_root.write(QStringLiteral("MagicDB/sets.idx"),
                 setIndexBytes({{QStringLiteral("IKO"), IKO, QStringLiteral("Ikoria__Lair_of_Behemoths"),
                                 QDate(2020, 4, 24), QStringLiteral("expansion"), 1, -1},
                                {QStringLiteral("DMU"), QStringLiteral("Dominaria United"),
                                 QStringLiteral("Dominaria_United"), QDate(2022, 9, 9), QStringLiteral("expansion"), 2,
                                 -1}}));
    // Builds one printing from id, name, set code, collector number, side and layout; side stays
    // empty and layout normal unless a split card passes a or b.
    auto p = [](const char *id, const QString &name, const char *code, const char *number, const char *side = "",
                const char *layout = "normal") {
        return Printing{QString::fromLatin1(id), name, QString::fromLatin1(code), QString::fromLatin1(number),
                        QString(), QString::fromLatin1(side), QString::fromLatin1(layout)};
    };
    // Maps each catalogue id to a set code and collector number, e.g. LEA 295 to id 289, the
    // second Alpha Forest; the split halves share id and number 128 and differ only by side.
    m_root.write(QStringLiteral("MagicDB/printings.idx"),
                 printingsBytes({p("209", "Lightning Bolt", "LEA", "161"), p("202", "Counterspell", "LEA", "54"),
                                 p("288", "Forest", "LEA", "294"), p("289", "Forest", "LEA", "295"),
                                 p("290", "Forest", "LEA", "296"), p("944", QStringLiteral("Juzám Djinn"), "ARN", "35"),
                                 p("2940", QStringLiteral("Æther Storm"), "HML", "28"),
                                 p("27165", "Fire", "APC", "128", "a", "split"),
                                 p("27165", "Ice", "APC", "128", "b", "split"),
                                 p("191089", "Lightning Bolt", "M10", "146"), p("191080", "Llanowar Elves", "M10", "189"),
                                 p("247183", "Lightning Bolt", "PD2", "17"),
                                 p("574560", "Sheoldred, the Apocalypse", "DMU", "107"),
                                 p("574561", "Temporary Lockdown", "DMU", "32"),
                                 p("479000", "Lurrus of the Dream-Den", "IKO", "226")}));
}

void TestCliLists::importList_data()
{
    QTest::addColumn<QString>("file");     // in tests/cli/lists
    QTest::addColumn<QString>("kind");     // "collection" or "deck"
    QTest::addColumn<QString>("name");     // of the new collection or deck
    QTest::addColumn<QString>("err");      // the import's standard error
    QTest::addColumn<QString>("result");   // collection: `collection list`; deck: the deck file

    // Moxfield gives lowercase set codes and plain ASCII names: Juzam Djinn is matched loosely to
    // Juzám Djinn, and Forest (lea) 295 to id 289. The report after the arrow repeats the name
    // only when it differs from the list's. Total 4+1+2+3+1 = 11 copies over 5 cards.
    QTest::newRow("Moxfield collection")
        << "Moxfield Haves.csv" << "collection" << "Moxfield Haves"
        << "matched row 2: Lightning Bolt (lea) 161 \u2192 Limited Edition Alpha, 161\n"
           "matched row 3: Juzam Djinn (arn) 35 \u2192 Juzám Djinn, Arabian Nights, 35\n"
           "matched row 4: Fire // Ice (apc) 128 \u2192 Fire, Apocalypse, 128 (the card with both halves)\n"
           "matched row 5: Forest (lea) 295 \u2192 Limited Edition Alpha, 295\n"
           "matched row 6: Temporary Lockdown (dmu) 32 \u2192 Dominaria United, 32\n"
        << "4\t209\tLightning Bolt\tLimited Edition Alpha\n"
           "1\t944\tJuzám Djinn\tArabian Nights\n"
           "2\t27165\tFire\tApocalypse\n"
           "3\t289\tForest\tLimited Edition Alpha\n"
           "1\t574561\tTemporary Lockdown\tDominaria United\n"
           "total\t11\tdifferent\t5\tvalue\t0.00\n";
    // ManaBox gives upper-case codes. Forest (LEA) 296 picks id 290, and Æther Storm, already
    // spelled as the catalogue spells it, is reported with set and number only.
    QTest::newRow("ManaBox collection")
        << "ManaBox Binder.csv" << "collection" << "ManaBox Binder"
        << "matched row 2: Lightning Bolt (M10) 146 \u2192 Magic 2010, 146\n"
           "matched row 3: Æther Storm (HML) 28 \u2192 Homelands, 28\n"
           "matched row 4: Sheoldred, the Apocalypse (DMU) 107 \u2192 Dominaria United, 107\n"
           "matched row 5: Forest (LEA) 296 \u2192 Limited Edition Alpha, 296\n"
           "matched row 6: Fire // Ice (APC) 128 \u2192 Fire, Apocalypse, 128 (the card with both halves)\n"
        << "2\t191089\tLightning Bolt\tMagic 2010\n"
           "1\t2940\tÆther Storm\tHomelands\n"
           "1\t574560\tSheoldred, the Apocalypse\tDominaria United\n"
           "2\t290\tForest\tLimited Edition Alpha\n"
           "1\t27165\tFire\tApocalypse\n"
           "total\t7\tdifferent\t5\tvalue\t0.00\n";
    // Sets by their names as the catalogue writes them: nothing to report.
    // The Ice row owns the card of both halves, listed under its first.
    QTest::newRow("Deckbox collection")
        << "Deckbox Inventory.csv" << "collection" << "Deckbox Inventory" << ""
        << "2\t202\tCounterspell\tLimited Edition Alpha\n"
           "1\t944\tJuzám Djinn\tArabian Nights\n"
           "4\t247183\tLightning Bolt\tPremium Deck Series: Fire and Lightning\n"
           "1\t479000\tLurrus of the Dream-Den\tIkoria: Lair of Behemoths\n"
           "6\t288\tForest\tLimited Edition Alpha\n"
           "1\t27165\tFire\tApocalypse\n"
           "total\t15\tdifferent\t6\tvalue\t0.00\n";
    // The commander is reported and kept as an ordinary main-deck row, the companion Lurrus goes
    // to the sideboard, and even a lowercase counterspell is matched. The deck file has two header
    // lines and nine card rows: 7 main and 2 SB.
    QTest::newRow("online client text")
        << "arena export.txt" << "deck" << "Sheoldred Control"
        << "commander Sheoldred, the Apocalypse (in the main deck)\n"
           "matched Sheoldred, the Apocalypse (DMU) 107 \u2192 Dominaria United, 107\n"
           "matched Lurrus of the Dream-Den (IKO) 226 \u2192 Ikoria: Lair of Behemoths, 226\n"
           "matched Lightning Bolt (M10) 146 \u2192 Magic 2010, 146\n"
           "matched counterspell (LEA) 54 \u2192 Counterspell, Limited Edition Alpha, 54\n"
           "matched Fire // Ice (APC) 128 \u2192 Fire, Apocalypse, 128 (the card with both halves)\n"
           "matched Forest (LEA) 295 \u2192 Limited Edition Alpha, 295\n"
           "matched Juzam Djinn (ARN) 35 \u2192 Juzám Djinn, Arabian Nights, 35\n"
           "matched Temporary Lockdown (DMU) 32 \u2192 Dominaria United, 32\n"
           "matched Aether Storm (HML) 28 \u2192 Æther Storm, Homelands, 28\n"
        << "#VellumTrove Deck\n#NAME: Sheoldred Control\n1;Sheoldred, the Apocalypse\n4;Lightning Bolt\n"
           "2;Counterspell\n1;Fire\n10;Forest\n1;Juzám Djinn\n1;Temporary Lockdown\nSB;1;Lurrus of the Dream-Den\n"
           "SB;2;Æther Storm\n";
    // Only the two loose name matches are reported: the single-slash Fire/Ice and the ASCII Aether
    // Storm.
    QTest::newRow("online client .dek")
        << "Burning Elves.dek" << "deck" << "Burning Elves"
        << "matched Fire/Ice \u2192 Fire (the card with both halves)\n"
           "matched Aether Storm \u2192 Æther Storm\n"
        << "#VellumTrove Deck\n#NAME: Burning Elves\n4;Lightning Bolt\n2;Fire\n18;Forest\n4;Llanowar Elves\n"
           "SB;3;Æther Storm\n";
    // A row with a set but no number still lands on the one printing of that name in the set, e.g.
    // Lightning Bolt (M10) → 146; a bare lowercase name is matched without any set.
    QTest::newRow("COMMANDER: list with bracketed notes")
        << "Phyrexian Edicts.txt" << "deck" << "Phyrexian Edicts"
        << "commander Sheoldred, the Apocalypse (in the main deck)\n"
           "matched Sheoldred, the Apocalypse (DMU) 107 \u2192 Dominaria United, 107\n"
           "matched Temporary Lockdown (DMU) 32 \u2192 Dominaria United, 32\n"
           "matched Lightning Bolt (M10) \u2192 Magic 2010, 146\n"
           "matched Counterspell (LEA) 54 \u2192 Limited Edition Alpha, 54\n"
           "matched Fire // Ice (APC) \u2192 Fire, Apocalypse, 128 (the card with both halves)\n"
           "matched Forest (LEA) 296 \u2192 Limited Edition Alpha, 296\n"
           "matched juzam djinn \u2192 Juzám Djinn\n"
        << "#VellumTrove Deck\n#NAME: Phyrexian Edicts\n1;Sheoldred, the Apocalypse\n1;Temporary Lockdown\n"
           "1;Lightning Bolt\n1;Counterspell\n1;Fire\n30;Forest\n1;Juzám Djinn\n";
}

void TestCliLists::importList()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, err);
    QFETCH(QString, result);
    // VT_LISTS_DIR is a string-literal macro naming the folder of sample lists; the check stops at
    // once with the path if a list is missing.
    const QString path = QStringLiteral(VT_LISTS_DIR "/") + file;
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    // Collections are imported and then listed back by name; decks take the path further down.
    if (kind == QLatin1String("collection")) {
        const CliRun r = runCli({"collection", "import-csv", m_root.path(), path});
        QCOMPARE(r.code, 0);
        // Every row matched: the summary alone, no "unmatched" line.
        QVERIFY2(r.out.startsWith(QStringLiteral("%1 rows read").arg(result.count(QLatin1Char('\n')) - 1)),
                 qPrintable(r.out));
        // The whole standard error must match, so a loose match that is added or dropped fails
        // here.
        QCOMPARE(r.err, err);
        const CliRun list = runCli({"collection", "list", m_root.path(), name});
        QCOMPARE(list.code, 0);
        // Listing rows are count, id, name and set, tab-separated and in the list's order,
        // followed by one total line.
        QCOMPARE(list.out, result);
        return;
    }

    const CliRun r = runCli({"deck", "import", m_root.path(), path});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, name + QLatin1Char('\n'));   // the deck's name, and no card left unknown
    QCOMPARE(r.err, err);
    // The written deck must match exactly after UTF-8 decoding, including the #NAME line and the
    // SB; prefix on sideboard rows.
    QCOMPARE(QString::fromUtf8(readFile(m_root.file(QStringLiteral("Decks/Added/%1.dec").arg(name)))), result);

    // `deck show` finds every row in the catalogue: each has its type line.
    const CliRun show = runCli({"deck", "show", m_root.path(), name});
    QCOMPARE(show.code, 0);
    QVERIFY2(show.err.isEmpty(), qPrintable(show.err));
    // Each card row of deck show has five tab-separated fields, the fifth being the type line; an
    // empty fifth field means the catalogue did not find that row. Lines that start with total are
    // skipped.
    const QStringList rows = show.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int cardRows = 0;
    for (const QString &row : rows) {
        if (row.startsWith(QLatin1String("total")))
            continue;
        const QStringList f = row.split(QLatin1Char('\t'));
        QCOMPARE(f.size(), 5);
        QVERIFY2(!f[4].isEmpty(), qPrintable(QStringLiteral("not in the catalogue: ") + row));
        ++cardRows;
    }
    // The deck file's lines minus its two header lines give the card rows, SB rows included, e.g.
    // 11 − 2 = 9 for the online client text.
    QCOMPARE(cardRows, int(result.count(QLatin1Char('\n')) - 2));
}

QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_clilists.moc"

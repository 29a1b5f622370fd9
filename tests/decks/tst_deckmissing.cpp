// The comparison of a deck with a collection, and the shopping list it saves.

#include "decks/deckmissing.h"
#include "decks/decktext.h"

#include <QtTest>

namespace {

// The catalogue is empty, so every row is unknown and the comparison can only go by name. Each
// line is "part count name", and any part other than "side" goes to main.
Deck deckOf(const QStringList &lines)
{
    CardTable none;
    Deck d;
    for (const QString &l : lines) {
        const QStringList w = l.split(QLatin1Char(' '));
        d.appendRow(w[0] == QLatin1String("side") ? Deck::Sideboard : Deck::Main, w[1], w.mid(2).join(QLatin1Char(' ')),
                    none);
    }
    return d;
}

// Ids are numbered by position. Splitting on single spaces keeps a trailing space, so "9 Bolt "
// gives the name "Bolt ".
CardTable collectionOf(const QStringList &entries)
{
    CardTable t;
    for (const QString &e : entries) {
        const QStringList w = e.split(QLatin1Char(' '));
        TKaart k;
        k.Id = QString::number(t.count() + 1);
        k.Count = w[0].toInt();
        k.Name = w.mid(1).join(QLatin1Char(' '));
        t.append(k);
    }
    return t;
}

// Each row is written as name needed/held/missing.
QString rowsText(const DeckMissing::Report &r)
{
    QStringList out;
    for (const auto &row : r.rows)
        out << QStringLiteral("%1 %2/%3/%4").arg(row.name).arg(row.needed).arg(row.held).arg(row.missing);
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestDeckMissing : public QObject {
    Q_OBJECT
private slots:
    void compare_data();
    void compare();
    void shoppingListImportsAsDecklist();
    void splitCardsAreOneCardToOwn_data();
    void splitCardsAreOneCardToOwn();
};

void TestDeckMissing::compare_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<QStringList>("collection");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("missing");
    QTest::newRow("nothing held") << QStringList{"main 4 Bolt", "main 2 Elf"} << QStringList{} << "Bolt 4/0/4|Elf 2/0/2" << 6;
    // Holding more than needed gives 0 missing, not a negative number.
    QTest::newRow("all held") << QStringList{"main 4 Bolt"} << QStringList{"5 Bolt"} << "Bolt 4/5/0" << 0;
    // Main and sideboard add up: Bolt needs 3 + 2 = 5, 4 are held, 1 is missing; with Elf's 1 that
    // makes 2.
    QTest::newRow("both parts count together") << QStringList{"main 3 Bolt", "side 2 Bolt", "side 1 Elf"}
                                               << QStringList{"4 Bolt"} << "Bolt 5/4/1|Elf 1/0/1" << 2;
    // Entries of one name add up, 1 + 2 = 3. The Elf entry is held but not in the deck, so it gets
    // no row.
    QTest::newRow("several collection entries of one name")
        << QStringList{"main 4 Bolt"} << QStringList{"1 Bolt", "2 Bolt", "3 Elf"} << "Bolt 4/3/1" << 1;
    // Neither a different letter case nor a trailing space counts as the same name when there is
    // no catalogue.
    QTest::newRow("names match exactly") << QStringList{"main 2 Bolt"} << QStringList{"9 bolt", "9 Bolt "} << "Bolt 2/0/2"
                                         << 2;
    // An empty deck gives no rows and nothing missing, whatever the collection holds.
    QTest::newRow("empty deck") << QStringList{} << QStringList{"4 Bolt"} << "" << 0;
}

void TestDeckMissing::compare()
{
    QFETCH(QStringList, deck);
    QFETCH(QStringList, collection);
    const DeckMissing::Report r = DeckMissing::compare(deckOf(deck), collectionOf(collection));
    QTEST(rowsText(r), "rows");
    QTEST(r.totalMissing, "missing");
}

void TestDeckMissing::shoppingListImportsAsDecklist()
{
    const DeckMissing::Report r =
        DeckMissing::compare(deckOf({"main 4 Bolt", "main 2 Elf", "side 3 Fire // Ice"}), collectionOf({"4 Bolt", "1 Elf"}));
    const QByteArray list = DeckMissing::shoppingList(r, QStringLiteral("Burn"));
    // The saved list must parse as a plain deck list. The deck's name comes from the file path, so
    // "Burn" does not become its name.
    const DeckText::Parsed p = DeckText::parse(list, QStringLiteral("/x/Shopping.txt"));
    QVERIFY2(p.ok(), qPrintable(p.error));
    QCOMPARE(p.name, QStringLiteral("Shopping"));
    // Only rows with cards missing become lines, so Bolt is left out.
    QCOMPARE(int(p.lines.size()), 2);
    QCOMPARE(p.lines[0].count + QLatin1Char(' ') + p.lines[0].name, QStringLiteral("1 Elf"));
    QCOMPARE(p.lines[1].count + QLatin1Char(' ') + p.lines[1].name, QStringLiteral("3 Fire // Ice"));
}

// With the catalogue, the halves of a split card (one Id) are one card to
// own, whichever name the deck row or the collection entry carries.
void TestDeckMissing::splitCardsAreOneCardToOwn_data()
{
    QTest::addColumn<QStringList>("deck");
    QTest::addColumn<QStringList>("collection");   // "count id name"
    QTest::addColumn<QString>("rows");
    // The joined name and the half "Ice" share Id 7, so the one held card covers the row.
    QTest::newRow("joined row, entry added from the Ice row")
        << QStringList{"main 1 Fire // Ice"} << QStringList{"1 7 Ice"} << "Fire // Ice 1/1/0";
    // One held "Ice" counts toward a row named "Fire": 2 needed, 1 held, 1 missing.
    QTest::newRow("half row, entry of the other half") << QStringList{"side 2 Fire"} << QStringList{"1 7 Ice"}
                                                       << "Fire 2/1/1";
    // "Fire" and "ice" merge into one row named after the first half, needing 1 + 1 = 2.
    QTest::newRow("rows of both halves are one row")
        << QStringList{"main 1 Fire", "side 1 ice"} << QStringList{"2 7 Fire"} << "Fire 2/2/0";
    // The match ignores letter case and accents, but the row keeps the deck's own spelling.
    QTest::newRow("other letter case and accents") << QStringList{"main 2 juzam djinn"} << QStringList{"2 5 Juzám Djinn"}
                                                   << "juzam djinn 2/2/0";
    // Ids 98 and 99 are not in the catalogue, so matching falls back to exact names: only
    // "Mystery" counts and "mystery" does not.
    QTest::newRow("a card the catalogue does not know: by name")
        << QStringList{"main 2 Mystery"} << QStringList{"1 99 Mystery", "1 98 mystery"} << "Mystery 2/1/1";
}

void TestDeckMissing::splitCardsAreOneCardToOwn()
{
    QFETCH(QStringList, deck);
    QFETCH(QStringList, collection);
    CardTable catalogue;
    // The two entries with Id 7 make Fire and Ice halves of one card.
    for (const auto &[id, name] : {std::pair{"5", "Juzám Djinn"}, {"7", "Fire"}, {"7", "Ice"}}) {
        TKaart k;
        k.Id = QString::fromLatin1(id);
        k.Name = QString::fromUtf8(name);
        catalogue.append(k);
    }
    CardTable held;
    for (const QString &e : collection) {
        const QStringList w = e.split(QLatin1Char(' '));
        TKaart k;
        k.Count = w[0].toInt();
        k.Id = w[1];
        k.Name = w.mid(2).join(QLatin1Char(' '));
        held.append(k);
    }
    QTEST(rowsText(DeckMissing::compare(deckOf(deck), held, catalogue)), "rows");
}

QTEST_GUILESS_MAIN(TestDeckMissing)
#include "tst_deckmissing.moc"

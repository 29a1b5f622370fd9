// The card tables and their lookups.

#include "carddb/card.h"
#include "carddb/cardlist.h"

#include <QtTest>

namespace {
// Builds a catalogue entry with only Id, Name and Edition set; every other field keeps its TKaart
// default, and the edition defaults to Mirage so most tests can leave it out.
TKaart card(const QString &id, const QString &name, const QString &edition = QStringLiteral("Mirage"))
{
    TKaart k;
    k.Id = id;
    k.Name = name;
    k.Edition = edition;
    return k;
}
} // namespace

class TestCards : public QObject {
    Q_OBJECT
private slots:
    // Cards() is one state shared by every test, so it is reset before each one; without this,
    // entries appended by one test would shift the positions found by the next.
    void init() { Cards().reset(); }
    void emptyCatalogueChangesNothing();
    void duplicateIdTakesFirst();
    void reprintTakesLastRead();
    void exactComparison_data();
    void exactComparison();
    void countRules();
    void tablesGrowPastOldCapacity();
    void indexFollowsChanges();
    void setRunsFollowChanges();
    void safeIds_data();
    void safeIds();
};

// After the reset the catalogue and the collection are empty, so each of the three lookups finds
// nothing and must leave both Kaart and IndexKaart exactly as they were set beforehand.
void TestCards::emptyCatalogueChangesNothing()
{
    CardState &c = Cards();
    c.Kaart = card(QStringLiteral("9"), QStringLiteral("Before"));
    c.IndexKaart = 4;
    c.LaadKaart(QStringLiteral("9"));
    c.GetKaartFromName(QStringLiteral("Before"));
    c.LaadVerzamelKaart(QStringLiteral("9"));
    QCOMPARE(c.Kaart.Name, QStringLiteral("Before"));
    QCOMPARE(c.IndexKaart, 4);
}

void TestCards::duplicateIdTakesFirst()
{
    CardState &c = Cards();
    c.Kaarten.append(card(QStringLiteral("1"), QStringLiteral("One")));
    c.Kaarten.append(card(QStringLiteral("5"), QStringLiteral("First five")));
    c.Kaarten.append(card(QStringLiteral("5"), QStringLiteral("Second five")));
    c.LaadKaart(QStringLiteral("5"));
    QCOMPARE(c.Kaart.Name, QStringLiteral("First five"));
    // IndexKaart counts from 1: the first "5" sits at list position 1 and is reported as 2, so the
    // lookup stops at the first match instead of running on to the second.
    QCOMPARE(c.IndexKaart, 2);
}

void TestCards::reprintTakesLastRead()
{
    CardState &c = Cards();
    c.Kaarten.append(card(QStringLiteral("10"), QStringLiteral("Sample Bear"), QStringLiteral("Fourth Edition")));
    c.Kaarten.append(card(QStringLiteral("20"), QStringLiteral("Sample Bear"), QStringLiteral("Fifth Edition")));
    c.Kaarten.append(card(QStringLiteral("30"), QStringLiteral("Other")));
    // A name lookup takes the last entry with that name, here the Fifth Edition print, the second
    // of three entries.
    c.GetKaartFromName(QStringLiteral("Sample Bear"));
    QCOMPARE(c.Kaart.Id, QStringLiteral("20"));
    QCOMPARE(c.Kaart.Edition, QStringLiteral("Fifth Edition"));
    QCOMPARE(c.IndexKaart, 2);
    // The name resolves to an id, which then loads the first entry with that id.
    c.Kaarten.append(card(QStringLiteral("10"), QStringLiteral("Late Bear"), QStringLiteral("Vanguard")));
    // "Late Bear" is the last entry with that name, at position 4, but its Id 10 is first held by
    // the Fourth Edition entry, so the card loaded is Sample Bear with IndexKaart 1.
    c.GetKaartFromName(QStringLiteral("Late Bear"));
    QCOMPARE(c.Kaart.Name, QStringLiteral("Sample Bear"));
    QCOMPARE(c.IndexKaart, 1);
}

void TestCards::exactComparison_data()
{
    QTest::addColumn<QString>("asked");
    QTest::newRow("case") << QStringLiteral("sample bear");
    QTest::newRow("trailing blank") << QStringLiteral("Sample Bear ");
    QTest::newRow("leading blank") << QStringLiteral(" Sample Bear");
}

// Matching is exact for names and ids alike: no case folding and no trimming of blanks, so "10 "
// does not find "10", and each failed lookup keeps the previous card.
void TestCards::exactComparison()
{
    QFETCH(QString, asked);
    CardState &c = Cards();
    c.Kaarten.append(card(QStringLiteral("10"), QStringLiteral("Sample Bear")));
    c.Kaart = card(QStringLiteral("0"), QStringLiteral("Previous"));
    c.GetKaartFromName(asked);
    QCOMPARE(c.Kaart.Name, QStringLiteral("Previous"));
    c.LaadKaart(QStringLiteral("10 "));
    QCOMPARE(c.Kaart.Name, QStringLiteral("Previous"));
}

void TestCards::countRules()
{
    CardState &c = Cards();
    c.Kaarten.append(card(QStringLiteral("1"), QStringLiteral("A")));
    TKaart owned = card(QStringLiteral("1"), QStringLiteral("A"));
    owned.Count = 7;
    c.VerzamelKaart.append(card(QStringLiteral("2"), QStringLiteral("B")));
    c.VerzamelKaart.append(owned);
    c.LaadKaart(QStringLiteral("1"));
    // The catalogue lookup reports Count 1 for this card, not the 7 held by the collection copy
    // with the same Id.
    QCOMPARE(c.Kaart.Count, 1);
    c.LaadVerzamelKaart(QStringLiteral("1"));
    QCOMPARE(c.Kaart.Count, 7);
    // LaadVerzamelKaart searches the collection instead: the owned copy is its second entry, so
    // IndexKaart is 2 and the Count of 7 comes with it.
    QCOMPARE(c.IndexKaart, 2);
}

void TestCards::tablesGrowPastOldCapacity()
{
    CardState &c = Cards();
    for (int i = 1; i <= 25000; ++i)
        c.Kaarten.append(card(QString::number(i), QStringLiteral("Card %1").arg(i)));
    QCOMPARE(c.AantalKaarten(), 25000);
    // Id 24999 sits at 1-based position 24999, and below the last name maps to Id 25000, so both
    // lookups reach the far end of a 25000-entry table.
    c.LaadKaart(QStringLiteral("24999"));
    QCOMPARE(c.IndexKaart, 24999);
    c.GetKaartFromName(QStringLiteral("Card 25000"));
    QCOMPARE(c.Kaart.Id, QStringLiteral("25000"));
}

void TestCards::setRunsFollowChanges()
{
    // Listing a set takes the first run of its cards; where each run starts
    // is kept between calls and must follow every change of the table.
    auto names = [](const CardTable &t, const QString &set) {
        // Collects the rows appendSet gives for one set and turns them into names, so each check
        // reads as the expected names in table order.
        std::vector<int> rows;
        CardList::appendSet(t, set, rows);
        QStringList out;
        for (int i : rows)
            out << t.at(i).Name;
        return out;
    };
    const QString mirage = QStringLiteral("Mirage"), tempest = QStringLiteral("Tempest");
    CardTable t;
    t.append(card(QStringLiteral("1"), QStringLiteral("A"), mirage));
    t.append(card(QStringLiteral("2"), QStringLiteral("B"), mirage));
    t.append(card(QStringLiteral("3"), QStringLiteral("C"), tempest));
    t.append(card(QStringLiteral("4"), QStringLiteral("D"), mirage));   // a second run: not listed
    // Mirage has two runs, rows 1 to 2 and row 4; only A and B of the first run are listed, and a
    // set the table does not hold lists nothing.
    QCOMPARE(names(t, mirage), (QStringList{"A", "B"}));
    QCOMPARE(names(t, tempest), (QStringList{"C"}));
    QCOMPARE(names(t, QStringLiteral("Visions")), QStringList{});

    t.append(card(QStringLiteral("5"), QStringLiteral("E"), QStringLiteral("Visions")));
    QCOMPARE(names(t, QStringLiteral("Visions")), (QStringList{"E"}));
    // Rows count from 1: replacing row 1 makes A a Tempest card, so the first Mirage run now
    // starts at B and the first Tempest run is A alone, since B follows it.
    t.set(1, card(QStringLiteral("1"), QStringLiteral("A"), tempest));
    QCOMPARE(names(t, mirage), (QStringList{"B"}));
    QCOMPARE(names(t, tempest), (QStringList{"A"}));
    // Removing row 1 moves every later row up by one, and the first Tempest run is C again.
    t.removeAt(1);
    QCOMPARE(names(t, mirage), (QStringList{"B"}));
    QCOMPARE(names(t, tempest), (QStringList{"C"}));

    // Another table, looked up in turn with the first, answers for itself.
    CardTable other;
    other.append(card(QStringLiteral("8"), QStringLiteral("X"), tempest));
    QCOMPARE(names(other, tempest), (QStringList{"X"}));
    // Looking up t right after other still gives t's own run, so what is kept between calls is not
    // shared between tables; clearing t empties only t.
    QCOMPARE(names(t, tempest), (QStringList{"C"}));
    t.clear();
    QCOMPARE(names(t, tempest), QStringList{});
    QCOMPARE(names(other, tempest), (QStringList{"X"}));
}

void TestCards::indexFollowsChanges()
{
    CardTable t;
    t.append(card(QStringLiteral("1"), QStringLiteral("A")));
    t.append(card(QStringLiteral("2"), QStringLiteral("B")));
    t.append(card(QStringLiteral("3"), QStringLiteral("C")));
    // removeAt, set, at and firstWithId all use 1-based rows, and firstWithId returns 0 when no
    // entry has the Id: after removing row 1 of ids 1, 2, 3, Id "1" is gone and "3" moves to row
    // 2.
    t.removeAt(1);
    QCOMPARE(t.firstWithId(QStringLiteral("1")), 0);
    QCOMPARE(t.firstWithId(QStringLiteral("3")), 2);
    // Replacing row 1 drops Id "2" from the index and adds the name "Z" at that row.
    t.set(1, card(QStringLiteral("9"), QStringLiteral("Z")));
    QCOMPARE(t.firstWithId(QStringLiteral("2")), 0);
    QCOMPARE(t.lastWithName(QStringLiteral("Z")), 1);

    // The halves of a split card share an Id: the first stays found, and
    // removing it leaves the other found at its new place. Names: last wins.
    std::vector<TKaart> rows{card(QStringLiteral("5"), QStringLiteral("Fire")),
                             card(QStringLiteral("7"), QStringLiteral("Elf")),
                             card(QStringLiteral("7"), QStringLiteral("Ice")),
                             card(QStringLiteral("8"), QStringLiteral("Elf"))};
    // assign replaces the whole content, so ids of the old rows, such as "1", must no longer be
    // found.
    t.assign(std::move(rows));
    QCOMPARE(t.count(), 4);
    QCOMPARE(t.firstWithId(QStringLiteral("7")), 2);
    QCOMPARE(t.lastWithName(QStringLiteral("Elf")), 4);
    QCOMPARE(t.firstWithId(QStringLiteral("1")), 0);
    // Removing row 2 (Elf, Id 7) leaves Ice as the first Id 7, now at row 2, and moves Elf with Id
    // 8 up to row 3, which becomes the last Elf.
    t.removeAt(2);
    QCOMPARE(t.firstWithId(QStringLiteral("7")), 2);
    QCOMPARE(t.at(2).Name, QStringLiteral("Ice"));
    QCOMPARE(t.firstWithId(QStringLiteral("8")), 3);
    QCOMPARE(t.lastWithName(QStringLiteral("Elf")), 3);
    t.append(card(QStringLiteral("9"), QStringLiteral("Elf")));
    QCOMPARE(t.lastWithName(QStringLiteral("Elf")), 4);
    QCOMPARE(t.firstWithId(QStringLiteral("9")), 4);
    // Many keys: the table grows past its first sizes and finds them all.
    CardTable big;
    for (int i = 1; i <= 3000; ++i)
        big.append(card(QString::number(i % 1000), QStringLiteral("N%1").arg(i % 700)));
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(big.firstWithId(QString::number(i)), i == 0 ? 1000 : i);
    QCOMPARE(big.lastWithName(QStringLiteral("N1")), 2801);
    QCOMPARE(big.firstWithId(QStringLiteral("1000")), 0);
}

void TestCards::safeIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("safe");
    // Of these rows only the plain ASCII digit string is accepted; empty text, path separators,
    // query characters, a trailing blank and the non-ASCII digits are all refused.
    QTest::newRow("digits") << "12345" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("path") << "../../etc/passwd" << false;
    QTest::newRow("query") << "1&type=x" << false;
    QTest::newRow("blank") << "12 " << false;
    QTest::newRow("unicode digit") << QString::fromUtf8("١٢") << false;
}

void TestCards::safeIds()
{
    QFETCH(QString, id);
    QFETCH(bool, safe);
    QCOMPARE(isSafeCardId(id), safe);
}

QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"

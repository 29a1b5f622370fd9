// Deck analysis: colour, type and cost statistics and the rules check, on
// small hand-made decks and a small catalogue.

#include "analysis/deckanalysis.h"
#include "carddb/card.h"

#include <QtTest>

using namespace DeckAnalysis;

Q_DECLARE_METATYPE(DeckAnalysis::VerdictColour)
Q_DECLARE_METATYPE(DeckAnalysis::DeckRow)

namespace {

// Only id, name and cost are filled. The analysis finds a card's cost in the catalogue by name,
// while type and colour come from the deck rows.
TKaart card(const QString &id, const QString &name, const QString &cost)
{
    TKaart k;
    k.Id = id;
    k.Name = name;
    k.Cost = cost;
    return k;
}

// The main deck's caption is the sum of copies unless n is given. With n, the caption can differ
// from the rows, as copyLimit (60) and emptyDeck (0) need. The sideboard caption "0" passes the
// sideboard rule.
DeckInput deckOf(const QVector<DeckRow> &rows, qint64 n = -1, const QString &sb = QStringLiteral("0"))
{
    DeckInput d;
    d.name = QStringLiteral("Test");
    qint64 sum = 0;
    for (const DeckRow &r : rows)
        sum += r.copies;
    d.cardsDeck = QString::number(n < 0 ? sum : n);
    d.cardsSB = sb;
    d.rows = rows;
    return d;
}

// Type table rows as "type|subtype|total|share".
QStringList typeCells(const Result &r)
{
    QStringList out;
    for (const TypeRow &t : r.types)
        out << t.type + QLatin1Char('|') + t.subtype + QLatin1Char('|') + t.totalText() + QLatin1Char('|') + t.share;
    return out;
}

QStringList colourCells(const Result &r)
{
    QStringList out;
    for (const ColourRow &c : r.colours)
        out << c.colour + QLatin1Char('=') + QString::number(c.count);
    return out;
}

// The memo block for each chosen group that rejects a deck, each ending in a blank line. In the
// cases below, "> Classic" follows the Online block only for decks under 60 cards.
const QStringList constructedLines{
    "Your Deck does not comply to the following Constructed format Decks:", "> Standard", "> Extended", "> Block",
    "> Two-Headed Giant", ""};
const QStringList eternalLines{"Your Deck does not comply to the following Eternal format Decks:", "> Vintage",
                               "> Legacy", ""};
const QStringList onlineLines{
    "Your Deck does not comply to the following Online format Decks:", "> 100 Card Singleton",
    QString::fromUtf8("100 Card Singleton is a specialty Magic Online format in which every card is effectively "
                      "restricted; with the exception of basic land cards, a player\u2019s deck may not contain "
                      "more than one of any individual card."),
    "Players' decks must contain exactly 100 cards in the main deck, and and an optional sideboard must contain "
    "exactly 15 cards if used.",
    ""};

} // namespace

class TestDeckAnalysis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typeTable_data();
    void typeTable();
    void colourTable();
    void costs_data();
    void costs();
    void curve_data();
    void curve();
    void sideboard_data();
    void sideboard();
    void deckSize_data();
    void deckSize();
    void copyLimit_data();
    void copyLimit();
    void landShare_data();
    void landShare();
    void emptyDeck();

private:
    // One catalogue shared by every slot; the deck rows refer to its cards by name.
    CardTable m_catalogue;
};

void TestDeckAnalysis::initTestCase()
{
    // The C locale gives shares a decimal point.
    QLocale::setDefault(QLocale::c());
    m_catalogue.append(card("1", "Forest", ""));
    m_catalogue.append(card("2", "Llanowar Sample", "{G}"));
    m_catalogue.append(card("3", "Sample Sphinx", "{2}{U}{U}"));
    m_catalogue.append(card("4", "Sample Fireball", "{X}{R}"));
    m_catalogue.append(card("5", "Sample Hybrid", "{W/U}{W/U}"));
    m_catalogue.append(card("6", "Sample Titan", "{10}"));
    m_catalogue.append(card("7", "Sample Colossus", "{20}{G}"));
    m_catalogue.append(card("8", "Sample Golem", "{3}"));
    m_catalogue.append(card("9", "Sample Broken", "{2}{U"));
    m_catalogue.append(card("10", "Sample Sixteen", "{15}{B}"));
    m_catalogue.append(card("11", "Sample Phyrexian", "{1}{BP}{2/R}"));
    // The two halves of a split card share one id; each has its own cost.
    m_catalogue.append(card("12", "Sample Fire", "{1}{R}"));
    m_catalogue.append(card("12", "Sample Ice", "{5}{U}{U}"));
    // A reprint: the last entry of a name is the one used.
    m_catalogue.append(card("13", "Sample Reprint", "{1}"));
    m_catalogue.append(card("14", "Sample Reprint", "{2}{B}"));
}

void TestDeckAnalysis::typeTable_data()
{
    QTest::addColumn<QVector<DeckRow>>("rows");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("lands and elves")
        << QVector<DeckRow>{{20, "Forest", "", "Basic Land - Forest"}, {20, "Llanowar Sample", "Green", "Creature - Elf"}}
        << QStringList{"Land||20|50.00 %", "|Basic Land|20|", "|Other|0|", "Creatures||20|50.00 %",
                       "|Creature - Elf|20|"};

    QTest::newRow("artifact creature three ways")
        << QVector<DeckRow>{{2, "Sample Golem", "", "Artifact Creature - Golem"}, {18, "Forest", "", "Land"}}
        << QStringList{"Land||18|90.00 %", "|Basic Land|0|", "|Other|18|", "Creatures||2|10.00 %",
                       "|Artifact Creature - Golem|2|", "Artifacts||2|10.00 %"};

    // Only identical type texts merge: the two "Creature - Elf" rows give 4 + 2 = 6, while "Elf
    // Druid", the lower-case "elf" and the legendary row stay apart. The legendary creature still
    // counts among Creatures, for 11 in all. The Land row has 0 cards and an empty share.
    QTest::newRow("creature rows merged by exact text")
        << QVector<DeckRow>{{4, "A", "Green", "Creature - Elf"},
                            {3, "B", "Green", "Creature - Elf Druid"},
                            {2, "C", "Green", "Creature - Elf"},
                            {1, "D", "Green", "Creature - elf"},
                            {1, "E", "Black", "Legendary Creature - Elf"}}
        << QStringList{"Land||0|", "|Basic Land|0|", "|Other|0|", "Creatures||11|100.00 %",
                       "|Creature - Elf|6|", "|Creature - Elf Druid|3|", "|Creature - elf|1|",
                       "|Legendary Creature - Elf|1|"};

    // Creature rows first, then artifact-like categories, then spells, each
    // group in the order its first card occurs in the deck.
    QTest::newRow("categories in first-occurrence order")
        << QVector<DeckRow>{{2, "I", "Blue", "Instant"},
                            {1, "S", "Red", "Sorcery"},
                            {1, "T", "Green", "Tribal Instant - Elf"},
                            {1, "E", "White", "Enchantment Creature - God"},
                            {1, "A", "", "Artifact - Equipment"},
                            {1, "C", "Green", "Creature - Bear"},
                            {2, "I2", "Blue", "Instant"},
                            {1, "P", "Black", "Planeswalker - Sample"},
                            {1, "X", "Red", "Interrupt"}}
        << QStringList{"Land||0|",
                       "|Basic Land|0|",
                       "|Other|0|",
                       "Creatures||1|9.09 %",
                       "|Creature - Bear|1|",
                       "Tribals||1|9.09 %",
                       "Enchantments||1|9.09 %",
                       "Artifacts||1|9.09 %",
                       "Planeswalker||1|9.09 %",
                       "Instants||4|36.36 %",
                       "Sorcery||1|9.09 %",
                       "Interrupts||1|9.09 %"};

    // Only these land prefixes count as lands.
    QTest::newRow("land prefixes")
        << QVector<DeckRow>{{1, "a", "", "Basic Snow Land - Forest"},
                            {1, "b", "", "Basic Land - Island"},
                            {1, "c", "", "Land - Desert"},
                            {1, "d", "", "Snow Land"},
                            {1, "e", "", "Legendary Land"},
                            {1, "f", "", "Artifact Land"},
                            {1, "g", "", "basic land - Plains"},
                            {1, "h", "", "Basic Land"}}
        << QStringList{"Land||5|62.50 %", "|Basic Land|3|", "|Other|2|", "Creatures||0|",
                       "Artifacts||1|12.50 %"};
}

// Shares are against the sum of copies, since deckOf gets no count. In "land prefixes", 5 of 8
// cards are land (62.50 %): the three Basic ones, plus "Land - Desert" and "Snow Land" as Other.
// "Legendary Land" and "basic land - Plains" are in no row, and "Artifact Land" appears only among
// Artifacts.
void TestDeckAnalysis::typeTable()
{
    QFETCH(QVector<DeckRow>, rows);
    QFETCH(QStringList, cells);
    // In the categories case, "Enchantment Creature - God" counts only under Enchantments and
    // "Tribal Instant - Elf" only under Tribals. Creatures therefore holds just the Bear, and
    // Instants holds 2 + 2 = 4 of the 11 cards.
    const Result r = analyseDeck(deckOf(rows), m_catalogue, Formats{});
    QCOMPARE(typeCells(r), cells);
}

void TestDeckAnalysis::colourTable()
{
    const QVector<DeckRow> rows{{20, "Forest", "", "Basic Land - Forest"},
                                {20, "Llanowar Sample", "Green", "Creature - Elf"},
                                {2, "x", "black", "Instant"},
                                {3, "y", "Black", "Instant"},
                                {1, "z", "Black/Green", "Instant"},
                                {4, "w", "black", "Sorcery"},
                                {1, "u", "Zeta", "Sorcery"}};
    // The Forest's empty colour text is tallied as "No Color", and an unrecognised text such as
    // "Zeta" still gets its own row.
    const Result r = analyseDeck(deckOf(rows), m_catalogue, Formats{});
    // Colour texts differing only in case keep their own rows, side by side;
    // multicoloured texts are tallied under the combined text.
    QCOMPARE(colourCells(r), (QStringList{"black=6", "Black=3", "Black/Green=1", "Green=20",
                                          "No Color=20", "Zeta=1"}));
}

void TestDeckAnalysis::costs_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<int>("converted");
    QTest::addColumn<QList<int>>("bwrgu");   // black, white, red, green, blue per copy
    QTest::addColumn<int>("generic");

    QTest::newRow("2UU") << "{2}{U}{U}" << 4 << QList<int>{0, 0, 0, 0, 2} << 2;
    // X adds nothing, so {X}{R} converts to 1 with no generic mana.
    QTest::newRow("XR") << "{X}{R}" << 1 << QList<int>{0, 0, 1, 0, 0} << 0;
    // Each hybrid symbol adds 1 to the converted cost and 1 to each of its colours: two {W/U} give
    // 2, with white 2 and blue 2.
    QTest::newRow("hybrid twice") << "{W/U}{W/U}" << 2 << QList<int>{0, 2, 0, 0, 2} << 0;
    QTest::newRow("ten") << "{10}" << 10 << QList<int>{0, 0, 0, 0, 0} << 10;
    QTest::newRow("twenty") << "{20}{G}" << 21 << QList<int>{0, 0, 0, 1, 0} << 20;
    // {BP} adds 1 to black and {2/R} adds 1 to red, each 1 to the converted cost. Only the {1} is
    // generic; the 2 of {2/R} is not.
    QTest::newRow("phyrexian and two-or-red") << "{1}{BP}{2/R}" << 3 << QList<int>{1, 0, 1, 0, 0} << 1;
    QTest::newRow("zero") << "{0}" << 0 << QList<int>{0, 0, 0, 0, 0} << 0;
    // The empty text, "G" and "{" alone all give -1.
    QTest::newRow("empty") << "" << -1 << QList<int>{0, 0, 0, 0, 0} << 0;
    QTest::newRow("one character") << "G" << -1 << QList<int>{0, 0, 0, 0, 0} << 0;
    // An unclosed "{" ends the cost; what follows it is its last symbol.
    QTest::newRow("unterminated") << "{2}{U" << 3 << QList<int>{0, 0, 0, 0, 1} << 2;
    QTest::newRow("lone brace pair") << "{" << -1 << QList<int>{0, 0, 0, 0, 0} << 0;
    // "{{" converts to 1 yet adds to no colour and to no generic, so the converted cost is not
    // always the sum of the other columns.
    QTest::newRow("unterminated only") << "{{" << 1 << QList<int>{0, 0, 0, 0, 0} << 0;
}

void TestDeckAnalysis::costs()
{
    QFETCH(QString, cost);
    QFETCH(int, converted);
    QFETCH(QList<int>, bwrgu);
    QFETCH(int, generic);
    const CostInfo c = costInfo(cost);
    QCOMPARE(c.converted, qint64(converted));
    QCOMPARE((QList<int>{int(c.black), int(c.white), int(c.red), int(c.green), int(c.blue)}), bwrgu);
    QCOMPARE(c.generic, qint64(generic));
}

void TestDeckAnalysis::curve_data()
{
    QTest::addColumn<QVector<DeckRow>>("rows");
    QTest::addColumn<QList<qint64>>("curve");
    QTest::addColumn<qint64>("noCost");
    QTest::addColumn<QList<qint64>>("counters");   // Black, White, Red, Green, Blue, Uncolored

    // Counters are totals over copies: 3 Sphinx at {2}{U}{U} give blue 6 and uncoloured 6, all in
    // slot 4.
    QTest::newRow("sphinx times three")
        << QVector<DeckRow>{{3, "Sample Sphinx", "Blue", "Creature - Sphinx"}}
        << QList<qint64>{0, 0, 0, 0, 3} << qint64(0) << QList<qint64>{0, 0, 0, 0, 6, 6};
    // Lands have no cost: they add to noCost, and the curve keeps a single slot 0.
    QTest::newRow("lands only") << QVector<DeckRow>{{17, "Forest", "", "Basic Land - Forest"}}
                                << QList<qint64>{0} << qint64(17) << QList<qint64>{0, 0, 0, 0, 0, 0};
    // The curve ends at the highest cost, so it has 11 slots: Fireball at 1 ×2, Hybrid at 2 ×4,
    // Titan at 10. White and Blue are 4×2 = 8 each, Red is 2, Uncolored is the Titan's 10, and the
    // 10 Forests go to noCost.
    QTest::newRow("mixed")
        << QVector<DeckRow>{{2, "Sample Fireball", "Red", "Sorcery"},
                            {4, "Sample Hybrid", "White/Blue", "Instant"},
                            {1, "Sample Titan", "", "Artifact Creature - Golem"},
                            {10, "Forest", "", "Basic Land - Forest"}}
        << QList<qint64>{0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 1} << qint64(10) << QList<qint64>{0, 8, 2, 0, 8, 10};
    // Costs from 16 on share the last slot.
    QTest::newRow("above sixteen")
        << QVector<DeckRow>{{1, "Sample Colossus", "Green", "Creature - Giant"},
                            {2, "Sample Sixteen", "Black", "Creature - Horror"},
                            {3, "Sample Golem", "", "Artifact Creature - Golem"}}
        << QList<qint64>{0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3} << qint64(0)
        << QList<qint64>{2, 0, 0, 1, 0, 59};
    // A name the catalogue lacks has no cost, and does not take the cost of
    // the card looked up before it.
    QTest::newRow("name not in catalogue")
        << QVector<DeckRow>{{3, "Sample Sphinx", "Blue", "Creature - Sphinx"},
                            {4, "Nowhere To Be Found", "Red", "Instant"}}
        << QList<qint64>{0, 0, 0, 0, 3} << qint64(4) << QList<qint64>{0, 0, 0, 0, 6, 6};
    // Each half of a split card has its own cost although both share an id.
    QTest::newRow("split card halves")
        << QVector<DeckRow>{{1, "Sample Fire", "Red", "Instant"}, {1, "Sample Ice", "Blue", "Instant"}}
        << QList<qint64>{0, 0, 1, 0, 0, 0, 0, 1} << qint64(0) << QList<qint64>{0, 0, 1, 0, 2, 6};
    // The later entry's {2}{B} applies: slot 3 holds 2, black 2 and uncoloured 4. The {1} entry
    // would have put them in slot 1.
    QTest::newRow("last reprint wins") << QVector<DeckRow>{{2, "Sample Reprint", "Black", "Sorcery"}}
                                       << QList<qint64>{0, 0, 0, 2} << qint64(0)
                                       << QList<qint64>{2, 0, 0, 0, 0, 4};
}

// In "above sixteen", the Colossus (21) and both Sample Sixteen ({15}{B} = 16) share slot 16, 1 +
// 2 = 3, and Uncolored is 20 + 2×15 + 3×3 = 59. In the split case, Fire lands in slot 2 and Ice in
// slot 7, and Uncolored is 1 + 5 = 6.
void TestDeckAnalysis::curve()
{
    QFETCH(QVector<DeckRow>, rows);
    QFETCH(QList<qint64>, curve);
    QFETCH(qint64, noCost);
    QFETCH(QList<qint64>, counters);
    const Result r = analyseDeck(deckOf(rows), m_catalogue, Formats{});
    QCOMPARE(QList<qint64>(r.curve.begin(), r.curve.end()), curve);
    QCOMPARE(r.noCost, noCost);
    QCOMPARE((QList<qint64>{r.Black, r.White, r.Red, r.Green, r.Blue, r.Uncolored}), counters);
    // The label of cost 16 is "16+"; any lower cost is labelled with its own number.
    QCOMPARE(Result::curveLabel(r.MaxConvCost()), r.MaxConvCost() == 16 ? QString("16+") : QString::number(r.MaxConvCost()));
}

void TestDeckAnalysis::sideboard_data()
{
    QTest::addColumn<QString>("sb");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("14") << "14" << false;
    QTest::newRow("15") << "15" << true;
    QTest::newRow("16") << "16" << false;
    QTest::newRow("1") << "1" << false;
}

void TestDeckAnalysis::sideboard()
{
    QFETCH(QString, sb);
    QFETCH(bool, ok);
    // 60 Forests pass the size and land checks, so the memo holds either the sideboard line or
    // nothing. Of the sizes tried, only 0 and 15 pass.
    const Result r = analyseDeck(deckOf({{60, "Forest", "", "Basic Land - Forest"}}, -1, sb), m_catalogue, Formats{});
    if (ok) {
        QCOMPARE(r.sbCheck.caption, QString("(OK)"));
        QCOMPARE(r.sbCheck.colour, VerdictColour::Green);
        QVERIFY(r.memo.isEmpty());
    } else {
        QCOMPARE(r.sbCheck.caption, QString("(ERROR: Sideboard should be empty or contain exact 15 cards)"));
        QCOMPARE(r.sbCheck.colour, VerdictColour::Red);
        QCOMPARE(r.memo, QStringList{"Your Sideboard is not following the rules.  A sideboard must be empty or must "
                                     "contain exact 15 cards."});
    }
}

void TestDeckAnalysis::deckSize_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("constructed");
    QTest::addColumn<bool>("eternal");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<VerdictColour>("colour");
    QTest::addColumn<QStringList>("memo");

    const QString warn = Text::DeckWarning;
    const QString err = Text::DeckError;
    const QString ok = "(OK)";
    const QStringList size{Text::DeckSizeMemo, ""};
    // The deck is n Forests. Basic lands are exempt from the copy limit and the deck is all land,
    // so only size and format lines enter the memo.
    const auto P = VerdictColour::Purple, R = VerdictColour::Red, G = VerdictColour::Green;

    // Under 40 cards is an error in red, 40 to 59 a warning in purple, and 60 or more is OK in
    // green.
    QTest::newRow("39 designed") << 39 << true << true << false << err << R << size + constructedLines + eternalLines;
    QTest::newRow("40 designed") << 40 << true << true << false << warn << P << size + constructedLines + eternalLines;
    QTest::newRow("59 designed") << 59 << true << true << false << warn << P << size + constructedLines + eternalLines;
    QTest::newRow("60 designed") << 60 << true << true << false << ok << G << QStringList{};
    QTest::newRow("75 designed") << 75 << true << true << false << ok << G << QStringList{};
    QTest::newRow("100 designed") << 100 << true << true << false << ok << G << QStringList{};
    QTest::newRow("39 constructed only") << 39 << true << false << false << err << R << size + constructedLines;
    QTest::newRow("40 eternal only") << 40 << false << true << false << warn << P << size + eternalLines;
    // With no group chosen, a small deck gets just the size text and its blank line.
    QTest::newRow("45 no formats") << 45 << false << false << false << warn << P << size;
    QTest::newRow("39 all") << 39 << true << true << true << err << R
                            << size + constructedLines + eternalLines + onlineLines + QStringList{"> Classic"};
    QTest::newRow("59 online") << 59 << false << false << true << warn << P
                               << size + onlineLines + QStringList{"> Classic"};
    // At 60 and 75, the Online group still lists 100 Card Singleton, which needs exactly 100
    // cards, but without the size text or "> Classic".
    QTest::newRow("60 online") << 60 << true << true << true << ok << G << onlineLines;
    QTest::newRow("75 online") << 75 << true << true << true << ok << G << onlineLines;
    // 100 cards pass every chosen group, so the memo is empty.
    QTest::newRow("100 online") << 100 << true << true << true << ok << G << QStringList{};
}

void TestDeckAnalysis::deckSize()
{
    QFETCH(int, n);
    QFETCH(bool, constructed);
    QFETCH(bool, eternal);
    QFETCH(bool, online);
    QFETCH(QString, caption);
    QFETCH(VerdictColour, colour);
    QFETCH(QStringList, memo);
    const Result r =
        analyseDeck(deckOf({{n, "Forest", "", "Basic Land - Forest"}}), m_catalogue, Formats{constructed, eternal, online});
    QCOMPARE(r.deckCheck.caption, caption);
    QCOMPARE(r.deckCheck.colour, colour);
    QCOMPARE(r.memo, memo);
}

void TestDeckAnalysis::copyLimit_data()
{
    QTest::addColumn<QVector<DeckRow>>("rows");
    QTest::addColumn<QStringList>("memo");

    const QString limit = "\" is used more than 4 times in your deck.  This is against the rules.";
    // Basic lands are exempt at any number, snow basics included.
    QTest::newRow("basic lands any number")
        << QVector<DeckRow>{{30, "Forest", "", "Basic Land - Forest"}, {30, "Snowy", "", "Basic Snow Land - Forest"}}
        << QStringList{};
    QTest::newRow("four copies") << QVector<DeckRow>{{40, "Forest", "", "Basic Land - Forest"},
                                                     {4, "Elf", "Green", "Creature - Elf"}}
                                 << QStringList{};
    // The limit holds per row; rows with the same name are not merged.
    QTest::newRow("five copies, two rows")
        << QVector<DeckRow>{{40, "Forest", "", "Basic Land - Forest"},
                            {5, "Elf", "Green", "Creature - Elf"},
                            {3, "Bolt", "Red", "Instant"},
                            {3, "Bolt", "Red", "Instant"},
                            {9, "Desert", "", "Land - Desert"}}
        << QStringList{"WARNING: \"Elf" + limit, "WARNING: \"Desert" + limit};
    // A type text that only ends in "Basic" does not exempt the card from the limit.
    QTest::newRow("basic without trailing space")
        << QVector<DeckRow>{{40, "Forest", "", "Basic Land - Forest"}, {5, "Odd", "", "Creature - Basic"}}
        << QStringList{"WARNING: \"Odd" + limit};
}

void TestDeckAnalysis::copyLimit()
{
    QFETCH(QVector<DeckRow>, rows);
    QFETCH(QStringList, memo);
    // The count is fixed at 60 so that the size check passes, and the Forests keep the land share
    // above 33 %, so the memo holds only copy-limit lines.
    const Result r = analyseDeck(deckOf(rows, 60), m_catalogue, Formats{});
    QCOMPARE(r.memo, memo);
    // deckCheck2 carries the summary caption exactly when a copy warning exists.
    QCOMPARE(r.deckCheck2, memo.isEmpty() ? QString() : QString("(Some cards exceed the max. 4 card limit, see more information)"));
}

void TestDeckAnalysis::landShare_data()
{
    QTest::addColumn<int>("lands");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("share");
    QTest::addColumn<bool>("warned");
    // 3299 of 10000 is 32.99 % and is warned. 32996 of 100000 shows as 33.00 % and is not warned,
    // the same as 3300 of 10000.
    QTest::newRow("32.99") << 3299 << 10000 << "32.99 %" << true;
    QTest::newRow("33.00") << 3300 << 10000 << "33.00 %" << false;
    QTest::newRow("one third") << 20 << 60 << "33.33 %" << false;
    QTest::newRow("rounds to 33.00") << 32996 << 100000 << "33.00 %" << false;
    QTest::newRow("single digit") << 5 << 60 << "8.33 %" << true;
    QTest::newRow("all land") << 60 << 60 << "100.00 %" << false;
    // With no lands, the Land row's share is empty and the deck is warned.
    QTest::newRow("no land") << 0 << 60 << "" << true;
}

void TestDeckAnalysis::landShare()
{
    QFETCH(int, lands);
    QFETCH(int, n);
    QFETCH(QString, share);
    QFETCH(bool, warned);
    // Elves fill the rest of the deck; with lands = n, the Elf row has 0 copies.
    QVector<DeckRow> rows{{n - lands, "Elf", "Green", "Creature - Elf"}};
    // The Forest row is added only when there are lands.
    if (lands)
        rows.append({lands, "Forest", "", "Basic Land - Forest"});
    const Result r = analyseDeck(deckOf(rows), m_catalogue, Formats{});
    // The Land row leads the type table in every case here.
    QCOMPARE(r.types.at(0).share, share);
    const bool hasWarning = r.memo.contains(Text::LandWarning);
    QCOMPARE(hasWarning, warned);
    if (warned)
        QCOMPARE(r.memo.last(), Text::LandWarning);
}

void TestDeckAnalysis::emptyDeck()
{
    // Opened from the print icon, a deck can hold no main cards at all, or
    // rows while its count caption says 0: no share is computed then.
    for (const QVector<DeckRow> &rows :
         {QVector<DeckRow>{}, QVector<DeckRow>{{2, "Forest", "", "Basic Land - Forest"}, {1, "Elf", "Green", "Creature - Elf"}}}) {
        // With a count of 0 and every group chosen, the size check is an error and the land
        // warning still comes last. The second deck has 3 cards in its rows yet gets no shares, so
        // shares follow the count and not the row sum.
        const Result r = analyseDeck(deckOf(rows, 0), m_catalogue, Formats{true, true, true});
        for (const TypeRow &t : r.types)
            QVERIFY2(t.share.isEmpty(), qPrintable(t.type + t.subtype + ": " + t.share));
        QCOMPARE(r.deckCheck.caption, Text::DeckError);
        QCOMPARE(r.memo.last(), Text::LandWarning);
        // Neither deck has a card with a cost in the catalogue, so the curve keeps only slot 0.
        QCOMPARE(r.curve.size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestDeckAnalysis)
#include "tst_deckanalysis.moc"

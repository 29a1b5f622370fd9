// The query terms of the search boxes: reading a text into its tree (terms,
// quoting, negation, "or", parentheses, faults) and matching cards, on a
// small hand-made catalogue.

#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/cardlist.h"
#include "carddb/cardquery.h"
#include "carddb/mana.h"
#include "carddb/setcodes.h"
#include "carddb/setlist.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

using namespace CardQuery;

namespace {

// These are display forms from the program's set list, which s:lea, e:M10 and "ice age" resolve
// to.
const QString Alpha = QStringLiteral("Limited Edition Alpha");
const QString IceAge = QStringLiteral("Ice Age");
const QString M10 = QStringLiteral("Magic 2010");

// name, cost, type, power, toughness, edition, rarity, rules text, artist
const QList<QStringList> fixture = {
    {"Goblin Guide", "{R}", "Creature - Goblin Scout", "2", "2", Alpha, "Rare", "Haste", "Ann Ash"},
    {"Goblin King", "{1}{R}{R}", "Creature - Goblin", "2", "2", Alpha, "Rare", "Other Goblins get +1/+1.", "Jo Ek"},
    {"Sample Angel", "{3}{W}{W}", "Legendary Creature - Angel", "4", "4", M10, "Mythic Rare", "Flying", "Ed Eng"},
    {"Hybrid Troll", "{R/G}{R/G}", "Creature - Troll Shaman", "2", "2", M10, "Uncommon", "Trample", "Ann Ash"},
    {"Tar Reaper", "{2/B}{2/B}{2/B}", "Creature - Spirit", "*", "1+*", IceAge, "Rare", "Draw a card.", ""},
    {"Fireball", "{X}{R}", "Sorcery", "", "", Alpha, "Common", "Deal X damage, then draw a card.", "Mark T"},
    {"Sol Ring", "{1}", "Artifact", "", "", Alpha, "Uncommon", "{T}: Add {C}{C}.", ""},
    {"Forest", "", "Basic Land - Forest", "", "", IceAge, "Basic Land", "", "Ann Ash"},
    {"Dismember", "{1}{BP}{BP}", "Instant", "", "", M10, "Uncommon", "Target creature gets -5/-5.", "Ty Ruh"},
    {"Ælfwine Guard", "{2}{W}", "Creature - Human Soldier", "2", "3", IceAge, "Common", "", "Di Dahl"},
    {"Wurm of Ages", "{11}{G}", "Creature - Wurm", "11", "11", IceAge, "Special", "", "Ed Eng"},
    {"Odd Gremlin", "{B}{G}", "Creature - Gremlin", "?", "-1", M10, "Common", "", "Jo Ek"},
};

// Builds the fixture table once and shares it between all tests, so tests that change a table work
// on a copy. Ids run 101 to 112 in fixture order. Color comes from Mana::deriveColor on the cost,
// so the colour rows depend on that derivation.
const CardTable &cards()
{
    static const CardTable table = [] {
        CardTable t;
        int id = 100;
        for (const QStringList &v : fixture) {
            TKaart k;
            k.Id = QString::number(++id);
            k.Name = v[0];
            k.Cost = v[1];
            k.CardType = v[2];
            k.Power = v[3];
            k.Toughness = v[4];
            k.Edition = v[5];
            k.Rarity = v[6];
            k.OracleText = v[7];
            k.Artist = v[8];
            k.Color = Mana::deriveColor(k.Cost);
            t.append(k);
        }
        return t;
    }();
    return table;
}

// Row numbers count from 1, as the expected rows {1, 3} for the first and third card show.
QStringList namesOf(const std::vector<int> &rows)
{
    QStringList out;
    for (int i : rows)
        out << cards().at(i).Name;
    return out;
}

} // namespace

class TestCardQuery : public QObject {
    Q_OBJECT
private slots:
    void keywordTermMakesAQuery_data();
    void keywordTermMakesAQuery();
    void parser_data();
    void parser();
    void matcher_data();
    void matcher();
    void plainTextStaysTheQuickSearch_data();
    void plainTextStaysTheQuickSearch();
    void manaValue_data();
    void manaValue();
    void statValue_data();
    void statValue();
    void setCodesFollowTheSetList();
    void setsBeyondTheProgramsOwn();
    void columnsFollowTableChanges();
    void plainSearchFollowsTableChanges();
};

// A text is a query only when it holds a keyword term outside quotes: a word of letters, then ":"
// or a comparison, then a value right after. An unknown keyword still counts, and the parser
// rejects it later.
void TestCardQuery::keywordTermMakesAQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("query");
    QTest::newRow("type term") << "t:goblin" << true;
    QTest::newRow("comparison") << "mv<=2" << true;
    QTest::newRow("unknown keyword is still a term") << "zz:what" << true;
    QTest::newRow("negated, in parentheses") << "(-t:elf)" << true;
    QTest::newRow("after plain words") << "sample t:elf" << true;
    QTest::newRow("blank after the colon") << "Protection: Red" << false;
    QTest::newRow("no value") << "sample t:" << false;
    QTest::newRow("inside quotes") << "\"t:goblin\"" << false;
    QTest::newRow("not a word of letters") << "x1:y" << false;
    QTest::newRow("plain words") << "sample elf" << false;
    QTest::newRow("a dash between words") << "Creature - Elf" << false;
    QTest::newRow("unclosed quote") << "\"Sleeping t:x" << false;
}

void TestCardQuery::keywordTermMakesAQuery()
{
    QFETCH(QString, text);
    QFETCH(bool, query);
    // hasKeywordTerm and Search::isQuery must agree on every row.
    QCOMPARE(hasKeywordTerm(text), query);
    QCOMPARE(Search(text).isQuery(), query);
}

void TestCardQuery::parser_data()
{
    QTest::addColumn<QString>("text");
    // The tree is the form that describe() gives. When it is empty, the row expects a fault whose
    // message contains error.
    QTest::addColumn<QString>("tree");    // empty: an error containing `error`
    QTest::addColumn<QString>("error");

    // Terms
    QTest::newRow("type") << "t:Goblin" << "type:\"goblin\"" << "";
    QTest::newRow("long keywords, any case") << "TYPE:elf Oracle:draw ARTIST:ash"
                                             << "all(type:\"elf\", oracle:\"draw\", artist:\"ash\")" << "";
    // Colour after ":" means "at least", so it is shown as c>=r.
    QTest::newRow("the players' example") << "t:goblin c:r mv<=2" << "all(type:\"goblin\", c>=r, mv<=2)" << "";
    // Colour names become letters, and both c and colorless become c.
    QTest::newRow("colour letters, names, none") << "c:wu color:Green c:c c:colorless"
                                                 << "all(c>=wu, c>=g, c>=c, c>=c)" << "";
    QTest::newRow("exact and within colours") << "c=rg c<=wub" << "all(c=rg, c<=wub)" << "";
    // cmc and mv are the same keyword, and ":" acts as "=".
    QTest::newRow("numbers: every comparison, : as =")
        << "cmc=3 mv:1 mv!=0 pow<2 pow>=1 tou>4 tou<=-1"
        << "all(mv=3, mv=1, mv!=0, pow<2, pow>=1, tou>4, tou<=-1)" << "";
    // A rarity letter expands to the full names it accepts, separated by "|".
    QTest::newRow("rarity names and letters") << "r:m rarity:Common r=b"
                                              << "all(r=\"mythic rare|mythic\", r=\"common\", r=\"basic land|basic\")"
                                              << "";
    // The keywords s, e and set take a code in any case, a set name, or another name of the set
    // such as "Sixth Edition". Each term ends up as the display form.
    QTest::newRow("set by code, name, data name")
        << "s:lea e:M10 set:\"ice age\" s:\"Sixth Edition\""
        << "all(set=\"Limited Edition Alpha\", set=\"Magic 2010\", set=\"Ice Age\", set=\"Classic Sixth Edition\")"
        << "";
    // Quoting
    QTest::newRow("quoted words are one name term") << "\"Goblin King\" t:x"
                                                    << "all(name:\"goblin king\", type:\"x\")" << "";
    QTest::newRow("quoted value") << "t:\"legendary creature\"" << "type:\"legendary creature\"" << "";
    QTest::newRow("keyword inside quotes stays text") << "\"t:x\" mv=1" << "all(name:\"t:x\", mv=1)" << "";
    // Negation, or, parentheses
    QTest::newRow("negation") << "-t:creature o:x" << "all(not(type:\"creature\"), oracle:\"x\")" << "";
    QTest::newRow("double negation") << "--t:elf" << "not(not(type:\"elf\"))" << "";
    QTest::newRow("or, any case") << "t:elf OR t:goblin or mv=1" << "any(type:\"elf\", type:\"goblin\", mv=1)" << "";
    // Terms side by side bind before "or": (elf and g) or goblin.
    QTest::newRow("side by side binds before or")
        << "t:elf c:g or t:goblin" << "any(all(type:\"elf\", c>=g), type:\"goblin\")" << "";
    QTest::newRow("parentheses group") << "t:elf (c:g or c:w)" << "all(type:\"elf\", any(c>=g, c>=w))" << "";
    // The value g ends at ")" without a blank.
    QTest::newRow("negated group, value ends at )")
        << "-(t:elf or t:goblin) mv>=3" << "all(not(any(type:\"elf\", type:\"goblin\")), mv>=3)" << "";
    QTest::newRow("nested parentheses") << "((mv=1))" << "mv=1" << "";

    // Faults
    QTest::newRow("unclosed parenthesis") << "(t:goblin c:r" << "" << "The \"(\" at character 1 is not closed.";
    QTest::newRow("closing without opening") << "t:goblin)" << "" << "The \")\" at character 9 has no \"(\"";
    QTest::newRow("empty parentheses") << "t:goblin ()" << "" << "hold no term";
    QTest::newRow("not a whole number") << "mv<=two" << "" << "\"two\" is not a whole number (mv<=two";
    QTest::newRow("not a whole number: fraction") << "pow>1.5" << "" << "\"1.5\" is not a whole number";
    QTest::newRow("number too long") << "mv<99999999999" << "" << "not a whole number";
    // "t:elf " is six characters, so zz starts at 7.
    QTest::newRow("unknown keyword") << "t:elf zz:what" << "" << "Unknown keyword \"zz\" (zz:what at character 7)";
    QTest::newRow("no colour") << "c:rx" << "" << "\"rx\" is no colour";
    QTest::newRow("no rarity") << "r:q" << "" << "\"q\" is no rarity";
    QTest::newRow("no set") << "s:zzz" << "" << "No set has the code or name \"zzz\"";
    QTest::newRow("text term with a comparison") << "t<3" << "" << "\"t\" takes \":\" and a text, not \"<\"";
    QTest::newRow("or at the end") << "t:goblin or" << "" << "The \"or\" at character 10 has no term after it.";
    QTest::newRow("or at the start") << "or t:goblin" << "" << "The \"or\" at character 1 has no term before it.";
    QTest::newRow("or twice") << "t:a or or t:b" << "" << "has no term after it";
    QTest::newRow("dash alone") << "t:goblin - elf" << "" << "The \"-\" at character 10 has no term right after it.";
    // A blank after the comparison leaves "mv<=" without a value.
    QTest::newRow("keyword without value") << "t:elf mv<= 2" << "" << "\"mv<=\" has no value";
    QTest::newRow("unclosed quote") << "t:\"goblin" << "" << "The quote at character 3 is not closed.";
    QTest::newRow("empty quotes") << "t:elf \"\"" << "" << "The quotes at character 7 hold no text.";
}

void TestCardQuery::parser()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    QFETCH(QString, error);
    const Query q = parse(text);
    if (tree.isEmpty()) {
        QVERIFY2(!q.isValid(), qPrintable(q.describe()));
        // For a fault, the matched text only needs to contain the expected part, so a message may
        // say more.
        QVERIFY2(q.error().contains(error), qPrintable(q.error()));
        // A query that cannot be read matches nothing, and a search with it
        // names the fault and lists nothing.
        QVERIFY(run(q, cards()).empty());
        const Outcome o = CardQuery::search(cards(), text);
        QCOMPARE(o.error, q.error());
        QVERIFY(o.rows.empty());
    } else {
        QVERIFY2(q.isValid(), qPrintable(q.error()));
        QCOMPARE(q.describe(), tree);
    }
}

// The names are listed in table order, the order the rows must come in.
void TestCardQuery::matcher_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");   // in table order
    const QStringList none;
    // Adding mv>=0, which every card meets since no cost counts 0, makes the text a query, so the
    // plain word is read as a name term.
    QTest::newRow("name word, any case") << "goblin mv>=0" << QStringList{"Goblin Guide", "Goblin King"};
    QTest::newRow("name phrase") << "\"goblin k\" mv>=0" << QStringList{"Goblin King"};
    // In a query the lower-case æ matches Æ. The plain search rows below differ: there only ASCII
    // letters ignore case.
    QTest::newRow("name with a folded letter") << "ælfwine mv>=0" << QStringList{"Ælfwine Guard"};
    QTest::newRow("type") << "t:goblin" << QStringList{"Goblin Guide", "Goblin King"};
    QTest::newRow("type phrase") << "t:\"legendary creature\"" << QStringList{"Sample Angel"};
    QTest::newRow("rules text") << "o:\"draw a card\"" << QStringList{"Tar Reaper", "Fireball"};
    QTest::newRow("artist") << "a:ASH" << QStringList{"Goblin Guide", "Hybrid Troll", "Forest"};
    QTest::newRow("players' example") << "t:goblin c:r mv<=2" << QStringList{"Goblin Guide"};
    // Colours: at least, exactly, within, none
    QTest::newRow("c:r") << "c:r" << QStringList{"Goblin Guide", "Goblin King", "Hybrid Troll", "Fireball"};
    QTest::newRow("c:rg") << "c:rg" << QStringList{"Hybrid Troll"};
    // Exactly red leaves out Hybrid Troll, which is also green.
    QTest::newRow("c=r") << "c=r" << QStringList{"Goblin Guide", "Goblin King", "Fireball"};
    // Within black and green: Tar Reaper and Dismember through {2/B} and {BP}, Wurm, Odd Gremlin,
    // and the colourless Sol Ring and Forest.
    QTest::newRow("c<=bg takes colourless too")
        << "c<=bg" << QStringList{"Tar Reaper", "Sol Ring", "Forest", "Dismember", "Wurm of Ages", "Odd Gremlin"};
    QTest::newRow("c:c") << "c:c" << QStringList{"Sol Ring", "Forest"};
    QTest::newRow("c:colorless = c=c") << "c=colorless" << QStringList{"Sol Ring", "Forest"};
    QTest::newRow("colour name") << "color:white" << QStringList{"Sample Angel", "Ælfwine Guard"};
    // Mana value: X 0, {2/B} 2, {BP} 1, {11} 11, no cost 0
    QTest::newRow("mv=1: X counts 0") << "mv=1" << QStringList{"Goblin Guide", "Fireball", "Sol Ring"};
    QTest::newRow("mv=6: {2/B} counts 2") << "mv=6" << QStringList{"Tar Reaper"};
    // Goblin King 1+1+1, Dismember 1+1+1 and Ælfwine Guard 2+1 each make 3.
    QTest::newRow("mv=3: Phyrexian counts 1") << "cmc=3" << QStringList{"Goblin King", "Dismember", "Ælfwine Guard"};
    QTest::newRow("mv=0: no cost") << "mv=0" << QStringList{"Forest"};
    QTest::newRow("mv>10") << "mv>10" << QStringList{"Wurm of Ages"};
    // Hybrid Troll and Odd Gremlin have 2 and drop out. mv<4 removes Sample Angel (5), Tar Reaper
    // (6) and Wurm (12).
    QTest::newRow("mv!=2") << "mv!=2 mv<4" << QStringList{"Goblin Guide", "Goblin King", "Fireball", "Sol Ring",
                                                          "Forest", "Dismember", "Ælfwine Guard"};
    // Power and toughness: * 0, 1+* 1, none never, ? never
    QTest::newRow("pow=0 finds *") << "pow=0" << QStringList{"Tar Reaper"};
    QTest::newRow("tou=1 finds 1+*") << "tou=1" << QStringList{"Tar Reaper"};
    // Fireball, Sol Ring, Forest and Dismember have no power, and Odd Gremlin has "?", so those
    // five are missing.
    QTest::newRow("no power never matches") << "pow<100" << QStringList{"Goblin Guide", "Goblin King", "Sample Angel",
                                                                        "Hybrid Troll", "Tar Reaper",
                                                                        "Ælfwine Guard", "Wurm of Ages"};
    QTest::newRow("negative toughness") << "tou<0" << QStringList{"Odd Gremlin"};
    // Negation matches where pow>=2 does not: Tar Reaper, whose * counts 0, and Odd Gremlin, whose
    // "?" has no value.
    QTest::newRow("negated pow keeps cards without one")
        << "-pow>=2 t:creature" << QStringList{"Tar Reaper", "Odd Gremlin"};
    // Rarity, set
    QTest::newRow("r:m") << "r:m" << QStringList{"Sample Angel"};
    // Rarity must match a whole name, so Mythic Rare is not rare.
    QTest::newRow("r:rare is not mythic rare") << "r:rare" << QStringList{"Goblin Guide", "Goblin King", "Tar Reaper"};
    QTest::newRow("r:basic") << "r:basic" << QStringList{"Forest"};
    QTest::newRow("r:s") << "r:s" << QStringList{"Wurm of Ages"};
    QTest::newRow("set code") << "s:M10" << QStringList{"Sample Angel", "Hybrid Troll", "Dismember", "Odd Gremlin"};
    QTest::newRow("set name, any case") << "set:\"ICE AGE\" mv>0"
                                        << QStringList{"Tar Reaper", "Ælfwine Guard", "Wurm of Ages"};
    // A known set with no card in the table gives no rows and no fault.
    QTest::newRow("a known set without cards") << "e:6ed" << none;
    // Negation, or, parentheses
    QTest::newRow("or") << "t:goblin or t:angel" << QStringList{"Goblin Guide", "Goblin King", "Sample Angel"};
    QTest::newRow("group") << "(s:lea or s:ice) c:r" << QStringList{"Goblin Guide", "Goblin King", "Fireball"};
    // Hybrid Troll (red) and Odd Gremlin (black) fall with the colours, and Forest falls by mv>0,
    // which leaves the two white cards and the green Wurm.
    QTest::newRow("negated group") << "-(c:r or c:b or c:c) mv>0"
                                   << QStringList{"Sample Angel", "Ælfwine Guard", "Wurm of Ages"};
    QTest::newRow("no card") << "t:goblin c:w" << none;
}

// Four ways of matching must give the same rows: search, run over records, run over columns, and
// Search::matches card by card.
void TestCardQuery::matcher()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const Outcome o = CardQuery::search(cards(), text);
    QVERIFY2(o.ok(), qPrintable(o.error));
    QVERIFY(o.isQuery);
    QCOMPARE(namesOf(o.rows), names);
    // Both ways of reading the cards agree: each card's own strings, and the
    // compact columns that large tables use.
    const Query q = parse(text);
    QCOMPARE(namesOf(run(q, cards(), Scan::Records)), names);
    QCOMPARE(namesOf(run(q, cards(), Scan::Columns)), names);
    // The search object tells the same, card by card.
    const Search s(text);
    QStringList one;
    for (const TKaart &k : cards())
        if (s.matches(k))
            one << k.Name;
    QCOMPARE(one, names);
}

void TestCardQuery::plainTextStaysTheQuickSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a word in seven fields") << "goblin";
    QTest::newRow("colour and set texts") << "white";
    QTest::newRow("words with a colon and a blank") << "T: Add";
    QTest::newRow("a dash") << "Creature - Goblin";
    // Each row must only equal what CardList::search finds for the same text. The row names tell
    // which edge case each one probes.
    QTest::newRow("quotes and or are plain text") << "\"goblin\" or";
    QTest::newRow("empty") << "";
    QTest::newRow("no match across two fields") << "guidehaste";
    QTest::newRow("name running into the rules text") << "Guide Haste";
    QTest::newRow("only ASCII letters ignore case") << "ælfwine";
    QTest::newRow("a letter outside ASCII as written") << "Ælfwine";
    QTest::newRow("a set's name") << "ICE AGE";
    QTest::newRow("last field of a card") << "ash";
    // Three hundred letters, more than any fixture field holds.
    QTest::newRow("longer than any field") << QString(300, QLatin1Char('a'));
    QTest::newRow("a replacement character") << QString(QChar(0xFFFD));
}

void TestCardQuery::plainTextStaysTheQuickSearch()
{
    QFETCH(QString, text);
    const Outcome o = CardQuery::search(cards(), text);
    QVERIFY(!o.isQuery);
    QVERIFY(o.ok());
    // Plain text gives no query, no fault, and the same rows as CardList::search.
    QCOMPARE(o.rows, CardList::search(cards(), text));

    // A catalogue of today's size is searched through one block of its
    // texts: it must find exactly what the card-by-card search finds.
    static const CardTable large = [] {
        CardTable t;
        while (t.count() < 40000)
            for (const TKaart &k : cards())
                t.append(k);
        return t;
    }();
    const std::vector<int> expected = CardList::search(large, text);
    QCOMPARE(CardQuery::search(large, text).rows, expected);
    // Search::run on plain text gives the same rows as CardQuery::search.
    QCOMPARE(Search(text).run(large), expected);
}

void TestCardQuery::manaValue_data()
{
    QTest::addColumn<QString>("cost");
    QTest::addColumn<qint64>("value");
    QTest::newRow("numbers and colours") << "{2}{W}{W}" << qint64(4);
    QTest::newRow("no cost") << "" << qint64(0);
    // X, Y and Z count 0, so only {R} adds 1.
    QTest::newRow("X Y Z count 0") << "{X}{Y}{Z}{R}" << qint64(1);
    QTest::newRow("two-generic hybrid") << "{2/W}{2/U}" << qint64(4);
    // Hybrid, Phyrexian and snow count 1 each: 1 + 1 + 1 = 3.
    QTest::newRow("hybrid, Phyrexian, snow") << "{B/R}{WP}{S}" << qint64(3);
    QTest::newRow("numbers without pictures") << "{11}{G}" << qint64(12);
    // The huge number is capped, and even with {1} added the total is exactly 1 << 40, so the cap
    // holds for the sum.
    QTest::newRow("a huge number stays bounded") << "{99999999999999999999999}{1}" << (qint64(1) << 40);
    // The unclosed {2 is the last symbol read and still counts 2, so 1 + 2 = 3.
    QTest::newRow("unclosed brace ends the cost") << "{1}{2" << qint64(3);
}

void TestCardQuery::manaValue()
{
    QFETCH(QString, cost);
    QFETCH(qint64, value);
    QCOMPARE(Mana::manaValue(cost), value);
}

void TestCardQuery::statValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has");
    QTest::addColumn<qint64>("value");
    QTest::newRow("number") << "3" << true << qint64(3);
    QTest::newRow("star") << "*" << true << qint64(0);
    QTest::newRow("one plus star") << "1+*" << true << qint64(1);
    QTest::newRow("star plus one") << "*+1" << true << qint64(1);
    // * counts 0, so *² is 0 as well.
    QTest::newRow("star squared") << "*²" << true << qint64(0);
    QTest::newRow("negative") << "-1" << true << qint64(-1);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("question mark") << "?" << false << qint64(0);
    QTest::newRow("fraction") << "1.5" << false << qint64(0);
    // A "+" with nothing after it gives no value.
    QTest::newRow("dangling plus") << "1+" << false << qint64(0);
}

void TestCardQuery::statValue()
{
    QFETCH(QString, text);
    QFETCH(bool, has);
    QFETCH(qint64, value);
    // No expected value is -99, so a true result must have written v.
    qint64 v = -99;
    QCOMPARE(CardQuery::statValue(text, &v), has);
    if (has)
        QCOMPARE(v, value);
}

void TestCardQuery::setCodesFollowTheSetList()
{
    // Every set's display form and codes lead back to that set.
    CardFacts::Store facts;
    int withCode = 0;
    for (int i = 0; i < SetList::count(); ++i) {
        // Upper-case display forms and lower-case codes check that both lookups ignore case.
        QVERIFY(facts.setByName(SetList::displayForms().at(i).toUpper()));
        QCOMPARE(facts.setByName(SetList::displayForms().at(i).toUpper())->listIndex, i);
        for (const QString &c : SetCodes::codesOf(i)) {
            QVERIFY(facts.setByCode(c.toLower()));
            QCOMPARE(facts.setByCode(c.toLower())->listIndex, i);
        }
        withCode += SetCodes::codesOf(i).isEmpty() ? 0 : 1;
    }
    QCOMPARE(withCode, SetList::count() - 1);   // "Promo set for Gatherer" has none
    QVERIFY(!facts.setByCode(QStringLiteral("nope")));
}

void TestCardQuery::setsBeyondTheProgramsOwn()
{
    // A set the card data import added (known by the set index only) is
    // found by its code and by its name, on both ways of reading the cards.
    QTemporaryDir dir;
    {
        QFile f(dir.path() + QStringLiteral("/sets.idx"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(CardFacts::setIndexBytes({{QStringLiteral("DMU"), QStringLiteral("Dominaria United"),
                                           QStringLiteral("Dominaria_United"), QDate(2022, 9, 9),
                                           QStringLiteral("expansion"), 2, -1}}));
    }
    // Facts() is the shared store that parse consults for set codes. It is set back to no folder
    // at the end so later tests see only the own sets.
    CardFacts::Facts().setFolder(dir.path());
    CardTable t;
    // Only Id, Name and Edition are set, and rows 1 and 3 are the Dominaria United cards.
    for (const auto &[id, name, set] : {std::tuple{"1", "Sample Lockdown", "Dominaria United"},
                                        std::tuple{"2", "Sample Bolt", "Limited Edition Alpha"},
                                        std::tuple{"3", "Sample Sheoldred", "Dominaria United"}}) {
        TKaart k;
        k.Id = QString::fromLatin1(id);
        k.Name = QString::fromLatin1(name);
        k.Edition = QString::fromLatin1(set);
        t.append(k);
    }
    const std::vector<int> dmu{1, 3};
    for (const QString &text : {QStringLiteral("s:dmu"), QStringLiteral("e:DMU"), QStringLiteral("set:\"dominaria united\"")}) {
        const CardQuery::Query q = CardQuery::parse(text);
        QVERIFY2(q.isValid(), qPrintable(text + ": " + q.error()));
        QCOMPARE(CardQuery::run(q, t, CardQuery::Scan::Records), dmu);
        QCOMPARE(CardQuery::run(q, t, CardQuery::Scan::Columns), dmu);
    }
    // Negation leaves row 2, the Alpha card. s:lea then shows that own sets still resolve
    // alongside the indexed one.
    QCOMPARE(CardQuery::run(CardQuery::parse(QStringLiteral("-s:dmu")), t, CardQuery::Scan::Columns), std::vector<int>{2});
    QCOMPARE(CardQuery::run(CardQuery::parse(QStringLiteral("s:lea")), t, CardQuery::Scan::Columns), std::vector<int>{2});
    // Without the index the code is unknown again.
    CardFacts::Facts().setFolder(QString());
    QVERIFY(!CardQuery::parse(QStringLiteral("s:dmu")).isValid());
}

void TestCardQuery::columnsFollowTableChanges()
{
    // The columns of a table are kept between queries and built again when
    // the table changes: appended, replaced, removed, cleared, or another
    // table in its place.
    CardTable t;
    for (const TKaart &k : cards())
        t.append(k);
    // The query is parsed once and run again after each change, so only the table's columns can
    // differ.
    const Query goblins = parse(QStringLiteral("t:goblin"));
    auto found = [&] {
        QStringList out;
        for (int i : run(goblins, t, Scan::Columns))
            out << t.at(i).Name;
        return out;
    };
    QCOMPARE(found(), (QStringList{"Goblin Guide", "Goblin King"}));
    // A copy of Goblin King under a new name becomes row 3.
    TKaart extra = cards().at(1);
    extra.Name = QStringLiteral("Goblin Third");
    t.append(extra);
    QCOMPARE(found(), (QStringList{"Goblin Guide", "Goblin King", "Goblin Third"}));
    TKaart changed = t.at(2);
    changed.CardType = QStringLiteral("Creature - Elf");
    // Row 2, Goblin King, turns into an elf and drops out.
    t.set(2, changed);
    QCOMPARE(found(), (QStringList{"Goblin Guide", "Goblin Third"}));
    // Removing row 1, Goblin Guide, leaves only Goblin Third.
    t.removeAt(1);
    QCOMPARE(found(), (QStringList{"Goblin Third"}));
    t.setCount(1, 4);   // a copy count alone changes nothing searched
    QCOMPARE(found(), (QStringList{"Goblin Third"}));
    std::vector<TKaart> rows(cards().begin(), cards().end());
    // assign puts the whole fixture back in place, so only the two original goblins match.
    t.assign(std::move(rows));
    QCOMPARE(found(), (QStringList{"Goblin Guide", "Goblin King"}));
    t.clear();
    QCOMPARE(found(), QStringList{});
}

void TestCardQuery::plainSearchFollowsTableChanges()
{
    // The block of texts the plain search scans on a large table is kept
    // between searches and made again when the table changes.
    CardTable t;
    // Twelve cards per round reach exactly 33000 rows after 2750 rounds.
    while (t.count() < 33000)
        for (const TKaart &k : cards())
            t.append(k);
    const QString text = QStringLiteral("wurm");
    const int before = int(CardQuery::search(t, text).rows.size());
    QVERIFY(before > 0);
    // at() counts from 1, so this copies the last row.
    TKaart renamed = t.at(t.count());
    renamed.Name = QStringLiteral("Wurm Rider");
    t.append(renamed);
    QCOMPARE(CardQuery::search(t, text).rows, CardList::search(t, text));
    TKaart changed = t.at(1);
    changed.Artist = QStringLiteral("Wurm Painter");
    t.set(1, changed);
    QCOMPARE(CardQuery::search(t, text).rows, CardList::search(t, text));
    // Row 1 now has a Wurm artist and must be the first hit, which shows that the kept block was
    // made again after set().
    QCOMPARE(CardQuery::search(t, text).rows.front(), 1);
    t.removeAt(1);
    QCOMPARE(CardQuery::search(t, text).rows, CardList::search(t, text));
    // The copy is a separate table, so it builds its own block. Searching t afterwards must not
    // see the row appended to the copy.
    CardTable other = t;   // another table at another place: its own block
    other.append(renamed);
    QCOMPARE(CardQuery::search(other, text).rows, CardList::search(other, text));
    QCOMPARE(CardQuery::search(t, text).rows, CardList::search(t, text));
}

QTEST_MAIN(TestCardQuery)
#include "tst_cardquery.moc"

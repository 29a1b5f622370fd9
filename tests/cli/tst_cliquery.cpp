// `vellumtrove-cli search` with query terms, held against a reading of the
// terms written here from their definitions: random cards and random queries
// (terms, negation, "or", groups) are built together with what each query
// must find, then the command-line companion answers them. Queries it cannot
// read are refused on standard error with a non-zero exit.

#include "carddb/setlist.h"
#include "support/appfixture.h"
#include "support/clirun.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <optional>

namespace {

// Builds random cards and random search queries together, each query paired with an evaluator that
// gives the answer the query must have, and holds `vellumtrove-cli search` to those answers.
// initTestCase writes 40 cards for each entry of kSets into a test data root and keeps them in
// m_cards in the same order, so it must run before randomQueriesAgree. The evaluators rest on
// manaValue, colours, stat, compare and subsetOf. Generator draws everything from one seeded
// QRandomGenerator, so each run builds the same cards and queries. unreadableQueries checks that
// malformed queries fail with a message on standard error and nothing on standard output.
struct Card {
    QString id, name, cost, type, power, toughness, set, rarity, text, artist;
};

// Cards store the full name, which set terms match against; queries may write either the name or
// the code.
struct Set {
    QString name;
    QString code;
};
// In set-list order, which is the catalogue's order.
const QList<Set> kSets = {
    {QStringLiteral("Limited Edition Alpha"), QStringLiteral("LEA")},
    {QStringLiteral("Magic 2010"), QStringLiteral("M10")},
    {QStringLiteral("Ice Age"), QStringLiteral("ICE")},
};

// ---- the terms' meaning, from their definitions

int manaValue(const QString &cost)
{
    // Sums the braced symbols: digits, also before a slash, count their number, X, Y and Z count
    // nothing, and anything else counts one. For example "{2/W}{R/G}{X}" gives 2 + 1 + 0 = 3,
    // "{11}" gives 11 and "{WP}" gives 1.
    int total = 0;
    static const QRegularExpression symbol(QStringLiteral("\\{([^}]*)\\}"));
    for (auto it = symbol.globalMatch(cost); it.hasNext();) {
        const QString s = it.next().captured(1);
        // The optional "/..." part lets a hybrid such as "2/W" count 2 rather than 1.
        static const QRegularExpression number(QStringLiteral("^(\\d+)(/.*)?$"));
        const auto m = number.match(s);
        if (m.hasMatch())
            total += m.captured(1).toInt();
        else if (s != QLatin1String("X") && s != QLatin1String("Y") && s != QLatin1String("Z"))
            total += 1;
    }
    return total;
}

// The colours of a cost, as a set of the letters w u b r g.
QString colours(const QString &cost)
{
    // Any capital colour letter counts, also inside hybrid or phyrexian symbols: "{U/B}{2/W}"
    // gives "wub". The result is always in w u b r g order, the same order case 4 builds its
    // wanted string in, so "=" can compare the two strings directly.
    QString out;
    for (const char c : {'w', 'u', 'b', 'r', 'g'})
        if (cost.contains(QChar(c).toUpper()))
            out += QLatin1Char(c);
    return out;
}

std::optional<int> stat(const QString &printed)
{
    // Holds only the printed values the generator uses. "*" counts as 0 and "1+*" as 1.
    static const QMap<QString, int> values = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"5", 5},
                                              {"*", 0}, {"1+*", 1}, {"-1", -1}};
    if (values.contains(printed))
        return values.value(printed);
    // Because a missing value never matches a pow or tou term, not even with "!=", a card printed
    // "?" is found by neither "pow=1" nor "pow!=1".
    return std::nullopt;   // "", "?"
}

// Any operator not listed falls through to ">=". The generator only ever passes the six listed
// operators.
bool compare(int a, const QString &op, int b)
{
    if (op == QLatin1String("=")) return a == b;
    if (op == QLatin1String("!=")) return a != b;
    if (op == QLatin1String("<")) return a < b;
    if (op == QLatin1String("<=")) return a <= b;
    if (op == QLatin1String(">")) return a > b;
    return a >= b;
}

// An empty a is a subset of every b, so "<=" with no wanted colours is met only by colourless
// costs.
bool subsetOf(const QString &a, const QString &b)
{
    for (const QChar c : a)
        if (!b.contains(c))
            return false;
    return true;
}

// ---- random cards and queries

struct Expr {
    // The query text exactly as it is passed to the command line.
    QString text;
    bool compound = false;   // needs parentheses when negated or put beside others
    // Queries without any keyword term are skipped in randomQueriesAgree.
    bool keyword = false;    // holds a keyword term
    // Gives the result the query must have for one card. Compound expressions hold copies of their
    // parts' Exprs.
    std::function<bool(const Card &)> eval;
};

class Generator {
public:
    // A fixed seed makes every draw repeatable.
    explicit Generator(quint32 seed) : m_rng(seed) {}

    template <typename T>
    const T &pick(const QList<T> &list) { return list.at(int(m_rng.bounded(int(list.size())))); }
    // Both ends are included: number(0, 3) yields 0, 1, 2 or 3.
    int number(int lo, int hi) { return lo + int(m_rng.bounded(hi - lo + 1)); }
    bool chance(int percent) { return int(m_rng.bounded(100)) < percent; }

    // Each character is cased at random, so the search must read keywords and values without
    // regard to case, including non-ASCII letters such as "Æ".
    QString anyCase(const QString &s)
    {
        QString out;
        for (const QChar c : s)
            out += chance(50) ? c.toUpper() : c.toLower();
        return out;
    }

    Card card(int id, const QString &set)
    {
        static const QStringList words = {"Goblin", "Elf", "Angel", "Ember", "Tide", "Wurm", "Knight", "Ælf"};
        static const QStringList types = {"Creature - Goblin", "Creature - Elf Warrior", "Legendary Creature - Angel",
                                          "Instant", "Sorcery", "Artifact Creature - Golem", "Enchantment - Aura",
                                          "Basic Land - Forest", "Tribal Instant - Elf"};
        static const QStringList symbols = {"{1}", "{2}", "{3}", "{X}", "{W}", "{U}", "{B}", "{R}", "{G}",
                                            "{2/W}", "{R/G}", "{WP}", "{11}", "{U/B}"};
        static const QStringList stats = {"", "0", "1", "2", "3", "5", "*", "1+*", "?", "-1"};
        static const QStringList rarities = {"Common", "Uncommon", "Rare", "Mythic Rare", "Special", "Basic Land"};
        static const QStringList texts = {"Flying", "Draw a card.", "Deal 3 damage to any target.", "Trample, haste",
                                          ""};
        static const QStringList artists = {"Ann Ash", "Bo Berg", "Cy Cole", ""};
        Card c;
        c.id = QString::number(id);
        // The trailing id keeps each name unique, so every expected line is unique.
        c.name = pick(words) + QLatin1Char(' ') + pick(words) + QLatin1Char(' ') + QString::number(id);
        // Zero to three symbols: an empty cost is colourless with mana value 0.
        for (int n = number(0, 3); n > 0; --n)
            c.cost += pick(symbols);
        c.type = pick(types);
        c.power = pick(stats);
        c.toughness = pick(stats);
        c.set = set;
        c.rarity = pick(rarities);
        c.text = pick(texts);
        c.artist = pick(artists);
        return c;
    }

    Expr term()
    {
        // Wraps a value in quotes when it holds a space, as in t:"lEgendary Creature". The
        // evaluator is a case-insensitive substring test on the field chosen by the pointer to
        // member.
        auto contains = [this](const char *key, const QString &value, QString Card::*field) {
            Expr e;
            const bool quote = value.contains(QLatin1Char(' '));
            e.text = QString::fromLatin1(key) + QLatin1Char(':') + (quote ? QLatin1Char('"') + anyCase(value) + QLatin1Char('"') : anyCase(value));
            e.keyword = true;
            e.eval = [value, field](const Card &c) { return (c.*field).contains(value, Qt::CaseInsensitive); };
            return e;
        };
        // Eleven outcomes: cases 6 and 7 both give pow/tou terms, and default takes 9 and 10 for
        // set terms, so those two kinds are drawn twice as often.
        switch (number(0, 10)) {
        // A bare word is no keyword term and matches the name only.
        case 0: {
            const QString word = pick(QStringList{"goblin", "elf", "angel", "wurm", "ælf"});
            Expr e;
            e.text = anyCase(word);
            e.eval = [word](const Card &c) { return c.name.contains(word, Qt::CaseInsensitive); };
            return e;
        }
        case 1: return contains(pick(QList<const char *>{"t", "type"}), pick(QStringList{"goblin", "elf", "creature", "instant", "legendary creature"}), &Card::type);
        case 2: return contains(pick(QList<const char *>{"o", "oracle"}), pick(QStringList{"draw", "damage", "flying", "a card"}), &Card::text);
        case 3: return contains(pick(QList<const char *>{"a", "artist"}), pick(QStringList{"ash", "berg", "co"}), &Card::artist);
        case 4: {
            // ":" asks for at least the wanted colours, "=" for exactly them, "<=" for at most
            // them.
            const QString op = pick(QStringList{":", "=", "<="});
            QString wanted;
            for (const char c : {'w', 'u', 'b', 'r', 'g'})
                if (chance(30))
                    wanted += QLatin1Char(c);
            // No wanted colours is written "c" or "colorless". With ":", that matches only
            // colourless costs (see the last line of the evaluator).
            QString written = wanted.isEmpty() ? pick(QStringList{"c", "colorless"}) : wanted;
            // A single colour may also be written by name, such as "red" for "r".
            if (wanted.size() == 1 && chance(40)) {
                static const QMap<QString, QString> names = {{"w", "white"}, {"u", "blue"}, {"b", "black"},
                                                              {"r", "red"}, {"g", "green"}};
                written = names.value(wanted);
            }
            Expr e;
            e.text = pick(QStringList{"c", "color"}) + op + anyCase(written);
            e.keyword = true;
            e.eval = [op, wanted](const Card &c) {
                const QString have = colours(c.cost);
                if (op == QLatin1String("="))
                    return have == wanted;
                if (op == QLatin1String("<="))
                    return subsetOf(have, wanted);
                // For example c:ug matches a card whose colours are "ubg", because u and g are
                // both among them.
                return wanted.isEmpty() ? have.isEmpty() : subsetOf(wanted, have);
            };
            return e;
        }
        case 5: {
            const QString op = pick(QStringList{"=", "!=", "<", "<=", ">", ">="});
            const int n = number(0, 6);
            Expr e;
            e.text = pick(QStringList{"mv", "cmc"}) + op + QString::number(n);
            e.keyword = true;
            e.eval = [op, n](const Card &c) { return compare(manaValue(c.cost), op, n); };
            return e;
        }
        case 6:
        case 7: {
            const bool power = number(0, 1) == 0;
            const QString op = pick(QStringList{"=", "!=", "<", "<=", ">", ">="});
            // -1 to 5 spans the values stat can return.
            const int n = number(-1, 5);
            Expr e;
            e.text = QString::fromLatin1(power ? "pow" : "tou") + op + QString::number(n);
            e.keyword = true;
            e.eval = [power, op, n](const Card &c) {
                const std::optional<int> v = stat(power ? c.power : c.toughness);
                return v && compare(*v, op, n);
            };
            return e;
        }
        case 8: {
            static const QList<QPair<QString, QString>> rarities = {
                {"common", "Common"}, {"uncommon", "Uncommon"}, {"rare", "Rare"},
                {"mythic", "Mythic Rare"}, {"special", "Special"}, {"basic", "Basic Land"}};
            const auto r = pick(rarities);
            Expr e;
            // Written in full or by first letter, as "r:m" for Mythic Rare. The evaluator tests
            // exact equality with the stored rarity text.
            e.text = pick(QStringList{"r:", "rarity:"}) + anyCase(chance(50) ? r.first : r.first.left(1));
            e.keyword = true;
            const QString stored = r.second;
            e.eval = [stored](const Card &c) { return c.rarity == stored; };
            return e;
        }
        default: {
            const Set s = pick(kSets);
            Expr e;
            // Either the bare code or the full name in quotes, since the names hold spaces.
            const QString value = chance(50) ? s.code : QLatin1Char('"') + s.name + QLatin1Char('"');
            e.text = pick(QStringList{"s:", "e:", "set:"}) + anyCase(value);
            e.keyword = true;
            const QString name = s.name;
            e.eval = [name](const Card &c) { return c.set == name; };
            return e;
        }
        }
    }

    // Puts parentheses around compound expressions only, so terms and negations stand bare.
    static QString grouped(const Expr &e) { return e.compound ? QLatin1Char('(') + e.text + QLatin1Char(')') : e.text; }

    Expr expr(int depth)
    {
        Expr e;
        // Depth 0 forces a term, so expr(3) nests at most three levels.
        if (depth == 0 || chance(40)) {
            e = term();
        } else if (chance(50)) {
            const Expr a = expr(depth - 1), b = expr(depth - 1);
            // Two expressions side by side mean both must hold.
            e.text = grouped(a) + QLatin1Char(' ') + grouped(b);
            e.compound = true;
            e.keyword = a.keyword || b.keyword;
            e.eval = [a, b](const Card &c) { return a.eval(c) && b.eval(c); };
        } else {
            const Expr a = expr(depth - 1), b = expr(depth - 1);
            e.text = grouped(a) + pick(QStringList{" or ", " OR "}) + grouped(b);
            e.compound = true;
            e.keyword = a.keyword || b.keyword;
            e.eval = [a, b](const Card &c) { return a.eval(c) || b.eval(c); };
        }
        // One in four of any expression, terms included, is negated.
        if (chance(25)) {
            const Expr inner = e;
            e.text = QLatin1Char('-') + grouped(inner);
            // A negation counts as a single unit, so "-(a b)" is not wrapped again when placed
            // beside another expression.
            e.compound = false;
            e.eval = [inner](const Card &c) { return !inner.eval(c); };
        }
        return e;
    }

private:
    QRandomGenerator m_rng;
};

// Passes the query as one argument after the root. code and err must point to valid storage. Empty
// lines are dropped from the output.
QStringList cliLines(const QString &root, const QString &text, int *code, QString *err)
{
    const CliRun r = runCli({QStringLiteral("search"), root, text});
    *code = r.code;
    *err = r.err;
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestCliQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void randomQueriesAgree();
    void unreadableQueries_data();
    void unreadableQueries();

private:
    TestDataRoot m_root;
    // Filled by initTestCase. Its order is the order search is expected to list matches in.
    QList<Card> m_cards;   // in catalogue order
};

void TestCliQuery::initTestCase()
{
    // Ids run 5001 to 5120, with forty cards per set. Each row adds a fixed last column "0.10"
    // after the ten card fields.
    Generator g(20261213);
    int id = 5000;
    for (const Set &s : kSets) {
        QList<QStringList> rows;
        for (int i = 0; i < 40; ++i) {
            const Card c = g.card(++id, s.name);
            m_cards << c;
            rows << QStringList{c.id, c.name, c.cost, c.type, c.power, c.toughness, c.set, c.rarity, c.text, c.artist,
                                QStringLiteral("0.10")};
        }
        // The set file is named by SetList::fileFormOf from the set's full name.
        m_root.addSet(SetList::fileFormOf(s.name), rows);
    }
}

void TestCliQuery::randomQueriesAgree()
{
    Generator g(7);
    int queries = 0, matchedSome = 0, matchedNone = 0;
    // Runs until sixty keyword queries have been checked. Queries without keywords do not count
    // toward that.
    while (queries < 60) {
        const Expr e = g.expr(3);
        if (!e.keyword)
            continue;   // a text without terms is the plain search
        ++queries;
        QStringList expected;
        for (const Card &c : m_cards)
            if (e.eval(c))
                expected << c.id + QLatin1Char('\t') + c.name + QLatin1Char('\t') + c.set;
        int code = -1;
        QString err;
        QStringList lines = cliLines(m_root.path(), e.text, &code, &err);
        QVERIFY2(code == 0, qPrintable(e.text + QStringLiteral(": ") + err));
        QVERIFY(!lines.isEmpty());
        // The last output line is the match count. takeLast removes it before the remaining lines
        // are compared.
        QCOMPARE(lines.takeLast().toInt(), int(expected.size()));
        if (lines != expected) {
            // Prints the query first, so a failing comparison can be traced to its text.
            qWarning() << "query:" << e.text;
            QCOMPARE(lines, expected);
        }
        (expected.isEmpty() ? matchedNone : matchedSome)++;
    }
    // The random queries are not all trivial: some find cards, some none.
    QVERIFY(matchedSome > 10);
    // Guards against a generator whose queries all match or all fail.
    QVERIFY(matchedNone > 0);
}

void TestCliQuery::unreadableQueries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each message is checked as a substring of standard error.
    QTest::newRow("unclosed parenthesis") << "(t:goblin or t:elf" << "The \"(\" at character 1 is not closed.";
    QTest::newRow("not a number") << "mv<=two" << "\"two\" is not a whole number";
    QTest::newRow("unknown keyword") << "zz:what" << "Unknown keyword \"zz\"";
}

void TestCliQuery::unreadableQueries()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    int code = 0;
    QString err;
    const QStringList lines = cliLines(m_root.path(), text, &code, &err);
    // A refused query prints nothing on standard output.
    QVERIFY(code != 0);
    QVERIFY(lines.isEmpty());
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_MAIN(TestCliQuery)
#include "tst_cliquery.moc"

#pragma once
// Query terms in the search boxes: `t:goblin c:r mv<=2`, as players search.
//
// A text holding a keyword term (a word of letters followed at once by ":",
// "=", "!=", "<", "<=", ">" or ">=" and a value) is read as a query: parsed
// once into a small tree, then matched against each card in one pass. A text
// without one stays the plain quick search of CardList::search.
//
// Terms: a bare word or "quoted words" (the name contains it); t: type line,
// o: rules text, a: artist (contain); c: colours (c: at least, c= exactly,
// c<= no colour outside; letters of wubrg, a colour's name, or c for none);
// mv / cmc, pow, tou compared with a whole number; r: rarity; s: / e: / set:
// a set code or a set's whole name; -term (not), "or", ( ). Terms side by
// side must all match. Letter case is ignored in every text term.

#include "carddb/card.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace CardQuery {

enum class Field { Name, Type, Oracle, Artist, Colour, ManaValue, Power, Toughness, Rarity, Set };
// Contains is the ":" of a text term; for numbers ":" reads as "=".
enum class Op { Contains, Eq, Ne, Lt, Le, Gt, Ge };

struct Node {
    enum class Kind { All, Any, Not, Term };
    Kind kind = Kind::All;
    std::vector<Node> children;   // All, Any: the terms; Not: the one negated

    // Term
    Field field = Field::Name;
    Op op = Op::Contains;
    QString text;          // case-folded text (Name, Type, Oracle, Artist); the set's display form (Set)
    qint64 number = 0;     // ManaValue, Power, Toughness
    int colours = 0;       // Colour: bits of ColourBit
    QStringList rarities;  // Rarity: the rarity texts it stands for, case-folded
    int rarity = -1;       // Rarity: its place in the list of rarities
    int set = -1;          // Set: the set's place among the card facts' sets
    QByteArray utf8;       // Name, Type, Oracle, Artist: `text` in UTF-8
};

enum ColourBit { White = 1, Blue = 2, Black = 4, Red = 8, Green = 16 };

// How run() reads the cards. Records: each card's own strings (a cache miss
// per card and field in a large table). Columns: compact columns built once
// per table and kept while the table does not change (folded texts in
// UTF-8 end to end, numbers and colours side by side). Auto takes the
// columns for large tables only.
enum class Scan { Auto, Records, Columns };

class Query {
public:
    // True when the text was read; otherwise error() says what is wrong.
    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    bool matches(const TKaart &card) const;
    // The tree in a compact written form, e.g. all(type:"goblin", not(mv<=2)).
    QString describe() const;

private:
    friend Query parse(const QString &text);
    friend std::vector<int> run(const Query &, const CardTable &, Scan);
    Node m_root;
    QString m_error;
};

// True when `text` holds a keyword term outside quotes.
bool hasKeywordTerm(const QString &text);

// Reads `text` as a query (whether or not it holds a keyword term).
Query parse(const QString &text);


// 1-based indexes of the cards of `cards` that match, in table order.
std::vector<int> run(const Query &query, const CardTable &cards, Scan scan = Scan::Auto);

// A search box's text, read once: the plain quick search when the text
// holds no keyword term, otherwise the query.
class Search {
public:
    explicit Search(const QString &text);
    bool isQuery() const { return m_isQuery; }
    // Why the query cannot be read; empty when it can (and for plain text).
    QString error() const { return m_isQuery ? m_query.error() : QString(); }
    bool matches(const TKaart &card) const;
    // 1-based indexes of the cards of `cards` that match, in table order.
    std::vector<int> run(const CardTable &cards) const;

private:
    bool m_isQuery = false;
    QString m_upper;    // plain text, upper-cased as the quick search does
    Query m_query;
};

// What a search box does with its text, in one call.
struct Outcome {
    bool isQuery = false;
    QString error;              // the query could not be read: nothing changes
    std::vector<int> rows;      // 1-based indexes into the table, in table order
    bool ok() const { return error.isEmpty(); }
};
Outcome search(const CardTable &cards, const QString &text);

// The number a power or toughness stands for: "*" counts 0, "1+*" counts 1.
// False when it holds none (empty, or not a number such as "?").
bool statValue(const QString &text, qint64 *value);

// The colours a card's Color text names ("White/Blue"), as ColourBit bits.
int coloursOf(const QString &colorText);

// Letter case folded the way the text terms compare.
QString foldCase(const QString &text);
// True when `foldedNeedle` (made with foldCase) occurs in `haystack`,
// letter case ignored. An empty needle occurs everywhere.
bool containsFolded(const QString &haystack, const QString &foldedNeedle);

// The terms, for the help next to the search boxes and the CLI: (term, what
// it finds) pairs.
const std::vector<std::pair<QString, QString>> &helpRows();

} // namespace CardQuery

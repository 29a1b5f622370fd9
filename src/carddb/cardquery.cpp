/*
 * Parses and runs the card search language: tokenize splits the text into parentheses, minus
 * signs, "or", plain or quoted words and keyword terms such as t:elf or mv<=2, and Parser builds a
 * Node tree from them. Each term's value is prepared once: folded text and its UTF-8, colour bits,
 * a number, a rarity index or a set place. A tree is matched card by card through matchNode, or,
 * from 32768 cards on or when asked, through compact per-table Columns via matchRow. Columns are
 * cached for up to three tables. Search uses this language only when the text holds a keyword term
 * with a value, and otherwise uses the plain quick search of CardList.
 */
#include "carddb/cardquery.h"

#include "carddb/cardfacts.h"

#include "carddb/cardlist.h"
#include "carddb/mana.h"
#include "carddb/setlist.h"

#include <QHash>
#include <cstring>
#include <limits>
#include <memory>

namespace CardQuery {

// ---------------------------------------------------------------- case folding

static inline char16_t foldChar(char16_t c)
{
    // ASCII fast path: only A..Z change, by adding 32 ('A' 65 becomes 'a' 97); other code units
    // below 128 stay as they are. Anything else goes through Qt's case folding of the single code
    // unit.
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Folds one UTF-16 code unit at a time, so the result always has the same length as the input;
// sameFolded depends on this when it compares lengths.
QString foldCase(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        c = QChar(foldChar(c.unicode()));
    return s;
}

// Straight scan that tries every start position; the needle must already be folded, and the
// haystack is folded as it is read. Example: haystack "Goblin King", needle "king": first is 'k'
// and firstUpper is 'K', the start at index 7 passes, and 'i', 'n', 'g' fold equal, so the result
// is true. An empty needle matches anything.
bool containsFolded(const QString &haystack, const QString &foldedNeedle)
{
    const qsizetype m = foldedNeedle.size();
    const qsizetype n = haystack.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const char16_t *h = reinterpret_cast<const char16_t *>(haystack.constData());
    const char16_t *nd = reinterpret_cast<const char16_t *>(foldedNeedle.constData());
    const char16_t first = nd[0];
    // The two ASCII spellings of the first character are tested without
    // folding; other characters are folded only when they are not ASCII.
    const char16_t firstUpper = (first >= u'a' && first <= u'z') ? char16_t(first - 32) : first;
    const qsizetype last = n - m;
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t c = h[i];
        // A start is rejected without folding when it is ASCII and neither spelling of the first
        // character, because no other ASCII character folds to it; only non-ASCII code units pay
        // for foldChar here.
        if (c != first && c != firstUpper && (c < 128 || foldChar(c) != first))
            continue;
        qsizetype j = 1;
        // Only haystack characters are folded; the needle's were folded when the query was parsed.
        while (j < m && foldChar(h[i + j]) == nd[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- card values

bool statValue(const QString &text, qint64 *value)
{
    // A sum of whole numbers and stars, a star counting 0: "3", "*", "1+*",
    // "*+1", "-1". Anything else ("?", "1.5", "∞") is no number.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qint64 total = 0;
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool first = true;
    // Each pass reads an optional sign and then one part, a star or a run of ASCII digits. A sign
    // is required before every part but the first, so "2 3" or "1*" fails. Example "1+*": 1, then
    // "+" and a star that adds nothing, so the total is 1. Example "-1": the sign is -1 and v is
    // 1, so the total is -1.
    while (i < n) {
        int sign = 1;
        if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
            sign = t[i] == QLatin1Char('-') ? -1 : 1;
            ++i;
        } else if (!first) {
            return false;
        }
        // A trailing sign such as "1+" or a lone "-" is no number.
        if (i >= n)
            return false;
        if (t[i] == QLatin1Char('*')) {
            ++i;
            if (i < n && t[i] == QChar(0x00B2))   // "*²" counts 0 as well
                ++i;
        } else if (t[i].isDigit() && t[i].unicode() < 128) {
            qint64 v = 0;
            while (i < n && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') {
                // Once v reaches 2^40, later digits are still consumed but no longer added, so a
                // long digit run cannot overflow qint64.
                if (v < (qint64(1) << 40))
                    v = v * 10 + (t[i].unicode() - u'0');
                ++i;
            }
            total += sign * v;
        } else {
            return false;
        }
        first = false;
    }
    *value = total;
    return true;
}

// Substring tests on the colour words, case-sensitive, so "White Blue" gives White|Blue. A text
// that names no colour, such as "Colorless", gives 0, the same as an empty one.
int coloursOf(const QString &c)
{
    int bits = 0;
    if (c.isEmpty())
        return 0;
    if (c.contains(QLatin1String("White")))
        bits |= White;
    if (c.contains(QLatin1String("Blue")))
        bits |= Blue;
    if (c.contains(QLatin1String("Black")))
        bits |= Black;
    if (c.contains(QLatin1String("Red")))
        bits |= Red;
    if (c.contains(QLatin1String("Green")))
        bits |= Green;
    return bits;
}

// ---------------------------------------------------------------- reading

namespace {

// One piece of the search text. A Keyword token carries key, operator and value together, so
// "mv<=2" is a single token.
struct Token {
    enum class Kind { Open, Close, Minus, Or, Word, Keyword, End };
    Kind kind = Kind::End;
    int pos = 0;          // 1-based character position, for messages
    QString key;          // Keyword: the word before the operator
    QString op;           // Keyword: ":", "=", "!=", "<", "<=", ">", ">="
    QString text;         // Word: the word or quoted words; Keyword: the value
    QString source;       // the term as written, for messages
};

// Only these letters can form a keyword's key, so in "mv<=2" the key stops before '<'.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Splits a text into tokens. Stops at the first fault, leaving its message in
// `error`; the tokens read before it stay.
std::vector<Token> tokenize(const QString &s, QString *error)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // True past the end or at a blank; used to find a minus sign with nothing after it.
    auto isEnd = [&](qsizetype k) { return k >= n || s[k].isSpace(); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = int(i) + 1;
        if (c == QLatin1Char('(')) {
            t.kind = Token::Kind::Open;
            ++i;
        } else if (c == QLatin1Char(')')) {
            t.kind = Token::Kind::Close;
            ++i;
        } else if (c == QLatin1Char('-')) {
            // A minus must be followed directly by a term, so "- x", a trailing "-" and "-)" fail
            // here. A '-' inside a word, as in "x-y", never reaches this branch and stays part of
            // the word.
            if (isEnd(i + 1) || s[i + 1] == QLatin1Char(')')) {
                *error = QStringLiteral("The \"-\" at character %1 has no term right after it.").arg(t.pos);
                return out;
            }
            t.kind = Token::Kind::Minus;
            ++i;
        } else if (c == QLatin1Char('"')) {
            // The quoted text runs to the next quote; there is no escape. Empty quotes are
            // accepted here and rejected by the parser.
            const qsizetype close = s.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {
                *error = QStringLiteral("The quote at character %1 is not closed.").arg(t.pos);
                return out;
            }
            t.kind = Token::Kind::Word;
            t.text = s.mid(i + 1, close - i - 1);
            t.source = s.mid(i, close - i + 1);
            i = close + 1;
        } else {
            // Letters followed by an operator make a keyword term. The two-character operators are
            // tested first, so "mv<=2" gives operator "<=" and value "2", not "<" and "=2".
            qsizetype k = i;
            while (k < n && isAsciiLetter(s[k]))
                ++k;
            QString op;
            // k > i demands at least one letter, so ":x" or "<3" with nothing before the operator
            // is read as a plain word.
            if (k > i && k < n) {
                const QChar a = s[k];
                const QChar b = k + 1 < n ? s[k + 1] : QChar();
                if ((a == QLatin1Char('!') || a == QLatin1Char('<') || a == QLatin1Char('>')) && b == QLatin1Char('='))
                    op = QString(a) + b;
                else if (a == QLatin1Char(':') || a == QLatin1Char('=') || a == QLatin1Char('<') || a == QLatin1Char('>'))
                    op = QString(a);
            }
            if (!op.isEmpty()) {
                t.kind = Token::Kind::Keyword;
                t.key = s.mid(i, k - i);
                t.op = op;
                qsizetype v = k + op.size();
                // A quoted value such as set:"ice age" may hold blanks; the quotes are not part of
                // the value.
                if (v < n && s[v] == QLatin1Char('"')) {
                    const qsizetype close = s.indexOf(QLatin1Char('"'), v + 1);
                    // The unreadable term is still pushed, holding the rest of the line as its
                    // value, so hasKeywordTerm sees a keyword term and the text goes to parse,
                    // which reports this error.
                    if (close < 0) {
                        // Still a keyword term (the text is a query), but one that cannot be read.
                        *error = QStringLiteral("The quote at character %1 is not closed.").arg(v + 1);
                        t.text = s.mid(v);
                        out.push_back(t);
                        return out;
                    }
                    t.text = s.mid(v + 1, close - v - 1);
                    i = close + 1;
                } else {
                    // An unquoted value ends at a blank or ')', so in "(c:g or c:w)" the ')'
                    // closes the group; a '(' or quote inside the value stays part of it.
                    qsizetype e = v;
                    while (e < n && !s[e].isSpace() && s[e] != QLatin1Char(')'))
                        ++e;
                    t.text = s.mid(v, e - v);
                    i = e;
                }
                // The source runs from the key to the end of the value, quotes included, and is
                // quoted back in error messages.
                t.source = s.mid(t.pos - 1, i - (t.pos - 1));
            } else {
                // A plain word also ends at '(' or a quote, so goblin"king" gives two words.
                qsizetype e = i;
                while (e < n && !s[e].isSpace() && s[e] != QLatin1Char('(') && s[e] != QLatin1Char(')')
                       && s[e] != QLatin1Char('"'))
                    ++e;
                t.text = s.mid(i, e - i);
                t.source = t.text;
                // "or" in any letter case is the operator; a quoted "or" was already made a Word
                // above, so it searches names.
                t.kind = t.text.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0 ? Token::Kind::Or
                                                                                        : Token::Kind::Word;
                i = e;
            }
        }
        out.push_back(t);
    }
    return out;
}

QString quoted(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Recursive descent over the tokens: anyOf is allOf joined by "or", allOf is one or more unary
// terms, and unary is "-" unary, a parenthesised anyOf, a word or a keyword term. Terms side by
// side bind tighter than "or", so "a b or c" is any(all(a, b), c). The first failure sets m_error
// and returns false all the way up, with no further reading.
class Parser {
public:
    // The End sentinel lets peek read one token past the last real one; the callers stop at End
    // and never take it.
    Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens))
    {
        Token end;
        end.kind = Token::Kind::End;
        m_tokens.push_back(end);
    }

    // anyOf stops only at End or ')', so a ')' left over here has no '(' before it, as in "a )".
    bool parseAll(Node *root, QString *error)
    {
        if (!anyOf(root))
            return fail(error);
        if (peek().kind == Token::Kind::Close) {
            m_error = QStringLiteral("The \")\" at character %1 has no \"(\" before it.").arg(peek().pos);
            return fail(error);
        }
        return true;
    }

private:
    const Token &peek() const { return m_tokens[m_at]; }
    const Token &take() { return m_tokens[m_at++]; }
    bool fail(QString *error)
    {
        *error = m_error;
        return false;
    }

    // terms ("or" terms)*
    bool anyOf(Node *out)
    {
        Node any;
        any.kind = Node::Kind::Any;
        // Each pass reads one run of side-by-side terms; a following "or" asks for another.
        for (;;) {
            Node all;
            if (!allOf(&all))
                return false;
            any.children.push_back(std::move(all));
            if (peek().kind != Token::Kind::Or)
                break;
            const Token &orToken = take();
            const Token::Kind next = peek().kind;
            // "a or", "a or )" and "a or or b" fail here, reported at the "or".
            if (next == Token::Kind::End || next == Token::Kind::Close || next == Token::Kind::Or) {
                m_error = QStringLiteral("The \"or\" at character %1 has no term after it.").arg(orToken.pos);
                return false;
            }
        }
        *out = any.children.size() == 1 ? std::move(any.children.front()) : std::move(any);
        return true;
    }

    // term term ...
    bool allOf(Node *out)
    {
        Node all;
        all.kind = Node::Kind::All;
        for (;;) {
            const Token::Kind k = peek().kind;
            // These three tokens end the run and are left for the caller to read.
            if (k == Token::Kind::End || k == Token::Kind::Close || k == Token::Kind::Or)
                break;
            Node term;
            if (!unary(&term))
                return false;
            all.children.push_back(std::move(term));
        }
        // The message is chosen by the token that stopped an empty run. m_depth tells "()" (depth
        // 1, parentheses holding no term) from a stray ")" at depth 0; an empty search text lands
        // in the last case, so it never parses.
        if (all.children.empty()) {
            const Token &t = peek();
            if (t.kind == Token::Kind::Or)
                m_error = QStringLiteral("The \"or\" at character %1 has no term before it.").arg(t.pos);
            else if (t.kind == Token::Kind::Close && m_depth > 0)
                m_error = QStringLiteral("The parentheses closed at character %1 hold no term.").arg(t.pos);
            else if (t.kind == Token::Kind::Close)
                m_error = QStringLiteral("The \")\" at character %1 has no \"(\" before it.").arg(t.pos);
            else
                m_error = QStringLiteral("The search holds no term.");
            return false;
        }
        *out = all.children.size() == 1 ? std::move(all.children.front()) : std::move(all);
        return true;
    }

    bool unary(Node *out)
    {
        // The token is taken before the switch, so each case starts after it.
        const Token &t = take();
        switch (t.kind) {
        case Token::Kind::Minus: {
            const Token::Kind next = peek().kind;
            // Catches a minus before "or" or a ')' that the tokenizer lets pass, as in "-or x".
            if (next == Token::Kind::End || next == Token::Kind::Close || next == Token::Kind::Or) {
                m_error = QStringLiteral("The \"-\" at character %1 has no term right after it.").arg(t.pos);
                return false;
            }
            Node inner;
            // Recursion lets "--x" negate twice and "-(a or b)" negate a group.
            if (!unary(&inner))
                return false;
            out->kind = Node::Kind::Not;
            out->children.push_back(std::move(inner));
            return true;
        }
        case Token::Kind::Open: {
            // m_depth counts the open parentheses so allOf can word its message about an empty
            // "()".
            ++m_depth;
            if (!anyOf(out))
                return false;
            --m_depth;
            // anyOf stopped at End, as in "(a b", so the '(' was never closed.
            if (peek().kind != Token::Kind::Close) {
                m_error = QStringLiteral("The \"(\" at character %1 is not closed.").arg(t.pos);
                return false;
            }
            take();
            return true;
        }
        // A bare word is a name test; the folded text and its UTF-8 are both stored so matchNode
        // and matchRow can each use the form they search.
        case Token::Kind::Word:
            if (t.text.isEmpty()) {
                m_error = QStringLiteral("The quotes at character %1 hold no text.").arg(t.pos);
                return false;
            }
            out->kind = Node::Kind::Term;
            out->field = Field::Name;
            out->op = Op::Contains;
            out->text = foldCase(t.text);
            out->utf8 = out->text.toUtf8();
            return true;
        case Token::Kind::Keyword:
            return keywordTerm(t, out);
        default:
            m_error = QStringLiteral("The search holds no term.");
            return false;
        }
    }

    bool keywordTerm(const Token &t, Node *out)
    {
        // Keys are lowered, so "T:" and "Type:" work like "t:".
        const QString key = t.key.toLower();
        const QString where = QStringLiteral(" (%1 at character %2)").arg(t.source).arg(t.pos);
        Field field;
        if (key == QLatin1String("t") || key == QLatin1String("type"))
            field = Field::Type;
        else if (key == QLatin1String("o") || key == QLatin1String("oracle"))
            field = Field::Oracle;
        else if (key == QLatin1String("a") || key == QLatin1String("artist"))
            field = Field::Artist;
        else if (key == QLatin1String("c") || key == QLatin1String("color") || key == QLatin1String("colour"))
            field = Field::Colour;
        else if (key == QLatin1String("mv") || key == QLatin1String("cmc"))
            field = Field::ManaValue;
        else if (key == QLatin1String("pow") || key == QLatin1String("power"))
            field = Field::Power;
        else if (key == QLatin1String("tou") || key == QLatin1String("toughness"))
            field = Field::Toughness;
        else if (key == QLatin1String("r") || key == QLatin1String("rarity"))
            field = Field::Rarity;
        else if (key == QLatin1String("s") || key == QLatin1String("e") || key == QLatin1String("set"))
            field = Field::Set;
        else {
            m_error = QStringLiteral("Unknown keyword %1%2.").arg(quoted(t.key), where);
            return false;
        }
        // A value is required: "t:" and t:"" both fail. hasKeywordTerm ignores such a term, so it
        // only reaches this error when another keyword term brought the text here.
        if (t.text.isEmpty()) {
            m_error = QStringLiteral("%1 has no value%2.").arg(quoted(t.key + t.op), where);
            return false;
        }
        // ":" becomes Contains, and each field below gives it its own meaning.
        Op op = Op::Contains;
        if (t.op == QLatin1String("="))
            op = Op::Eq;
        else if (t.op == QLatin1String("!="))
            op = Op::Ne;
        else if (t.op == QLatin1String("<"))
            op = Op::Lt;
        else if (t.op == QLatin1String("<="))
            op = Op::Le;
        else if (t.op == QLatin1String(">"))
            op = Op::Gt;
        else if (t.op == QLatin1String(">="))
            op = Op::Ge;

        out->kind = Node::Kind::Term;
        out->field = field;
        switch (field) {
        case Field::Name:
        case Field::Type:
        case Field::Oracle:
        case Field::Artist:
            // Text fields take only ":"; "t=elf" fails.
            if (op != Op::Contains) {
                m_error = QStringLiteral("%1 takes \":\" and a text, not %2%3.").arg(quoted(t.key), quoted(t.op), where);
                return false;
            }
            out->op = op;
            out->text = foldCase(t.text);
            out->utf8 = out->text.toUtf8();
            return true;
        case Field::ManaValue:
        case Field::Power:
        case Field::Toughness: {
            bool ok = false;
            // More than ten characters and a leading '+' are refused, which keeps numbers small. A
            // minus is allowed, as in pow<-1. Below, ":" becomes "=", so mv:3 is mv=3.
            const qint64 v = t.text.toLongLong(&ok);
            if (!ok || t.text.size() > 10 || t.text.startsWith(QLatin1Char('+'))) {
                m_error = QStringLiteral("%1 is not a whole number%2.").arg(quoted(t.text), where);
                return false;
            }
            out->op = op == Op::Contains ? Op::Eq : op;
            out->number = v;
            return true;
        }
        case Field::Colour: {
            // Whole colour names are tested before letters, otherwise "red" would be read as r, e,
            // d and fail at 'e'. Letters are OR'ed, so "gr" gives Green|Red, and a repeated letter
            // changes nothing. "c" alone means colourless and cannot be combined with letters.
            const QString v = t.text.toLower();
            int bits = 0;
            if (v == QLatin1String("c") || v == QLatin1String("colorless") || v == QLatin1String("colourless"))
                bits = 0;
            else if (v == QLatin1String("white"))
                bits = White;
            else if (v == QLatin1String("blue"))
                bits = Blue;
            else if (v == QLatin1String("black"))
                bits = Black;
            else if (v == QLatin1String("red"))
                bits = Red;
            else if (v == QLatin1String("green"))
                bits = Green;
            else {
                for (const QChar c : v) {
                    switch (c.unicode()) {
                    case u'w': bits |= White; break;
                    case u'u': bits |= Blue; break;
                    case u'b': bits |= Black; break;
                    case u'r': bits |= Red; break;
                    case u'g': bits |= Green; break;
                    default:
                        m_error = QStringLiteral("%1 is no colour%2: write letters of wubrg (c:rg), a colour's name "
                                                 "(c:red) or c for colourless.")
                                      .arg(quoted(t.text), where);
                        return false;
                    }
                }
            }
            // "c:" is "at least these colours", as ">=".
            out->op = op == Op::Contains ? Op::Ge : op;
            out->colours = bits;
            return true;
        }
        case Field::Rarity: {
            if (op != Op::Contains && op != Op::Eq) {
                m_error = QStringLiteral("%1 takes \":\" and a rarity, not %2%3.").arg(quoted(t.key), quoted(t.op), where);
                return false;
            }
            // Each rarity gives its word, its one-letter short form and the catalogue texts that
            // count as it, separated by '|'. Its place in this table is the rarity index that
            // matchRow compares, so the order must stay the same as rarityTexts in Columns::build.
            static const struct { const char *word; char letter; const char *texts; } rarities[] = {
                {"common", 'c', "common"},        {"uncommon", 'u', "uncommon"},
                {"rare", 'r', "rare"},            {"mythic", 'm', "mythic rare|mythic"},
                {"special", 's', "special"},      {"basic", 'b', "basic land|basic"},
            };
            const QString v = t.text.toLower();
            for (const auto &r : rarities) {
                // "m" picks mythic and "b" basic; the value was lowered, so "Rare" or "R" match
                // too.
                if (v == QLatin1String(r.word) || (v.size() == 1 && v[0] == QLatin1Char(r.letter))) {
                    out->op = Op::Eq;
                    out->rarities = QString::fromLatin1(r.texts).split(QLatin1Char('|'));
                    out->rarity = int(&r - rarities);
                    return true;
                }
            }
            m_error = QStringLiteral("%1 is no rarity%2: write common, uncommon, rare, mythic, special, basic or "
                                     "their first letters.")
                          .arg(quoted(t.text), where);
            return false;
        }
        case Field::Set: {
            // A set term takes ":" or "=" only, and both mean the same set.
            if (op != Op::Contains && op != Op::Eq) {
                m_error = QStringLiteral("%1 takes \":\" and a set, not %2%3.").arg(quoted(t.key), quoted(t.op), where);
                return false;
            }
            // Every set the card facts know: the program's own and those of
            // the card index.
            CardFacts::Store &facts = CardFacts::Facts();
            // Codes are tried before names, so a text that is one set's code and another set's
            // name picks the set with that code.
            const CardFacts::SetInfo *found = facts.setByCode(t.text);
            if (!found)
                found = facts.setByName(t.text);
            if (!found) {
                m_error = QStringLiteral("No set has the code or name %1%2.").arg(quoted(t.text), where);
                return false;
            }
            out->op = Op::Eq;
            // matchNode compares the display form with the card's Edition, and matchRow compares
            // this place in the card facts' sets vector. Columns records which vector its places
            // refer to, and columnsOf rebuilds them when it changes.
            out->text = found->displayForm;
            out->set = int(found - facts.sets().data());
            return true;
        }
        }
        return false;
    }

    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
    QString m_error;
};

// Contains is treated as equality.
template <typename T>
bool compare(T a, Op op, T b)
{
    switch (op) {
    case Op::Contains:
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    }
    return false;
}

// Example with card Red|Green: for wanted Red, subset is false and superset is true, so c:r and
// c>r match while c=r and c<=r do not. With wanted 0, c:c and c>=c match only colourless cards,
// c<=c matches only colourless, and c>c matches any coloured card.
bool coloursMatch(int card, Op op, int wanted)
{
    const bool subset = (card & ~wanted) == 0;     // no colour outside the wanted ones
    const bool superset = (card & wanted) == wanted;
    switch (op) {
    case Op::Contains:
    case Op::Ge: return wanted == 0 ? card == 0 : superset;   // c:c is "no colour"
    case Op::Eq: return card == wanted;
    case Op::Ne: return card != wanted;
    case Op::Le: return subset;
    case Op::Lt: return subset && card != wanted;
    case Op::Gt: return superset && card != wanted;
    }
    return false;
}

// Equal lengths plus containment means the whole strings are equal once folded; the lengths can be
// compared unfolded because folding keeps the length.
bool sameFolded(const QString &a, const QString &foldedB)
{
    return a.size() == foldedB.size() && containsFolded(a, foldedB);
}

// Evaluates the tree against one card's own strings; All stops at the first term that fails and
// Any at the first that matches.
bool matchNode(const Node &node, const TKaart &k)
{
    switch (node.kind) {
    case Node::Kind::All:
        for (const Node &c : node.children)
            if (!matchNode(c, k))
                return false;
        return true;
    case Node::Kind::Any:
        for (const Node &c : node.children)
            if (matchNode(c, k))
                return true;
        return false;
    case Node::Kind::Not:
        return !matchNode(node.children.front(), k);
    case Node::Kind::Term:
        break;
    }
    switch (node.field) {
    case Field::Name: return containsFolded(k.Name, node.text);
    case Field::Type: return containsFolded(k.CardType, node.text);
    case Field::Oracle: return containsFolded(k.OracleText, node.text);
    case Field::Artist: return containsFolded(k.Artist, node.text);
    case Field::Colour: return coloursMatch(coloursOf(k.Color), node.op, node.colours);
    case Field::ManaValue: return compare(Mana::manaValue(k.Cost), node.op, node.number);
    case Field::Power:
    case Field::Toughness: {
        qint64 v = 0;
        // A power or toughness that is no number, such as "?", never matches, not even with "!=".
        return statValue(node.field == Field::Power ? k.Power : k.Toughness, &v) && compare(v, node.op, node.number);
    }
    // The card's whole rarity, folded, must equal one of the term's texts, so "Mythic Rare" and
    // "mythic" both count as mythic.
    case Field::Rarity:
        for (const QString &r : node.rarities)
            if (sameFolded(k.Rarity, r))
                return true;
        return false;
    case Field::Set:
        // The whole Edition must equal the set's display form, ignoring case.
        return k.Edition.size() == node.text.size() && k.Edition.compare(node.text, Qt::CaseInsensitive) == 0;
    }
    return false;
}

// ---- the compact columns

constexpr qint64 NoStat = std::numeric_limits<qint64>::min();

// Holds one text field of every card back to back, so a search reads contiguous memory instead of
// one string per card.
struct TextColumn {
    QByteArray bytes;               // every card's folded text in UTF-8, one after another
    std::vector<quint32> end;       // card i (0-based) ends at end[i] and starts where i - 1 ends

    void add(const QString &text)
    {
        bytes += foldCase(text).toUtf8();
        end.push_back(quint32(bytes.size()));
    }
    // Card i's bytes run from the end of card i - 1 to end[i]. Both sides are folded UTF-8, and
    // UTF-8 is self-synchronising, so a byte match from memmem always starts on a character
    // boundary.
    bool contains(size_t i, const QByteArray &needle) const
    {
        const quint32 b = i ? end[i - 1] : 0;
        const size_t n = end[i] - b;
        if (needle.isEmpty())
            return true;
        if (size_t(needle.size()) > n)
            return false;
        return memmem(bytes.constData() + b, n, needle.constData(), size_t(needle.size())) != nullptr;
    }
};

// A table's fields, one vector slot per card: slot i holds catalogue entry i + 1. table, version
// and count record what was built, so columnsOf can tell when to rebuild.
struct Columns {
    const CardTable *table = nullptr;
    quint64 version = 0;
    int count = -1;
    TextColumn name, type, oracle, artist;
    std::vector<quint8> colours;
    std::vector<qint64> manaValue, power, toughness;   // NoStat: none
    std::vector<qint8> rarity;                         // -1: none of the six
    std::vector<qint32> set;                           // place among the card facts' sets, -1: none
    const void *sets = nullptr;                        // the card facts' sets these places are of

    void build(const CardTable &t)
    {
        // setOfFolded maps a folded display form to its first place among the known sets, so set
        // matching ignores case as matchNode's test does.
        const std::vector<CardFacts::SetInfo> &known = CardFacts::Facts().sets();
        sets = known.data();
        QHash<QString, int> setOfFolded;
        for (int i = 0; i < int(known.size()); ++i)
            if (!setOfFolded.contains(foldCase(known[size_t(i)].displayForm)))
                setOfFolded.insert(foldCase(known[size_t(i)].displayForm), i);
        // The order must stay the same as the rarities table in Parser::keywordTerm, since both
        // give the index that matchRow compares.
        static const QStringList rarityTexts = {QStringLiteral("common"), QStringLiteral("uncommon"),
                                                QStringLiteral("rare"), QStringLiteral("mythic rare|mythic"),
                                                QStringLiteral("special"), QStringLiteral("basic land|basic")};
        QHash<QString, int> rarityOf;
        for (int r = 0; r < rarityTexts.size(); ++r)
            for (const QString &text : rarityTexts[r].split(QLatin1Char('|')))
                rarityOf.insert(text, r);

        table = &t;
        version = t.version();
        count = t.count();
        const size_t n = size_t(count);
        for (TextColumn *c : {&name, &type, &oracle, &artist})
            c->end.reserve(n);
        colours.reserve(n);
        manaValue.reserve(n);
        power.reserve(n);
        toughness.reserve(n);
        rarity.reserve(n);
        set.reserve(n);
        // Cards are pushed in table order, so the slot of each vector equals the card's 0-based
        // place.
        for (const TKaart &k : t) {
            name.add(k.Name);
            type.add(k.CardType);
            oracle.add(k.OracleText);
            artist.add(k.Artist);
            colours.push_back(quint8(coloursOf(k.Color)));
            manaValue.push_back(Mana::manaValue(k.Cost));
            qint64 v = 0;
            // v is reused; NoStat marks a value that is no number.
            power.push_back(statValue(k.Power, &v) ? v : NoStat);
            toughness.push_back(statValue(k.Toughness, &v) ? v : NoStat);
            rarity.push_back(qint8(rarityOf.value(foldCase(k.Rarity), -1)));
            // -1 for an Edition that names no known set. A parsed set term always holds a real
            // place, so such cards never match a set term.
            set.push_back(qint32(setOfFolded.value(foldCase(k.Edition), -1)));
        }
    }
};

// The columns of `t`, built on first use and kept for a few tables (the
// catalogue and a collection) until the table changes.
const Columns &columnsOf(const CardTable &t)
{
    // At most three column sets, each tied to one table's address.
    static std::vector<std::unique_ptr<Columns>> kept;
    for (const auto &c : kept)
        if (c->table == &t && c->version == t.version() && c->count == t.count()
            && c->sets == CardFacts::Facts().sets().data())
            return *c;
    auto fresh = std::make_unique<Columns>();
    fresh->build(t);
    // A stale entry for the same table is dropped first; after that, the oldest is evicted when
    // three remain.
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if ((*it)->table == &t) {
            kept.erase(it);
            break;
        }
    if (kept.size() >= 3)
        kept.erase(kept.begin());
    kept.push_back(std::move(fresh));
    return *kept.back();
}

// The same tree as matchNode, read from slot i of the columns.
bool matchRow(const Node &node, const Columns &c, size_t i)
{
    switch (node.kind) {
    case Node::Kind::All:
        for (const Node &ch : node.children)
            if (!matchRow(ch, c, i))
                return false;
        return true;
    case Node::Kind::Any:
        for (const Node &ch : node.children)
            if (matchRow(ch, c, i))
                return true;
        return false;
    case Node::Kind::Not:
        return !matchRow(node.children.front(), c, i);
    case Node::Kind::Term:
        break;
    }
    switch (node.field) {
    case Field::Name: return c.name.contains(i, node.utf8);
    case Field::Type: return c.type.contains(i, node.utf8);
    case Field::Oracle: return c.oracle.contains(i, node.utf8);
    case Field::Artist: return c.artist.contains(i, node.utf8);
    case Field::Colour: return coloursMatch(c.colours[i], node.op, node.colours);
    case Field::ManaValue: return compare(c.manaValue[i], node.op, node.number);
    case Field::Power: return c.power[i] != NoStat && compare(c.power[i], node.op, node.number);
    case Field::Toughness: return c.toughness[i] != NoStat && compare(c.toughness[i], node.op, node.number);
    // A card with rarity -1 never equals a parsed rarity index.
    case Field::Rarity: return c.rarity[i] == node.rarity;
    case Field::Set: return c.set[i] == node.set;
    }
    return false;
}

QString opText(Op op)
{
    switch (op) {
    case Op::Contains: return QStringLiteral(":");
    case Op::Eq: return QStringLiteral("=");
    case Op::Ne: return QStringLiteral("!=");
    case Op::Lt: return QStringLiteral("<");
    case Op::Le: return QStringLiteral("<=");
    case Op::Gt: return QStringLiteral(">");
    case Op::Ge: return QStringLiteral(">=");
    }
    return QString();
}

// Renders a parsed tree as text, for example "t:elf (c:g or c:w)" as all(type:"elf", any(c>=g,
// c>=w)).
QString describeNode(const Node &n)
{
    auto list = [](const char *name, const std::vector<Node> &children) {
        QStringList parts;
        for (const Node &c : children)
            parts << describeNode(c);
        return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    };
    switch (n.kind) {
    case Node::Kind::All: return list("all", n.children);
    case Node::Kind::Any: return list("any", n.children);
    case Node::Kind::Not: return list("not", n.children);
    case Node::Kind::Term: break;
    }
    // Indexed by the Field value, so its order follows the order of Field's enumerators.
    static const char *const names[] = {"name", "type", "oracle", "artist", "c", "mv", "pow", "tou", "r", "set"};
    const QString f = QString::fromLatin1(names[int(n.field)]);
    switch (n.field) {
    case Field::Name:
    case Field::Type:
    case Field::Oracle:
    case Field::Artist:
    case Field::Set:
        return f + opText(n.op) + quoted(n.text);
    case Field::ManaValue:
    case Field::Power:
    case Field::Toughness:
        return f + opText(n.op) + QString::number(n.number);
    case Field::Colour: {
        QString letters;
        if (n.colours & White) letters += QLatin1Char('w');
        if (n.colours & Blue) letters += QLatin1Char('u');
        if (n.colours & Black) letters += QLatin1Char('b');
        if (n.colours & Red) letters += QLatin1Char('r');
        if (n.colours & Green) letters += QLatin1Char('g');
        return f + opText(n.op) + (letters.isEmpty() ? QStringLiteral("c") : letters);
    }
    case Field::Rarity:
        return f + opText(n.op) + quoted(n.rarities.join(QLatin1Char('|')));
    }
    return QString();
}

} // namespace

// Decides between the query language and the quick search. Tokens read before a fault still count,
// and the fault itself is ignored. A keyword with an empty value does not count. Example: "goblin
// king" gives false, "goblin t:king" true.
bool hasKeywordTerm(const QString &text)
{
    QString error;
    for (const Token &t : tokenize(text, &error))
        if (t.kind == Token::Kind::Keyword && !t.text.isEmpty())
            return true;
    return false;
}

// A tokenizer fault stops before any parsing. On a parser fault the root is reset to an empty
// Node, so a failed query keeps no part of its tree.
Query parse(const QString &text)
{
    Query q;
    QString error;
    std::vector<Token> tokens = tokenize(text, &error);
    if (!error.isEmpty()) {
        q.m_error = error;
        return q;
    }
    Parser p(std::move(tokens));
    if (!p.parseAll(&q.m_root, &error)) {
        q.m_error = error;
        q.m_root = Node();
    }
    return q;
}

// A query that is not valid matches no card.
bool Query::matches(const TKaart &card) const
{
    return isValid() && matchNode(m_root, card);
}

QString Query::describe() const
{
    return isValid() ? describeNode(m_root) : QString();
}

// Returns 1-based catalogue indexes in ascending order whichever scan is used; an invalid query
// gives none.
std::vector<int> run(const Query &query, const CardTable &cards, Scan scan)
{
    std::vector<int> out;
    if (!query.isValid())
        return out;
    const int n = cards.count();
    // Past this size the columns pay for their one-time build at the first
    // query: reading each card's own strings costs a cache miss per field.
    constexpr int columnsFrom = 32768;
    if (scan == Scan::Columns || (scan == Scan::Auto && n >= columnsFrom)) {
        const Columns &c = columnsOf(cards);
        // Slot i is catalogue entry i + 1.
        for (int i = 0; i < n; ++i)
            if (matchRow(query.m_root, c, size_t(i)))
                out.push_back(i + 1);
        return out;
    }
    // Reads each card's own strings through matchNode.
    for (int i = 1; i <= n; ++i)
        if (query.matches(cards.at(i)))
            out.push_back(i);
    return out;
}

// The mode is fixed once, here. Example: "goblin t:king" is parsed as a query in which goblin is a
// name term, while "goblin king" keeps its upper-cased text for CardList's quick search.
Search::Search(const QString &text) : m_isQuery(hasKeywordTerm(text))
{
    if (m_isQuery)
        m_query = parse(text);
    else
        m_upper = CardList::upperAscii(text);
}

bool Search::matches(const TKaart &card) const
{
    if (m_isQuery)
        return m_query.matches(card);
    // An empty quick-search text matches nothing, as CardList::search does.
    return !m_upper.isEmpty() && CardList::matchesSearch(card, m_upper);
}

std::vector<int> Search::run(const CardTable &cards) const
{
    if (m_isQuery)
        return CardQuery::run(m_query, cards);
    std::vector<int> out;
    if (m_upper.isEmpty())
        return out;
    const int n = cards.count();
    for (int i = 1; i <= n; ++i)
        if (CardList::matchesSearch(cards.at(i), m_upper))
            out.push_back(i);
    return out;
}

// The rows are gathered only when the outcome is ok; otherwise they stay empty and the outcome
// carries the error.
Outcome search(const CardTable &cards, const QString &text)
{
    const Search s(text);
    Outcome o;
    o.isQuery = s.isQuery();
    o.error = s.error();
    if (o.ok())
        o.rows = s.run(cards);
    return o;
}

// Pairs of syntax and explanation for the search help, built once on first use.
const std::vector<std::pair<QString, QString>> &helpRows()
{
    static const std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("goblin  \"goblin king\""), QStringLiteral("the name contains the word, or the words in quotes")},
        {QStringLiteral("t:  type:"), QStringLiteral("the type line contains it: t:goblin  t:\"legendary creature\"")},
        {QStringLiteral("o:  oracle:"), QStringLiteral("the rules text contains it: o:flying  o:\"draw a card\"")},
        {QStringLiteral("a:  artist:"), QStringLiteral("the illustrator contains it: a:ash")},
        {QStringLiteral("c:  color:"), QStringLiteral("at least these colours: c:r  c:wu  c:green;  c:c  no colour")},
        {QStringLiteral("c=  c<="), QStringLiteral("exactly these colours  /  no colour outside them: c<=rg")},
        {QStringLiteral("mv  cmc"), QStringLiteral("mana value with = != < <= > >= and a whole number: mv<=2  "
                                                   "(X counts 0, {2/W} counts 2)")},
        {QStringLiteral("pow  tou"), QStringLiteral("power, toughness compared the same way: pow>=3  (* counts 0)")},
        {QStringLiteral("r:  rarity:"), QStringLiteral("common, uncommon, rare, mythic, special, basic, or c u r m s")},
        {QStringLiteral("s:  e:  set:"), QStringLiteral("a set code or a set's whole name: s:lea  "
                                                        "set:\"ice age\"")},
        {QStringLiteral("-term"), QStringLiteral("the term does not match: -t:creature")},
        {QStringLiteral("or  ( )"), QStringLiteral("either term; grouping: t:elf (c:g or c:w)")},
        {QStringLiteral("term term"), QStringLiteral("side by side: all must match. Letter case never matters.")},
    };
    return rows;
}

} // namespace CardQuery

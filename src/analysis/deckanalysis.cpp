/*
 * Turns a deck's rows and count captions into one Result: the verdicts and memo lines of the rules
 * check, a colour tally, the type table and the mana cost statistics. analyseDeck runs the rules
 * checks first. It then fills the type table through a TypeTable that writes straight into
 * Result::types, in three passes over the rows. Last, it sorts the colours and looks each name up
 * in the catalogue to build the cost curve. shareText and the land-share check both use
 * shareHundredths, so the percentage shown and the 33 % rule always agree.
 */
#include "analysis/deckanalysis.h"

#include "carddb/card.h"
#include "carddb/mana.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace DeckAnalysis {

namespace Text {
const QString Ok = QStringLiteral("(OK)");
const QString SideboardError = QStringLiteral("(ERROR: Sideboard should be empty or contain exact 15 cards)");
const QString SideboardMemo = QStringLiteral(
    "Your Sideboard is not following the rules.  A sideboard must be empty or must contain exact 15 cards.");
const QString DeckWarning = QStringLiteral("(WARNING: Some rules need a minumum of 60 cards)");
const QString DeckError =
    QStringLiteral("(ERROR: Deck should contain a minumum of 40 cards, some rules need a minumum of 60 cards)");
const QString DeckSizeMemo = QStringLiteral(
    "Following the rules, a deck should have a minimum of 40 cards.  Some rules however, expect a minumum of 60 "
    "card (Constructed Decks).  There is no upper limit, but according to the rules, you should be able to shuffle "
    "your cards with no assistance.");
const QString CopyLimit = QStringLiteral("(Some cards exceed the max. 4 card limit, see more information)");
const QString LandWarning = QStringLiteral(
    "WARNING: You are using a small amount of land cards.  If you are not sure, try to use at least a 33% of land "
    "cards");
} // namespace Text

namespace {

// Table rows 1 to 4, by their index in Result::types.
constexpr int LandRow = 0;
// The Basic Land and Other rows only get totals. Only the Land row and the category rows get a
// share text, through addWithShare.
constexpr int BasicLandRow = 1;
constexpr int OtherLandRow = 2;
constexpr int CreaturesRow = 3;

// Only ASCII digits pass. A sign, a space or a letter such as X makes the symbol count as a
// non-number in costInfo.
bool isDecimal(const QString &s)
{
    // Up to nine digits always fit the counters; longer runs are not costs.
    if (s.isEmpty() || s.size() > 9)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A caption that is not a whole number after trimming, such as an empty one, reads as 0.
qint64 toCount(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Share of `total` in the deck rounded to hundredths, as an integer count of
// hundredths, so the land rule compares exactly what the table shows.
qint64 shareHundredths(qint64 total, qint64 deckCount)
{
    // Example: 21 lands in 60 cards gives 100/60*21*100 = 3500, shown as "35.00 %". 19 of 60 gives
    // 3166.67, which rounds to 3167. Both callers rule out a deckCount of 0 before calling.
    return qint64(std::llround(100.0 / double(deckCount) * double(total) * 100.0));
}

// Builds the type table in place, in the row vector it holds by reference, so that vector must
// outlive it. The deck count is kept only for the share column.
class TypeTable {
public:
    TypeTable(QVector<TypeRow> &rows, qint64 deckCount) : m_rows(rows), m_n(deckCount)
    {
        // Clearing and then seeding fixes the first four rows at LandRow..CreaturesRow, which
        // every method below indexes directly.
        m_rows.clear();
        m_rows.append({QStringLiteral("Land"), QString(), 0, QString()});
        m_rows.append({QString(), QStringLiteral("Basic Land"), 0, QString()});
        m_rows.append({QString(), QStringLiteral("Other"), 0, QString()});
        m_rows.append({QStringLiteral("Creatures"), QString(), 0, QString()});
    }

    // The share is recomputed from the running total after each addition, so it always matches the
    // latest total.
    void addWithShare(int row, qint64 copies)
    {
        m_rows[row].total += copies;
        m_rows[row].share = shareText(m_rows[row].total, m_n);
    }

    // No "Basic ..." type begins with "Land", so a land adds once to the Land row and to exactly
    // one of its two sub-rows. A type such as "Enchantment Creature" matches none of the creature
    // prefixes and is counted only by artifacts().
    void landsAndCreatures(const QString &type, qint64 copies)
    {
        if (type.startsWith(QLatin1String("Basic Snow Land")) || type.startsWith(QLatin1String("Basic Land"))) {
            addWithShare(LandRow, copies);
            m_rows[BasicLandRow].total += copies;
        }
        if (type.startsWith(QLatin1String("Land")) || type.startsWith(QLatin1String("Snow Land"))) {
            addWithShare(LandRow, copies);
            m_rows[OtherLandRow].total += copies;
        }
        if (type.startsWith(QLatin1String("Creature")) || type.startsWith(QLatin1String("Artifact Creature")) ||
            type.startsWith(QLatin1String("Legendary Creature"))) {
            addWithShare(CreaturesRow, copies);
            // Creature rows are merged by their exact type text.
            for (int i = OtherLandRow; i < m_rows.size(); ++i)
                if (m_rows[i].subtype == type) {
                    m_rows[i].total += copies;
                    return;
                }
            // Every creature row is appended during the first pass of analyseDeck. All of them
            // therefore sit between the Creatures row and the category rows added in later passes.
            m_rows.append({QString(), type, copies, QString()});
        }
    }

    // Searches the type column from the Creatures row on. Creature sub-rows have an empty type
    // column and never match. A category's first card appends its row, so categories appear in the
    // order their first card is met.
    void category(const QString &label, qint64 copies)
    {
        int at = -1;
        for (int i = CreaturesRow; i < m_rows.size(); ++i)
            if (m_rows[i].type == label) {
                at = i;
                break;
            }
        if (at < 0) {
            m_rows.append({label, QString(), 0, QString()});
            at = int(m_rows.size()) - 1;
        }
        addWithShare(at, copies);
    }

    // Only the first matching prefix counts, so a type line lands in at most one of these four
    // categories. "Artifact Creature" is counted here and also under Creatures.
    void artifacts(const QString &type, qint64 copies)
    {
        if (type.startsWith(QLatin1String("Planeswalker")))
            category(QStringLiteral("Planeswalker"), copies);
        else if (type.startsWith(QLatin1String("Enchantment")))
            category(QStringLiteral("Enchantments"), copies);
        else if (type.startsWith(QLatin1String("Artifact")))
            category(QStringLiteral("Artifacts"), copies);
        else if (type.startsWith(QLatin1String("Tribal")))
            category(QStringLiteral("Tribals"), copies);
    }

    // Runs in the third pass, so the spell categories follow all the others in the table.
    void spells(const QString &type, qint64 copies)
    {
        if (type.startsWith(QLatin1String("Sorcery")))
            category(QStringLiteral("Sorcery"), copies);
        else if (type.startsWith(QLatin1String("Instant")))
            category(QStringLiteral("Instants"), copies);
        else if (type.startsWith(QLatin1String("Interrupt")))
            category(QStringLiteral("Interrupts"), copies);
    }

private:
    QVector<TypeRow> &m_rows;
    qint64 m_n;
};

// The linear search keeps first-seen order; analyseDeck sorts the rows afterwards.
void tallyColour(QVector<ColourRow> &colours, const QString &colourText, qint64 copies)
{
    const QString colour = colourText.isEmpty() ? QStringLiteral("No Color") : colourText;
    for (ColourRow &r : colours)
        if (r.colour == colour) {
            r.count += copies;
            return;
        }
    colours.append({colour, copies});
}

void checkSideboard(Result &r, const QString &cardsSB)
{
    // The caption is compared as text, so only exactly "0" or "15" passes. For example, "14" or "
    // 15" gives the red error and the memo.
    if (cardsSB != QLatin1String("0") && cardsSB != QLatin1String("15")) {
        r.sbCheck = {Text::SideboardError, VerdictColour::Red};
        r.memo << Text::SideboardMemo;
    } else {
        r.sbCheck = {Text::Ok, VerdictColour::Green};
    }
}

void checkDeckSize(Result &r, qint64 n)
{
    // The three tests run in order, and later ones overwrite the verdict. A 35-card deck first
    // gets the purple warning and its memo, then the red error. The size memo is written for every
    // deck under 60, including those under 40.
    if (n < 60) {
        r.deckCheck = {Text::DeckWarning, VerdictColour::Purple};
        r.memo << Text::DeckSizeMemo << QString();
    }
    if (n < 40)
        r.deckCheck = {Text::DeckError, VerdictColour::Red};
    if (n >= 60)
        r.deckCheck = {Text::Ok, VerdictColour::Green};
}

void listFormats(Result &r, qint64 n, const Formats &formats)
{
    if (n < 60 && formats.constructed)
        r.memo << QStringLiteral("Your Deck does not comply to the following Constructed format Decks:")
               << QStringLiteral("> Standard") << QStringLiteral("> Extended") << QStringLiteral("> Block")
               << QStringLiteral("> Two-Headed Giant") << QString();
    if (n < 60 && formats.eternal)
        r.memo << QStringLiteral("Your Deck does not comply to the following Eternal format Decks:")
               << QStringLiteral("> Vintage") << QStringLiteral("> Legacy") << QString();
    // The online list depends on 100 rather than 60. A 100-card deck gets no online lines, a
    // 70-card deck gets only the singleton lines, and a deck under 60 gets them plus the Classic
    // line.
    if (formats.online) {
        if (n != 100)
            r.memo << QStringLiteral("Your Deck does not comply to the following Online format Decks:")
                   << QStringLiteral("> 100 Card Singleton")
                   << QString::fromUtf8(
                          "100 Card Singleton is a specialty Magic Online format in which every card is effectively "
                          "restricted; with the exception of basic land cards, a player\u2019s deck may not "
                          "contain more than one of any individual card.")
                   << QStringLiteral("Players' decks must contain exactly 100 cards in the main deck, and and an "
                                     "optional sideboard must contain exactly 15 cards if used.")
                   << QString();
        if (n < 60)
            r.memo << QStringLiteral("> Classic");
    }
}

void checkCopies(Result &r, const DeckRow &row)
{
    // Rows are checked one by one, not merged by name. A type line containing "Basic " anywhere is
    // exempt. Each offending row adds its own memo line, while deckCheck2 holds just the one
    // copy-limit caption.
    if (row.copies > 4 && !row.type.contains(QLatin1String("Basic "))) {
        r.memo << QStringLiteral("WARNING: \"") + row.name +
                      QStringLiteral("\" is used more than 4 times in your deck.  This is against the rules.");
        r.deckCheck2 = Text::CopyLimit;
    }
}

void checkLandShare(Result &r, qint64 n)
{
    // The land row has no share when the deck holds no land (or no cards):
    // that counts as 0 %.
    const qint64 land = r.types[LandRow].total;
    // Example: 19 lands of 60 give 3167 hundredths, under 3300, so the warning is written; 20 of
    // 60 give 3333 and pass. A deck with no cards or no land scores 0 and always gets the warning.
    const qint64 hundredths = (n != 0 && !r.types[LandRow].share.isEmpty()) ? shareHundredths(land, n) : 0;
    if (hundredths < 3300)
        r.memo << Text::LandWarning;
}

} // namespace

// Costs at or above CurveTop share the top label, so 16 and 20 both read "16+".
QString Result::curveLabel(int cost)
{
    return cost >= CurveTop ? QStringLiteral("%1+").arg(CurveTop) : QString::number(cost);
}

QString shareText(qint64 total, qint64 deckCount)
{
    if (deckCount == 0)
        return QString();
    // The default locale picks the decimal sign, so the text may read "35,00 %". Group separators
    // are dropped.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(shareHundredths(total, deckCount)) / 100.0, 'f', 2) + QStringLiteral(" %");
}

CostInfo costInfo(const QString &cost)
{
    CostInfo info;
    // Leaving converted at -1 makes analyseDeck count the card under noCost instead of on the
    // curve.
    if (cost.size() <= 1)
        return info;
    info.converted = 0;
    // Each symbol adds one to every colour whose letter it contains, so a symbol holding two
    // colour letters counts for both. Example: symbols 2, G, G give converted 4, green 2 and
    // generic 2.
    for (const QString &s : Mana::splitCost(cost)) {
        if (s.contains(QLatin1Char('B')))
            ++info.black;
        if (s.contains(QLatin1Char('U')))
            ++info.blue;
        if (s.contains(QLatin1Char('G')))
            ++info.green;
        if (s.contains(QLatin1Char('R')))
            ++info.red;
        if (s.contains(QLatin1Char('W')))
            ++info.white;
        const bool number = isDecimal(s);
        const qint64 value = number ? s.toLongLong() : 0;
        if (number)
            info.generic += value;
        // A symbol containing X adds nothing to the converted cost. A number adds its value, and
        // any other symbol adds 1.
        if (!s.contains(QLatin1Char('X')))
            info.converted += number ? value : 1;
    }
    return info;
}

Result analyseDeck(const DeckInput &deck, const CardTable &catalogue, const Formats &formats)
{
    Result r;
    const qint64 n = toCount(deck.cardsDeck);

    // The rules checks run before the tables, so their memo lines come first and in this order.
    checkSideboard(r, deck.cardsSB);
    checkDeckSize(r, n);
    listFormats(r, n, formats);

    TypeTable types(r.types, n);
    // Three passes fix the table's row order: lands and creatures first, then the artifact-like
    // categories, then spells. checkCopies and tallyColour run once per row, in the first pass
    // only.
    for (const DeckRow &row : deck.rows) {
        checkCopies(r, row);
        tallyColour(r.colours, row.colour, row.copies);
        types.landsAndCreatures(row.type, row.copies);
    }
    for (const DeckRow &row : deck.rows)
        types.artifacts(row.type, row.copies);
    for (const DeckRow &row : deck.rows)
        types.spells(row.type, row.copies);

    // This must follow the type table, because it reads the Land row's total and share.
    checkLandShare(r, n);

    // stable_sort keeps colours that differ only in letter case in the order they were first met.
    std::stable_sort(r.colours.begin(), r.colours.end(), [](const ColourRow &a, const ColourRow &b) {
        return QString::compare(a.colour, b.colour, Qt::CaseInsensitive) < 0;
    });

    // Cost curve. A name missing from the catalogue counts as a card without
    // cost; the named entry itself is used, not the first card sharing its Id.
    QVector<qint64> perCost(CurveTop + 1, 0);
    int maxConv = 0;
    for (const DeckRow &row : deck.rows) {
        // lastWithName returns 0 when the name is absent, and 0 selects the default CostInfo.
        const int at = catalogue.lastWithName(row.name);
        const CostInfo c = at ? costInfo(catalogue.at(at).Cost) : CostInfo();
        const qint64 copies = row.copies;
        r.Black += copies * c.black;
        r.Blue += copies * c.blue;
        r.Green += copies * c.green;
        r.Red += copies * c.red;
        r.White += copies * c.white;
        r.Uncolored += copies * c.generic;
        // A negative converted cost marks a card with no cost: its copies go to noCost and stay
        // off the curve.
        if (c.converted < 0) {
            r.noCost += copies;
            continue;
        }
        // Costs from CurveTop on share the top slot; maxConv tracks the highest slot used.
        const int slot = int(std::min<qint64>(c.converted, CurveTop));
        maxConv = std::max(maxConv, slot);
        perCost[slot] += copies;
    }
    // The curve is cut after the highest slot used. Costs 1 and 3 give four slots, 0 to 3, and a
    // deck with no costed card keeps a single empty slot 0.
    r.curve = perCost.mid(0, maxConv + 1);
    return r;
}

} // namespace DeckAnalysis

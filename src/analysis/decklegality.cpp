/*
 * Decides, for each format the card facts name, whether a list of deck rows may be played there,
 * and collects a problem line for each reason it may not. check first merges the rows into cards.
 * Each name is resolved to a catalogue entry and expanded to all faces sharing that entry's Id.
 * The joined, case-folded faces form the key, so every spelling of one card adds to one count.
 * Each merged card keeps the legality found for its first row and whether it is exempt from the
 * copy limit. Every format is then judged from the main and sideboard totals and the merged cards.
 */
#include "analysis/decklegality.h"

#include "carddb/cardfacts.h"
#include "carddb/namematcher.h"
#include "decks/deck.h"

#include <QHash>

#include <algorithm>

namespace DeckLegality {

namespace {

using CardFacts::Legality;

// These rules hold for every format except commander, which needs exactly CommanderMain main-deck
// cards and allows one copy of each card.
constexpr qint64 MinMain = 60;
constexpr qint64 MaxSideboard = 15;
constexpr qint64 CommanderMain = 100;
constexpr qint64 CopyLimit = 4;

bool isCommander(const QString &format)
{
    return format == QLatin1String("commander");
}

// One card of the deck: its rows merged.
struct Card {
    QString name;            // as the first row writes it
    qint64 copies = 0;       // main deck and sideboard
    const CardFacts::CardLegality *legality = nullptr;
    bool anyNumber = false;  // basic land, or its text allows any number
};

// The catalogue entry of a deck row's name: the name as written (its last
// printing, as the deck rows take it), else the name matcher's reading
// ("Fire // Ice", other letter case, a half's name).
int entryOf(const QString &name, const CardTable &catalogue)
{
    // lastWithName returns 0 when the name is not held; only then is the name matcher asked. The
    // matcher's entry can also be 0, which callers treat as not found.
    if (const int at = catalogue.lastWithName(name))
        return at;
    return NameMatcher::of(catalogue)->find(name).entry;
}

// The names of every face of the catalogue card at `entry`: the rows next to
// it with the same Id (the halves of a split card share one).
QStringList facesOf(int entry, const CardTable &catalogue)
{
    const TKaart &k = catalogue.at(entry);
    if (k.Id.isEmpty())
        return {k.Name};
    // Catalogue indexes start at 1, hence the bounds. Walking back first makes the face list start
    // at the group's first row, wherever `entry` sits in it.
    int first = entry;
    while (first > 1 && catalogue.at(first - 1).Id == k.Id)
        --first;
    QStringList faces;
    for (int i = first; i <= catalogue.count() && catalogue.at(i).Id == k.Id; ++i)
        if (!faces.contains(catalogue.at(i).Name))
            faces << catalogue.at(i).Name;
    return faces;
}

QStringList halvesOf(const QString &name)
{
    QStringList out;
    // Splitting "Fire // Ice" at each slash gives "Fire " and " Ice", since the empty part between
    // the slashes is skipped; trimming gives "Fire" and "Ice". A part of only spaces is dropped.
    for (const QString &h : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!h.trimmed().isEmpty())
            out << h.trimmed();
    return out;
}

const CardFacts::CardLegality *legalityOf(const QString &name, const QStringList &faces, CardFacts::Store &facts)
{
    // Tried in order, and the first hit wins: the name as written, all faces joined with " // ",
    // each face alone, then each half of the written name.
    QStringList tries{name};
    if (faces.size() > 1)
        tries << faces.join(QStringLiteral(" // "));
    tries << faces << halvesOf(name);
    for (const QString &t : tries)
        if (const CardFacts::CardLegality *l = facts.legalityOf(t))
            return l;
    return nullptr;
}

bool allowsAnyNumber(const TKaart &k)
{
    return k.CardType.startsWith(QLatin1String("Basic "))
           || k.OracleText.contains(QLatin1String("A deck can have any number of cards named"), Qt::CaseInsensitive);
}

QString copiesText(qint64 n)
{
    return n == 1 ? QStringLiteral("1 copy") : QStringLiteral("%1 copies").arg(n);
}

} // namespace

const FormatVerdict *Result::of(const QString &format) const
{
    for (const FormatVerdict &f : formats)
        if (f.format.compare(format, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

std::vector<CardRow> rowsOf(const Deck &deck)
{
    std::vector<CardRow> rows;
    for (const DeckRow &r : deck.mainRows())
        rows.push_back({r.copies(), r.name, false});
    for (const DeckRow &r : deck.sideRows())
        rows.push_back({r.copies(), r.name, true});
    return rows;
}

Result check(const std::vector<CardRow> &rows, const CardTable &catalogue, CardFacts::Store &facts)
{
    Result result;
    result.hasData = facts.hasLegality();
    if (!result.hasData)
        return result;

    qint64 main = 0, side = 0;
    std::vector<Card> cards;
    QHash<QString, int> cardOfKey;   // the card's faces, case folded -> index in `cards`
    for (const CardRow &r : rows) {
        // Negative counts count as 0. A row with an empty name still adds to the main or sideboard
        // total but forms no card.
        const qint64 copies = std::max<qint64>(0, r.copies);
        (r.sideboard ? side : main) += copies;
        const QString name = r.name.trimmed();
        if (name.isEmpty())
            continue;
        const int entry = entryOf(name, catalogue);
        const QStringList faces = entry > 0 ? facesOf(entry, catalogue) : QStringList{name};
        // Unknown names key on themselves, so two unknown spellings of one card stay separate
        // cards.
        const QString key = faces.join(QStringLiteral(" // ")).toCaseFolded();
        auto it = cardOfKey.constFind(key);
        if (it == cardOfKey.constEnd()) {
            Card c;
            c.name = name;
            c.legality = legalityOf(name, faces, facts);
            c.anyNumber = entry > 0 && allowsAnyNumber(catalogue.at(entry));
            cards.push_back(std::move(c));
            it = cardOfKey.insert(key, int(cards.size()) - 1);
        }
        Card &c = cards[size_t(*it)];
        // The count is capped at 2^40 so that summing many rows cannot overflow.
        c.copies = std::min<qint64>(c.copies + copies, qint64(1) << 40);
    }

    for (const QString &format : facts.formats()) {
        FormatVerdict v;
        v.format = format;
        const bool commander = isCommander(format);
        if (commander && main != CommanderMain)
            v.problems << QStringLiteral("main deck: %1 cards, not exactly %2").arg(main).arg(CommanderMain);
        else if (!commander && main < MinMain)
            v.problems << QStringLiteral("main deck: %1 cards, fewer than %2").arg(main).arg(MinMain);
        if (side > MaxSideboard)
            v.problems << QStringLiteral("sideboard: %1 cards, more than %2").arg(side).arg(MaxSideboard);
        const qint64 limit = commander ? 1 : CopyLimit;
        for (const Card &c : cards) {
            // A card whose rows all had 0 or negative copies is skipped in every format.
            if (c.copies <= 0)
                continue;
            if (!c.legality) {
                v.problems << QStringLiteral("%1: unknown card").arg(c.name);
                continue;
            }
            // A format missing from the card's list counts as not legal. If the format appears
            // twice, the last entry wins.
            Legality l = Legality::NotLegal;
            for (const CardFacts::FormatLegality &f : c.legality->formats)
                if (f.format == format)
                    l = f.legality;
            if (l == Legality::Banned)
                v.problems << QStringLiteral("%1: banned").arg(c.name);
            else if (l == Legality::NotLegal)
                v.problems << QStringLiteral("%1: not legal").arg(c.name);
            // Example: 5 copies of a restricted card give only the restricted line, not the
            // copy-limit line. Two copies of a basic land pass in commander because anyNumber is
            // set.
            if (l == Legality::Restricted && c.copies > 1)
                v.problems << QStringLiteral("%1: restricted, %2").arg(c.name, copiesText(c.copies));
            else if (c.copies > limit && !c.anyNumber)
                v.problems << QStringLiteral("%1: %2, more than %3").arg(c.name, copiesText(c.copies)).arg(limit);
        }
        v.legal = v.problems.isEmpty();
        result.formats.push_back(std::move(v));
    }
    return result;
}

QString noDataText()
{
    return QStringLiteral("The card data holds no format legality. Import the card data (MTGJSON AllPrintings.json) "
                          "with \"Import card data...\" on the Update page of the preferences, or with "
                          "vellumtrove-cli import-mtgjson, and the formats are checked here.");
}

} // namespace DeckLegality

/*
 * Builds a report of what a deck needs against a collection. Collection counts are summed per Name
 * and per Id, with negative counts taken as 0. Each row of both deck parts is matched to a
 * catalogue card through NameMatcher and keyed by Id when a card is found, by name otherwise, so
 * rows sharing a key add to one report row. missing and the totals are filled in a second pass,
 * once all needed counts are known, and shoppingList() turns the rows with missing copies into
 * text.
 */
#include "decks/deckmissing.h"

#include "carddb/namematcher.h"

#include <QHash>

namespace DeckMissing {

Report compare(const Deck &deck, const CardTable &collection)
{
    return compare(deck, collection, CardTable());   // no card known: every row by its name
}

Report compare(const Deck &deck, const CardTable &collection, const CardTable &catalogue)
{
    // Sums are 64-bit, so large collection entries cannot overflow before the clamp below.
    QHash<QString, qint64> heldByName, heldById;
    for (const TKaart &k : collection) {
        heldByName[k.Name] += qMax<qint32>(0, k.Count);
        heldById[k.Id] += qMax<qint32>(0, k.Count);
    }
    const auto shared = NameMatcher::of(catalogue);
    const NameMatcher &matcher = *shared;
    Report r;
    QHash<QString, size_t> rowOf;   // "#" + Id for known cards, "=" + name for the others
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &d : deck.rows(p)) {
            const NameMatcher::Match m = matcher.find(d.name);
            const QString id = m.found() ? catalogue.at(m.entry).Id : QString();
            // The "=" and "#" prefixes keep a name key from colliding with an Id key of the same
            // text.
            const QString key = id.isEmpty() ? QLatin1Char('=') + d.name : QLatin1Char('#') + id;
            auto at = rowOf.constFind(key);
            if (at == rowOf.constEnd()) {
                // The first row with a key fixes the report row's name and place, so later rows
                // with that key only add to it.
                at = rowOf.insert(key, r.rows.size());
                Row row;
                row.name = d.name;
                // held is capped at 1,000,000 so the int conversion cannot overflow; entries of
                // 700,000 and 600,000 copies report 1,000,000.
                row.held = int(qMin<qint64>(id.isEmpty() ? heldByName.value(d.name) : heldById.value(id), 1000000));
                r.rows.push_back(row);
            }
            // A negative count adds nothing.
            r.rows[*at].needed += qMax(0, d.copies());
        }
    for (Row &row : r.rows) {
        // Example: needed 4 and held 1 give missing 3; held 6 gives 0.
        row.missing = qMax(0, row.needed - row.held);
        r.totalNeeded += row.needed;
        r.totalMissing += row.missing;
    }
    return r;
}

QByteArray shoppingList(const Report &report, const QString &deckName)
{
    QString t = QStringLiteral("// Missing from the collection for the deck \"%1\": %2 cards\n")
                    .arg(deckName)
                    .arg(report.totalMissing);
    for (const Row &row : report.rows)
        if (row.missing > 0)
            t += QString::number(row.missing) + QLatin1Char(' ') + row.name + QLatin1Char('\n');
    return t.toUtf8();
}

} // namespace DeckMissing

#include "decks/deckmissing.h"

#include <QHash>

namespace DeckMissing {

Report compare(const Deck &deck, const CardTable &collection)
{
    QHash<QString, qint64> held;
    for (const TKaart &k : collection)
        held[k.Name] += qMax<qint32>(0, k.Count);
    Report r;
    QHash<QString, size_t> rowOf;
    for (Deck::Part p : {Deck::Main, Deck::Sideboard})
        for (const DeckRow &d : deck.rows(p)) {
            auto at = rowOf.constFind(d.name);
            if (at == rowOf.constEnd()) {
                at = rowOf.insert(d.name, r.rows.size());
                Row row;
                row.name = d.name;
                row.held = int(qMin<qint64>(held.value(d.name), 1000000));
                r.rows.push_back(row);
            }
            r.rows[*at].needed += qMax(0, d.copies());
        }
    for (Row &row : r.rows) {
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

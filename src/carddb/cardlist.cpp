#include "carddb/cardlist.h"

#include "app/stringgridmodel.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace CardList {

int capacityRows(const CardTable &cards)
{
    return std::max(20000, cards.count() + 1);
}

namespace {

// Where each set's first run of cards starts and how long it is, kept for
// the table it was made from until that table changes: listing 800 sets one
// after another must not scan the whole catalogue for each of them, nor
// read each card listed again.
struct SetRuns {
    struct Run {
        int first = 0;   // 1-based index of the set's first card
        int length = 0;  // cards of that set from there on
    };
    const CardTable *table = nullptr;
    quint64 version = 0;
    int count = -1;
    QHash<QString, Run> runs;   // by Edition

    Run runOf(const CardTable &t, const QString &edition)
    {
        if (table != &t || version != t.version() || count != t.count()) {
            table = &t;
            version = t.version();
            count = t.count();
            runs.clear();
            int start = 1;
            for (int i = 1; i <= count + 1; ++i) {
                if (i <= count && i > start && t.at(i).Edition == t.at(start).Edition)
                    continue;
                if (i > start) {
                    // The run start..i-1 ends here; only a set's first run counts.
                    const QString &e = t.at(start).Edition;
                    if (!runs.contains(e))
                        runs.insert(e, Run{start, i - start});
                }
                start = i;
            }
        }
        return runs.value(edition);
    }
};

} // namespace

void appendSet(const CardTable &cards, const QString &displayForm, std::vector<int> &out)
{
    static SetRuns runs;
    const SetRuns::Run run = runs.runOf(cards, displayForm);
    for (int i = run.first; i >= 1 && i < run.first + run.length; ++i)
        out.push_back(i);
}

QString upperAscii(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
    }
    return s;
}

static inline char16_t upA(char16_t u)
{
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

bool containsUpperAscii(const QString &haystack, const QString &upperNeedle)
{
    const qsizetype m = upperNeedle.size();
    const qsizetype n = haystack.size();
    if (m == 0 || m > n)
        return false;
    const char16_t *h = reinterpret_cast<const char16_t *>(haystack.constData());
    const char16_t *nd = reinterpret_cast<const char16_t *>(upperNeedle.constData());
    const char16_t first = nd[0];
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (upA(h[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < m && upA(h[i + j]) == nd[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

bool matchesSearch(const TKaart &k, const QString &t)
{
    return containsUpperAscii(k.Name, t) || containsUpperAscii(k.OracleText, t) || containsUpperAscii(k.Color, t)
        || containsUpperAscii(k.Edition, t) || containsUpperAscii(k.Rarity, t) || containsUpperAscii(k.CardType, t)
        || containsUpperAscii(k.Artist, t);
}

std::vector<int> search(const CardTable &cards, const QString &text)
{
    std::vector<int> out;
    const QString t = upperAscii(text);
    if (t.isEmpty())
        return out;
    const int n = cards.count();
    for (int i = 1; i <= n; ++i)
        if (matchesSearch(cards.at(i), t))
            out.push_back(i);
    return out;
}

QString filterKey(Filter f, const TKaart &k)
{
    switch (f) {
    case Filter::Color: return k.Color;
    case Filter::Name: return k.Name;
    case Filter::Set: return k.Edition;
    case Filter::TypeSubtype: return k.CardType;
    case Filter::Illustrator: return k.Artist;
    case Filter::Type: {
        const qsizetype p = k.CardType.indexOf(QLatin1String(" -"));
        return p < 0 ? k.CardType : k.CardType.left(p + 1);
    }
    case Filter::Subtype: {
        const qsizetype p = k.CardType.indexOf(QLatin1String(" - "));
        return p < 0 ? k.CardType : k.CardType.mid(p + 3);
    }
    }
    return QString();
}

std::vector<int> filter(const CardTable &cards, Filter f, const QString &key)
{
    std::vector<int> out;
    const int n = cards.count();
    auto scan = [&](auto match) {
        for (int i = 1; i <= n; ++i)
            if (match(cards.at(i)))
                out.push_back(i);
    };
    switch (f) {
    case Filter::Color: scan([&](const TKaart &k) { return k.Color == key; }); break;
    case Filter::Name: scan([&](const TKaart &k) { return k.Name == key; }); break;
    case Filter::Set: scan([&](const TKaart &k) { return k.Edition == key; }); break;
    case Filter::TypeSubtype: scan([&](const TKaart &k) { return k.CardType == key; }); break;
    case Filter::Illustrator: scan([&](const TKaart &k) { return k.Artist == key; }); break;
    case Filter::Type:
    case Filter::Subtype:
        // Every text contains the empty text: an empty key (a card without
        // a type line) would list the whole catalogue. It matches only cards
        // without a type line.
        if (key.isEmpty())
            scan([](const TKaart &k) { return k.CardType.isEmpty(); });
        else
            scan([&](const TKaart &k) { return k.CardType.contains(key); });
        break;
    }
    return out;
}

const QString &CatalogueRows::text(int entry, int col) const
{
    static const QString none;
    if (entry < 1 || entry > m_cards->count())
        return none;
    const TKaart &k = m_cards->at(entry);
    switch (col) {
    case ColName: return k.Name;
    case ColType: return k.CardType;
    case ColPower: return k.Power;
    case ColToughness: return k.Toughness;
    case ColColor: return k.Color;
    case ColSet: return k.Edition;
    case ColRarity: return k.Rarity;
    case ColValue: return k.DbPrice;
    case ColId: return k.Id;
    case ColArtist: return m_withArtist ? k.Artist : none;
    default: return none;
    }
}

bool CatalogueRows::sortRanks(int col, const std::vector<int> *&ranks, int &rankCount) const
{
    // Columns without text (and the artist while hidden) are left to the
    // grid: all their rows are equal.
    if (col < ColName || col > ColArtist || col == ColCost || (col == ColArtist && !m_withArtist))
        return false;
    Keys &k = m_keys[col];
    const int n = m_cards->count();
    if (k.count != n || k.version != m_cards->version() || k.ranks.empty()) {
        // Entry 0 stands for rows without a card: an empty text.
        std::vector<int> r;
        k.rankCount = StringGridModel::rankTexts(n + 1, [&](int i) -> const QString & { return text(i, col); }, r);
        k.ranks = std::move(r);
        k.count = n;
        k.version = m_cards->version();
    }
    ranks = &k.ranks;
    rankCount = k.rankCount;
    return true;
}

CatalogueRows &listFrom(StringGridModel &g, const CardTable &cards, bool withArtist)
{
    auto *rows = dynamic_cast<CatalogueRows *>(g.rowSource());
    if (!rows || rows->table() != &cards) {
        auto fresh = std::make_unique<CatalogueRows>(cards);
        rows = fresh.get();
        g.setRowSource(std::move(fresh));
    }
    if (rows->withArtist() != withArtist) {
        rows->setWithArtist(withArtist);
        g.rowSourceChanged();
    }
    return *rows;
}

void writeRow(StringGridModel &g, int row, const CardTable &cards, int index, bool withArtist)
{
    listFrom(g, cards, withArtist);
    g.setRowEntry(row, index);
    if (!g.storesCells())
        return;
    const TKaart &k = cards.at(index);
    g.setCell(ColName, row, k.Name);
    g.setCell(ColType, row, k.CardType);
    g.setCell(ColPower, row, k.Power);
    g.setCell(ColToughness, row, k.Toughness);
    g.setCell(ColColor, row, k.Color);
    g.setCell(ColSet, row, k.Edition);
    g.setCell(ColRarity, row, k.Rarity);
    g.setCell(ColValue, row, k.DbPrice);
    g.setCell(ColId, row, k.Id);
    if (withArtist)
        g.setCell(ColArtist, row, k.Artist);
    else if (g.ColCount() > ColArtist)
        g.setCell(ColArtist, row, QString());   // no artist of an earlier card may stay behind
}

void writeRows(StringGridModel &g, int firstRow, const CardTable &cards, const std::vector<int> &indexes,
               bool withArtist)
{
    listFrom(g, cards, withArtist);
    if (!g.storesCells()) {
        // The rows only take their cards' indexes.
        g.setRowEntries(firstRow, indexes);
        return;
    }
    for (size_t j = 0; j < indexes.size(); ++j)
        writeRow(g, firstRow + int(j), cards, indexes[j], withArtist);
}

void fillGrid(StringGridModel &g, const CardTable &cards, const std::vector<int> &indexes, bool withArtist)
{
    g.beginUpdate();
    // Dropping the old rows first lets the new ones read their cards, even
    // where cells were written into the old ones.
    listFrom(g, cards, withArtist);
    g.setRowCount(1);
    g.setRowCount(int(indexes.size()) + 1);
    writeRows(g, 1, cards, indexes, withArtist);
    g.endUpdate();
}

int entryOfRow(const StringGridModel &g, int row, const CardTable &cards)
{
    if (row < 1 || row >= g.RowCount())
        return 0;
    const QString id = g.cell(ColId, row);
    const int entry = g.rowEntry(row);
    if (entry >= 1 && entry <= cards.count() && cards.at(entry).Id == id)
        return entry;
    return cards.firstWithId(id);
}

} // namespace CardList

#pragma once
// The card lists of the database window: the selected sets, the quick search
// and the "Show All as selected card" filters. Each gives the 1-based
// catalogue indexes of the cards to list, in catalogue order; writeRow puts
// one card into a grid row.

#include "app/stringgridmodel.h"
#include "carddb/card.h"

#include <QString>
#include <vector>

namespace CardList {

// Columns of the database grid.
enum Column {
    ColName = 1, ColCost = 2, ColType = 3, ColPower = 4, ColToughness = 5, ColColor = 6,
    ColSet = 7, ColRarity = 8, ColValue = 9, ColId = 10, ColArtist = 11,
};

// Rows the grid is sized to before it is filled: room for every catalogue
// card plus the header row, and never less than the classic 20000.
int capacityRows(const CardTable &cards);

// The cards of one set: the first run of entries whose Edition equals
// `displayForm` (a set's cards are read together, so they form one run).
void appendSet(const CardTable &cards, const QString &displayForm, std::vector<int> &out);

// Upper case of the ASCII letters a..z only; every other character stays.
QString upperAscii(const QString &text);
// True when `upperNeedle` (already upper-cased with upperAscii) occurs in
// `haystack` once haystack's ASCII letters are upper-cased.
bool containsUpperAscii(const QString &haystack, const QString &upperNeedle);

// Quick search over every catalogue card: `text` occurs, ignoring the case of
// ASCII letters, in the name, rules text, colour, set, rarity, type or artist.
// An empty text matches nothing.
std::vector<int> search(const CardTable &cards, const QString &text);
// The quick search's test of one card; `upperText` made with upperAscii and
// not empty.
bool matchesSearch(const TKaart &k, const QString &upperText);

enum class Filter { Color, Name, Set, TypeSubtype, Type, Subtype, Illustrator };

// The key a filter takes from the selected card.
// Type: the type line up to and including the blank before its first " -";
// Subtype: the part after its first " - ". Both take the whole line when it
// has no such dash.
QString filterKey(Filter f, const TKaart &selected);
// Every catalogue card that matches `key` under filter `f`: equality for
// Color, Name, Set, TypeSubtype and Illustrator; occurrence in the type line
// for Type and Subtype (an empty key there matches only an empty type line).
// Exact, case-sensitive comparisons.
std::vector<int> filter(const CardTable &cards, Filter f, const QString &key);

// The database grid's rows as entries of the catalogue: a row holds the
// index of its card, and its cells are read from the card (columns 1 and
// 3..10, and 11, the artist, while the artist is shown; the others empty).
// Sort keys per column are kept for the whole table until it changes.
class CatalogueRows : public GridRowSource {
public:
    explicit CatalogueRows(const CardTable &cards) : m_cards(&cards) {}
    const CardTable *table() const { return m_cards; }
    bool withArtist() const { return m_withArtist; }
    void setWithArtist(bool on) { m_withArtist = on; }

    const QString &text(int entry, int col) const override;
    bool sortRanks(int col, const std::vector<int> *&ranks, int &rankCount) const override;
    int entryCount() const override { return m_cards->count(); }

private:
    struct Keys {
        quint64 version = 0;
        int count = -1;
        std::vector<int> ranks;   // per entry, [0] for no entry
        int rankCount = 0;
    };
    const CardTable *m_cards;
    bool m_withArtist = true;
    mutable Keys m_keys[ColArtist + 1];
};

// Makes `grid` list entries of `cards` (installing a CatalogueRows when it
// has none for this table) with or without the artist column, and returns
// that source.
CatalogueRows &listFrom(StringGridModel &grid, const CardTable &cards, bool withArtist);

// Puts catalogue entry `index` of `cards` into grid row `row`: the row's
// entry (StringGridModel::rowEntry) becomes `index`, so the row keeps its own
// card even when another shares its Id, and the row shows that card's
// columns 1 and 3..10, and column 11 (the artist) when `withArtist`. A grid
// that stores its cells gets them written (columns 0 and 2 left alone).
void writeRow(StringGridModel &grid, int row, const CardTable &cards, int index, bool withArtist);

// Writes the cards `indexes` of `cards` into the grid rows from `firstRow`
// on, as writeRow does for each; the grid must have those rows.
void writeRows(StringGridModel &grid, int firstRow, const CardTable &cards, const std::vector<int> &indexes,
               bool withArtist);

// The catalogue entry a grid row shows: the row's entry while it is a
// catalogue index whose Id matches the row's Id column, otherwise the first
// entry with that Id; 0 when there is none.
int entryOfRow(const StringGridModel &grid, int row, const CardTable &cards);

// Writes the cards `indexes` of `cards` into rows 1.. of the grid, and sizes
// the grid to those rows plus the header. One model reset for the views.
void fillGrid(StringGridModel &grid, const CardTable &cards, const std::vector<int> &indexes, bool withArtist);

} // namespace CardList

/*
 * Keeps cards in 1-based rows with two open-addressing indexes of row numbers: the Id index
 * follows every change, while the Name index is dropped on changes and rebuilt by the next
 * lastWithName. Each row change calls touch, which takes a fresh stamp from one process-wide
 * counter. CardState groups the catalogue, the loaded collection and the current card, reached
 * through Cards().
 */
#include "carddb/card.h"

#include <algorithm>
#include <atomic>

namespace {
// Shared by all tables, so no two changes anywhere get the same stamp; the first touch gives 1,
// and only a never-changed table reads 0.
std::atomic<quint64> g_lastVersion{0};
}

void CardTable::touch()
{
    m_version = ++g_lastVersion;
}

bool operator==(const TKaart &a, const TKaart &b)
{
    return a.Id == b.Id && a.Name == b.Name && a.Power == b.Power && a.Toughness == b.Toughness
        && a.Cost == b.Cost && a.CardType == b.CardType && a.Edition == b.Edition
        && a.Rarity == b.Rarity && a.DbPrice == b.DbPrice && a.Color == b.Color
        && a.Count == b.Count && a.OracleText == b.OracleText && a.Artist == b.Artist;
}

void CardTable::append(const TKaart &card)
{
    m_rows.push_back(card);
    // After push_back the new row's 1-based number equals count().
    indexAppended(count());
    touch();
}

void CardTable::append(TKaart &&card)
{
    m_rows.push_back(std::move(card));
    indexAppended(count());
    touch();
}

quint32 CardTable::Index::hashOf(const QString &s)
{
    // FNV-1a over the UTF-16 units: ids and names are short, and they come
    // from our own files.
    quint32 h = 2166136261u;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // Buckets are chosen by the low bits (hash & mask), so the high bits are folded into them.
    return h ^ (h >> 15);
}

void CardTable::Index::clear()
{
    m_slots.clear();
    m_used = 0;
}

void CardTable::Index::reserve(size_t n)
{
    // Reserve n = 100: want goes 16, 32, 64, 128, 256, the first at least 2n, so the table is at
    // most half full; it never shrinks, and each held slot is probed in again because its position
    // depends on the mask.
    size_t want = 16;
    while (want < n * 2)
        want *= 2;
    if (want <= m_slots.size())
        return;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(want, Slot());
    const size_t mask = want - 1;
    for (const Slot &s : old) {
        if (s.row == 0)
            continue;
        size_t i = s.hash & mask;
        while (m_slots[i].row != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

void CardTable::Index::grow()
{
    // reserve() keeps the table at least twice as large as asked: doubling.
    reserve(std::max<size_t>(8, m_slots.size()));
}

int CardTable::Index::find(const QString &key, const std::vector<TKaart> &rows) const
{
    // A table never reserved has no slots, and its mask would wrap below zero.
    if (m_slots.empty())
        return 0;
    const quint32 h = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    // The probe always ends: insert keeps at least one slot empty.
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.row == 0)
            return 0;
        if (s.hash == h && sameKey(rows[size_t(s.row - 1)].*m_field, key))
            return s.row;
    }
}

void CardTable::Index::insert(int row, const std::vector<TKaart> &rows, bool replace)
{
    // With 16 slots and 7 used, (8)·2 = 16 does not grow and the table ends half full; at 8 used,
    // 18 > 16 doubles it to 32.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const QString &key = rows[size_t(row - 1)].*m_field;
    const quint32 h = hashOf(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot &s = m_slots[i];
        if (s.row == 0) {
            s.hash = h;
            s.row = row;
            ++m_used;
            return;
        }
        if (s.hash == h && sameKey(rows[size_t(s.row - 1)].*m_field, key)) {
            // A duplicate key takes no new slot, so m_used stays.
            if (replace)
                s.row = row;
            return;
        }
    }
}

void CardTable::Index::rebuild(const std::vector<TKaart> &rows, bool replace)
{
    clear();
    // Reserving 2n slots first means no insert in this loop triggers grow.
    reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        insert(int(i + 1), rows, replace);
}

void CardTable::indexAppended(int index)
{
    m_firstById.insert(index, m_rows, false);
    // While names are deferred, appends skip that index; lastWithName rebuilds it.
    if (m_namesValid)
        m_lastByName.insert(index, m_rows, true);
}

void CardTable::reserve(int n)
{
    m_rows.reserve(size_t(n));
    m_firstById.reserve(size_t(n));
}

void CardTable::assign(std::vector<TKaart> &&rows)
{
    m_rows = std::move(rows);
    touch();
    m_firstById.rebuild(m_rows, false);
    m_lastByName.clear();
    m_namesValid = false;
}

void CardTable::deferNameIndex()
{
    if (!m_namesValid)
        return;
    m_lastByName.clear();
    m_namesValid = false;
}

int CardTable::lastWithName(const QString &name) const
{
    if (!m_namesValid) {
        m_lastByName.rebuild(m_rows, true);
        m_namesValid = true;
    }
    return m_lastByName.find(name, m_rows);
}

void CardTable::set(int index, const TKaart &card)
{
    TKaart &row = m_rows[size_t(index - 1)];
    // Only Id and Name are keys; other changes keep both indexes as they are.
    const bool keysChange = row.Id != card.Id || row.Name != card.Name;
    row = card;
    touch();
    if (keysChange) {
        m_firstById.rebuild(m_rows, false);
        m_lastByName.clear();
        m_namesValid = false;
    }
}

void CardTable::removeAt(int index)
{
    // Erasing shifts every later row number down by one, so the Id index is rebuilt whole.
    m_rows.erase(m_rows.begin() + (index - 1));
    touch();
    m_firstById.rebuild(m_rows, false);
    m_lastByName.clear();
    m_namesValid = false;
}

void CardTable::clear()
{
    m_rows.clear();
    touch();
    m_firstById.clear();
    m_lastByName.clear();
    // An empty Name index matches empty rows, so it counts as valid.
    m_namesValid = true;
}

void CardState::LaadKaart(const QString &id)
{
    const int i = Kaarten.firstWithId(id);
    if (i == 0)
        return;
    Kaart = Kaarten.at(i);
    // A catalogue card is taken as one copy; LaadVerzamelKaart keeps the collection's count.
    Kaart.Count = 1;
    IndexKaart = i;
}

void CardState::LaadKaartAt(int index)
{
    if (index < 1 || index > Kaarten.count())
        return;
    Kaart = Kaarten.at(index);
    Kaart.Count = 1;
    IndexKaart = index;
}

void CardState::LaadVerzamelKaart(const QString &id)
{
    const int i = VerzamelKaart.firstWithId(id);
    if (i == 0)
        return;
    Kaart = VerzamelKaart.at(i);
    IndexKaart = i;
}

void CardState::GetKaartFromName(const QString &name)
{
    const int i = Kaarten.lastWithName(name);
    if (i == 0)
        return;
    // LaadKaart looks up by Id, so the card loaded is the first with that Id, which can be another
    // entry than the one found by name.
    LaadKaart(Kaarten.at(i).Id);
}

void CardState::reset()
{
    *this = CardState();
}

CardState &Cards()
{
    static CardState state;
    return state;
}

bool isSafeCardId(const QString &id)
{
    // ASCII digits only, 1 to 18 of them: "0123" passes, "12a" and "" do not.
    if (id.isEmpty() || id.size() > 18)
        return false;
    for (QChar c : id)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

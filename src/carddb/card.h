#pragma once
// The card record and the card tables shared by every window.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

struct TKaart {
    QString Id;
    QString Name;
    QString Power;
    QString Toughness;
    QString Cost;
    QString CardType;
    QString Edition;
    QString Rarity;
    QString DbPrice;
    QString Color;
    qint32 Count = 0;
    QString OracleText;
    QString Artist;
};

bool operator==(const TKaart &a, const TKaart &b);
inline bool operator!=(const TKaart &a, const TKaart &b) { return !(a == b); }

// A growing table of cards, indexed from 1 like the rest of the program.
// Lookups by Id (first entry wins) and by Name (last entry wins) go through
// hash indexes kept beside the rows, so they cost the same for any table size.
// The Name index is built on its first use after a change: most tables (a
// loaded collection, a deck's rows) are never looked up by name.
class CardTable {
public:
    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    const TKaart &at(int index) const { return m_rows[size_t(index - 1)]; }
    const TKaart &operator[](int index) const { return at(index); }

    void append(const TKaart &card);
    void append(TKaart &&card);
    // Replaces entry `index`; keeps the indexes right when Id or Name change.
    void set(int index, const TKaart &card);
    // Only the copy count changes: no index work needed.
    void setCount(int index, qint32 count) { m_rows[size_t(index - 1)].Count = count; }
    void removeAt(int index);
    void clear();
    void reserve(int n);
    // The table becomes these rows, in this order (indexes rebuilt once).
    void assign(std::vector<TKaart> &&rows);

    // Many rows are about to be appended (a set file): the Name index is
    // dropped and built again on its next use instead of kept up to date on
    // every append. Lookups answer the same either way.
    void deferNameIndex();

    // 1-based index of the first entry with this Id, 0 when there is none.
    int firstWithId(const QString &id) const { return m_firstById.find(id, m_rows); }
    // 1-based index of the last entry with this Name, 0 when there is none.
    int lastWithName(const QString &name) const;

    // A stamp that changes with every change of the rows (not of a copy
    // count alone) and is never used twice in a run, so that what is derived
    // from the rows (the search's columns) can tell it is still theirs.
    quint64 version() const { return m_version; }

    std::vector<TKaart>::const_iterator begin() const { return m_rows.begin(); }
    std::vector<TKaart>::const_iterator end() const { return m_rows.end(); }

private:
    // An open-addressing table of row numbers: the key of slot i is the Id
    // (or Name) of the row it holds, so the table stores no strings and
    // allocates nothing per card. Each slot keeps the key's hash beside the
    // row so that probing rarely touches a row.
    class Index {
    public:
        explicit Index(QString TKaart::*field) : m_field(field) {}
        void clear();
        void reserve(size_t n);
        // The row whose key equals `key`, 0 when there is none.
        int find(const QString &key, const std::vector<TKaart> &rows) const;
        // Row `row` (1-based) under its key: `replace` decides whether an
        // existing row with that key gives way (last wins) or stays.
        void insert(int row, const std::vector<TKaart> &rows, bool replace);
        void rebuild(const std::vector<TKaart> &rows, bool replace);

    private:
        struct Slot {
            quint32 hash = 0;
            qint32 row = 0;   // 0: empty
        };
        static quint32 hashOf(const QString &s);
        // Values read from set files share their text when equal: the same
        // data is equal without comparing the characters.
        static bool sameKey(const QString &a, const QString &b)
        {
            return a.size() == b.size() && (a.constData() == b.constData() || a == b);
        }
        void grow();

        QString TKaart::*m_field;
        std::vector<Slot> m_slots;   // size 0 or a power of two
        size_t m_used = 0;
    };

    void indexAppended(int index);
    void touch();

    std::vector<TKaart> m_rows;
    Index m_firstById{&TKaart::Id};
    mutable Index m_lastByName{&TKaart::Name};
    mutable bool m_namesValid = true;   // m_lastByName matches m_rows
    quint64 m_version = 0;
};

// Program-wide card state, under the names the rest of the program uses.
struct CardState {
    TKaart Kaart;                 // the current card
    CardTable Kaarten;            // the catalogue, filled once at start
    CardTable VerzamelKaart;      // the loaded collection
    int IndexKaart = 0;           // index found by the last successful lookup
    int TotaalKaartenInVerzameling = 0;
    int AantalGetoondeKaarten = 0;
    QStringList GeladenSets;      // distinct sets in the loaded collection

    int AantalKaarten() const { return Kaarten.count(); }
    int AantalKaartenInVerzameling() const { return VerzamelKaart.count(); }
    int GevondenSets() const { return int(GeladenSets.size()); }

    // Make the catalogue card with this Id the current card (Count := 1).
    // Nothing changes when no card has this Id.
    void LaadKaart(const QString &id);
    // Make catalogue entry `index` (1-based) the current card, as LaadKaart
    // does for the entry it finds. Used where the entry itself is known:
    // several cards share one Id (the halves of split and flip cards) and
    // LaadKaart always finds the first. Nothing changes outside the table.
    void LaadKaartAt(int index);
    // Make the loaded collection's entry with this Id the current card.
    void LaadVerzamelKaart(const QString &id);
    // Make the last-read catalogue card of this name the current card,
    // through LaadKaart with its Id.
    void GetKaartFromName(const QString &name);

    void reset();
};

CardState &Cards();

// True when `id` is a non-empty run of ASCII digits: only such ids are ever
// put into file names and web addresses.
bool isSafeCardId(const QString &id);

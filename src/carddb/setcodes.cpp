/*
 * Keeps, for each program set in set-list order, the card data's codes and other names for it, and
 * hands them out by 0-based row. The rows are a constexpr array of C strings. On first use,
 * table() splits them into two parallel vectors of string lists. codesOf and otherNamesOf return
 * references into those vectors, which live until the program ends.
 */
#include "carddb/setcodes.h"

#include "carddb/setlist.h"

#include <QVector>

namespace SetCodes {

namespace {

// A row's position in kEntries is the index that codesOf and otherNamesOf take.
struct Entry {
    const char *display;
    // An empty field gives no codes; "CON CON_" gives two.
    const char *codes;    // blank-separated
    // A name may hold non-ASCII characters, such as the em dash in the last row; table() decodes
    // names as UTF-8.
    const char *names;    // "|"-separated, besides the display form
};

// One line per program set, in set-list order: display form, the card
// data's codes and its other names for the set.
constexpr Entry kEntries[] = {
    {"Limited Edition Alpha", "LEA", ""},
    {"Limited Edition Beta", "LEB", ""},
    {"Unlimited Edition", "2ED", ""},
    {"Revised Edition", "3ED", ""},
    {"Fourth Edition", "4ED", ""},
    {"Fifth Edition", "5ED", ""},
    {"Classic Sixth Edition", "6ED", "Sixth Edition"},
    {"Seventh Edition", "7ED", ""},
    {"Eighth Edition", "8ED", ""},
    {"Ninth Edition", "9ED", ""},
    {"Tenth Edition", "10E", ""},
    {"Magic 2010", "M10", "Magic 2010 Core Set"},
    {"Magic 2011", "M11", "Magic 2011 Core Set"},
    {"Magic 2012", "M12", "Magic 2012 Core Set"},
    {"Alara Reborn", "ARB", ""},
    {"Alliances", "ALL", ""},
    {"Antiquities", "ATQ", ""},
    {"Apocalypse", "APC", ""},
    {"Arabian Nights", "ARN", ""},
    {"Betrayers of Kamigawa", "BOK", ""},
    {"Champions of Kamigawa", "CHK", ""},
    {"Coldsnap", "CSP", ""},
    {"Conflux", "CON CON_", ""},
    {"Darksteel", "DST", ""},
    {"Dissension", "DIS", ""},
    {"Eventide", "EVE", ""},
    {"Exodus", "EXO", ""},
    {"Fallen Empires", "FEM", ""},
    {"Fifth Dawn", "5DN", ""},
    {"Future Sight", "FUT", ""},
    {"Guildpact", "GPT", ""},
    {"Homelands", "HML", ""},
    {"Ice Age", "ICE", ""},
    {"Invasion", "INV", ""},
    {"Judgment", "JUD", ""},
    {"Legends", "LEG", ""},
    {"Legions", "LGN", ""},
    {"Lorwyn", "LRW", ""},
    {"Mercadian Masques", "MMQ", ""},
    {"Mirage", "MIR", ""},
    {"Mirrodin", "MRD", ""},
    {"Mirrodin Besieged", "MBS", ""},
    {"Morningtide", "MOR", ""},
    {"Nemesis", "NEM", ""},
    {"New Phyrexia", "NPH", ""},
    {"Odyssey", "ODY", ""},
    {"Onslaught", "ONS", ""},
    {"Planar Chaos", "PLC", ""},
    {"Planeshift", "PLS", ""},
    {"Prophecy", "PCY", ""},
    {"Ravnica: City of Guilds", "RAV", ""},
    {"Rise of the Eldrazi", "ROE", ""},
    {"Saviors of Kamigawa", "SOK", ""},
    {"Scars of Mirrodin", "SOM", ""},
    {"Scourge", "SCG", ""},
    {"Shadowmoor", "SHM", ""},
    {"Shards of Alara", "ALA", ""},
    {"Stronghold", "STH", ""},
    {"Tempest", "TMP", ""},
    {"The Dark", "DRK", ""},
    {"Time Spiral", "TSP", ""},
    {"Time Spiral \"Timeshifted\"", "TSB", "Time Spiral Timeshifted"},
    {"Torment", "TOR", ""},
    {"Urza's Destiny", "UDS", ""},
    {"Urza's Legacy", "ULG", ""},
    {"Urza's Saga", "USG", ""},
    {"Vanguard", "PVAN", "Vanguard Series"},
    {"Visions", "VIS", ""},
    {"Weatherlight", "WTH", ""},
    {"Worldwake", "WWK", ""},
    {"Zendikar", "ZEN", ""},
    {"Archenemy", "ARC", ""},
    {"Chronicles", "CHR", ""},
    {"From the Vault: Dragons", "DRB", ""},
    {"From the Vault: Exiled", "V09", ""},
    {"From the Vault: Relics", "V10", ""},
    {"Planechase", "HOP", ""},
    {"Portal", "POR", ""},
    {"Portal Second Age", "P02", ""},
    {"Portal Three Kingdoms", "PTK", ""},
    {"Starter 1999", "S99", ""},
    {"Starter 2000", "S00", ""},
    {"Unglued", "UGL", ""},
    {"Unhinged", "UNH", ""},
    {"Magic Online Promo Cards", "PRM", "Magic Online Promos"},
    {"Promo set for Gatherer", "", ""},
    {"Battle Royale Box Set", "BRB", ""},
    {"Beatdown Box Set", "BTD", ""},
    {"Masters Edition", "MED", ""},
    {"Masters Edition II", "ME2", ""},
    {"Masters Edition III", "ME3", ""},
    {"Masters Edition IV", "ME4", ""},
    {"Duel Decks: Divine vs. Demonic", "DDC", ""},
    {"Duel Decks: Elves vs. Goblins", "EVG", ""},
    {"Duel Decks: Garruk vs. Liliana", "DDD", ""},
    {"Duel Decks: Jace vs. Chandra", "DD2", ""},
    {"Duel Decks: Phyrexia vs. the Coalition", "DDE", ""},
    {"Duel Decks: Elspeth vs. Tezzeret", "DDF", ""},
    {"Duel Decks: Knights vs. Dragons", "DDG", ""},
    {"Premium Deck Series: Slivers", "H09", ""},
    {"Premium Deck Series: Fire and Lightning", "PD2", ""},
    {"Magic: The Gathering-Commander", "CMD", "Commander 2011|Magic: The Gathering\u2014Commander"},
};

// Rows are read by position, so adding or removing one stops the build here until this count
// changes too.
static_assert(sizeof(kEntries) / sizeof(kEntries[0]) == 102, "one row per program set");

// Entry i of codes and entry i of names both belong to kEntries[i].
struct Table {
    QVector<QStringList> codes;
    QVector<QStringList> names;
};

const Table &table()
{
    // A function-local static is built on the first call only; C++ guarantees that build runs once
    // even under concurrent first calls.
    static const Table t = [] {
        Table t;
        for (const Entry &e : kEntries) {
            // SkipEmptyParts turns an empty field into an empty list, not a list holding one empty
            // string.
            t.codes << QString::fromLatin1(e.codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            t.names << QString::fromUtf8(e.names).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        }
        return t;
    }();
    return t;
}

} // namespace

// index0 must lie from 0 to 101.
const QStringList &codesOf(int index0)
{
    return table().codes.at(index0);
}

// Only 8 rows give names: the last gives two, the rest one each.
const QStringList &otherNamesOf(int index0)
{
    return table().names.at(index0);
}

} // namespace SetCodes

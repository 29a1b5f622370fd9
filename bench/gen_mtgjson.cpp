// vt-genmtgjson OUT_FILE [MEGABYTES]: writes an invented card data file of
// the shape and size of MTGJSON's AllPrintings.json (version 5), for
// measuring the import. The program's 102 sets come first with about 20,000
// cards in all (split faces, Phyrexian and hybrid costs, cards without a
// multiverse id among them), then sets the program does not know until the
// file has the size asked for (default 450 MB). Every card carries the bulky
// parts of the real data the import passes over: foreign printings,
// rulings, purchase links, printings; and what the card index keeps:
// collector numbers, uuids, sides, layouts, legalities, release dates and
// set types.
//
// vt-genmtgjson --all-sets OUT_FILE [MEGABYTES [CARDS [SETS]]]: the card data
// of today's size: 800 sets (the program's 102, then others with codes,
// names, release dates from 1993 to 2026 and set types) holding 120,000 card
// faces with multiverse ids, besides printings without one; split, flip,
// adventure, transform and modal double-faced cards with their sides;
// collector numbers, uuids, legalities that differ per card, foreign data,
// rulings and the other bulk of the real file, up to the size asked for
// (default 473 MB, the size of AllPrintings.json).
//
// vt-genmtgjson --catalogue DATA_ROOT [CARDS [SETS]]: a catalogue of that
// size written straight into DATA_ROOT/MagicDB, set files and set index,
// without going through the import (default 120,000 cards in 800 sets).

#include "scalecatalogue.h"
#include "update/mtgjsonsets.h"

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rng {
    std::uint64_t s;
    std::uint32_t next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(s >> 33);
    }
    std::uint32_t below(std::uint32_t n) { return next() % n; }
    template <size_t N> const char *pick(const char *const (&a)[N]) { return a[below(N)]; }
};

const char *const kWords[] = {"Sample", "Ember", "Glade", "Angel", "Vault", "Tide", "Shade", "Thorn", "Spire",
                              "Rune", "Mire", "Gale", "Ash", "Frost", "Bloom", "Wraith", "Copper", "Hollow"};
const char *const kCosts[] = {"{1}{G}", "{2}{W}{W}", "{X}{R}", "{3}{B/R}{B/R}", "{1}{W/P}", "{2/G}{2/G}",
                              "{4}", "{U}{U}", "{10}{B}", "{G/U}{W/U}", "{B/P}{B/P}{1}", ""};
const char *const kTypes[] = {"Creature \\u2014 Elf Warrior", "Instant", "Sorcery", "Artifact",
                              "Enchantment \\u2014 Aura", "Legendary Creature \\u2014 Angel", "Land"};
const char *const kLanguages[] = {"German", "French", "Italian", "Spanish", "Portuguese (Brazil)", "Japanese",
                                  "Chinese Simplified", "Russian", "Korean"};
const char *const kFormats[] = {"commander", "duel", "legacy", "oathbreaker", "paupercommander", "penny",
                                "premodern", "vintage", "modern", "pioneer", "historic", "timeless"};

std::string uuid(Rng &r)
{
    char b[40];
    std::snprintf(b, sizeof b, "%08x-%04x-%04x-%04x-%08x%04x", r.next(), r.below(65536), r.below(65536),
                  r.below(65536), r.next(), r.below(65536));
    return b;
}

// The fields of a set and a card that the card index takes: release dates
// spread over the years (the program's sets first, in their order), set
// types, legality of every kind, and invented sets of which every 40th
// shares the name of an earlier one.
std::string releaseDate(int set, int programSets)
{
    const int day = set < programSets ? set * 66 : programSets * 66 + (set - programSets) * 9;
    const int year = 1993 + day / 336;
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", year, 1 + (day % 336) / 28, 1 + day % 28);
    return b;
}

const char *setType(int set)
{
    static const char *const types[] = {"expansion", "core", "commander", "masters", "draft_innovation", "promo"};
    return types[set % 6];
}

const char *legality(Rng &r)
{
    static const char *const values[] = {"Legal", "Legal", "Legal", "Legal", "Not Legal", "Banned", "Restricted"};
    return r.pick(values);
}

std::string inventedSetName(int unknown, const std::string &code)
{
    if (unknown > 40 && unknown % 40 == 0)
        return "Invented Set X" + std::to_string(1000 + unknown - 1).substr(1);
    return "Invented Set " + code;
}

std::string text(Rng &r, int sentences)
{
    std::string t;
    for (int i = 0; i < sentences; ++i) {
        if (i)
            t += "\\n";
        t += "When ";
        t += r.pick(kWords);
        t += " enters the battlefield, you may pay {2}. If you do, draw a card and it deals 1 damage to any "
             "target. (It's just a \\\"sample\\\".)";
    }
    return t;
}

void card(std::string &o, Rng &r, const std::string &code, int number, std::uint32_t &nextId)
{
    const std::string name = std::string(r.pick(kWords)) + " " + r.pick(kWords) + " " + std::to_string(number);
    const bool split = r.below(40) == 0;
    const int faces = split ? 2 : 1;
    const std::string id = r.below(25) == 0 ? std::string() : std::to_string(nextId++);
    for (int f = 0; f < faces; ++f) {
        o += "{\"artist\": \"Ex Ample\", \"availability\": [\"mtgo\", \"paper\"], \"borderColor\": \"black\", "
             "\"colorIdentity\": [\"G\"], \"colors\": [\"G\"], \"convertedManaCost\": 2.0, \"edhrecRank\": ";
        o += std::to_string(r.below(20000));
        o += ", \"finishes\": [\"nonfoil\"], \"foreignData\": [";
        for (int l = 0; l < 6; ++l) {
            if (l)
                o += ", ";
            o += "{\"flavorText\": \"Ein Beispiel.\", \"identifiers\": {\"multiverseId\": \"";
            o += std::to_string(5000000 + r.below(1000000));
            o += "\", \"scryfallId\": \"" + uuid(r) + "\"}, \"language\": \"";
            o += kLanguages[l];
            o += "\", \"name\": \"Fremder Name\", \"text\": \"" + text(r, 2) + "\", \"type\": \"Kreatur\"}";
        }
        o += "], \"frameVersion\": \"1997\", \"hasFoil\": false, \"hasNonFoil\": true, \"identifiers\": "
             "{\"cardKingdomId\": \"";
        o += std::to_string(r.below(900000));
        o += "\", \"mcmId\": \"" + std::to_string(r.below(900000)) + "\", ";
        if (!id.empty())
            o += "\"multiverseId\": \"" + id + "\", ";
        o += "\"scryfallId\": \"" + uuid(r) + "\", \"scryfallOracleId\": \"" + uuid(r) + "\", \"tcgplayerProductId\": \"";
        o += std::to_string(r.below(900000));
        o += "\"}, \"keywords\": [\"Flying\"], \"language\": \"English\", \"layout\": \"";
        o += split ? "split" : "normal";
        o += "\", \"legalities\": {";
        for (size_t k = 0; k < sizeof kFormats / sizeof *kFormats; ++k) {
            o += k ? ", \"" : "\"";
            o += kFormats[k];
            o += "\": \"";
            o += legality(r);
            o += "\"";
        }
        o += "}, \"manaCost\": \"";
        o += r.pick(kCosts);
        o += "\", \"manaValue\": 2.0, \"name\": \"";
        o += split ? name + " // Other " + name : name;
        o += "\", ";
        if (split)
            o += std::string("\"faceName\": \"") + (f ? "Other " : "") + name + "\", \"side\": \"" + (f ? "b" : "a")
                 + "\", ";
        o += "\"number\": \"" + std::to_string(number) + "\", \"originalText\": \"" + text(r, 2)
             + "\", \"originalType\": \"Summon Elf\", \"power\": \"2\", \"printings\": [\"" + code
             + "\", \"2ED\", \"3ED\", \"4ED\", \"5ED\"], \"purchaseUrls\": {\"cardKingdom\": "
               "\"https://example.invalid/ck/"
             + uuid(r) + "\", \"tcgplayer\": \"https://example.invalid/tcg/" + uuid(r)
             + "\"}, \"rarity\": \"";
        static const char *const rarities[] = {"common", "uncommon", "rare", "mythic", "special"};
        o += r.pick(rarities);
        o += "\", \"rulings\": [{\"date\": \"2004-10-04\", \"text\": \"" + text(r, 1)
             + "\"}], \"setCode\": \"" + code + "\", \"subtypes\": [\"Elf\"], \"supertypes\": [], \"text\": \""
             + text(r, 1 + int(r.below(3))) + "\", \"toughness\": \"2\", \"type\": \"" + r.pick(kTypes)
             + "\", \"types\": [\"Creature\"], \"uuid\": \"" + uuid(r) + "\"}";
        if (f + 1 < faces)
            o += ",\n";
    }
}

} // namespace

namespace {

// The original file: the program's sets, then unknown sets up to the size.
int writeClassic(int argc, char **argv)
{
    const long long target = (argc > 2 ? std::atoll(argv[2]) : 450) * 1024LL * 1024LL;
    FILE *f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    Rng r{20260101};
    std::uint32_t nextId = 100000;
    long long written = 0;
    std::string o = "{\"meta\": {\"date\": \"2026-01-01\", \"version\": \"5.2.2\"}, \"data\": {";
    const auto &table = MtgJsonSets::table();
    int unknown = 0;
    for (int s = 0; written + (long long)o.size() < target || s < table.size(); ++s) {
        std::string code, name;
        int cards;
        if (s < table.size()) {
            code = table[s].codes.isEmpty() ? "PGAT" : table[s].codes.first().toStdString();
            name = table[s].names.isEmpty() ? table[s].displayForm.toStdString() : table[s].names.first().toStdString();
            std::string escaped;
            for (char c : name)
                escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
            name = escaped;
            cards = 150 + int(r.below(100));
        } else {
            char b[16];
            std::snprintf(b, sizeof b, "X%03d", ++unknown);
            code = b;
            name = inventedSetName(unknown, code);
            cards = 100 + int(r.below(300));
        }
        o += s ? ",\n\"" : "\n\"";
        o += code + "\": {\"baseSetSize\": " + std::to_string(cards) + ", \"block\": \"Sample\", \"booster\": "
             "{\"default\": {\"boosters\": [{\"contents\": {\"common\": 11}, \"weight\": 1}], \"sheets\": "
             "{\"common\": {\"cards\": {\"" + uuid(r) + "\": 1}, \"totalWeight\": 1}}}}, \"cards\": [\n";
        for (int c = 0; c < cards; ++c) {
            if (c)
                o += ",\n";
            card(o, r, code, c + 1, nextId);
            if (o.size() > (1u << 20)) {
                written += (long long)std::fwrite(o.data(), 1, o.size(), f);
                o.clear();
            }
        }
        o += "], \"code\": \"" + code + "\", \"isFoilOnly\": false, \"name\": \"" + name
             + "\", \"releaseDate\": \"" + releaseDate(s, int(table.size())) + "\", \"tokens\": [], \"totalSetSize\": "
             + std::to_string(cards) + ", \"type\": \"" + setType(s) + "\"}";
    }
    o += "\n}}\n";
    written += (long long)std::fwrite(o.data(), 1, o.size(), f);
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %lld bytes, %d sets the program knows, %d others\n", argv[1], written, int(table.size()),
                unknown);
    return 0;
}

} // namespace

// ---- the card data of today's size (--all-sets) ----------------------------

namespace {

const char *const kScaleLayouts[] = {"split", "flip", "adventure", "transform", "modal_dfc"};
const char *const kScaleSetTypes[] = {"expansion", "core", "commander", "promo", "masters", "draft_innovation",
                                      "duel_deck", "from_the_vault", "box", "funny", "starter", "memorabilia"};
const char *const kScaleAllFormats[] = {"alchemy", "brawl", "commander", "duel", "explorer", "future",
                                        "gladiator", "historic", "legacy", "modern", "oathbreaker",
                                        "oldschool", "pauper", "paupercommander", "penny", "pioneer",
                                        "predh", "premodern", "standard", "standardbrawl", "timeless",
                                        "vintage"};

std::string jsonEscaped(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out;
}

struct ScaleSet {
    std::string code;
    std::string name;
    std::string released;   // YYYY-MM-DD
    std::string type;
    int faces = 0;          // card faces with a multiverse id
};

std::string isoDate(int daysFrom1993)
{
    // Plain civil-from-days arithmetic from 1993-01-01.
    int y = 1993;
    int d = daysFrom1993;
    auto leap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
    while (d >= (leap(y) ? 366 : 365)) {
        d -= leap(y) ? 366 : 365;
        ++y;
    }
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    while (d >= lengths[m] + (m == 1 && leap(y))) {
        d -= lengths[m] + (m == 1 && leap(y));
        ++m;
    }
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m + 1, d + 1);
    return b;
}

std::vector<ScaleSet> scaleSets(Rng &r, int faces, int sets)
{
    std::vector<ScaleSet> out;
    const auto &table = MtgJsonSets::table();
    for (int s = 0; s < table.size(); ++s) {
        ScaleSet t;
        t.code = table[s].codes.isEmpty() ? "PGAT" : table[s].codes.first().toStdString();
        t.name = jsonEscaped(table[s].names.isEmpty() ? table[s].displayForm.toStdString()
                                                      : table[s].names.first().toStdString());
        t.released = isoDate(200 + s * 66);
        t.type = s % 7 ? "expansion" : "core";
        out.push_back(t);
    }
    for (int made = 1; int(out.size()) < sets; ++made) {
        ScaleSet t;
        char b[16];
        std::snprintf(b, sizeof b, "Y%03d", made);
        t.code = b;
        switch (made % 4) {
        case 0: t.name = "Commander " + std::to_string(2011 + made / 40) + " " + std::to_string(made); break;
        case 1: t.name = std::string("Shards of ") + r.pick(kWords) + " " + std::to_string(made); break;
        case 2: t.name = std::string("Duel Decks: ") + r.pick(kWords) + " vs. " + r.pick(kWords) + " " + std::to_string(made); break;
        default: t.name = std::string(r.pick(kWords)) + "'s Return " + std::to_string(made); break;
        }
        // Mostly after the program's sets; promos and boxes all along.
        t.released = made % 9 == 0 ? isoDate(1100 + int(r.below(30 * 365))) : isoDate(6846 + made * 7);
        t.type = r.pick(kScaleSetTypes);
        out.push_back(t);
    }
    std::vector<int> weight(out.size());
    long long total = 0;
    for (size_t i = 0; i < out.size(); ++i)
        total += weight[i] = 30 + int(r.below(300));
    int given = 0;
    for (size_t i = 0; i < out.size(); ++i)
        given += out[i].faces = int((long long)faces * weight[i] / total);
    for (size_t i = 0; given < faces; i = (i + 1) % out.size(), ++given)
        ++out[i].faces;
    return out;
}

// One face of a card. `id` empty: a printing without a multiverse id.
// `foreign` foreign printings make up the bulk of the real file.
void scaleFace(std::string &o, Rng &r, const std::string &code, const std::string &number, const std::string &id,
               const std::string &name, const std::string &faceName, const char *layout, const char *side,
               int foreign)
{
    o += "{\"artist\": \"";
    o += std::string(r.pick(kWords)) + " " + r.pick(kWords);
    o += "\", \"availability\": [\"mtgo\", \"paper\"], \"borderColor\": \"black\", \"colorIdentity\": [\"G\"], "
         "\"colors\": [\"G\"], \"convertedManaCost\": 2.0, \"edhrecRank\": ";
    o += std::to_string(r.below(20000));
    if (*side)
        o += ", \"faceName\": \"" + faceName + "\"";
    o += ", \"finishes\": [\"nonfoil\", \"foil\"], \"foreignData\": [";
    for (int l = 0; l < foreign; ++l) {
        if (l)
            o += ", ";
        o += "{\"flavorText\": \"Ein Beispiel.\", \"identifiers\": {\"multiverseId\": \"";
        o += std::to_string(5000000 + r.below(1000000));
        o += "\", \"scryfallId\": \"" + uuid(r) + "\"}, \"language\": \"";
        o += kLanguages[l % 9];
        o += "\", \"name\": \"Fremder Name\", \"text\": \"" + text(r, 2) + "\", \"type\": \"Kreatur\", \"uuid\": \""
             + uuid(r) + "\"}";
    }
    o += "], \"frameVersion\": \"2015\", \"hasFoil\": true, \"hasNonFoil\": true, \"identifiers\": "
         "{\"cardKingdomId\": \"";
    o += std::to_string(r.below(900000));
    o += "\", \"mcmId\": \"" + std::to_string(r.below(900000)) + "\", \"mtgjsonV4Id\": \"" + uuid(r) + "\", ";
    if (!id.empty())
        o += "\"multiverseId\": \"" + id + "\", ";
    o += "\"scryfallId\": \"" + uuid(r) + "\", \"scryfallOracleId\": \"" + uuid(r)
         + "\", \"tcgplayerProductId\": \"" + std::to_string(r.below(900000));
    o += "\"}, \"keywords\": [\"Flying\"], \"language\": \"English\", \"layout\": \"";
    o += layout;
    o += "\", \"legalities\": {";
    bool first = true;
    for (const char *f : kScaleAllFormats) {
        const std::uint32_t v = r.below(40);
        if (v >= 30)
            continue;   // not legal: the data leaves the format out
        o += first ? "\"" : ", \"";
        first = false;
        o += f;
        o += v == 0 ? "\": \"Banned\"" : v == 1 ? "\": \"Restricted\"" : "\": \"Legal\"";
    }
    o += "}, \"manaCost\": \"";
    o += r.pick(kCosts);
    o += "\", \"manaValue\": 2.0, \"name\": \"" + name + "\", \"number\": \"" + number;
    o += "\", \"originalText\": \"" + text(r, 2) + "\", \"originalType\": \"Summon Elf\"";
    if (*side)
        o += ", \"otherFaceIds\": [\"" + uuid(r) + "\"]";
    o += ", \"power\": \"2\", \"printings\": [\"" + code + "\", \"2ED\", \"M10\", \"Y001\"], \"purchaseUrls\": "
         "{\"cardKingdom\": \"https://example.invalid/ck/" + uuid(r) + "\", \"tcgplayer\": \"https://example.invalid/tcg/"
         + uuid(r) + "\"}, \"rarity\": \"";
    static const char *const rarities[] = {"common", "common", "uncommon", "rare", "mythic", "special", "bonus"};
    o += r.pick(rarities);
    o += "\", \"rulings\": [{\"date\": \"2018-04-27\", \"text\": \"" + text(r, 1) + "\"}], \"setCode\": \"" + code + "\"";
    if (*side)
        o += std::string(", \"side\": \"") + side + "\"";
    o += ", \"subtypes\": [\"Elf\"], \"supertypes\": [], \"text\": \"" + text(r, 1 + int(r.below(3)))
         + "\", \"toughness\": \"2\", \"type\": \"" + r.pick(kTypes) + "\", \"types\": [\"Creature\"], \"uuid\": \""
         + uuid(r) + "\"}";
}

int writeAllSets(int argc, char **argv)
{
    // --all-sets OUT_FILE [MEGABYTES [CARDS [SETS]]]
    if (argc < 3) {
        std::fprintf(stderr, "usage: vt-genmtgjson --all-sets OUT_FILE [MEGABYTES [CARDS [SETS]]]\n");
        return 2;
    }
    const char *path = argv[2];
    const long long target = (argc > 3 ? std::atoll(argv[3]) : 473) * 1000LL * 1000LL;
    const int faces = argc > 4 ? std::atoi(argv[4]) : 120000;
    const int setCount = argc > 5 ? std::atoi(argv[5]) : 800;
    if (target <= 0 || faces <= 0 || setCount < 102) {
        std::fprintf(stderr, "vt-genmtgjson: the size and the card count must be positive, the sets at least 102\n");
        return 2;
    }
    FILE *f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    Rng r{20261213};
    const std::vector<ScaleSet> sets = scaleSets(r, faces, setCount);
    std::uint32_t nextId = 600000;
    long long written = 0;
    int facesDone = 0, withoutId = 0, multiFaced = 0;
    std::string o = "{\"meta\": {\"date\": \"2026-12-01\", \"version\": \"5.2.2+20261201\"}, \"data\": {";
    for (size_t s = 0; s < sets.size(); ++s) {
        const ScaleSet &set = sets[s];
        o += s ? ",\n\"" : "\n\"";
        o += set.code + "\": {\"baseSetSize\": " + std::to_string(set.faces) + ", \"block\": \"Sample\", \"booster\": "
             "{\"default\": {\"boosters\": [{\"contents\": {\"common\": 10, \"rare\": 1}, \"weight\": 1}], \"sheets\": "
             "{\"common\": {\"cards\": {\"" + uuid(r) + "\": 1}, \"totalWeight\": 1}}}}, \"cards\": [\n";
        int made = 0, number = 0;
        bool firstCard = true;
        while (made < set.faces) {
            // The file's size so far against the share of the target this
            // point should have reached: the foreign data makes up the rest.
            const long long now = written + (long long)o.size();
            const long long due = target * (facesDone + made) / faces;
            const int foreign = int(std::max(0LL, std::min(12LL, 3 + (due - now) / 700)));
            ++number;
            const std::string num = std::to_string(number);
            const std::string name = std::string(r.pick(kWords)) + " " + r.pick(kWords) + " " + std::to_string(r.below(5000));
            if (!firstCard)
                o += ",\n";
            firstCard = false;
            // One printing in ten has no multiverse id (online only, or
            // later products); it is not one of the faces counted.
            if (r.below(10) == 0) {
                scaleFace(o, r, set.code, num, std::string(), name, name, "normal", "", foreign);
                ++withoutId;
            } else if (r.below(25) == 0 && made + 2 <= set.faces) {
                const char *layout = r.pick(kScaleLayouts);
                const std::string other = std::string("Other ") + name;
                const std::string full = name + " // " + other;
                const bool ownIds = layout[0] == 't' || layout[0] == 'm';   // double-faced: one id per face
                const std::string a = std::to_string(nextId++);
                const std::string b = ownIds ? std::to_string(nextId++) : a;
                scaleFace(o, r, set.code, ownIds ? num + "a" : num, a, full, name, layout, "a", foreign);
                o += ",\n";
                scaleFace(o, r, set.code, ownIds ? num + "b" : num, b, full, other, layout, "b", foreign);
                made += 2;
                ++multiFaced;
            } else {
                scaleFace(o, r, set.code, num, std::to_string(nextId++), name, name, "normal", "", foreign);
                ++made;
            }
            if (o.size() > (1u << 20)) {
                written += (long long)std::fwrite(o.data(), 1, o.size(), f);
                o.clear();
            }
        }
        facesDone += made;
        o += "], \"code\": \"" + set.code + "\", \"isFoilOnly\": false, \"isOnlineOnly\": false, \"keyruneCode\": \""
             + set.code + "\", \"name\": \"" + set.name + "\", \"releaseDate\": \"" + set.released
             + "\", \"tokens\": [], \"totalSetSize\": " + std::to_string(number) + ", \"translations\": {}, \"type\": \""
             + set.type + "\"}";
    }
    o += "\n}}\n";
    written += (long long)std::fwrite(o.data(), 1, o.size(), f);
    if (std::fclose(f) != 0) {
        std::perror(path);
        return 1;
    }
    std::printf("%s: %lld bytes, %d sets, %d card faces with a multiverse id (%d cards of two faces), "
                "%d printings without one\n",
                path, written, int(sets.size()), facesDone, multiFaced, withoutId);
    return 0;
}

int writeCatalogue(int argc, char **argv)
{
    // --catalogue DATA_ROOT [CARDS [SETS]]
    if (argc < 3) {
        std::fprintf(stderr, "usage: vt-genmtgjson --catalogue DATA_ROOT [CARDS [SETS]]\n");
        return 2;
    }
    const int cards = argc > 3 ? std::atoi(argv[3]) : 120000;
    const int sets = argc > 4 ? std::atoi(argv[4]) : 800;
    if (cards <= 0 || sets < 102) {
        std::fprintf(stderr, "vt-genmtgjson: the card count must be positive, the sets at least 102\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absoluteFilePath(QStringLiteral("MagicDB"));
    const ScaleCatalogue::Summary s = ScaleCatalogue::write(dir, cards, sets);
    if (!s.error.isEmpty()) {
        std::fprintf(stderr, "vt-genmtgjson: %s\n", qPrintable(s.error));
        return 1;
    }
    std::printf("%s: %d set files, %d cards, %lld bytes\n", qPrintable(dir), s.sets, s.cards, (long long)s.bytes);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--all-sets")
        return writeAllSets(argc, argv);
    if (mode == "--catalogue")
        return writeCatalogue(argc, argv);
    if (argc < 2 || mode.rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: vt-genmtgjson OUT_FILE [MEGABYTES]\n"
                             "       vt-genmtgjson --all-sets OUT_FILE [MEGABYTES [CARDS [SETS]]]\n"
                             "       vt-genmtgjson --catalogue DATA_ROOT [CARDS [SETS]]\n");
        return 2;
    }
    return writeClassic(argc, argv);
}

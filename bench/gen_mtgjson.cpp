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

#include "update/mtgjsonsets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A 64-bit linear congruential generator: next() advances s and returns its top 31 bits, so a
// fixed starting s gives the same sequence, and the same file, on every run. below(n) gives a
// remainder in [0, n) and needs n above zero; pick() uses it to choose one entry of a fixed-size
// array.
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

// Prints hex groups of 8-4-4-4-12 digits, the last group a full 32-bit draw joined to a 16-bit
// one, so the text is 36 characters and fits the buffer.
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
    // Known sets are 66 days apart, invented ones 9 days apart after them. A year counts as 12
    // months of 28 days, so month and day stay within 1-12 and 1-28 and every date is valid. With
    // 102 known sets, set 110 gives day 6,804: year 2013, remainder 84, hence 2013-04-01.
    const int day = set < programSets ? set * 66 : programSets * 66 + (set - programSets) * 9;
    const int year = 1993 + day / 336;
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", year, 1 + (day % 336) / 28, 1 + day % 28);
    return b;
}

const char *setType(int set)
{
    static const char *const types[] = {"expansion", "core", "commander", "masters", "draft_innovation", "promo"};
    // Cycles through the six types by set index, known sets included.
    return types[set % 6];
}

const char *legality(Rng &r)
{
    // Four of the seven entries are Legal, so about four draws in seven come out legal.
    static const char *const values[] = {"Legal", "Legal", "Legal", "Legal", "Not Legal", "Banned", "Restricted"};
    return r.pick(values);
}

std::string inventedSetName(int unknown, const std::string &code)
{
    // For every 40th invented set after the 40th, this repeats the name of the set just before it:
    // unknown 80 gives 1079, cut to 079, hence Invented Set X079, which is also the name of set
    // X079.
    if (unknown > 40 && unknown % 40 == 0)
        return "Invented Set X" + std::to_string(1000 + unknown - 1).substr(1);
    return "Invented Set " + code;
}

std::string text(Rng &r, int sentences)
{
    // Sentences are joined by a JSON-escaped newline, and the quotes in the aside are escaped,
    // since the text goes into a JSON string as it is.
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
    // The number is part of the name, so names within one set differ.
    const std::string name = std::string(r.pick(kWords)) + " " + r.pick(kWords) + " " + std::to_string(number);
    const bool split = r.below(40) == 0;
    const int faces = split ? 2 : 1;
    // The multiverse id is drawn once per card, so both faces of a split card carry the same one.
    // One card in 25 gets none and its key is left out; nextId advances only when an id is given.
    const std::string id = r.below(25) == 0 ? std::string() : std::to_string(nextId++);
    for (int f = 0; f < faces; ++f) {
        o += "{\"artist\": \"Ex Ample\", \"availability\": [\"mtgo\", \"paper\"], \"borderColor\": \"black\", "
             "\"colorIdentity\": [\"G\"], \"colors\": [\"G\"], \"convertedManaCost\": 2.0, \"edhrecRank\": ";
        o += std::to_string(r.below(20000));
        o += ", \"finishes\": [\"nonfoil\"], \"foreignData\": [";
        // Six foreign entries per face, from the first six languages in order.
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
        // One entry per format, each drawn separately.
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
        // Both faces of a split card carry the joined name; each face adds its own face name and
        // side, a or b, and both share the number.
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
        // Only faces are separated here; the comma between cards comes from the caller.
        if (f + 1 < faces)
            o += ",\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vt-genmtgjson OUT_FILE [MEGABYTES]\n");
        return 2;
    }
    // MEGABYTES counts units of 1,048,576 bytes, so the default 450 gives 471,859,200 bytes. The
    // target is checked only between sets, so the file can pass it by up to one set.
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
    // Writes all known sets whatever the target, then adds invented sets while the bytes flushed
    // plus those still buffered fall short of it.
    for (int s = 0; written + (long long)o.size() < target || s < table.size(); ++s) {
        std::string code, name;
        int cards;
        if (s < table.size()) {
            // A known set without a code is written as PGAT, one without a name under its display
            // form; double quotes in the name are escaped for JSON.
            code = table[s].codes.isEmpty() ? "PGAT" : table[s].codes.first().toStdString();
            name = table[s].names.isEmpty() ? table[s].displayForm.toStdString() : table[s].names.first().toStdString();
            std::string escaped;
            for (char c : name)
                escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
            name = escaped;
            // Known sets get 150 to 249 cards, invented ones 100 to 399.
            cards = 150 + int(r.below(100));
        } else {
            char b[16];
            // Invented codes run X001, X002 and on; unknown also counts them for the final report.
            std::snprintf(b, sizeof b, "X%03d", ++unknown);
            code = b;
            name = inventedSetName(unknown, code);
            cards = 100 + int(r.below(300));
        }
        o += s ? ",\n\"" : "\n\"";
        // The set fields that come before the cards go out here; the cards array stays open until
        // all cards are written.
        o += code + "\": {\"baseSetSize\": " + std::to_string(cards) + ", \"block\": \"Sample\", \"booster\": "
             "{\"default\": {\"boosters\": [{\"contents\": {\"common\": 11}, \"weight\": 1}], \"sheets\": "
             "{\"common\": {\"cards\": {\"" + uuid(r) + "\": 1}, \"totalWeight\": 1}}}}, \"cards\": [\n";
        for (int c = 0; c < cards; ++c) {
            if (c)
                o += ",\n";
            card(o, r, code, c + 1, nextId);
            // Past 1 MiB the buffer is written out and cleared, so memory stays near that size
            // whatever the target.
            if (o.size() > (1u << 20)) {
                written += (long long)std::fwrite(o.data(), 1, o.size(), f);
                o.clear();
            }
        }
        // Closes the cards array and the set object with the fields that follow cards, keeping the
        // set's keys in alphabetical order.
        o += "], \"code\": \"" + code + "\", \"isFoilOnly\": false, \"name\": \"" + name
             + "\", \"releaseDate\": \"" + releaseDate(s, int(table.size())) + "\", \"tokens\": [], \"totalSetSize\": "
             + std::to_string(cards) + ", \"type\": \"" + setType(s) + "\"}";
    }
    o += "\n}}\n";
    written += (long long)std::fwrite(o.data(), 1, o.size(), f);
    // fclose flushes the stdio buffer, so a failed write can first show up here.
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %lld bytes, %d sets the program knows, %d others\n", argv[1], written, int(table.size()),
                unknown);
    return 0;
}

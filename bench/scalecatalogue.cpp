/*
 * Writes an invented catalogue into a MagicDB folder: one set file per set plus a set index, from
 * fixed seeds so every run gives the same files. plan() lists the program's own sets first, then
 * invented sets with unused codes until the count is reached, and shares the cards asked for among
 * them by random weights. write() fills each planned set with rows from card(), writes it through
 * SafeWrite::replace, and writes the set index last from the sets it wrote. A failed set file ends
 * the run, and its message comes back in the Summary with the counts so far.
 */
#include "scalecatalogue.h"

#include "app/safewrite.h"
#include "carddb/cardfacts.h"
#include "carddb/setfilewriter.h"
#include "carddb/setlist.h"

#include <QDir>
#include <QSet>

#include <cstdint>
#include <vector>

namespace ScaleCatalogue {

namespace {

// A 64-bit linear congruential generator: next() returns the top 31 bits of the new state, and
// below(n) a remainder in [0, n) for n above zero.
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

// 40 words, some outside ASCII, so they are always read with fromUtf8.
const char *const kWords[] = {
    "Ember", "Glade", "Angel", "Vault", "Tide", "Shade", "Thorn", "Spire", "Rune", "Mire", "Gale", "Ash",
    "Frost", "Bloom", "Wraith", "Copper", "Hollow", "Goblin", "Sage", "Drake", "Warden", "Ravager", "Lantern",
    "Marsh", "Oracle", "Sentinel", "Cinder", "Harbor", "Mosswood", "Skyward", "Tithe", "Verdant", "Ironclad",
    "Duskmire", "Juzám", "Æther", "Brine", "Kor", "Veteran", "Whisper"};
const char *const kCosts[] = {
    "{1}{G}", "{2}{W}{W}", "{X}{R}", "{3}{B/R}{B/R}", "{1}{WP}", "{2/G}{2/G}", "{4}", "{U}{U}", "{10}{B}",
    "{G/U}{W/U}", "{BP}{BP}{1}", "", "{R}", "{1}{R}", "{2}{B}{B}", "{G}{G}{G}", "{5}", "{11}", "{X}{X}{G}",
    "{2}{U}", "{W}", "{3}{W}{U}", "{1}{B}{G}", "{hw}", "{15}", "{U/P}", "{2}{R}{R}"};
const char *const kTypes[] = {
    "Creature - Elf Warrior", "Artifact Creature - Golem", "Instant", "Sorcery", "Legendary Creature - Angel",
    "Enchantment - Aura", "Basic Land - Forest", "Artifact", "Creature - Goblin Shaman", "Land",
    "Creature - Human Wizard", "Tribal Instant - Goblin", "Legendary Planeswalker - Jace",
    "Artifact - Equipment", "Creature - Dragon", "Enchantment", "Legendary Land", "Snow Creature - Yeti", ""};
const char *const kSentences[] = {
    "Flying",
    "Trample",
    "When this creature enters the battlefield, draw a card.",
    "At the beginning of your upkeep, sacrifice a creature unless you pay {2}.",
    "Deal 3 damage to any target. Its controller gains 2 life.",
    "Enchant creature",
    "Enchanted creature gets +2/+2 and has haste.",
    "{T}: Add one mana of any color. Activate only as a sorcery.",
    "Whenever another creature you control dies, put a +1/+1 counter on this creature.",
    "Counter target spell unless its controller pays {3}.",
    "Search your library for a basic land card, put it onto the battlefield tapped, then shuffle.",
    "Kicker {2}{G} (You may pay an additional {2}{G} as you cast this spell.)",
    "Equipped creature gets +1/+0 and has first strike.\nEquip {1}",
    "Create two 1/1 white Soldier creature tokens with \"This creature can't block.\"",
    "Each opponent discards a card. You lose 1 life for each card discarded this way.",
    "Return target creature card from your graveyard to your hand."};
// Repeated entries weight the draw: three rarities in nine are Common.
const char *const kRarities[] = {"Common", "Common", "Common", "Uncommon", "Uncommon", "Rare", "Mythic Rare",
                                 "Special", "Basic Land"};
const char *const kPowers[] = {"0", "1", "2", "3", "4", "5", "6", "*", "1+*"};
const char *const kSetTypes[] = {"expansion", "core", "commander", "promo", "masters", "draft_innovation",
                                 "duel_deck", "from_the_vault", "box", "funny", "starter", "memorabilia"};
const char *const kSetWords[] = {"Shards", "Return", "Tides", "Echoes", "Legends", "Throne", "Wilds", "Dominion",
                                 "Horizons", "Realms", "Covenant", "Uprising", "Masters", "Chronicles"};

QString nameOf(std::uint32_t n)
{
    const size_t w = sizeof kWords / sizeof *kWords;
    QString s = QString::fromUtf8(kWords[n % w]) + QLatin1Char(' ') + QString::fromUtf8(kWords[(n / w) % w]);
    // With 40 words the first two encode n modulo 1,600, and the third, added from n = 1,600 on,
    // shifts with n / 1,600, so every n below 64,000 gets its own name. n = 1700 gives Warden
    // Angel of the Ravager.
    if (n / (w * w))
        s += QStringLiteral(" of the ") + QString::fromUtf8(kWords[(n / (w * w) + n) % w]);
    // The suffix depends only on n, so names stay distinct.
    if (n % 11 == 0)
        s += QStringLiteral("'s Bane");
    return s;
}

TKaart card(Rng &r, int id, const QString &edition)
{
    // About 24,000 distinct cards, each printed in several sets, as in the
    // real data: what belongs to the card (cost, type, rules text, power)
    // is the same in every printing; rarity, illustrator and price are the
    // printing's own.
    const std::uint32_t n = r.below(24000);
    // Seeded from n alone, the product wrapping in 32 bits, so everything drawn from own is the
    // same in every printing of card n, while r advances once per printing.
    Rng own{n * 2654435761u + 17};
    TKaart k;
    k.Id = QString::number(id);
    k.Name = nameOf(n);
    k.Cost = QString::fromLatin1(own.pick(kCosts));
    k.CardType = QString::fromLatin1(own.pick(kTypes));
    // Only types containing Creature get power and toughness.
    if (k.CardType.contains(QLatin1String("Creature"))) {
        k.Power = QString::fromLatin1(own.pick(kPowers));
        k.Toughness = QString::fromLatin1(own.pick(kPowers));
    }
    QStringList parts;
    // Zero to four sentences joined by carriage returns; zero leaves the text empty.
    for (int i = 0, paragraphs = int(own.below(5)); i < paragraphs; ++i)
        parts << QString::fromUtf8(own.pick(kSentences));
    k.OracleText = parts.join(QLatin1Char('\r'));
    k.Edition = edition;
    k.Rarity = QString::fromLatin1(r.pick(kRarities));
    // One printing in ten has no artist; one in three gets a price whose decimal part runs from 10
    // to 99, such as 7.42.
    if (r.below(10))
        k.Artist = QStringLiteral("%1 %2").arg(QString::fromUtf8(r.pick(kWords)), QString::fromUtf8(r.pick(kWords)));
    if (r.below(3) == 0)
        k.DbPrice = QStringLiteral("%1.%2").arg(r.below(40)).arg(r.below(90) + 10);
    return k;
}

// One set to write: its index entry and the number of card rows it gets.
struct SetPlan {
    CardFacts::SetInfo info;
    int cards = 0;
};

std::vector<SetPlan> plan(int cards, int sets)
{
    std::vector<SetPlan> out;
    CardFacts::Store builtIn;   // no folder: the program's own sets and codes
    builtIn.setFolder(QString());
    QSet<QString> codes;
    for (const CardFacts::SetInfo &s : builtIn.sets()) {
        if (s.listIndex < 0)
            continue;
        SetPlan p;
        p.info = s;
        // The program's sets came out between 1993 and 2011, in list order
        // roughly; an invented date that keeps them apart is enough here.
        p.info.released = QDate(1993, 8, 5).addDays(qint64(s.listIndex) * 66);
        // Every seventh set in list order, starting with the first, is typed core.
        p.info.type = QString::fromLatin1(s.listIndex % 7 ? "expansion" : "core");
        out.push_back(p);
        codes.insert(s.code);
    }
    Rng r{0x5ca1e};
    int made = 0;
    while (int(out.size()) < sets) {
        SetPlan p;
        QString code;
        // Z, a letter, then one or two letters or digits, drawn again until unused. The length is
        // chosen before made is counted, so the first invented code has three characters and then
        // one in three does.
        do {
            static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            code = QStringLiteral("Z") + QLatin1Char(digits[r.below(26)]) + QLatin1Char(digits[r.below(36)])
                   + (made % 3 ? QString(QLatin1Char(digits[r.below(36)])) : QString());
        } while (codes.contains(code));
        codes.insert(code);
        ++made;
        const QString base = QStringLiteral("%1 of %2").arg(QString::fromUtf8(r.pick(kSetWords)),
                                                             QString::fromUtf8(r.pick(kWords)));
        // Four name shapes in turn, each ending with made, so no two invented names are alike.
        switch (made % 4) {
        case 0: p.info.displayForm = QStringLiteral("Commander %1 %2").arg(2011 + made / 40).arg(made); break;
        case 1: p.info.displayForm = QStringLiteral("%1 %2").arg(base).arg(made); break;
        case 2: p.info.displayForm = QStringLiteral("Duel Decks: %1 vs. %2 %3").arg(QString::fromUtf8(r.pick(kWords)), QString::fromUtf8(r.pick(kWords))).arg(made); break;
        default: p.info.displayForm = QStringLiteral("%1's %2 %3").arg(QString::fromUtf8(r.pick(kWords)), base).arg(made); break;
        }
        p.info.code = code;
        p.info.fileForm = SetList::fileFormOf(p.info.displayForm);
        // Mostly after the program's sets; promos and reprint boxes all along.
        p.info.released = made % 9 == 0 ? QDate(1996, 1, 1).addDays(r.below(30 * 365))
                                        : QDate(2011, 9, 30).addDays(qint64(made) * 7);
        p.info.type = QString::fromLatin1(r.pick(kSetTypes));
        out.push_back(p);
    }
    // Sizes from 30 to 330 weights, scaled to `cards` in all.
    std::vector<int> weight(out.size());
    qint64 total = 0;
    for (size_t i = 0; i < out.size(); ++i)
        total += weight[i] = 30 + int(r.below(300));
    int given = 0;
    for (size_t i = 0; i < out.size(); ++i)
        given += out[i].cards = int(qint64(cards) * weight[i] / total);
    // The cards lost to rounding, fewer than the number of sets, go one each from the first set
    // on, so the sizes add up to exactly cards.
    for (size_t i = 0; given < cards; i = (i + 1) % out.size(), ++given)
        ++out[i].cards;
    return out;
}

} // namespace

Summary write(const QString &magicDbDir, int cards, int sets)
{
    Summary sum;
    if (!QDir().mkpath(magicDbDir)) {
        sum.error = QStringLiteral("cannot make %1").arg(magicDbDir);
        return sum;
    }
    // Fewer than 102 sets is raised to 102; the plan holds all the program's own sets in any case.
    std::vector<SetPlan> plans = plan(cards, std::max(sets, 102));
    Rng r{20261213};
    // Ids rise by one per card; the two rows of a split card share one.
    int id = 500000;
    std::vector<CardFacts::SetInfo> index;
    for (SetPlan &p : plans) {
        std::vector<TKaart> rows;
        rows.reserve(size_t(p.cards));
        while (int(rows.size()) < p.cards) {
            TKaart k = card(r, id, p.info.displayForm);
            // One card in 40 is a split card: two rows under one Id.
            if (r.below(40) == 0 && int(rows.size()) + 2 <= p.cards) {
                TKaart other = card(r, id, p.info.displayForm);
                rows.push_back(k);
                rows.push_back(other);
            } else {
                rows.push_back(k);
            }
            ++id;
        }
        const QByteArray bytes = SetFileWriter::setFile(p.info.displayForm, rows);
        const QString path = magicDbDir + QLatin1Char('/') + p.info.fileForm + QStringLiteral(".xml");
        // Files already written stay in place; the Summary holds the counts up to the failure.
        if (const SafeWrite::Result w = SafeWrite::replace(path, bytes); !w) {
            sum.error = w.message;
            return sum;
        }
        // The row count, split halves included, is what the set index records.
        p.info.cards = int(rows.size());
        index.push_back(p.info);
        ++sum.sets;
        sum.cards += int(rows.size());
        sum.bytes += bytes.size();
    }
    // The index is written after all set files and lists only those; if it fails, the error is
    // reported but the set files stay.
    if (const SafeWrite::Result w = SafeWrite::replace(magicDbDir + QLatin1Char('/') + QLatin1String(CardFacts::SetIndexFile),
                                                       CardFacts::setIndexBytes(index));
        !w)
        sum.error = w.message;
    return sum;
}

} // namespace ScaleCatalogue

// Speed of the card catalogue and the database list: reading the set files,
// listing, searching, filtering, sorting, and painting cost cells.

#include "app/stringgridmodel.h"
#include "app/widgetstringgrid.h"
#include "carddb/card.h"
#include "carddb/cardlist.h"
#include "carddb/cardquery.h"
#include "carddb/mana.h"
#include "carddb/manaimages.h"
#include "carddb/setfile.h"
#include "carddb/setlist.h"
#include "scalecatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString g_magicDb;                  // folder of the set files benchmarked
std::unique_ptr<QTemporaryDir> g_tmp;

// A catalogue read from set files: its folder, its cards, and its sets in
// the order they were read (the program's sets first, then the others in
// release order), as the database window lists them.
struct Catalogue {
    QString magicDb;
    CardTable cards;
    QStringList sets;
};

Catalogue readInto(const QString &magicDb)
{
    Catalogue c;
    c.magicDb = magicDb;
    TKaart cur;
    for (const SetFile::CatalogueEntry &e : SetFile::readCatalogue(magicDb, c.cards, cur))
        c.sets << e.displayForm;
    return c;
}

// The demo catalogue (or its stand-in), about 20,000 cards in 102 sets.
const Catalogue &demo()
{
    static const Catalogue c = readInto(g_magicDb);
    return c;
}

// Today's size: 120,000 cards in 800 set files with a set index, written
// once per run into a temporary folder.
const Catalogue &big()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static const Catalogue c = [] {
        dir = std::make_unique<QTemporaryDir>();
        const QString magicDb = dir->path() + QStringLiteral("/MagicDB");
        const ScaleCatalogue::Summary s = ScaleCatalogue::write(magicDb);
        if (!s.error.isEmpty())
            qFatal("cannot write the 120,000-card catalogue: %s", qPrintable(s.error));
        return readInto(magicDb);
    }();
    return c;
}

using Pick = const Catalogue &(*)();

// A catalogue of about 20,000 invented cards over the 102 sets, written in
// the set file format; used when no demo data root is built.
void writeSyntheticCatalogue(const QString &dir)
{
    static const char *const costs[] = {"{2}{W}{W}", "{1}{U}", "{B/R}{B/R}", "{X}{R}{R}", "{3}{G}", "",
                                        "{1}{WP}", "{2/G}{2/G}", "{10}{U}{B}", "{4}", "{U/R}{G}", "{16}"};
    static const char *const types[] = {"Creature - Elf Warrior", "Artifact Creature - Golem", "Instant",
                                        "Sorcery", "Legendary Creature - Angel", "Enchantment - Aura",
                                        "Basic Land - Forest", "Artifact", "Creature - Human Wizard", "Land"};
    static const char *const words[] = {"Sample", "Ember", "Glade", "Angel", "Vault", "Tide", "Shade", "Thorn",
                                        "Spire", "Rune", "Mire", "Gale", "Ash", "Frost", "Bloom", "Wraith"};
    static const char *const rarities[] = {"Common", "Uncommon", "Rare", "Mythic Rare"};
    const QStringList &display = SetList::displayForms();
    const QStringList &files = SetList::fileForms();
    QDir().mkpath(dir);
    int id = 100000;
    for (int s = 0; s < display.size(); ++s) {
        const int n = 196 + (s % 3);
        QByteArray b = "<?xml version=\"1.0\"?>\n<cards>\n";
        for (int i = 0; i < n; ++i, ++id) {
            const int k = id * 7 + i;
            const QByteArray name = QByteArray("Sample ") + words[k % 16] + ' ' + words[(k / 16) % 16] + ' '
                                    + QByteArray::number(id % 997);
            b += "  <mc>\n    <id>" + QByteArray::number(id) + "</id>\n";
            b += "    <name>" + name + "</name>\n";
            b += QByteArray("    <cost>") + costs[k % 12] + "</cost>\n";
            b += QByteArray("    <type>") + types[k % 10] + "</type>\n";
            b += "    <power>" + QByteArray::number(k % 7) + "</power>\n";
            b += "    <toughness>" + QByteArray::number((k / 7) % 7) + "</toughness>\n";
            b += "    <edition>" + display[s].toUtf8().replace("'", "&apos;") + "</edition>\n";
            b += QByteArray("    <rarity>") + rarities[k % 4] + "</rarity>\n";
            b += "    <oracleText>When this enters, draw a card.&lt;br&gt;Sample rules text number "
                 + QByteArray::number(k % 113) + ".</oracleText>\n";
            if (k % 5)
                b += QByteArray("    <artist>Artist ") + words[(k / 3) % 16] + "</artist>\n";
            b += "    <dbprice>0." + QByteArray::number(k % 90 + 10) + "</dbprice>\n  </mc>\n";
        }
        b += "</cards>\n";
        QFile f(dir + QLatin1Char('/') + files[s] + QStringLiteral(".xml"));
        if (f.open(QIODevice::WriteOnly))
            f.write(b);
    }
}

void makeManaImages()
{
    QVector<QImage> &imgs = Images();
    imgs.resize(Mana::SymbolCount);
    for (int i = 0; i < Mana::SymbolCount; ++i) {
        QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromHsv((i * 37) % 360, 150, 220));
        p.drawEllipse(1, 1, 30, 30);
        imgs[i] = img;
    }
}

void setUp()
{
    const QString demoDb = QStringLiteral(VT_BIN_DIR "/MagicDB");
    if (QDir(demoDb).exists() && !QDir(demoDb).entryList({QStringLiteral("*.xml")}).isEmpty()) {
        g_magicDb = demoDb;
    } else {
        g_tmp = std::make_unique<QTemporaryDir>();
        g_magicDb = g_tmp->path() + QStringLiteral("/MagicDB");
        writeSyntheticCatalogue(g_magicDb);
    }
    makeManaImages();
}

} // namespace

static void BM_ReadAllSetFiles(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    for (auto _ : state) {
        CardTable t;
        TKaart cur;
        SetFile::readCatalogue(c.magicDb, t, cur);
        benchmark::DoNotOptimize(t.count());
    }
    state.counters["cards"] = c.cards.count();
    state.counters["sets"] = c.sets.size();
}
BENCHMARK_CAPTURE(BM_ReadAllSetFiles, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAllSetFiles, 120k, big)->Unit(benchmark::kMillisecond);

// The floor for reading: the same files' bytes, split into lines. The
// stricter floor reads each file into one buffer used again and counts its
// lines without making a string of each.
static void readFloor(benchmark::State &state, Pick pick, bool strict)
{
    const Catalogue &c = pick();
    const QStringList files = QDir(c.magicDb).entryList({QStringLiteral("*.xml")}, QDir::Files);
    QByteArray buffer;
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString &f : files) {
            QFile file(c.magicDb + QLatin1Char('/') + f);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            if (!strict) {
                lines += file.readAll().split('\n').size();
                continue;
            }
            buffer.resize(file.size());
            const qint64 n = file.read(buffer.data(), buffer.size());
            for (const char *p = buffer.constData(), *end = p + std::max<qint64>(n, 0);
                 (p = static_cast<const char *>(memchr(p, '\n', size_t(end - p)))); ++p)
                ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
static void BM_ReadBytesAndSplitLines(benchmark::State &state, Pick pick) { readFloor(state, pick, false); }
static void BM_ReadBytesAndCountLines(benchmark::State &state, Pick pick) { readFloor(state, pick, true); }
BENCHMARK_CAPTURE(BM_ReadBytesAndSplitLines, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytesAndSplitLines, 120k, big)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytesAndCountLines, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytesAndCountLines, 120k, big)->Unit(benchmark::kMillisecond);

// Every set checked: the scans of the listing and the filling of the grid,
// set by set in the order the catalogue was read.
static void BM_ListAllSets(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    StringGridModel grid;
    grid.setColCount(12);
    for (auto _ : state) {
        // As the database window lists the selected sets.
        grid.beginUpdate();
        grid.setRowCount(1);
        CardList::listFrom(grid, c.cards, true);
        grid.setRowCount(CardList::capacityRows(c.cards));
        int row = 0;
        for (const QString &s : c.sets) {
            std::vector<int> rows;
            CardList::appendSet(c.cards, s, rows);
            CardList::writeRows(grid, row + 1, c.cards, rows, true);
            row += int(rows.size());
        }
        grid.setRowCount(row + 1);
        grid.endUpdate();
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.counters["rows"] = grid.RowCount() - 1;
}
BENCHMARK_CAPTURE(BM_ListAllSets, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListAllSets, 120k, big)->Unit(benchmark::kMillisecond);

static void BM_Search(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    StringGridModel grid;
    grid.setColCount(12);
    size_t found = 0;
    for (auto _ : state) {
        // What the database window's search box does with a plain text.
        const std::vector<int> rows = CardQuery::search(c.cards, QStringLiteral("angel")).rows;
        CardList::fillGrid(grid, c.cards, rows, true);
        found = rows.size();
    }
    state.counters["matches"] = double(found);
}
BENCHMARK_CAPTURE(BM_Search, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, 120k, big)->Unit(benchmark::kMillisecond);

static void BM_Filter(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    const auto f = CardList::Filter(state.range(0));
    // The key of a creature with a subtype, as the selected card.
    const TKaart *selected = &c.cards.at(1);
    for (const TKaart &k : c.cards)
        if (k.CardType.contains(QLatin1String(" - ")) && !k.Artist.isEmpty()) {
            selected = &k;
            break;
        }
    const QString key = CardList::filterKey(f, *selected);
    StringGridModel grid;
    grid.setColCount(12);
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<int> rows = CardList::filter(c.cards, f, key);
        CardList::fillGrid(grid, c.cards, rows, true);
        found = rows.size();
    }
    static const char *const names[] = {"Color", "Name", "Set", "Type - Subtype", "Type", "Subtype",
                                        "Illustrator"};
    state.SetLabel(names[state.range(0)]);
    state.counters["matches"] = double(found);
}
BENCHMARK_CAPTURE(BM_Filter, demo, demo)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, 120k, big)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

std::vector<int> everyRow(const Catalogue &c)
{
    std::vector<int> rows;
    for (const QString &s : c.sets)
        CardList::appendSet(c.cards, s, rows);
    return rows;
}

static void BM_SortByName(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    StringGridModel grid;
    grid.setColCount(12);
    const std::vector<int> rows = everyRow(c);
    for (auto _ : state) {
        state.PauseTiming();
        CardList::fillGrid(grid, c.cards, rows, true);
        state.ResumeTiming();
        grid.sortByColumn(CardList::ColName, Qt::AscendingOrder);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK_CAPTURE(BM_SortByName, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByName, 120k, big)->Unit(benchmark::kMillisecond);

// The first sort by a column of a new grid: the keys of the whole catalogue
// are ranked once (later sorts by that column reuse them, BM_SortByName).
static void firstSort(benchmark::State &state, const Catalogue &c, int col)
{
    const std::vector<int> rows = everyRow(c);
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<StringGridModel>();
        grid->setColCount(12);
        CardList::fillGrid(*grid, c.cards, rows, true);
        state.ResumeTiming();
        grid->sortByColumn(col, Qt::AscendingOrder);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows.size());
}
static void BM_FirstSortByName(benchmark::State &state, Pick pick)
{
    firstSort(state, pick(), CardList::ColName);
}
BENCHMARK_CAPTURE(BM_FirstSortByName, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSortByName, 120k, big)->Unit(benchmark::kMillisecond);

// The same by Id: a text of its own on every card, so that every row is a
// distinct key to rank (names repeat over reprints).
static void BM_FirstSortById(benchmark::State &state, Pick pick)
{
    firstSort(state, pick(), CardList::ColId);
}
BENCHMARK_CAPTURE(BM_FirstSortById, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSortById, 120k, big)->Unit(benchmark::kMillisecond);

// One screen of the database grid (about 40 rows) painted into an image,
// cost symbols included.
static void BM_PaintGridScreen(benchmark::State &state, Pick pick)
{
    const Catalogue &c = pick();
    StringGrid grid;
    grid.setColCount(12);
    grid.setColWidths({24, 190, 80, 179, 64, 64, 64, 184, 104, 64, 64, 111});
    grid.setRowHeight(22);
    grid.setCostColumn(CardList::ColCost, [&c](int row) {
        return c.cards.at(row).Cost;   // rows are listed in catalogue order here
    });
    CardList::fillGrid(*grid.model(), c.cards, everyRow(c), true);
    grid.resize(1200, 22 * 40 + 30);
    QImage img(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.render(&img);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = grid.model()->RowCount() - 1;
}
BENCHMARK_CAPTURE(BM_PaintGridScreen, demo, demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintGridScreen, 120k, big)->Unit(benchmark::kMillisecond);

// Only the cost cells of that screen: 40 cells of 80 x 22 pixels.
// A pathological cost (many "}" before one "{"): splitting stays linear.
static void BM_SplitPathologicalCost(benchmark::State &state)
{
    const QString cost = QString(int(state.range(0)), QLatin1Char('}')) + QStringLiteral("{W}");
    for (auto _ : state)
        benchmark::DoNotOptimize(Mana::splitCost(cost));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SplitPathologicalCost)->RangeMultiplier(8)->Range(50000, 400000)->Complexity()->Unit(benchmark::kMillisecond);

static void BM_PaintCostCells(benchmark::State &state)
{
    QImage img(80, 22 * 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        for (int r = 0; r < 40; ++r)
            CostCellDelegate::paintCost(&p, QRect(0, r * 22, 80, 22), demo().cards.at(r + 1).Cost);
    }
}
BENCHMARK(BM_PaintCostCells)->Unit(benchmark::kMicrosecond);

// A generated catalogue of today's size (120,000 cards), built in memory in
// the shape of the set files' cards: the search and the queries at scale.
const CardTable &bigCatalogue()
{
    static const CardTable table = [] {
        static const char *const costs[] = {"{2}{W}{W}", "{1}{U}", "{B/R}{B/R}", "{X}{R}{R}", "{3}{G}", "",
                                            "{1}{WP}", "{2/G}{2/G}", "{10}{U}{B}", "{4}", "{U/R}{G}", "{R}",
                                            "{1}{R}", "{2}{B}{B}", "{G}{G}{G}", "{5}"};
        static const char *const types[] = {"Creature - Elf Warrior", "Artifact Creature - Golem", "Instant",
                                            "Sorcery", "Legendary Creature - Angel", "Enchantment - Aura",
                                            "Basic Land - Forest", "Artifact", "Creature - Goblin Shaman", "Land",
                                            "Creature - Human Wizard", "Tribal Instant - Goblin"};
        static const char *const words[] = {"Sample", "Ember", "Glade", "Angel", "Vault", "Tide", "Shade", "Thorn",
                                            "Spire", "Rune", "Mire", "Gale", "Ash", "Frost", "Bloom", "Goblin"};
        static const char *const rarities[] = {"Common", "Uncommon", "Rare", "Mythic Rare", "Special", "Basic Land"};
        static const char *const texts[] = {
            "Flying\rWhen this enters, draw a card.",
            "Trample. At the beginning of your upkeep, sacrifice a creature unless you pay {2}.",
            "Deal 3 damage to any target. Its controller gains 2 life.",
            "Enchant creature\rEnchanted creature gets +2/+2 and has haste.",
            "{T}: Add one mana of any colour. Activate only as a sorcery.",
            ""};
        static const char *const powers[] = {"0", "1", "2", "3", "4", "5", "*", "1+*", ""};
        CardTable t;
        t.reserve(120000);
        const QStringList &sets = SetList::displayForms();
        for (int i = 0; i < 120000; ++i) {
            const int k = i * 7 + i / 13;
            TKaart c;
            c.Id = QString::number(200000 + i);
            c.Name = QStringLiteral("%1 %2 %3").arg(QLatin1String(words[k % 16]), QLatin1String(words[(k / 16) % 16]))
                         .arg(i % 997);
            c.Cost = QString::fromLatin1(costs[k % 16]);
            c.CardType = QString::fromLatin1(types[(k / 3) % 12]);
            c.Power = QString::fromLatin1(powers[k % 9]);
            c.Toughness = QString::fromLatin1(powers[(k / 9) % 9]);
            c.Edition = sets.at((i / 1177) % sets.size());
            c.Rarity = QString::fromLatin1(rarities[(k / 5) % 6]);
            c.OracleText = QString::fromLatin1(texts[(k / 11) % 6]);
            if (k % 5)
                c.Artist = QStringLiteral("Artist %1").arg(QLatin1String(words[(k / 3) % 16]));
            c.DbPrice = QStringLiteral("0.50");
            c.Color = Mana::deriveColor(c.Cost);
            t.append(std::move(c));
        }
        return t;
    }();
    return table;
}

// A search box's text at 120,000 cards: read once, one pass over the
// catalogue, the matches written into the grid.
static void BM_Search120k(benchmark::State &state)
{
    static const char *const texts[] = {
        "angel",                                        // plain quick search, seven fields
        "t:goblin c:r mv<=2",                           // the players' example
        "o:\"draw a card\" -c:u",                        // rules text: the longest field
        "(a:ash or a:frost) pow>=3 -r:c",
        "c<=rg (t:creature or t:instant) mv>=2 tou<4 s:lea or goblin",
    };
    const char *text = texts[state.range(0)];
    const CardTable &cards = bigCatalogue();
    StringGridModel grid;
    grid.setColCount(12);
    size_t found = 0;
    const bool fill = state.range(1) != 0;
    for (auto _ : state) {
        const CardQuery::Outcome o = CardQuery::search(cards, QString::fromUtf8(text));
        if (fill)
            CardList::fillGrid(grid, cards, o.rows, true);
        found = o.rows.size();
    }
    state.SetLabel(QString::fromUtf8(text).append(fill ? QStringLiteral(" (with the grid)") : QString()).toStdString());
    state.counters["matches"] = double(found);
    state.counters["cards"] = cards.count();
}
BENCHMARK(BM_Search120k)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})->Unit(benchmark::kMillisecond);

// The first query on a table of that size also builds its columns (kept
// until the table changes): each round changes one card, so the columns are
// built again.
static void BM_FirstQuery120k(benchmark::State &state)
{
    CardTable cards;
    cards.reserve(bigCatalogue().count());
    for (const TKaart &k : bigCatalogue())
        cards.append(k);
    const CardQuery::Query q = CardQuery::parse(QStringLiteral("t:goblin c:r mv<=2"));
    for (auto _ : state) {
        state.PauseTiming();
        cards.set(1, cards.at(1));
        state.ResumeTiming();
        benchmark::DoNotOptimize(CardQuery::run(q, cards).size());
    }
}
BENCHMARK(BM_FirstQuery120k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

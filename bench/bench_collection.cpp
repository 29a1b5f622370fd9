// A collection of 20,000 distinct cards of the demo catalogue in the
// collection window: loading it, switching views, adding one card; beside
// each, the file work alone (reading, rewriting, appending) it includes.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "app/widgetstringgrid.h"
#include "carddb/setfile.h"
#include "collections/collectionfile.h"
#include "collections/collectionstore.h"
#include "collections/formcollectie.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Number of catalogue cards put in the collection. Setup needs the catalogue to hold more than
// this, because cards 1 to kCards go into the file and BM_AddNewCard needs a catalogue card
// outside that range.
constexpr int kCards = 20000;
// Name of the one collection: it gives the file path through CollectionFile::pathOf and the text
// of its top node in the tree.
const QString kName = QStringLiteral("Big");

// Shared start-up state for every benchmark. The temporary folder acts as home, start directory
// and collections root. ok stays false when the catalogue is too small, and every benchmark then
// skips.
struct Setup {
    QTemporaryDir root;
    bool ok = false;

    Setup()
    {
        QDir(root.path()).mkpath(QStringLiteral("Collections"));
        // HOME and the overrides are set before CreateAllForms, so the forms are built against the
        // temporary folder and not a real home.
        qputenv("HOME", root.path().toUtf8());
        Overrides().startDir = root.path();
        Overrides().tempDir = root.path();
        Overrides().useArguments = true;
        Overrides().arguments = {root.path() + QStringLiteral("/vellumtrove")};
        Messages::setRecording(true);
        // Warnings are answered automatically and messages are recorded, so no dialog waits for
        // input during a timed round.
        TFormWarning::setAutoAnswer(true, false);
        CreateAllForms();
        CardState &c = Cards();
        SetFile::readCatalogue(QStringLiteral(VT_BIN_DIR "/MagicDB"), c.Kaarten, c.Kaart);
        // The collection takes cards 1 to kCards, and BM_AddNewCard takes card count(). So with
        // count() equal to kCards, that card would already be present and nothing new would be
        // added.
        if (c.Kaarten.count() <= kCards)
            return;
        // The first 20,000 catalogue cards, one to four copies each.
        CardTable t;
        for (int i = 1; i <= kCards; ++i) {
            TKaart k = c.Kaarten.at(i);
            // Copies cycle through 1 to 4: i = 1 gives 2, i = 3 gives 4, i = 4 gives 1.
            k.Count = 1 + i % 4;
            t.append(k);
        }
        // The file is written once here; every later benchmark reads, loads or rewrites this same
        // file.
        CollectionFile::writeWhole(CollectionFile::pathOf(root.path(), kName),
                                   CollectionFile::fileBytes(t, c.Kaarten), nullptr);
        // The collection count and the tree node are set by hand so the window knows the
        // collection without going through its own create path.
        App().AantalVerzamelingen = 1;
        FormCollectie->addCollectionNode(kName, false, false);
        ok = true;
    }
};

// Points at the Setup on main's stack, which lives until every benchmark has run.
Setup *g_setup = nullptr;

bool ready(benchmark::State &state)
{
    // A failed setup is reported as a skip with a reason, not as a time.
    if (!g_setup->ok)
        state.SkipWithError("the demo data root (bin/MagicDB) with more than 20,000 cards is needed");
    return g_setup->ok;
}

// Walks the tree from the named top node down one child per path element, matching on the text of
// column 0. If an element is missing, n becomes null and the selection is cleared.
void selectNode(const QStringList &path)
{
    QTreeWidget *tree = FormCollectie->TreeView1;
    QTreeWidgetItem *n = FormCollectie->findCollectionNode(path.value(0));
    for (int i = 1; n && i < path.size(); ++i) {
        QTreeWidgetItem *next = nullptr;
        for (int c = 0; c < n->childCount(); ++c)
            if (n->child(c)->text(0) == path[i])
                next = n->child(c);
        n = next;
    }
    // Signals are blocked so the selection change triggers no handler; the benchmarks call
    // TreeView1Click themselves, so each view is built once per round.
    QSignalBlocker block(tree);
    tree->setCurrentItem(n);
}

} // namespace

// The file alone: read and matched against the catalogue.
static void BM_ReadCollectionFile(benchmark::State &state)
{
    if (!ready(state))
        return;
    const QString path = CollectionFile::pathOf(g_setup->root.path(), kName);
    for (auto _ : state) {
        auto r = CollectionFile::read(path, Cards().Kaarten);
        benchmark::DoNotOptimize(r.entries.size());
    }
}
BENCHMARK(BM_ReadCollectionFile)->Unit(benchmark::kMillisecond);

// Loading it into the window: file, store, grid rows, set nodes, counters.
static void BM_LoadIntoWindow(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        // The whole collection is loaded again every round, replacing what the previous round
        // loaded.
        FormCollectie->LaadVerzameling(kName);
        benchmark::DoNotOptimize(FormCollectie->StringGrid1->RowCount());
    }
    // The first row is left out of the count, as in the catalogue benchmarks where rows are
    // written from row 1 on.
    state.counters["rows"] = FormCollectie->StringGrid1->RowCount() - 1;
}
BENCHMARK(BM_LoadIntoWindow)->Unit(benchmark::kMillisecond);

// Switching between the whole collection, a colour and a set view.
static void BM_SwitchViews(benchmark::State &state)
{
    if (!ready(state))
        return;
    // The whole-collection view is opened before timing, which also loads the collection so
    // GeladenSets is filled.
    selectNode({kName});
    FormCollectie->TreeView1Click();
    // value(0) gives an empty name instead of failing when no set was loaded.
    const QString firstSet = Cards().GeladenSets.value(0);
    const QList<QStringList> nodes{{kName, QStringLiteral("Color"), QStringLiteral("Black")},
                                   {kName, QStringLiteral("Sets"), firstSet},
                                   {kName, QStringLiteral("Color"), QStringLiteral("Multi Color")},
                                   {kName}};
    int i = 0;
    for (auto _ : state) {
        // Four views in turn, so each round differs from the last: round 5 gives index 4 % 4 = 0,
        // the Black colour view.
        selectNode(nodes[i++ % nodes.size()]);
        FormCollectie->TreeView1Click();
    }
}
BENCHMARK(BM_SwitchViews)->Unit(benchmark::kMillisecond);

// One more copy of a card already there: count, grid cell, whole-file rewrite.
static void BM_AddPresentCard(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectNode({kName});
    FormCollectie->TreeView1Click();
    // Card kCards / 2 = 10,000 lies within the collection, so each round raises its count and the
    // count keeps growing over the run.
    for (auto _ : state)
        Form1->AddKaartToVerzameling(Cards().Kaarten.at(kCards / 2).Id);
}
BENCHMARK(BM_AddPresentCard)->Unit(benchmark::kMillisecond);

// The rewrite alone.
static void BM_RewriteFile(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        CollectionStore::HerschrijfVerzameling();
}
BENCHMARK(BM_RewriteFile)->Unit(benchmark::kMillisecond);

// A card not there yet: table, grid row, set node, one appended record.
static void BM_AddNewCard(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectNode({kName});
    FormCollectie->TreeView1Click();
    // The last catalogue card, beyond kCards, so it is never in the collection at the start.
    const QString id = Cards().Kaarten.at(Cards().Kaarten.count()).Id;
    for (auto _ : state) {
        Form1->AddKaartToVerzameling(id);
        state.PauseTiming();
        // The entry is looked up before removal, and the grid row by id. This undoes the add
        // outside the timing, so the next round adds the card as new again.
        const int index = Cards().VerzamelKaart.firstWithId(id);
        CollectionStore::removeEntry(index);
        FormCollectie->StringGrid1->deleteRow(FormCollectie->rowOfId(id));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddNewCard)->Unit(benchmark::kMillisecond);

// The append alone.
static void BM_AppendRecord(benchmark::State &state)
{
    if (!ready(state))
        return;
    // A separate file, so the collection file itself is left unchanged.
    const QString path = CollectionFile::pathOf(g_setup->root.path(), QStringLiteral("Append"));
    const QByteArray base = CollectionFile::fileBytes(Cards().VerzamelKaart, Cards().Kaarten);
    const TKaart k = Cards().Kaarten.at(1);
    for (auto _ : state) {
        // The base bytes are rewritten outside the timing so the file does not grow across rounds;
        // only the one append is timed.
        state.PauseTiming();
        CollectionFile::writeWhole(path, base, nullptr);
        state.ResumeTiming();
        CollectionFile::appendRecord(path, k, nullptr);
    }
}
BENCHMARK(BM_AppendRecord)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Built after QApplication because it creates forms. It is destroyed at return, after
    // DestroyAllForms, so the forms are gone before its temporary folder is removed.
    Setup setup;
    g_setup = &setup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyAllForms();
    return 0;
}

// Speed of the deck check: the analysis of a 100-card deck against the demo
// catalogue, and the deck check window shown with both charts painted.

#include "analysis/deckanalysis.h"
#include "analysis/formcheckdeck.h"
#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "carddb/card.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A 100-card deck of catalogue cards: 38 basic lands and 62 spells of every
// kind, spread over the whole catalogue, up to four copies each.
DeckAnalysis::DeckInput hundredCardDeck()
{
    // cardsSB is a fixed sideboard text; cardsDeck is set from the actual count at the end.
    DeckAnalysis::DeckInput d;
    d.name = QStringLiteral("Benchmark Hundred");
    d.cardsSB = QStringLiteral("15");
    const CardTable &cat = Cards().Kaarten;
    int cards = 0;
    int lands = 0;
    QSet<QString> used;
    // Every 37th catalogue card (1, 38, 75, …) until 100 cards or the catalogue's end. If there
    // are too few basics or spells, the deck stays under 100.
    for (int i = 1; i <= cat.count() && cards < 100; i += 37) {
        const TKaart &k = cat.at(i);
        // Each name appears in one row only, so reprints of a name already taken are skipped.
        if (used.contains(k.Name))
            continue;
        const bool basic = k.CardType.startsWith(QLatin1String("Basic"));
        if (basic && lands >= 38)
            continue;
        if (!basic && cards - lands >= 62)
            continue;
        // A basic land gets 19 copies, so two basics fill the 38 lands. A spell gets 1 + i % 4
        // copies: i = 1 gives 2, i = 38 gives 3, i = 112 gives 1. Both are cut to what is left of
        // their share.
        const int copies = std::min(basic ? 19 : 1 + int(i % 4), basic ? 38 - lands : 62 - (cards - lands));
        used.insert(k.Name);
        d.rows.append({copies, k.Name, k.Color, k.CardType});
        cards += copies;
        if (basic)
            lands += copies;
    }
    d.cardsDeck = QString::number(cards);
    return d;
}

bool startDemo(benchmark::State &state)
{
    // The statics make the program start once per process; later calls only repeat the check.
    static bool started = false;
    static QTemporaryDir home;
    if (!started) {
        qputenv("HOME", home.path().toUtf8());
        Overrides().startDir = QStringLiteral(VT_BIN_DIR);
        Overrides().tempDir = home.path();
        Overrides().useArguments = true;
        Overrides().arguments = {QStringLiteral(VT_BIN_DIR "/vellumtrove")};
        Messages::setRecording(true);
        TFormWarning::setAutoAnswer(true, false);
        CreateAllForms();
        Form1->FormShow();
        started = true;
    }
    // Fewer than 1,000 cards is taken as a start without the demo data, and the benchmark skips.
    if (Form1->startupFailed() || Cards().Kaarten.count() < 1000) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return false;
    }
    return true;
}

} // namespace

static void BM_AnalyseHundredCardDeck(benchmark::State &state)
{
    if (!startDemo(state))
        return;
    const DeckAnalysis::DeckInput deck = hundredCardDeck();
    const DeckAnalysis::Formats formats{true, true, true};
    for (auto _ : state) {
        DeckAnalysis::Result r = DeckAnalysis::analyseDeck(deck, Cards().Kaarten, formats);
        benchmark::DoNotOptimize(r);
    }
    state.counters["cards"] = double(deck.cardsDeck.toInt());
    state.counters["rows"] = double(deck.rows.size());
}
BENCHMARK(BM_AnalyseHundredCardDeck)->Unit(benchmark::kMicrosecond);

// Showing the window: the analysis, both tables, the layout, the pie and the
// bar chart, painted once.
static void BM_ShowCheckDeckWindow(benchmark::State &state)
{
    if (!startDemo(state))
        return;
    const DeckAnalysis::DeckInput deck = hundredCardDeck();
    const DeckAnalysis::Formats formats{true, true, true};
    // Shown and processed before timing, so the first round does not pay for the window's first
    // show.
    FormCheckDeck->show();
    QApplication::processEvents();
    for (auto _ : state) {
        FormCheckDeck->ShowDeck(deck, formats);
        // Pending layout and update events are handled, then repaint paints both charts at once,
        // so each round includes the painting.
        QApplication::processEvents();
        FormCheckDeck->repaint();
        benchmark::DoNotOptimize(FormCheckDeck->result().curve.size());
    }
    FormCheckDeck->hide();
}
BENCHMARK(BM_ShowCheckDeckWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyAllForms();
    return 0;
}

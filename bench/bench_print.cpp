// Printing a deck report to PDF: a 60-card deck in grid mode, every card with
// an installed picture, each card shown in the card details window before it
// is drawn (as the deck check window prints). Also the true-size proxy sheets
// and the collection list. The last PDF of each is kept beside the program
// (bench/*.pdf) for looking at.

#include "analysis/deckreport.h"
#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "carddb/card.h"
#include "collections/collectionprint.h"
#include "config/formprefs.h"
#include "details/formdetailssource.h"
#include "details/formprintdetails.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Created by the first startProgram call and deleted at the end of main after the forms; it stays
// null if no benchmark started the program.
QTemporaryDir *g_home = nullptr;

bool startProgram()
{
    // Form1 is set once the forms exist, so later benchmarks reuse the started program and only
    // repeat its start-up result.
    if (Form1)
        return !Form1->startupFailed();
    g_home = new QTemporaryDir;
    qputenv("HOME", g_home->path().toUtf8());
    Overrides().startDir = QStringLiteral(VT_BIN_DIR);
    Overrides().tempDir = g_home->path();
    Overrides().useArguments = true;
    Overrides().arguments = {QStringLiteral(VT_BIN_DIR "/vellumtrove")};
    Messages::setRecording(true);
    TFormWarning::setAutoAnswer(true, false);
    CreateAllForms();
    Form1->FormShow();
    return !Form1->startupFailed();
}

// Sixty rows, one copy each, of catalogue cards with installed pictures.
DeckReport::Report sixtyCardDeck()
{
    DeckReport::Report r;
    r.deckName = QStringLiteral("Sample Sixty");
    // Picture files are sorted by name, so the deck is the same on every run.
    const QStringList files = QDir(QStringLiteral(VT_BIN_DIR "/Images/Cards"))
                                  .entryList({QStringLiteral("Card*.jpg")}, QDir::Files, QDir::Name);
    QStringList names;
    for (const QString &f : files) {
        // The id is the name without the "Card" prefix and ".jpg" suffix: "Card12345.jpg" (13
        // characters) gives mid(4, 5) = "12345".
        const QString id = f.mid(4, f.size() - 8);
        const int i = Cards().Kaarten.firstWithId(id);
        // Catalogue indices start at 1, so zero or less is taken as no card with that id.
        if (i <= 0)
            continue;
        // The report looks cards up by name (the last card of that name):
        // keep the names whose looked-up card is the one with the picture.
        const QString name = Cards().Kaarten.at(i).Name;
        const int byName = Cards().Kaarten.lastWithName(name);
        if (Cards().Kaarten.at(byName).Id == id && !names.contains(name))
            names << name;
    }
    // Names are repeated in turn until 60 rows: with 25 names, rows take names 0–24, 0–24, then
    // 0–9. With no names the deck stays empty, and the benchmarks skip.
    for (int k = 0; !names.isEmpty() && r.rows.size() < 60; ++k)
        r.rows << DeckReport::Row{QStringLiteral("1"), names.at(k % names.size())};
    r.stats = {{QStringLiteral("Type"), QStringLiteral("Subtype"), QStringLiteral("Total"), QStringLiteral("%")},
               {QStringLiteral("Creature"), QString(), QStringLiteral("60"), QStringLiteral("100")}};
    r.totalCards = QStringLiteral("60");
    return r;
}

// Each round builds a new high-resolution printer on the same PDF path, so the file left behind is
// the last round's. The canvas is given the printer's page break as its new-page step.
void printToPdf(benchmark::State &state, const QString &pdf, const std::function<void(PrintCanvas &)> &body)
{
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        PrintJobs::preparePrinter(&printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        PrintCanvas canvas(&printer, [&printer] { return printer.newPage(); });
        body(canvas);
        canvas.end();
    }
}

void BM_DeckReportGrid(benchmark::State &state)
{
    if (!startProgram()) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return;
    }
    const DeckReport::Report report = sixtyCardDeck();
    // The loop above only stops short of 60 rows when no name qualified, that is, when no
    // installed picture matches its card.
    if (report.rows.size() < 60) {
        state.SkipWithError("the demo data root has no installed pictures");
        return;
    }
    DetailsWindowSource source;
    DeckReport::Options o;
    o.mode = DeckReport::Mode::Grid;
    printToPdf(state, QStringLiteral(VT_BENCH_DIR "/deck_report_grid.pdf"),
               [&](PrintCanvas &c) { DeckReport::print(c, report, o, source); });
}
// A fixed round count, since each round writes a whole PDF.
BENCHMARK(BM_DeckReportGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeckReportModes(benchmark::State &state)
{
    if (!startProgram()) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return;
    }
    DeckReport::Report report = sixtyCardDeck();
    // Cut to at most 20 rows of three copies each, to keep each mode's output small.
    report.rows.resize(qMin<int>(report.rows.size(), 20));
    for (auto &row : report.rows)
        row.copies = QStringLiteral("3");
    DetailsWindowSource source;
    DeckReport::Options o;
    static const char *names[] = {"grid", "proxies", "list_pictures", "list_plain"};
    // The range indexes both the mode and its name. DenseRange(1, 3) leaves out grid, which
    // BM_DeckReportGrid times on its own.
    o.mode = DeckReport::Mode(state.range(0));
    state.SetLabel(names[state.range(0)]);
    printToPdf(state, QStringLiteral(VT_BENCH_DIR "/deck_report_%1.pdf").arg(QLatin1String(names[state.range(0)])),
               [&](PrintCanvas &c) { DeckReport::print(c, report, o, source); });
}
BENCHMARK(BM_DeckReportModes)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// Cards without any picture as true-size proxies: the longest rules text,
// the longest name, the longest cost, a split card and creatures, one page
// of nine. Nothing is fetched.
DeckReport::Report proxyDeck()
{
    DeckReport::Report r;
    r.deckName = QStringLiteral("Sample Proxies");
    const CardTable &t = Cards().Kaarten;
    auto noPicture = [&](int i) {
        const QString id = t.at(i).Id;
        return !QFileInfo::exists(QStringLiteral(VT_BIN_DIR "/Images/Cards/Card") + id + QStringLiteral(".jpg"));
    };
    QStringList names;
    auto take = [&](int i) {
        // Only a found index (above 0), a name not yet taken, and the card the report would look
        // up by name (the last of that name) are taken.
        if (i > 0 && !names.contains(t.at(i).Name) && t.lastWithName(t.at(i).Name) == i)
            names << t.at(i).Name;
    };
    int longestText = 0, longestName = 0, longestCost = 0, split = 0;
    for (int i = 1; i <= t.count(); ++i) {
        // A candidate has no picture file and is the last card of its name.
        if (!noPicture(i) || t.lastWithName(t.at(i).Name) != i)
            continue;
        const TKaart &k = t.at(i);
        // The first candidate is taken while the index is still 0; strict > keeps the earliest
        // card of the greatest length.
        if (!longestText || k.OracleText.size() > t.at(longestText).OracleText.size())
            longestText = i;
        if (!longestName || k.Name.size() > t.at(longestName).Name.size())
            longestName = i;
        if (!longestCost || k.Cost.size() > t.at(longestCost).Cost.size())
            longestCost = i;
        // A split card is taken as two adjacent rows with the same Id and Edition; the first such
        // second half is kept.
        if (!split && i > 1 && t.at(i - 1).Id == k.Id && t.at(i - 1).Edition == k.Edition)
            split = i;
    }
    for (int i : {longestText, longestName, longestCost, split})
        take(i);
    // Every 97th card with a power is added as a creature until nine names, one page of nine
    // proxies.
    for (int i = 1; i <= t.count() && names.size() < 9; i += 97)
        if (noPicture(i) && !t.at(i).Power.isEmpty())
            take(i);
    for (const QString &n : names)
        r.rows << DeckReport::Row{QStringLiteral("1"), n};
    return r;
}

void BM_DeckReportProxies(benchmark::State &state)
{
    if (!startProgram()) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return;
    }
    // Loading pictures from the net is switched off, so cards without a picture are drawn as
    // proxies and nothing is fetched.
    FormPrefs->CB_LoadImageFromNet->setChecked(false);
    const DeckReport::Report report = proxyDeck();
    DetailsWindowSource source;
    DeckReport::Options o;
    o.mode = state.range(0) ? DeckReport::Mode::ActualSize : DeckReport::Mode::Grid;
    o.statistics = false;
    const char *name = state.range(0) ? "proxies" : "grid";
    state.SetLabel(name);
    printToPdf(state, QStringLiteral(VT_BENCH_DIR "/deck_report_%1_without_pictures.pdf").arg(QLatin1String(name)),
               [&](PrintCanvas &c) { DeckReport::print(c, report, o, source); });
}
BENCHMARK(BM_DeckReportProxies)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(2);

// One card's details through the print window, in each picture size and
// without artwork.
void BM_CardDetails(benchmark::State &state)
{
    if (!startProgram()) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return;
    }
    static const char *names[] = {"none", "small", "medium", "large"};
    TFormPrintDetails *w = FormPrintDetails;
    // Index 0 turns artwork off but still selects the medium size, since a size button must be
    // checked: "none" prints like medium without artwork.
    w->CB_UseArtwork->setChecked(state.range(0) != 0);
    QRadioButton *sizes[] = {w->RB_Medium, w->RB_Small, w->RB_Medium, w->RB_Large};
    sizes[state.range(0)]->setChecked(true);
    state.SetLabel(names[state.range(0)]);
    // A card with an installed picture, several sets and a long text.
    QString id;
    int most = 0;
    for (const QString &f : QDir(QStringLiteral(VT_BIN_DIR "/Images/Cards")).entryList({QStringLiteral("Card*.jpg")})) {
        const QString cid = f.mid(4, f.size() - 8);
        const int i = Cards().Kaarten.firstWithId(cid);
        // Strict > keeps the first picture card with the longest rules text.
        if (i > 0 && Cards().Kaarten.at(i).OracleText.size() > most) {
            most = int(Cards().Kaarten.at(i).OracleText.size());
            id = cid;
        }
    }
    // The card is shown first so the print window has it to print.
    Form1->ToonKaartDetails(id);
    for (auto _ : state) {
        // The output file and the answer to the print prompt are set before every click, since
        // each click prints once. resetSeam afterwards restores normal printing for later
        // benchmarks.
        PrintJobs::setOutputFile(QStringLiteral(VT_BENCH_DIR "/card_details_%1.pdf").arg(QLatin1String(names[state.range(0)])));
        PrintJobs::setNextAnswers({true});
        w->BitBtn1Click();
    }
    PrintJobs::resetSeam();
}
BENCHMARK(BM_CardDetails)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CollectionList(benchmark::State &state)
{
    if (!startProgram()) {
        state.SkipWithError("start-up failed: is the demo data root built?");
        return;
    }
    // A large collection: the first 2,000 catalogue cards, two copies each.
    CardTable table;
    // qMin keeps a catalogue under 2,000 cards in range.
    for (int i = 1; i <= qMin(2000, Cards().Kaarten.count()); ++i) {
        TKaart k = Cards().Kaarten.at(i);
        k.Count = 2;
        table.append(k);
    }
    // Rows are built once before timing; only the printing is timed.
    const QVector<CollectionPrint::Row> rows = CollectionPrint::rowsOf(table);
    printToPdf(state, QStringLiteral(VT_BENCH_DIR "/collection_list.pdf"),
               [&](PrintCanvas &c) { CollectionPrint::print(c, QStringLiteral("Sample Collection"), rows); });
}
BENCHMARK(BM_CollectionList)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyAllForms();
    // Removes the temporary home after the forms are destroyed; deleting null is harmless when no
    // benchmark ran.
    delete g_home;
    return 0;
}

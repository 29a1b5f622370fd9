// Start-up to the first shown window: all windows created and the first
// showing of the main window run on a data root (set files read, database
// list built, theme applied): the demo data root, the same root with a
// catalogue of today's size (120,000 cards in 800 set files) instead of its
// own set files, and that one with the card index an import writes beside
// them (printings.idx, legality.idx). The resident memory of the process after the first start
// is reported beside the time.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "app/safewrite.h"
#include "carddb/card.h"
#include "carddb/cardfacts.h"
#include "carddb/setfile.h"
#include "scalecatalogue.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Resident and peak resident memory of this process in megabytes.
double statusMegabytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Copies the demo root's folders, all but its set files.
bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// The demo data root with 120,000 cards in 800 set files instead of its own.
QString bigRoot()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString bin = QStringLiteral(VT_BIN_DIR);
        for (const char *folder : {"Images", "Theme", "Collections", "Decks"}) {
            const QString f = QString::fromLatin1(folder);
            if (QDir(bin + QLatin1Char('/') + f).exists() && !copyTree(bin + QLatin1Char('/') + f, dir.path() + QLatin1Char('/') + f))
                qFatal("cannot copy %s of the demo data root", folder);
        }
        const ScaleCatalogue::Summary s = ScaleCatalogue::write(dir.path() + QStringLiteral("/MagicDB"));
        if (!s.error.isEmpty())
            qFatal("cannot write the 120,000-card catalogue: %s", qPrintable(s.error));
        return dir.path();
    }();
    return root;
}

// The same with the card index a card data import writes beside the set
// files: a printing (set code, collector number, uuid, side and layout) for
// each of the 120,000 cards, and the legality of each of their names.
QString indexedRoot()
{
    static QTemporaryDir dir;
    static const QString root = [] {
        if (!copyTree(bigRoot(), dir.path()))
            qFatal("cannot copy the 120,000-card data root");
        const QString db = dir.path() + QStringLiteral("/MagicDB");
        CardTable table;
        TKaart current;
        SetFile::readCatalogue(db, table, current);
        CardFacts::Store facts;
        facts.setFolder(db);
        std::vector<CardFacts::Printing> printings;
        std::vector<CardFacts::CardLegality> legality;
        QSet<QString> named;
        static const char *const formats[] = {"commander", "legacy", "vintage", "modern", "pioneer", "standard"};
        QString edition;
        int number = 0;
        for (int i = 1; i <= table.count(); ++i) {
            const TKaart &k = table.at(i);
            if (k.Edition != edition) {
                edition = k.Edition;
                number = 0;
            }
            // The halves of a split card share an Id and a number.
            const bool split = (i > 1 && table.at(i - 1).Id == k.Id) || (i < table.count() && table.at(i + 1).Id == k.Id);
            const bool second = i > 1 && table.at(i - 1).Id == k.Id;
            if (!second)
                ++number;
            const CardFacts::SetInfo *set = facts.setByName(k.Edition);
            printings.push_back({k.Id, k.Name, set ? set->code : QString(),
                                 QString::number(number) + (split ? QLatin1String(second ? "b" : "a") : QLatin1String()),
                                 QStringLiteral("%1-4c0e-8a6b-%2").arg(i, 8, 16, QLatin1Char('0')).arg(qHash(k.Name), 12, 16, QLatin1Char('0')),
                                 split ? QString(QLatin1Char(second ? 'b' : 'a')) : QString(),
                                 QString::fromLatin1(split ? "split" : "normal")});
            if (named.contains(k.Name))
                continue;
            named.insert(k.Name);
            CardFacts::CardLegality c{k.Name, {}};
            for (size_t f = 0; f < sizeof formats / sizeof *formats; ++f)
                if ((qHash(k.Name) >> f) & 1)
                    c.formats.push_back({QString::fromLatin1(formats[f]), f == 1 && qHash(k.Name) % 50 == 0
                                                                              ? CardFacts::Legality::Banned
                                                                              : CardFacts::Legality::Legal});
            legality.push_back(std::move(c));
        }
        for (const auto &[file, bytes] :
             {std::pair{QLatin1String(CardFacts::PrintingsFile), CardFacts::printingsBytes(printings)},
              std::pair{QLatin1String(CardFacts::LegalityFile), CardFacts::legalityBytes(legality)}})
            if (!SafeWrite::replace(db + QLatin1Char('/') + file, bytes))
                qFatal("cannot write the card index");
        return dir.path();
    }();
    return root;
}

enum class Root { Demo, Large, LargeIndexed };

} // namespace

static void BM_StartUp(benchmark::State &state, Root which)
{
    const QString root = which == Root::Large          ? bigRoot()
                         : which == Root::LargeIndexed ? indexedRoot()
                                                       : QStringLiteral(VT_BIN_DIR);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    Overrides().startDir = root;
    Overrides().tempDir = home.path();
    Overrides().useArguments = true;
    Overrides().arguments = {QStringLiteral(VT_BIN_DIR "/vellumtrove")};
    Messages::setRecording(true);
    TFormWarning::setAutoAnswer(true, false);
    bool first = true;
    for (auto _ : state) {
        CreateAllForms();
        Form1->FormShow();
        state.PauseTiming();
        if (Form1->startupFailed())
            state.SkipWithError("start-up failed: is the demo data root built?");
        if (first) {
            state.counters["rss_MB"] = statusMegabytes("VmRSS:");
            state.counters["cards"] = Cards().AantalKaarten();
            first = false;
        }
        DestroyAllForms();
        // A program starts without a catalogue: the one of this round goes
        // before the next is timed (freeing 120,000 cards took 21 ms).
        Cards().reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM:");
}
BENCHMARK_CAPTURE(BM_StartUp, demo, Root::Demo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_StartUp, 120k, Root::Large)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_StartUp, 120k_indexed, Root::LargeIndexed)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

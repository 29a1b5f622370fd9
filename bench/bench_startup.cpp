// Start-up to the first shown window: all windows created and the first
// showing of the main window run on a data root (set files read, database
// list built, theme applied): the demo data root, and the same root with a
// catalogue of today's size (120,000 cards in 800 set files) instead of its
// own set files. The resident memory of the process after the first start
// is reported beside the time.

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/formwarning.h"
#include "carddb/card.h"
#include "scalecatalogue.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

} // namespace

static void BM_StartUp(benchmark::State &state, bool large)
{
    const QString root = large ? bigRoot() : QStringLiteral(VT_BIN_DIR);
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
BENCHMARK_CAPTURE(BM_StartUp, demo, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_StartUp, 120k, true)->Unit(benchmark::kMillisecond)->Iterations(5);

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

#include "app/formprintjob.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace PrintJobs {

namespace {
QList<bool> g_answers;
QString g_outputFile;
int g_answered = 0;
std::optional<Job> g_lastJob;
bool g_seamJob = false;   // the job in progress was confirmed by the seam
QString g_jobTitle;
double g_marginMm = PageMarginMm;
} // namespace

void preparePrinter(QPrinter *printer, double marginMm)
{
    g_marginMm = marginMm;
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

bool confirm(QPrintDialog *dialog)
{
    g_seamJob = false;
    if (!g_answers.isEmpty()) {
        ++g_answered;
        const bool yes = g_answers.takeFirst();
        g_seamJob = yes;
        return yes;
    }
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    // The tool windows stay above the program's other windows; the print
    // dialog must stay above them too, or (under a window manager) it opens
    // behind them with Print and Cancel out of reach. It is kept on top and,
    // while it shows, belongs to the window it was opened from, which a
    // window manager keeps it above.
    QWidget *home = dialog->parentWidget();
    QWidget *owner = QApplication::activeWindow();
    if (!owner || owner == dialog || !owner->isVisible())
        owner = home;
    const Qt::WindowFlags flags = dialog->windowFlags() | Qt::WindowStaysOnTopHint;
    if (owner != home || flags != dialog->windowFlags())
        dialog->setParent(owner, flags);
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->raise();
        dialog->activateWindow();
    });
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (dialog->parentWidget() != home)
        dialog->setParent(home, dialog->windowFlags());
    return accepted;
}

std::unique_ptr<PrintCanvas> begin(QPrinter *printer, const QString &title)
{
    g_jobTitle = title;
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(title);
    if (g_seamJob) {
        if (g_outputFile.isEmpty()) {
            const QSizeF a4 = QPageSize(QPageSize::A4).sizePoints();
            const double m = g_marginMm * PrintCanvas::UnitsPerMm;
            return std::make_unique<PrintCanvas>(QSizeF(a4.width() - 2 * m, a4.height() - 2 * m));
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(g_outputFile);
    }
    // The copies are the dialog's count, already on the printer.
    return std::make_unique<PrintCanvas>(printer, [printer] { return printer->newPage(); });
}

bool finish(QPrinter *printer, std::unique_ptr<PrintCanvas> canvas)
{
    if (!canvas)
        return false;
    const bool started = canvas->isActive();
    Job job;
    job.title = g_jobTitle;
    job.items = canvas->items();
    job.pages = canvas->page();
    job.pageUnits = QSizeF(canvas->pageWidth(), canvas->pageHeight());
    canvas->end();
    g_lastJob = job;
    if (g_seamJob && g_outputFile.isEmpty())
        return true;
    return started && printer->printerState() != QPrinter::Error;
}

void setNextAnswers(const QList<bool> &answers) { g_answers = answers; }
void setOutputFile(const QString &pdfPath) { g_outputFile = pdfPath; }
int answeredCount() { return g_answered; }
std::optional<Job> &lastJob() { return g_lastJob; }
void resetSeam()
{
    g_answers.clear();
    g_outputFile.clear();
    g_answered = 0;
    g_lastJob.reset();
    g_seamJob = false;
}

} // namespace PrintJobs

#pragma once
// Print jobs: the print dialog, the printer set up for a job, and the canvas
// the printing code draws on. Replaceable in tests: the next answers of the
// dialog can be given, and a confirmed job then goes to a PDF file or is only
// recorded.

#include "app/printcanvas.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class QPrintDialog;
class QPrinter;

namespace PrintJobs {

// Margins set on a printer before its dialog shows: narrow enough for the
// three-picture rows and the true-size proxy sheets on A4 and Letter.
constexpr double PageMarginMm = 6.0;
// True-size proxy sheets take narrower margins: three rows of cards and
// whole cut marks above and below them on Letter as well as on A4. A
// printer that cannot print that far out keeps its own larger margins.
constexpr double ProxyMarginMm = 3.0;

// Portrait and the given margins; called before the dialog is shown.
void preparePrinter(QPrinter *printer, double marginMm = PageMarginMm);

// Shows the dialog; true when the user confirms printing.
bool confirm(QPrintDialog *dialog);

// Begins the document on `printer`: portrait, the job title, the copies the
// dialog asked for. Returns a canvas on it (inactive when the printer could
// not start; the caller reports that).
std::unique_ptr<PrintCanvas> begin(QPrinter *printer, const QString &title);

// Ends the document; false when the printer reported an error.
bool finish(QPrinter *printer, std::unique_ptr<PrintCanvas> canvas);

// ---- test seam ----
// Answers for the next dialogs (true = print, false = cancel), used instead
// of showing them.
void setNextAnswers(const QList<bool> &answers);
// A confirmed job of the seam goes to this PDF file; without one it is only
// recorded (on an A4 page).
void setOutputFile(const QString &pdfPath);
// How many dialogs were answered by the seam.
int answeredCount();
// The last finished job: its title and everything drawn.
struct Job {
    QString title;
    QVector<PrintItem> items;
    int pages = 0;
    QSizeF pageUnits;
};
std::optional<Job> &lastJob();
void resetSeam();

} // namespace PrintJobs

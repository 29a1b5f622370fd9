// "Print Collection": the loaded collection as a printed list.

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formprintjob.h"
#include "carddb/card.h"
#include "collections/collectionprint.h"

#include <QPrintDialog>
#include <QPrinter>

// Prints the loaded collection under `collectionName`. It prepares the printer and stops when the
// print dialog is not confirmed. It builds the rows from the collection entries before the job
// starts, and draws them only on an active canvas. When finishing the job reports failure, it
// tells the user in a message.
void TForm1::PrintCollection(const QString &collectionName)
{
    QPrinter *printer = Printer();
    PrintJobs::preparePrinter(printer);
    if (!PrintJobs::confirm(PrintDialog1()))
        return;
    const QVector<CollectionPrint::Row> rows = CollectionPrint::rowsOf(Cards().VerzamelKaart);
    auto canvas = PrintJobs::begin(printer, QStringLiteral("Hobbelrin's VellumTrove - Collection ") + collectionName);
    if (canvas->isActive())
        CollectionPrint::print(*canvas, collectionName, rows);
    if (!PrintJobs::finish(printer, std::move(canvas)))
        Messages::information(QStringLiteral("Print Collection"),
                              QStringLiteral("The collection \"%1\" could not be printed.").arg(collectionName));
}

// The "Print" tab of the deck check window: the report options and their
// enabling, and the printing of the deck report.

#include "analysis/formcheckdeck.h"

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/formprintjob.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/formdb.h"
#include "collections/formcollectie.h"
#include "decks/formdecks.h"
#include "details/formdetailssource.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

// Only with artwork on can the three picture modes be chosen. Without artwork the report is a
// plain list: the name box is forced on and locked, and the details box is freed. With artwork on,
// RB_OriginalChange sets both boxes for the chosen mode.
void TFormCheckDeck::CB_UseArtworkChange()
{
    const bool on = CB_UseArtwork->isChecked();
    RB_Small->setEnabled(on);
    RB_Original->setEnabled(on);
    RB_ActualSize->setEnabled(on);
    if (on) {
        RB_OriginalChange();
    } else {
        CB_CardName->setChecked(true);
        CB_CardName->setEnabled(false);
        CB_CardDetails->setEnabled(true);
    }
}

// Names print only under the grid's pictures, card texts only in the lists:
// each box is enabled where it has an effect.
void TFormCheckDeck::RB_OriginalChange()
{
    // Without artwork, the boxes keep the states CB_UseArtworkChange gave them.
    if (!CB_UseArtwork->isChecked())
        return;
    // With Small checked, only details can be changed. With Original checked, only the name can be
    // changed. With Actual size checked, both boxes are disabled.
    CB_CardDetails->setEnabled(RB_Small->isChecked());
    CB_CardName->setEnabled(RB_Original->isChecked());
}

// The mode comes from the artwork box and then the radios, and Original takes the final else. For
// example, artwork on with RB_Original checked gives Grid. Disabled boxes are still read, so a
// locked box passes on the state it was left in.
DeckReport::Options TFormCheckDeck::printOptions() const
{
    DeckReport::Options o;
    if (!CB_UseArtwork->isChecked())
        o.mode = DeckReport::Mode::PlainList;
    else if (RB_Small->isChecked())
        o.mode = DeckReport::Mode::ListWithPictures;
    else if (RB_ActualSize->isChecked())
        o.mode = DeckReport::Mode::ActualSize;
    else
        o.mode = DeckReport::Mode::Grid;
    o.cardName = CB_CardName->isChecked();
    o.cardDetails = CB_CardDetails->isChecked();
    o.statistics = CB_Statistics->isChecked();
    return o;
}

// When there is no decks window, the name and rows stay empty. The type table and card count are
// still copied from this window.
DeckReport::Report TFormCheckDeck::printedDeck() const
{
    DeckReport::Report r;
    if (FormDecks) {
        r.deckName = FormDecks->LabelDeck->text();
        const StringGrid *g = FormDecks->StringGridDeck;
        // Deck rows are read from row 1, and any row whose column 1 is empty is skipped.
        for (int row = 1; row < g->RowCount(); ++row)
            if (!g->cell(1, row).isEmpty())
                r.rows << DeckReport::Row{g->cell(0, row), g->cell(1, row)};
    }
    // Every row of the type table is copied, from row 0, with four columns each.
    for (int row = 0; row < StringGrid2->RowCount(); ++row)
        r.stats << QStringList{StringGrid2->cell(0, row), StringGrid2->cell(1, row), StringGrid2->cell(2, row),
                               StringGrid2->cell(3, row)};
    r.totalCards = Label_CardsDeck->text();
    return r;
}

// Hides this window and, while the main window is shown, each tool window that is visible. It
// remembers which ones it hid so it can show them again once the print dialog and job are over.
void TFormCheckDeck::BT_PrintClick()
{
    hide();
    QWidget *tools[] = {FormDB, FormCollectie, FormDecks};
    bool wasVisible[3] = {false, false, false};
    if (Form1 && Form1->isVisible()) {
        for (int i = 0; i < 3; ++i) {
            wasVisible[i] = tools[i] && tools[i]->isVisible();
            if (wasVisible[i])
                tools[i]->hide();
        }
    }
    // The print button stays disabled until the job has finished.
    BT_Print->setEnabled(false);

    // Names the catalogue does not hold take no place among the pictures:
    // the user hears of them once, before the print dialog.
    DetailsWindowSource source;
    const DeckReport::Report report = printedDeck();
    const QStringList missing = DeckReport::leftOut(report, printOptions(), source);
    if (!missing.isEmpty())
        Messages::information(QStringLiteral("Print"),
                              QStringLiteral("Not in the catalogue, left out of the report: %1.")
                                  .arg(missing.join(QStringLiteral(", "))));

    QPrinter *printer = Form1->Printer();
    // The margins are set before the dialog: proxy margins for Actual size, page margins for every
    // other mode.
    PrintJobs::preparePrinter(printer, printOptions().mode == DeckReport::Mode::ActualSize ? PrintJobs::ProxyMarginMm
                                                                                           : PrintJobs::PageMarginMm);
    if (PrintJobs::confirm(Form1->PrintDialog1())) {
        // The dialog hands back the margins it showed; proxies take their own.
        if (printOptions().mode == DeckReport::Mode::ActualSize)
            PrintJobs::preparePrinter(printer, PrintJobs::ProxyMarginMm);
        auto canvas = PrintJobs::begin(printer, QStringLiteral("Hobbelrin's VellumTrove - Deck Details"));
        DeckReport::Printed printed;
        // If the canvas is not active, nothing is drawn and `printed` keeps its default, so no
        // message about shortened text follows.
        if (canvas->isActive())
            printed = DeckReport::print(*canvas, report, printOptions(), source);
        if (!PrintJobs::finish(printer, std::move(canvas)))
            Messages::information(QStringLiteral("Print"), QStringLiteral("The deck report could not be printed."));
        else if (!printed.shortened.isEmpty())
            Messages::information(QStringLiteral("Print"),
                                  QStringLiteral("The text of %1 is too long for a card: its proxy ends with \u2026.")
                                      .arg(printed.shortened.join(QStringLiteral(", "))));
        // The card details window shows the deck's current card again.
        if (FormDecks)
            FormDecks->StringGridDeckClick();
    }

    // Restoring the windows and closing this one happen whether or not the dialog was confirmed.
    BT_Print->setEnabled(true);
    if (Form1 && Form1->isVisible()) {
        for (int i = 0; i < 3; ++i)
            if (wasVisible[i])
                tools[i]->show();
    }
    close();
}

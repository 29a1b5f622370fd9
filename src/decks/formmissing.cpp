/*
 * Shows a DeckMissing report that compares the chosen deck with the loaded collection, and saves
 * its missing cards as a decklist. showReport must run first: it keeps a copy of the report and
 * the deck name, fills the four-column grid and totals, and enables saving only when cards are
 * missing. ButtonSaveClick later turns the kept copy into a shopping list with
 * DeckMissing::shoppingList and writes it with DeckFiles::writeAll.
 */
#include "decks/formmissing.h"

#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "app/widgetstringgrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormMissing::TFormMissing(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMissing"));
    setWindowTitle(QStringLiteral("Missing from collection"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(620, 440);
    auto *lay = new QVBoxLayout(this);
    LabelHeading = new QLabel(this);
    LabelHeading->setObjectName(QStringLiteral("LabelHeading"));
    LabelHeading->setWordWrap(true);
    LabelHeading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lay->addWidget(LabelHeading);
    GridMissing = new StringGrid(this);
    GridMissing->setObjectName(QStringLiteral("GridMissing"));
    GridMissing->setColCount(4);
    GridMissing->setHeaders({QStringLiteral("Card Name"), QStringLiteral("In deck"), QStringLiteral("In collection"),
                             QStringLiteral("Missing")});
    GridMissing->setColWidths({300, 80, 100, 80});
    GridMissing->setRowHeight(22);
    // Stretch factor 1 makes the grid the only part that grows when the dialog is resized.
    lay->addWidget(GridMissing, 1);
    auto *bottom = new QHBoxLayout;
    LabelTotal = new QLabel(this);
    LabelTotal->setObjectName(QStringLiteral("LabelTotal"));
    bottom->addWidget(LabelTotal, 1);
    ButtonSave = new QPushButton(QStringLiteral("Save missing cards as decklist..."), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonClose = new QPushButton(QStringLiteral("Close"), this);
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setDefault(true);
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonClose);
    lay->addLayout(bottom);
    // The lambda drops ButtonSaveClick's result, and the dialog stays open after a save.
    connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormMissing::showReport(const DeckMissing::Report &report, const QString &deckName,
                              const QString &collectionName)
{
    m_report = report;
    m_deckName = deckName;
    LabelHeading->setText(QStringLiteral("Deck \"%1\" against the collection \"%2\"").arg(deckName, collectionName));
    GridMissing->beginUpdate();
    // Row 0 holds the headers, so the cards fill rows 1 to n: a report of 3 rows gives 4 grid
    // rows.
    GridMissing->setRowCount(int(report.rows.size()) + 1);
    int r = 1;
    for (const DeckMissing::Row &row : report.rows) {
        GridMissing->setCell(0, r, row.name);
        GridMissing->setCell(1, r, QString::number(row.needed));
        GridMissing->setCell(2, r, QString::number(row.held));
        // A card the collection fully covers leaves the Missing cell blank rather than showing 0.
        GridMissing->setCell(3, r, row.missing ? QString::number(row.missing) : QString());
        ++r;
    }
    GridMissing->endUpdate();
    // Example: 5 missing of 60 needed reads "Missing: 5 of the 60 cards of this deck."
    LabelTotal->setText(report.totalMissing == 0
                            ? QStringLiteral("The collection holds every card of this deck.")
                            : QStringLiteral("Missing: %1 of the %2 cards of this deck.")
                                  .arg(report.totalMissing)
                                  .arg(report.totalNeeded));
    // ButtonSaveClick repeats this test on the kept report, so it writes nothing when no card is
    // missing.
    ButtonSave->setEnabled(report.totalMissing > 0);
}

bool TFormMissing::ButtonSaveClick()
{
    // False here, like a cancelled file dialog or a failed write, means nothing was written.
    if (m_report.totalMissing == 0)
        return false;
    const QString file = Messages::saveFileName(QStringLiteral("Save the missing cards"),
                                                m_deckName + QStringLiteral(" - missing.txt"),
                                                QStringLiteral("Deck lists (*.txt *.dec);;All files (*)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!DeckFiles::writeAll(file, DeckMissing::shoppingList(m_report, m_deckName), &error)) {
        Form1->ShowMeWarning(QStringLiteral("The list was not saved"), error, QStringLiteral(" "), QStringLiteral("OK"),
                             false, true);
        return false;
    }
    return true;
}

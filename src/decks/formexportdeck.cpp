/*
 * Lets the user export the chosen deck of the decks window as a VellumTrove deck file, Magic
 * Workstation text or a deck list, into a file they pick. On OK, the checked button picks the
 * format, the decks window's label gives the deck name, FormDecks supplies the deck, and DeckText
 * writes it against the loaded card list. The dialog remembers the last file name chosen for
 * either .dec format and offers it again for the deck file format.
 */
#include "decks/formexportdeck.h"

#include "app/appstate.h"
#include "app/form1.h"
#include "app/formmessages.h"
#include "app/forms.h"
#include "carddb/card.h"
#include "decks/decktext.h"
#include "decks/formdecks.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

TFormExportDeck::TFormExportDeck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExportDeck"));
    setWindowTitle(QStringLiteral("Export Deck"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(304, 176);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 304, 176);
    Panel1->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #fffbf0; } QLabel, QRadioButton { color: black; }"));
    Label1 = new QLabel(QStringLiteral("Export (Save) as:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 10, 270, 22);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    RB_VellumTrove = new QRadioButton(QStringLiteral("VellumTrove Deck"), Panel1);
    RB_VellumTrove->setObjectName(QStringLiteral("RB_VellumTrove"));
    RB_VellumTrove->setGeometry(28, 38, 260, 22);
    RB_VellumTrove->setChecked(true);
    RB_WorkStation = new QRadioButton(QStringLiteral("Magic Workstation Deck"), Panel1);
    RB_WorkStation->setObjectName(QStringLiteral("RB_WorkStation"));
    RB_WorkStation->setGeometry(28, 64, 260, 22);
    RB_Client = new QRadioButton(QStringLiteral("Deck list (deck sites, online client)"), Panel1);
    RB_Client->setObjectName(QStringLiteral("RB_Client"));
    RB_Client->setGeometry(28, 90, 260, 22);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(112, 134, 84, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(206, 134, 84, 28);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormExportDeck::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormExportDeck::BitBtn2Click);
}

void TFormExportDeck::BitBtn1Click()
{
    // The dialog is hidden before the save dialog opens. It always ends with accept below, so a
    // cancelled file dialog or a failed export still closes it as accepted.
    hide();
    // Client wins when checked, then Workstation; otherwise the VellumTrove button, checked at
    // construction, means the deck file format.
    const DeckText::Format format = RB_Client->isChecked()        ? DeckText::Format::Client
                                    : RB_WorkStation->isChecked() ? DeckText::Format::Workstation
                                                                  : DeckText::Format::DeckFile;
    const QString deckName = FormDecks->LabelDeck->text();
    // Example: for a deck labelled "Elves", a deck list suggests "Elves.txt" and Magic Workstation
    // "Elves.dec". The deck file format offers the last name kept, which is empty before the first
    // export.
    const QString suggested = format == DeckText::Format::Client        ? deckName + QStringLiteral(".txt")
                              : format == DeckText::Format::Workstation ? deckName + QStringLiteral(".dec")
                                                                        : m_lastFileName;
    const QString chosen = Messages::saveFileName(QStringLiteral("Export a deck"), suggested,
                                                  format == DeckText::Format::Client
                                                      ? QStringLiteral("Deck lists (*.txt)")
                                                      : QStringLiteral("Deck files (*.dec)"));
    if (!chosen.isEmpty()) {
        // A deck list's .txt name is never kept, so it is never offered for a .dec format.
        if (format != DeckText::Format::Client)
            m_lastFileName = chosen;
        // The path written can differ from the chosen name; DeckText::exportTarget derives it from
        // the name and the format.
        const QString target = DeckText::exportTarget(chosen, format);
        QString error;
        // On failure the warning shows the error text exportDeck filled in.
        if (!DeckText::exportDeck(App().StartDir, FormDecks->deck(), deckName, target, format, Cards().Kaarten,
                                  &error))
            Form1->ShowMeWarning(QStringLiteral("The deck was not exported"), error, QStringLiteral(" "),
                                 QStringLiteral("OK"), false, true);
    }
    accept();
}

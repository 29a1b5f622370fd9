#pragma once
// "Missing from collection": the chosen deck against the loaded collection,
// per card the copies needed, held and missing, and the missing cards saved
// as a plain decklist (a shopping list).

#include "decks/deckmissing.h"

#include <QDialog>

class QLabel;
class QPushButton;
class StringGrid;

class TFormMissing : public QDialog {
    Q_OBJECT
public:
    explicit TFormMissing(QWidget *parent = nullptr);

    // Fills the window for `deckName` against `collectionName`.
    void showReport(const DeckMissing::Report &report, const QString &deckName, const QString &collectionName);
    // Asks for a file and writes the shopping list; false when nothing was written.
    bool ButtonSaveClick();

    QLabel *LabelHeading = nullptr;
    StringGrid *GridMissing = nullptr;
    QLabel *LabelTotal = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonClose = nullptr;

private:
    DeckMissing::Report m_report;
    QString m_deckName;
};

#pragma once
// "Print Details": the options for printing the card the card details window
// shows, and the printing itself.

#include "details/detailsprint.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>

class QPrintDialog;

class TFormPrintDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFormPrintDetails(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QCheckBox *CB_UseArtwork = nullptr;
    QRadioButton *RB_Small = nullptr;
    QRadioButton *RB_Medium = nullptr;
    QRadioButton *RB_Large = nullptr;
    QCheckBox *CB_PrintSets = nullptr;
    QCheckBox *CB_PrintDetails = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPrintDialog *PrintDialog1();

    void CB_UseArtworkChange();
    void CB_PrintSetsChange();
    void BitBtn1Click();
    void BitBtn2Click();

    // The options as chosen now.
    DetailsPrint::Options options() const;
    // What the card details window shows, as it would be printed.
    static DetailsPrint::Card shownCard();

private:
    QPrintDialog *m_printDialog = nullptr;
};

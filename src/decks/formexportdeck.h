#pragma once
// The export dialog: the chosen deck as a copy of its file, as Magic
// Workstation text or as the deck sites' and online client's list.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class TFormExportDeck : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportDeck(QWidget *parent = nullptr);

    void BitBtn1Click();                // OK
    void BitBtn2Click() { reject(); }   // Cancel

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QRadioButton *RB_VellumTrove = nullptr;
    QRadioButton *RB_WorkStation = nullptr;
    QRadioButton *RB_Client = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The file name the save dialog returned last (offered again for the
    // deck file format).
    QString lastFileName() const { return m_lastFileName; }

private:
    QString m_lastFileName;
};

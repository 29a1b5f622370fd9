#pragma once
// The theme manager: the installed themes and those offered by the update
// server; installs a theme from its archive and removes installed ones.

#include <QDialog>

#include "update/updateserver.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QFrame;

class TFormLaadThema : public QDialog {
    Q_OBJECT
public:
    explicit TFormLaadThema(QWidget *parent = nullptr);

    // Handlers
    void FormShow();
    void SB_ToevoegenClick();   // install the selected offered theme
    void SB_WissenClick();      // remove the selected installed theme
    void Button1Click();        // Close

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr, *Label4 = nullptr;
    QFrame *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QListWidget *ListBox1 = nullptr;   // installed
    QListWidget *ListBox2 = nullptr;   // offered
    QToolButton *SB_Toevoegen = nullptr;
    QToolButton *SB_Wissen = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *ButtonCancelDownload = nullptr;   // on Panel3: ends the running download

signals:
    // FormShow has filled both lists (the offered one from the server).
    void listsRefreshed();

protected:
    void showEvent(QShowEvent *e) override;

private:
    UpdateServer::Session m_server;   // the update server, checked when the window opens
    // Writes ListBox1 to Theme/themes; tells the user when that fails.
    void saveInstalledList();
};

/*
 * Declares the new-deck dialog with public widget pointers that start out null, plus handlers for
 * showing, saving and closing; Button2Click closes it by rejecting, and showEvent is overridden.
 */
#pragma once
// The small dialog that creates a new, empty deck in "My Decks".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormNewDeck : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewDeck(QWidget *parent = nullptr);

    void FormShow();
    void ButtonSaveClick();
    void Button2Click() { reject(); }

    QLabel *ImageBackdrop = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *EditName = nullptr;
    QLabel *LabelError = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};

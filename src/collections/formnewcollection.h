/*
 * Declares the new-collection dialog. The constructor wires its buttons and the name field's
 * Return to these handlers, and showEvent calls FormShow on each show() or exec().
 */
#pragma once
// The new-collection dialog: a name, "Save" and "Cancel".

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TFormNewCollection : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewCollection(QWidget *parent = nullptr);

    QLabel *ImageBackdrop = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *EditName = nullptr;
    QPushButton *ButtonSave = nullptr;
    QPushButton *Button2 = nullptr;   // "Cancel"
    QLabel *LabelError = nullptr;

    void FormShow();
    void EditNameKeyPress(int key);
    void ButtonSaveClick();
    void Button2Click();

protected:
    void showEvent(QShowEvent *e) override;
};

/*
 * Asks for a new deck's name, creates that deck's file in the user group at once and adds its node
 * to the decks window. Each show the program requests clears the name and error and focuses the
 * field. Save runs its checks in a fixed order, shows the first problem in the red label and keeps
 * the dialog open; it accepts only after the file is created.
 */
#include "decks/formnewdeck.h"

#include "app/appstate.h"
#include "app/forms.h"
#include "decks/deck.h"
#include "decks/formdecks.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TFormNewDeck::TFormNewDeck(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewDeck"));
    setWindowTitle(QStringLiteral("Vellum Trove"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(550, 150);
    // Theme picture across the top band.
    ImageBackdrop = new QLabel(this);
    ImageBackdrop->setObjectName(QStringLiteral("ImageBackdrop"));
    ImageBackdrop->setScaledContents(true);
    // width() is already the fixed 550 here, so the backdrop spans the whole top 74 pixels behind
    // the three header labels.
    ImageBackdrop->setGeometry(0, 0, width(), 74);
    ImageBackdrop->setStyleSheet(QStringLiteral("background: #2a2c33;"));

    // Makes a label on the dialog with an object name and fixed rectangle; the five labels are all
    // made through it.
    auto label = [this](const char *name, const QString &text, const QRect &r) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(r);
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Create a new Deck"), QRect(12, 6, 520, 22));
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    Label2 = label("Label2", QStringLiteral("Fill in the name you want to use for yournew deck"), QRect(12, 28, 520, 20));
    // The deck file is written as soon as Save is pressed; the dialog says so
    // rather than calling the new deck a test.
    Label3 = label("Label3", QStringLiteral("The new deck is saved as soon as you press Save."), QRect(12, 48, 520, 20));
    for (QLabel *l : {Label2, Label3})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label4 = label("Label4", QStringLiteral("Name:"), QRect(12, 86, 50, 24));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setGeometry(64, 86, 470, 24);
    LabelError = label("LabelError", QString(), QRect(12, 116, 340, 30));
    LabelError->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelError->setWordWrap(true);
    ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    ButtonSave->setObjectName(QStringLiteral("ButtonSave"));
    ButtonSave->setGeometry(364, 118, 80, 26);
    ButtonSave->setDefault(true);   // Enter in the name saves
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(454, 118, 80, 26);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormNewDeck::ButtonSaveClick);
    connect(Button2, &QPushButton::clicked, this, &TFormNewDeck::Button2Click);
}

void TFormNewDeck::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only shows the program asks for run FormShow; a show sent by the window system, such as a
    // restore, keeps what was typed.
    if (!e->spontaneous())
        FormShow();
}

void TFormNewDeck::FormShow()
{
    EditName->clear();
    LabelError->clear();
    EditName->setFocus();
}

void TFormNewDeck::ButtonSaveClick()
{
    const QString n = EditName->text();
    const QString start = App().StartDir;
    if (n.isEmpty()) {
        LabelError->setText(QStringLiteral("Please fill in a name."));
        return;
    }
    // The existence test runs only when DeckNames::formProblem finds nothing wrong with the name's
    // form; a malformed name skips it and is reported by DeckNames::problem below.
    if (DeckNames::formProblem(n).isEmpty() && QFileInfo::exists(DeckGroups::deckPath(start, DeckGroup::User, n))) {
        LabelError->setText(QStringLiteral("Name already taken. Please change the name of your collection"));
        return;
    }
    // Any other objection DeckNames::problem raises to the name, given the start directory, is
    // shown as it is.
    const QString problem = DeckNames::problem(start, n);
    if (!problem.isEmpty()) {
        LabelError->setText(problem);
        return;
    }
    QString error;
    // The file opens with two comment lines: for "Elves" the header is "#VellumTrove
    // Deck\n#Elves\n", in UTF-8.
    const QByteArray header = (QStringLiteral("#VellumTrove Deck\n#") + n + QLatin1Char('\n')).toUtf8();
    // A failed create shows DeckFiles' error text and leaves the dialog open for another name or
    // try.
    if (!DeckFiles::create(DeckGroups::deckPath(start, DeckGroup::User, n), header, &error)) {
        LabelError->setText(error);
        return;
    }
    // The file exists from here on even without a decks window; the tree node is added only when
    // that window exists.
    if (FormDecks)
        FormDecks->addUserDeckNode(n);
    accept();
}

#pragma once
// The card edit dialog: the number of copies of one card, and for a
// collection card its value. Mode 1 edits a card of the loaded collection;
// modes 2 and 3 a card of the chosen deck's main part or sideboard, saved by
// the handler the decks window gives (setDeckSave).

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <functional>

struct TKaart;

class TFormEditCard : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditCard(QWidget *parent = nullptr);

    enum EditMode { CollectionCard = 1, MainDeckCard = 2, SideboardCard = 3 };

    QLabel *ImageBackdrop = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *LabelCardName1 = nullptr;
    QLabel *LabelCardName = nullptr;
    QLabel *LabelCardType = nullptr;
    QLabel *LabelNumberOfCards = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLabel *LabelCardValue1 = nullptr;
    QLineEdit *EditValue = nullptr;
    QPushButton *Button2 = nullptr;   // "Save"
    QPushButton *Button1 = nullptr;   // "Cancel"

    // Set by the caller before the dialog is shown.
    int Mode = CollectionCard;
    // The count a deck card had when the dialog was shown (modes 2 and 3).
    int TempAantal = 0;
    // Copies of the same card elsewhere in the deck (the other part, other
    // rows of that name): the four-copies question counts them too.
    int OtherCopies = 0;

    void FormShow();
    void Button2Click();   // Save
    void Button1Click();   // Cancel

    // Mode 1: fills the dialog from collection entry `k` and shows it modally.
    void showForCollectionCard(const TKaart &k);
    // Fills the dialog for collection entry `k` without showing it.
    void prepareCollectionCard(const TKaart &k);

    // Modes 2 and 3: fills the dialog for a deck card with `count` copies
    // (TempAantal := count) and `otherCopies` of the same card elsewhere in
    // the deck, without showing it; exec() then shows it.
    void prepareDeckCard(int mode, const QString &name, const QString &type, int count, int otherCopies = 0);
    // The four-copies question ("YES"/"NO"), asked by every way of adding
    // copies to a deck; true when the user goes on.
    static bool askFourCopies();
    // The count Save would store: the spin box's value, or the count the
    // dialog was given when the user left the spin box as it was shown.
    int chosenCount() const;
    // What Save does for a deck card once the count is accepted (after the
    // four-copies question in mode 2): `mode`, the count the card had, the
    // new count (0 removes the card).
    using DeckSave = std::function<void(int mode, int oldCount, int newCount)>;
    void setDeckSave(DeckSave save) { m_deckSave = std::move(save); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setGivenCount(int count);
    // The deck-mode wording of the texts that speak of the collection.
    void showModeTexts();

    QString m_id;   // the collection card being edited (mode 1)
    int m_givenCount = 0;   // the count the caller gave, before the spin box's range
    DeckSave m_deckSave;
};

// The main window's deck operations: writing the chosen deck and adding cards
// to it from the card menus.

#include "app/form1.h"

#include "app/forms.h"
#include "decks/formdecks.h"

bool TForm1::HerschrijfDeck()
{
    return FormDecks->writeDeck();
}

static bool addCopy(Deck::Part part, const QString &name)
{
    if (name.isEmpty())
        return false;
    const auto &rows = FormDecks->deck().rows(part);
    int select = int(rows.size()) + 1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) {
            select = int(i) + 1;
            break;
        }
    return FormDecks->changeDeck(part, [&](Deck &d) {
        d.addCopy(part, name, Cards().Kaarten);
        return true;
    }, select);
}

bool TForm1::AddKaartToMainDeck(const QString &name) { return addCopy(Deck::Main, name); }
bool TForm1::AddKaartToSideBoard(const QString &name) { return addCopy(Deck::Sideboard, name); }

void TForm1::MenuItemMainClick()
{
    const QString id = currentDbGridId();
    if (id.isEmpty())
        return;
    LaadKaart(id);
    AddKaartToMainDeck(Cards().Kaart.Name);
    FormDecks->LabelCardsInDeck2->setNum(FormDecks->deck().KaartenInDeck());
}

void TForm1::MenuItemSBClick()
{
    const QString id = currentDbGridId();
    if (id.isEmpty())
        return;
    LaadKaart(id);
    AddKaartToSideBoard(Cards().Kaart.Name);
    FormDecks->LabelCardsInSideboard2->setNum(FormDecks->deck().KaartenInSideboard());
}

// The main window's deck operations: writing the chosen deck and adding cards
// to it from the card menus.

#include "app/form1.h"

#include "app/forms.h"
#include "app/widgetstringgrid.h"
#include "carddb/formdb.h"
#include "collections/formeditcard.h"
#include "decks/formdecks.h"

bool TForm1::HerschrijfDeck()
{
    return FormDecks->writeDeck();
}

static bool addCopy(Deck::Part part, const QString &name)
{
    if (name.isEmpty())
        return false;
    const Deck &deck = FormDecks->deck();
    // One more copy that passes four in main deck and sideboard together asks
    // first, as the count editor does. Only the chosen user deck is changed,
    // so there is nothing to ask when there is no such deck.
    if (!App().GekozenDeck.isEmpty() && deck.canChange() && deck.copiesOf(name) + 1 > Deck::CopyLimit
        && Deck::fourCopyRuleApplies(Deck::makeRow(QStringLiteral("1"), name, Cards().Kaarten).type)
        && !TFormEditCard::askFourCopies())
        return false;
    const auto &rows = deck.rows(part);
    int select = int(rows.size()) + 1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) {
            select = int(i) + 1;
            break;
        }
    Deck::Change c;
    c.kind = Deck::Change::AddCopy;
    c.part = part;
    c.name = name;
    return FormDecks->changeDeck(c, select);
}

bool TForm1::AddKaartToMainDeck(const QString &name) { return addCopy(Deck::Main, name); }
bool TForm1::AddKaartToSideBoard(const QString &name) { return addCopy(Deck::Sideboard, name); }

bool TForm1::selectDbGridCard()
{
    const int entry = FormDB ? FormDB->entryOfRow(FormDB->StringGrid1->Row()) : 0;
    if (entry < 1)
        return false;
    CardState &c = Cards();
    c.Kaart = c.Kaarten.at(entry);
    c.IndexKaart = entry;
    return true;
}

void TForm1::MenuItemMainClick()
{
    // The row's own catalogue entry: the halves of a split card share an Id.
    if (!selectDbGridCard())
        return;
    AddKaartToMainDeck(Cards().Kaart.Name);
    FormDecks->LabelCardsInDeck2->setNum(FormDecks->deck().KaartenInDeck());
}

void TForm1::MenuItemSBClick()
{
    // The row's own catalogue entry: the halves of a split card share an Id.
    if (!selectDbGridCard())
        return;
    AddKaartToSideBoard(Cards().Kaart.Name);
    FormDecks->LabelCardsInSideboard2->setNum(FormDecks->deck().KaartenInSideboard());
}

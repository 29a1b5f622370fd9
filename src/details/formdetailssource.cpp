#include "details/formdetailssource.h"

#include "app/form1.h"
#include "app/forms.h"
#include "carddb/card.h"
#include "details/formfoto.h"

bool DetailsWindowSource::knows(const QString &name)
{
    return Cards().Kaarten.lastWithName(name) != 0;
}

bool DetailsWindowSource::show(const QString &name)
{
    // A name the catalogue does not hold would leave the card shown before
    // in the window: report it as unknown instead of printing that card.
    const int entry = Cards().Kaarten.lastWithName(name);
    m_entry = entry;
    if (entry == 0)
        return false;
    // The entry of that name itself: the halves of a split card share an Id,
    // and a lookup by Id would show the first half for both.
    Cards().LaadKaartAt(entry);
    Form1->ToonKaartDetails(Cards().Kaart.Id, entry);
    ProcessMessages();
    return true;
}

QPixmap DetailsWindowSource::picture()
{
    ProcessMessages();
    return FormFoto->ImageCard->pixmap();
}

bool DetailsWindowSource::hasOwnPicture()
{
    return FormFoto->showsOwnPicture();
}

QString DetailsWindowSource::text()
{
    return FormFoto->LabelText->text();
}

ProxyCard::Card DetailsWindowSource::proxy()
{
    return ProxyCard::cardOf(Cards().Kaarten, m_entry);
}

#include "details/formdetailssource.h"

#include "app/form1.h"
#include "app/forms.h"
#include "carddb/card.h"
#include "details/formfoto.h"

bool DetailsWindowSource::show(const QString &name)
{
    // A name the catalogue does not hold would leave the card shown before
    // in the window: report it as unknown instead of printing that card.
    if (Cards().Kaarten.lastWithName(name) == 0)
        return false;
    Form1->GetKaartFromName(name);
    Form1->ToonKaartDetails(Cards().Kaart.Id);
    ProcessMessages();
    return true;
}

QPixmap DetailsWindowSource::picture()
{
    ProcessMessages();
    return FormFoto->ImageCard->pixmap();
}

QString DetailsWindowSource::text()
{
    return FormFoto->LabelText->text();
}

#pragma once
// "Fetch pictures": the missing pictures of a deck or a collection fetched
// into the picture cache, with a progress window and Cancel.

#include "carddb/card.h"

#include <QStringList>
#include <vector>

class QWidget;

namespace FetchPictures {

struct Summary {
    int fetched = 0;
    int had = 0;
    QStringList failed;   // names of the cards left without a picture
    bool cancelled = false;
};

// Fetches what `cards` lack (each picture once) by the picture sources, showing
// a progress window over `parent` whose Cancel ends the run; tells the user
// what came of it. The progress window is "FetchPicturesProgress".
Summary run(QWidget *parent, const std::vector<TKaart> &cards);

} // namespace FetchPictures

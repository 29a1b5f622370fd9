#pragma once
// The 39 symbol bitmaps drawn by the card grids, loaded once at start.

#include <QImage>
#include <QStringList>
#include <QVector>

QVector<QImage> &Images();

// Loads Images from `manaDir` (ending in "/"). Returns the file names that
// were missing or could not be read; Images is complete only when empty.
// Each picture's background is made transparent (see withClearBackground),
// so a symbol drawn over a selected row shows no box round it.
QStringList LoadManaImages(const QString &manaDir);

// A symbol bitmap has no transparency: its background is the colour of its
// bottom-left pixel. Returns the picture with that background see-through:
// the pixels of that colour reachable from the picture's edge become
// transparent, and the pale rim where a smoothed disc meets the background
// becomes partly transparent; pixels enclosed by the symbol (a white letter)
// stay as they are. A picture that already has transparency, or that would
// lose nearly all of itself (a symbol filling its square), is returned as it is.
QImage withClearBackground(const QImage &bitmap);

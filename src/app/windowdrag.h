#pragma once
// Geometry rules of the floating tool windows: the resize corner, the screen
// position of the mouse and the monitor a window belongs to.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

namespace WindowDrag {

// Size of the square in the bottom-right corner from which a window is resized.
constexpr int ResizeZone = 8;

// True when `pos` (window coordinates) lies in the resize corner of a window
// of `size`: x > width - 8 and y > height - 8.
bool inResizeZone(const QPoint &pos, const QSize &size);

// The mouse position in screen coordinates. Tests replace the source.
QPoint screenMousePos();
void setScreenMousePosSource(std::function<QPoint()> source);   // empty: the real cursor

// Index of the rectangle in `screens` that shares the largest area with
// `window`; the first one on a tie, 0 when none overlaps, -1 for no screens.
int screenShowingMost(const QRect &window, const QList<QRect> &screens);

// Smallest size a tool window is given by a resize drag or by the settings.
constexpr int MinimumWidth = 120;
constexpr int MinimumHeight = 80;
// Height of the strip along a window's top by which it is moved, and how
// much of it must show on a screen for the user to take hold of it.
constexpr int TitleStrip = 20;
constexpr int GrabWidth = 40;
constexpr int GrabHeight = 6;

// Index of the rectangle in `screens` on which the title strip of `window`
// shows enough to be taken hold of (the one showing most of it), -1 for none.
int screenHoldingTitle(const QRect &window, const QList<QRect> &screens);

// Where a tool window placed at `window` (from the settings) belongs: at
// least `minimum` and at most the size of the screen that holds it; a window
// whose title strip shows on no screen goes to `defaultPlace` (its size is
// kept). Positions that leave the title strip on a screen are kept, even
// when part of the window is off it. `screens` are the screens' usable areas.
QRect placeOnScreens(const QRect &window, const QSize &minimum, const QList<QRect> &screens,
                     const QPoint &defaultPlace);

// The tool windows' places at a first start (no settings yet) on a screen
// of `screen`: the card details at the top left, the database across the top
// half beside it, and the collection and the decks side by side below the
// database, sharing its width in proportion to their designed widths, so
// that no window covers another. `details` is the card details window's
// size, `collection` and `decks` the designed sizes of those two.
struct FirstPlaces {
    QRect details, database, collection, decks;
};
FirstPlaces firstPlaces(const QRect &screen, const QSize &details, const QSize &collection, const QSize &decks);

} // namespace WindowDrag

/*
 * Geometry helpers for the tool windows: a hit test for the resize corner, a replaceable source
 * for the screen mouse position, and choices of a screen and a place for a window among the
 * screens' usable areas. placeOnScreens builds on screenHoldingTitle, and firstPlaces lays out the
 * four windows from one screen's size.
 */
#include "app/windowdrag.h"

#include <QCursor>

namespace WindowDrag {

namespace {
// A function-local static holds one source for the whole program; while it is empty,
// screenMousePos reads QCursor::pos instead.
std::function<QPoint()> &source()
{
    static std::function<QPoint()> s;
    return s;
}
} // namespace

// Both coordinates must lie past the edge minus ResizeZone: for a 200×100 window, (193, 93) is
// inside and (192, 99) is not, so the corner is 7×7 pixels.
bool inResizeZone(const QPoint &pos, const QSize &size)
{
    return pos.x() > size.width() - ResizeZone && pos.y() > size.height() - ResizeZone;
}

QPoint screenMousePos()
{
    if (source())
        return source()();
    return QCursor::pos();
}

void setScreenMousePosSource(std::function<QPoint()> s) { source() = std::move(s); }

int screenShowingMost(const QRect &window, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return -1;
    int best = 0;
    // Starting below zero lets the first screen win when no screen overlaps, so the result is then
    // 0 rather than -1; the strict > keeps the first screen on a tie.
    qint64 bestArea = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect r = window.intersected(screens.at(i));
        const qint64 area = r.isEmpty() ? 0 : qint64(r.width()) * r.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

int screenHoldingTitle(const QRect &window, const QList<QRect> &screens)
{
    const QRect strip(window.x(), window.y(), window.width(), TitleStrip);
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect r = strip.intersected(screens.at(i));
        // A screen counts only if it shows GrabWidth of the strip (all of it for a narrower
        // window) and GrabHeight rows: a 300-wide window with 30 pixels of its title on a screen
        // is skipped there.
        if (r.isEmpty() || r.width() < qMin(GrabWidth, strip.width()) || r.height() < GrabHeight)
            continue;
        const qint64 area = qint64(r.width()) * r.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

QRect placeOnScreens(const QRect &window, const QSize &minimum, const QList<QRect> &screens,
                     const QPoint &defaultPlace)
{
    // The size is raised to the minimum before any place is tried, so a result is smaller than
    // `minimum` only where a screen is smaller.
    QRect r(window.topLeft(), window.size().expandedTo(minimum));
    if (screens.isEmpty())
        return r;
    // The size is bounded by the screen that holds the title; a window that
    // shows on none (or no longer once it is smaller) goes to its default
    // place, else to the first screen's corner.
    for (const QPoint &place : {window.topLeft(), defaultPlace, screens.first().topLeft()}) {
        r.moveTopLeft(place);
        const int screen = screenHoldingTitle(r, screens);
        if (screen < 0)
            continue;
        const QRect bounded(r.topLeft(), r.size().boundedTo(screens.at(screen).size()));
        // Checked again because bounding to the screen keeps the top-left but can cut how much of
        // the title strip shows.
        if (screenHoldingTitle(bounded, screens) >= 0)
            return bounded;
    }
    // When no place keeps the title on a screen, the first screen's corner is used without a
    // further check.
    return QRect(screens.first().topLeft(), r.size().boundedTo(screens.first().size()));
}

FirstPlaces firstPlaces(const QRect &screen, const QSize &details, const QSize &collection, const QSize &decks)
{
    FirstPlaces p;
    const int W = screen.width(), H = screen.height();
    p.details = QRect(screen.left() + 10, screen.top() + 10, details.width(), details.height());
    // H / 2 taken to the nearest integer, a half going to the even neighbour.
    const int halfH = (H % 2 == 0) ? H / 2 : ((H / 2) % 2 == 0 ? H / 2 : H / 2 + 1);
    p.database = QRect(screen.left() + details.width() + 25, screen.top() + 10,
                       qMax(MinimumWidth, W - details.width() - 100), qMax(MinimumHeight, halfH - 40));
    constexpr int Gap = 10;
    const QRect below(p.database.left(), p.database.top() + p.database.height() + 20, p.database.width(),
                      qMax(MinimumHeight, p.database.height() - 20));
    const int share = qMax(2 * MinimumWidth, below.width() - Gap);
    const int total = qMax(1, collection.width() + decks.width());
    // qint64 keeps the product from overflowing, qMax(1, …) avoids dividing by zero, and qBound
    // leaves both windows MinimumWidth or wider since share is at least twice that. On a 1920×1080
    // screen with details 300×500, collection 400 and decks 600 wide: database is 1520×500 at
    // (325, 10), share is 1510, collection gets 604 and decks 906 at x 939, both 480 high at y
    // 530.
    const int collectionWidth = qBound(MinimumWidth, int(qint64(share) * collection.width() / total),
                                       share - MinimumWidth);
    p.collection = QRect(below.left(), below.top(), collectionWidth, below.height());
    p.decks = QRect(below.left() + collectionWidth + Gap, below.top(), share - collectionWidth, below.height());
    return p;
}

} // namespace WindowDrag

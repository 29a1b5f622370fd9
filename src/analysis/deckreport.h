#pragma once
// The printed deck report: the deck's name as a title, its cards as a grid of
// pictures (three to a row), as a list with small pictures or as a plain
// list, optionally as true-size proxy sheets, then the card type statistics.
// Positions in units of 1/72 inch (see PrintCanvas).

#include "analysis/proxycard.h"
#include "app/printcanvas.h"

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace DeckReport {

enum class Mode {
    Grid,             // full-size pictures, three to a row, counts and names under them
    ActualSize,       // pictures at true card size (63 x 88 mm), 3 x 3 a page, with cut marks
    ListWithPictures, // one row per card, a small picture at the left
    PlainList,        // one row per card
};

struct Options {
    Mode mode = Mode::Grid;
    bool cardName = true;      // the name under each grid picture
    bool cardDetails = true;   // each card's text in the list modes
    bool statistics = true;
};

struct Row {
    QString copies;   // as the deck grid shows it
    QString name;
};

struct Report {
    QString deckName;
    QVector<Row> rows;
    QVector<QStringList> stats;   // the type table, header row first: Type, Subtype, Total, %
    QString totalCards;           // the caption of the deck's card count
};

// Where the pictures and card texts come from: the card details window,
// steered card by card.
class CardSource {
public:
    virtual ~CardSource() = default;
    // Whether the catalogue holds a card of this name (nothing is shown).
    virtual bool knows(const QString &name) = 0;
    // Shows the card of this name; false when there is no such card.
    virtual bool show(const QString &name) = 0;
    virtual QPixmap picture() = 0;
    // Whether picture() is the shown card's own picture, not the placeholder
    // shown for a card without one.
    virtual bool hasOwnPicture() = 0;
    virtual QString text() = 0;
    // The shown card's texts, face by face, for its proxy.
    virtual ProxyCard::Card proxy() = 0;
};

// What printing found that the user should know.
struct Printed {
    QStringList shortened;   // cards whose proxy text did not fit and ends with "…"
};

// The true-size sheet on a page: how many cards fit across and down (at
// most three each), and where each slot is. The block of slots is centred.
struct ProxySheet {
    int columns = 0;
    int rows = 0;
    QSizeF card;
    QPointF origin;   // top-left corner of the first slot
    int perPage() const { return columns * rows; }
    QRectF slot(int index) const;   // index within the page
    QRectF block() const { return QRectF(origin, QSizeF(card.width() * columns, card.height() * rows)); }
};
ProxySheet proxySheet(const QSizeF &pageUnits);
constexpr double CardWidthMm = 63.0;
constexpr double CardHeightMm = 88.0;
// Cut marks: lines of one length on every paper, a small gap away from the
// block of cards. A sheet keeps room for them on every side, and a page
// carries marks only for the rows that hold cards.
constexpr double CutMarkGapMm = 1.0;
constexpr double CutMarkLengthMm = 3.0;

// Prints the whole report after the document has begun. The picture modes
// (grid and true size) print a proxy for a card without a picture, and
// leave out the names the catalogue does not hold: they take no slot.
Printed print(PrintCanvas &canvas, const Report &report, const Options &options, CardSource &source);

// The names a report in these options leaves out (not in the catalogue),
// each once, in deck order: to be told before printing.
QStringList leftOut(const Report &report, const Options &options, CardSource &source);

// Parts, for tests and for callers that print only some of them.
double printTitle(PrintCanvas &canvas, const QString &deckName);                 // returns the y after it
void printStatistics(PrintCanvas &canvas, const Report &report, double y);

} // namespace DeckReport

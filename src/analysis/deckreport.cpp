#include "analysis/deckreport.h"

#include <QtMath>

namespace DeckReport {

namespace {

constexpr int GridLefts[3] = {60, 230, 400};
constexpr int GridRowStep = 248;
// How far the counts and names of a grid row reach below the next row's top
// (names at 254 - 248 = 6, about 12 high), with a gap.
constexpr int GridNamesBelowRow = 30;
constexpr int TopAfterBreak = 40;
constexpr double CutMarkWidth = 0.3;
// The statistics table: where each column starts, and the gap kept before
// the next one.
constexpr int StatColumns[4] = {50, 130, 280, 370};
constexpr int StatColumnGap = 6;

bool beyondBottom(const PrintCanvas &c, double y) { return y > c.pageHeight(); }

int copiesOf(const QString &copies)
{
    bool ok = false;
    const int n = copies.trimmed().toInt(&ok);
    return ok && n > 0 ? qMin(n, 999) : 1;
}

// The card text of the list modes, wrapped at spaces and line breaks from
// X + 6; each row 12 units below the one before. Rows that would pass the
// page bottom continue on a new page.
double printCardText(PrintCanvas &c, const QString &text, double x, double y)
{
    QString line, word;
    auto out = [&](const QString &s) {
        y += 12;
        if (beyondBottom(c, y + 12) && y > TopAfterBreak) {
            c.newPage();
            y = TopAfterBreak;
        }
        c.textOut(x + 6, y, s);
    };
    for (const QChar ch : text) {
        const bool lineBreak = ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
        if (!lineBreak)
            word += ch;
        if (ch != QLatin1Char(' ') && !lineBreak)
            continue;
        if (c.textWidth(line + word) + x < c.pageWidth() - x) {
            line += word;
        } else {
            out(line);
            line = word;
        }
        word.clear();
        if (lineBreak && !line.isEmpty()) {
            out(line);
            line.clear();
        }
    }
    if (!line.isEmpty() || !word.isEmpty()) {
        if (c.textWidth(line + word) + x < c.pageWidth() - x || line.isEmpty()) {
            out(line + word);
        } else {
            out(line);
            out(word);
        }
    }
    return y;
}

double printList(PrintCanvas &c, const Report &r, const Options &o, CardSource &src, double y)
{
    const bool pictures = o.mode == Mode::ListWithPictures;
    const double x = pictures ? 100 : 50;
    for (const Row &row : r.rows) {
        y += 14;
        c.setBold(true);
        c.textOut(x, y, row.copies + QStringLiteral("x ") + row.name);
        c.setBold(false);
        const bool known = (o.cardDetails || pictures) && src.show(row.name);
        double pictureBottom = y;
        if (pictures) {
            c.stretchDraw(QRectF(QPointF(50, y), QPointF(96, y + 68)), known ? src.picture() : QPixmap());
            pictureBottom = y + 64;
        }
        if (o.cardDetails && known)
            y = printCardText(c, src.text(), x, y);
        if (pictures && y < pictureBottom)
            y = pictureBottom;
        if (beyondBottom(c, y + 68)) {
            c.newPage();
            y = TopAfterBreak;
        }
    }
    return y + 24;
}

// The card shown by `src` into its slot: its picture, or a proxy when it
// has none. A proxy whose text had to be cut is noted in `printed`.
void drawCard(PrintCanvas &c, const QRectF &slot, const QString &name, CardSource &src, Printed &printed)
{
    if (src.hasOwnPicture()) {
        c.stretchDraw(slot, src.picture());
        return;
    }
    if (!ProxyCard::draw(c, slot, src.proxy()) && !printed.shortened.contains(name))
        printed.shortened << name;
}

// Returns the y of the statistics and whether a grid row is still open.
// Names the catalogue does not hold take no place.
// A page full of rows breaks only when something follows: `pageFull` tells
// the caller that the next thing printed needs a new page.
double printGrid(PrintCanvas &c, const Report &r, const Options &o, CardSource &src, double y, int &column,
                 Printed &printed, bool &pageFull)
{
    y -= 14;
    column = 1;
    pageFull = false;
    for (const Row &row : r.rows) {
        if (!src.show(row.name))
            continue;
        if (pageFull) {
            c.newPage();
            y = TopAfterBreak;
            pageFull = false;
        }
        const double left = GridLefts[column - 1];
        drawCard(c, QRectF(QPointF(left, y + 40), QPointF(left + 138, y + 238)), row.name, src, printed);
        c.textOut(left + 60, y + 242, row.copies + QLatin1Char('x'));
        if (o.cardName)
            c.textOut(left + qRound((138 - c.textWidth(row.name)) / 2), y + 254, row.name);
        if (column == 3) {
            y += GridRowStep;
            // The next row needs room down to the bottom of its names.
            pageFull = beyondBottom(c, y + 254 + c.lineHeight());
            column = 0;
        }
        ++column;
    }
    return y;
}

// The cut marks of a page whose first `used` slots hold cards: a mark on
// each cut line of those rows (and, on a page of one partial row, of the
// columns that hold cards), all of one length.
void drawCutMarks(PrintCanvas &c, const ProxySheet &s, int used)
{
    const int columns = qMax(1, s.columns);
    const int rows = qMin(s.rows, (used + columns - 1) / columns);
    const int cols = rows > 1 ? columns : qMin(columns, used);
    if (rows < 1 || cols < 1)
        return;
    const QRectF b(s.origin, QSizeF(s.card.width() * cols, s.card.height() * rows));
    const double gap = CutMarkGapMm * PrintCanvas::UnitsPerMm;
    const double want = CutMarkLengthMm * PrintCanvas::UnitsPerMm;
    // The sheet keeps room for whole marks; only a page too small for one
    // card shortens them to what is left.
    const double above = b.top() - gap, below = c.pageHeight() - b.bottom() - gap;
    const double left = b.left() - gap, right = c.pageWidth() - b.right() - gap;
    for (int i = 0; i <= cols; ++i) {
        const double x = b.left() + i * s.card.width();
        if (above > 1)
            c.line(QPointF(x, b.top() - gap - qMin(want, above)), QPointF(x, b.top() - gap), CutMarkWidth);
        if (below > 1)
            c.line(QPointF(x, b.bottom() + gap), QPointF(x, b.bottom() + gap + qMin(want, below)), CutMarkWidth);
    }
    for (int j = 0; j <= rows; ++j) {
        const double y = b.top() + j * s.card.height();
        if (left > 1)
            c.line(QPointF(b.left() - gap - qMin(want, left), y), QPointF(b.left() - gap, y), CutMarkWidth);
        if (right > 1)
            c.line(QPointF(b.right() + gap, y), QPointF(b.right() + gap + qMin(want, right), y), CutMarkWidth);
    }
}

// True-size sheets: every copy of every card the catalogue holds, a sheet
// at a time; a card without a picture as a proxy. Returns whether anything
// was printed.
bool printProxies(PrintCanvas &c, const Report &r, CardSource &src, Printed &printed)
{
    const ProxySheet sheet = proxySheet(QSizeF(c.pageWidth(), c.pageHeight()));
    qint64 total = 0;
    for (const Row &row : r.rows)
        if (src.knows(row.name))
            total += copiesOf(row.copies);
    qint64 printedCopies = 0;
    int slot = 0;
    for (const Row &row : r.rows) {
        if (!src.knows(row.name) || !src.show(row.name))
            continue;
        for (int k = copiesOf(row.copies); k > 0 && printedCopies < total; --k) {
            if (slot == sheet.perPage()) {
                c.newPage();
                slot = 0;
            }
            if (slot == 0)
                drawCutMarks(c, sheet, int(qMin<qint64>(sheet.perPage(), total - printedCopies)));
            drawCard(c, sheet.slot(slot), row.name, src, printed);
            ++slot;
            ++printedCopies;
        }
    }
    return printedCopies > 0;
}

// The lines of a statistics cell that fit `width`: wrapped at spaces, a word
// too long for a line of its own cut short with "…".
QStringList fitCell(const PrintCanvas &c, const QString &text, double width)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString &t) { return c.textWidth(t) <= width; };
    auto elide = [&](QString t) {
        while (!t.isEmpty() && !fits(t + QChar(0x2026)))
            t.chop(1);
        return t + QChar(0x2026);
    };
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString &w : words) {
        const QString joined = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = fits(w) ? w : elide(w);
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QRectF ProxySheet::slot(int index) const
{
    const int col = index % qMax(1, columns), row = index / qMax(1, columns);
    return QRectF(origin.x() + col * card.width(), origin.y() + row * card.height(), card.width(), card.height());
}

ProxySheet proxySheet(const QSizeF &page)
{
    ProxySheet s;
    s.card = QSizeF(CardWidthMm * PrintCanvas::UnitsPerMm, CardHeightMm * PrintCanvas::UnitsPerMm);
    // A page smaller than one card still prints one card a page, at true size.
    // Room for the cut marks on every side.
    const double marks = 2 * (CutMarkGapMm + CutMarkLengthMm) * PrintCanvas::UnitsPerMm;
    s.columns = qBound(1, int((page.width() - marks) / s.card.width() + 1e-6), 3);
    s.rows = qBound(1, int((page.height() - marks) / s.card.height() + 1e-6), 3);
    const QSizeF block(s.card.width() * s.columns, s.card.height() * s.rows);
    s.origin = QPointF(qMax(0.0, (page.width() - block.width()) / 2), qMax(0.0, (page.height() - block.height()) / 2));
    return s;
}

double printTitle(PrintCanvas &c, const QString &deckName)
{
    c.setFontSize(20);
    c.setUnderline(true);
    c.textOut(qRound((c.pageWidth() - c.textWidth(deckName)) / 2), 18, deckName);
    c.setFontSize(10);
    c.setUnderline(false);
    return 18 + 24;
}

void printStatistics(PrintCanvas &c, const Report &r, double y)
{
    if (beyondBottom(c, y + 238)) {
        c.newPage();
        y = TopAfterBreak;
    }
    c.setFontSize(18);
    c.setUnderline(true);
    const QString title = QStringLiteral("Statistics");
    c.textOut(qRound((c.pageWidth() - c.textWidth(title)) / 2), y, title);
    c.setFontSize(10);
    c.setUnderline(false);
    y += 40;
    for (int i = 0; i < r.stats.size(); ++i) {
        const QStringList &cells = r.stats.at(i);
        c.setBold(i == 0 || cells.value(1).isEmpty());
        // A text wider than its column (a long creature type) wraps within
        // it, so it never runs into the next column.
        QStringList lines[4];
        int height = 1;
        for (int k = 0; k < 4; ++k) {
            const double end = k < 3 ? StatColumns[k + 1] - StatColumnGap : c.pageWidth();
            lines[k] = fitCell(c, cells.value(k), end - StatColumns[k]);
            height = qMax(height, int(lines[k].size()));
        }
        // A long table continues on the next page.
        if (beyondBottom(c, y + 14 * height)) {
            c.newPage();
            y = TopAfterBreak;
        }
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < lines[k].size(); ++l)
                c.textOut(StatColumns[k], y + 14 * l, lines[k].at(l));
        c.setBold(false);
        y += 14 * height;
    }
    y += 14;
    if (beyondBottom(c, y + 14)) {
        c.newPage();
        y = TopAfterBreak;
    }
    c.textOut(50, y, QStringLiteral("Total cards in DECK: ") + r.totalCards);
}

QStringList leftOut(const Report &r, const Options &o, CardSource &src)
{
    QStringList names;
    if (o.mode != Mode::Grid && o.mode != Mode::ActualSize)
        return names;
    for (const Row &row : r.rows)
        if (!src.knows(row.name) && !names.contains(row.name))
            names << row.name;
    return names;
}

Printed print(PrintCanvas &c, const Report &r, const Options &o, CardSource &src)
{
    Printed printed;
    if (o.mode == Mode::ActualSize) {
        // Without cards there is no sheet: the statistics start the first
        // page, under the title, instead of following a blank one.
        if (printProxies(c, r, src, printed)) {
            if (!o.statistics)
                return printed;
            c.newPage();
            c.setFontSize(10);
            printStatistics(c, r, TopAfterBreak);
        } else if (o.statistics) {
            printStatistics(c, r, printTitle(c, r.deckName) + 14);
        } else {
            printTitle(c, r.deckName);
        }
        return printed;
    }
    const double titleBottom = printTitle(c, r.deckName);
    double y = titleBottom;
    int column = 1;
    bool anyCard = false;
    if (o.mode == Mode::Grid) {
        for (const Row &row : r.rows)
            anyCard = anyCard || src.knows(row.name);
    }
    bool pageFull = false;
    if (o.mode == Mode::Grid && anyCard)
        y = printGrid(c, r, o, src, y, column, printed, pageFull);
    else if (o.mode == Mode::Grid)
        y += 14;   // no pictures: the statistics follow the title with a gap
    else
        y = printList(c, r, o, src, y);
    if (!o.statistics)
        return printed;
    if (pageFull) {
        c.newPage();
        y = TopAfterBreak;
    }
    if (column > 1)
        y += GridRowStep;
    // Below a grid the statistics title keeps clear of the last row's counts
    // and names, which reach below the next row's top.
    if (o.mode == Mode::Grid && anyCard)
        y += GridNamesBelowRow;
    printStatistics(c, r, y);
    return printed;
}

} // namespace DeckReport

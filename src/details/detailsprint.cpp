/*
 * Lays out one card's details on a PrintCanvas, top to bottom. The chosen Artwork size decides
 * three things: the picture rectangle, the x of the text column and the y where the rules text
 * starts. The type, mana, power, rarity and illustrator rows sit at fixed y values in that column.
 * printRulesText walks the rules text one character at a time. It collects a word until a space, a
 * line break or a parenthesis decides whether that word joins the current row or starts a new one,
 * and it returns the y that the set list and closing heading continue from. Any row that would
 * pass the page height moves to a new page at TopAfterBreak.
 */
#include "details/detailsprint.h"

namespace DetailsPrint {

namespace {

// Left edge of the name, the picture, the wrapped rules text and the headings.
constexpr int Left = 40;
// The rules text wraps before x reaches pageWidth minus this; on a page 612 wide that is 566.
constexpr int RightMargin = 46;
constexpr int RowStep = 16;
// The y where printing goes on after newPage; the closing heading is the exception and uses 28.
constexpr int TopAfterBreak = 20;
// Without a picture the rules text starts one row step (36) below the
// illustrator row, as the text column's rows are spaced.
constexpr int IllustratorRow = 174;
constexpr int RowGap = 36;

// Either character ends a row, so a "\r\n" pair gives the row and then a further row.
bool isBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

} // namespace

QRectF pictureRect(Artwork art)
{
    switch (art) {
    // The text column starts 10 right of the picture's right edge, so Large's 266 gives 276,
    // Medium's 212 gives 222 and Small's 178 gives 188.
    case Artwork::Large: return QRectF(QPointF(40, 60), QPointF(266, 378));
    case Artwork::Medium: return QRectF(QPointF(40, 60), QPointF(212, 306));
    case Artwork::Small: return QRectF(QPointF(40, 60), QPointF(178, 258));
    case Artwork::None: break;
    }
    return QRectF();
}

int textColumn(Artwork art)
{
    switch (art) {
    case Artwork::Large: return 276;
    case Artwork::Medium: return 222;
    case Artwork::Small: return 188;
    case Artwork::None: break;
    }
    return Left;
}

int rulesTop(Artwork art)
{
    switch (art) {
    case Artwork::Large: return 392;
    case Artwork::Medium: return 320;
    case Artwork::Small: return 262;
    case Artwork::None: break;
    }
    // With no picture: 174 + 36 = 210.
    return IllustratorRow + RowGap;
}

double printRulesText(PrintCanvas &c, const QString &text, double y)
{
    const double limit = c.pageWidth() - RightMargin;
    QString line, word;
    double x = Left;
    // A row that would run past the page bottom goes to the next page.
    auto out = [&](double px, const QString &s) {
        if (!s.isEmpty() && y + RowStep > c.pageHeight() && y > TopAfterBreak) {
            c.newPage();
            y = TopAfterBreak;
        }
        c.textOut(px, y, s);
    };
    // Whether the current row plus the pending word, drawn from x, stays short of the limit. After
    // a parenthesis x can lie right of Left.
    auto fits = [&] { return c.textWidth(line + word) + x < limit; };

    // Every character, the delimiter included, is first added to word; characters other than
    // space, breaks and parentheses only extend it.
    for (const QChar ch : text) {
        word += ch;
        if (ch == QLatin1Char(' ')) {
            // Example: with x = 40 and line + word measuring 530, 570 is not below 566. The row is
            // printed, and the word opens the next row at Left.
            if (fits()) {
                line += word;
            } else {
                out(x, line);
                y += RowStep;
                line = word;
                x = Left;
            }
            word.clear();
        } else if (isBreak(ch)) {
            if (fits()) {
                line += word;
                out(x, line);
                y += RowStep;
            } else {
                out(x, line);
                y += RowStep;
                out(Left, word);
                y += RowStep;
            }
            line.clear();
            word.clear();
            x = Left;
        } else if (ch == QLatin1Char('(')) {
            // The upright text before "(" is printed and x moves past it, so the italic part
            // continues on the same row; the "(" itself stays in word.
            if (fits()) {
                out(x, line);
                x += c.textWidth(line);
                line.clear();
            }
            c.setItalic(true);
        } else if (ch == QLatin1Char(')')) {
            // The italic part is printed through ")" and x moves past it, so upright text goes on
            // after it. If it does not fit, the italic word goes to the next row and x ends just
            // after it.
            if (fits()) {
                line += word;
                out(x, line);
                x += c.textWidth(line);
            } else {
                out(x, line);
                y += RowStep;
                out(Left, word);
                x = Left + c.textWidth(word);
            }
            line.clear();
            word.clear();
            c.setItalic(false);
        }
    }
    // Text after the last delimiter is printed as one final row without a fit test.
    if (!line.isEmpty() || !word.isEmpty()) {
        out(x, line + word);
        y += RowStep;
    }
    return y;
}

void print(PrintCanvas &c, const Card &card, const Options &o)
{
    // The name in size 22 at y 20, always at Left whatever the artwork.
    c.setFontSize(22);
    c.textOut(Left, 20, card.name);

    c.setFontSize(14);
    const int tx = textColumn(o.artwork);
    if (o.artwork != Artwork::None)
        c.stretchDraw(pictureRect(o.artwork), card.picture);

    c.textOut(tx, 66, card.type);
    // At most ten squares, 18 apart from the text column, so the third sits at tx + 36. A null
    // pixmap keeps its slot blank.
    for (int k = 1; k <= 10 && k <= card.mana.size(); ++k) {
        const QPixmap &pm = card.mana.at(k - 1);
        if (!pm.isNull())
            c.stretchDraw(QRectF(tx + 18 * (k - 1), 84, 18, 18), pm);
    }
    // The power row, toughness included, is printed only when power is non-empty.
    if (!card.power.isEmpty())
        c.textOut(tx, 102, QStringLiteral("Power: ") + card.power + QLatin1Char('/') + card.toughness);
    c.textOut(tx, 138, card.rarity);
    c.textOut(tx, IllustratorRow, QStringLiteral("Illus: ") + card.illustrator);

    double y = rulesTop(o.artwork);
    c.setFontSize(12);
    c.setItalic(false);
    y = printRulesText(c, card.text, y);
    // Without the set list the closing heading is skipped as well, whatever printDetails says.
    if (!o.printSets)
        return;

    // The set list. Its heading and first row go to a new page when they
    // would not fit under the rules text; further rows are tested after each
    // completed pair.
    y += 30;
    if (c.pageHeight() < y + 30 + RowStep) {
        c.newPage();
        y = TopAfterBreak;
    }
    c.setBold(true);
    c.textOut(Left, y, QStringLiteral("This card be found in the following sets:"));
    c.setBold(false);
    // Even entries open a row at x 48, and odd ones share it at 338. For A, B, C: A and B share a
    // row, and C opens the next. The page test runs only after an odd entry.
    for (int i = 0; i < card.sets.size(); ++i) {
        if (i % 2 == 0) {
            y += RowStep;
            c.textOut(48, y, card.sets.at(i));
        } else {
            c.textOut(338, y, card.sets.at(i));
            if (c.pageHeight() < y + 30) {
                c.newPage();
                y = TopAfterBreak;
            }
        }
    }
    if (!o.printDetails)
        return;
    y += 30;
    // The heading goes to a new page at y 28 when fewer than 30 units remain below it.
    if (c.pageHeight() < y + 30) {
        c.newPage();
        y = 28;
    }
    c.setBold(true);
    c.textOut(Left, y, QStringLiteral("Extra Information:"));
    c.setBold(false);
}

} // namespace DetailsPrint

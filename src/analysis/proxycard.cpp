#include "analysis/proxycard.h"

#include "carddb/card.h"
#include "carddb/mana.h"
#include "carddb/manaimages.h"

#include <QtMath>

namespace ProxyCard {

namespace {

const QChar Ellipsis(0x2026);
const QColor BarFill(232, 232, 232);

// Keeps the canvas's font as it was.
class FontGuard {
public:
    explicit FontGuard(PrintCanvas &c) : m_c(c), m_size(c.fontSize()), m_bold(c.bold()), m_italic(c.italic()) {}
    ~FontGuard()
    {
        m_c.setFontSize(m_size);
        m_c.setBold(m_bold);
        m_c.setItalic(m_italic);
    }

private:
    PrintCanvas &m_c;
    double m_size;
    bool m_bold, m_italic;
};

// A text cut to `width` with "…" at its end.
QString elided(const PrintCanvas &c, QString text, double width)
{
    while (!text.isEmpty() && c.textWidth(text + Ellipsis) > width)
        text.chop(1);
    return text.trimmed() + Ellipsis;
}

// One line of text shrunk from `maxPt` down to `minPt` until it fits
// `width`; cut with "…" when even the smallest does not. Returns whether it
// fits whole; the font is left at the size chosen.
bool fitLine(PrintCanvas &c, QString &text, double width, double maxPt, double minPt)
{
    for (double pt = maxPt; pt >= minPt - 1e-9; pt -= 0.25) {
        c.setFontSize(pt);
        if (c.textWidth(text) <= width)
            return true;
    }
    c.setFontSize(minPt);
    text = elided(c, text, width);
    return false;
}

// A word wider than a whole line is broken between characters, so that
// nothing of it is lost.
void breakLongWord(const PrintCanvas &c, const QString &word, double width, QStringList &lines, QString &line)
{
    QString part;
    for (const QChar ch : word) {
        if (!part.isEmpty() && c.textWidth(part + ch) > width) {
            lines << part;
            part.clear();
        }
        part += ch;
    }
    line = part;
}

// The rules text in `rect`, shrunk from `maxPt` down to `minPt` until all
// of it fits; false when it had to be cut.
bool fitBlock(PrintCanvas &c, const QString &text, const QRectF &rect, double maxPt, double minPt)
{
    if (text.trimmed().isEmpty() || rect.width() <= 0)
        return true;
    QStringList lines;
    double lineHeight = 0;
    bool fits = false;
    for (double pt = maxPt; pt >= minPt - 1e-9; pt -= 0.25) {
        c.setFontSize(pt);
        lines = wrap(c, text, rect.width());
        lineHeight = c.lineHeight();
        if (lines.size() * lineHeight <= rect.height() + 1e-6) {
            fits = true;
            break;
        }
    }
    if (!fits) {
        c.setFontSize(minPt);
        lines = wrap(c, text, rect.width());
        lineHeight = c.lineHeight();
        const int room = qMax(1, int(rect.height() / lineHeight + 1e-6));
        if (lines.size() > room) {
            lines = lines.mid(0, room);
            lines.last() = elided(c, lines.last() + QLatin1Char(' '), rect.width());
        }
    }
    double y = rect.top();
    for (const QString &line : lines) {
        c.textOut(rect.left(), y, line);
        y += lineHeight;
    }
    return fits;
}

// The cost at the right end of the name bar: each symbol as the program's
// picture of it, or as its text in braces where there is none. Returns the
// width used.
double drawCost(PrintCanvas &c, const QString &cost, const QRectF &bar, double size, double maxWidth)
{
    if (cost.trimmed().isEmpty())
        return 0;
    struct Item {
        QString symbol;
        int index;
        double width;
    };
    const QVector<QImage> &images = Images();
    std::vector<Item> items;
    const double gap = size * 0.08;
    auto measure = [&](double sz) {
        double total = 0;
        c.setFontSize(sz * 0.8);
        items.clear();
        for (const QString &s : Mana::splitCost(cost)) {
            const int index = Mana::Convert(s);
            const bool picture = index < images.size() && !images.at(index).isNull();
            const double w = picture ? sz : c.textWidth(QLatin1Char('{') + s + QLatin1Char('}'));
            items.push_back({s, picture ? index : -1, w});
            total += w + gap;
        }
        return total - gap;
    };
    double total = measure(size);
    if (total > maxWidth) {
        size *= maxWidth / total;
        total = measure(size);
    }
    double x = bar.right() - total;
    const double top = bar.center().y() - size / 2;
    c.setBold(false);
    for (const Item &it : items) {
        if (it.index >= 0)
            c.symbol(QRectF(x, top, size, size), images.at(it.index), Mana::codeOfIndex(it.index));
        else
            c.textOut(x, bar.center().y() - c.lineHeight() / 2, QLatin1Char('{') + it.symbol + QLatin1Char('}'));
        x += it.width + gap;
    }
    return total;
}

// One face in `area`: name and cost, type line, rules text, power and
// toughness. `s` scales true-size measures to the card drawn.
bool drawFace(PrintCanvas &c, const QRectF &area, const Face &f, double s)
{
    const double mm = PrintCanvas::UnitsPerMm * s;
    bool whole = true;
    double y = area.top();

    // Name bar.
    const QRectF nameBar(area.left(), y, area.width(), 6.5 * mm);
    c.box(nameBar, 0.5 * s, 1.2 * mm, BarFill);
    const QRectF inside = nameBar.adjusted(1.2 * mm, 0, -1.2 * mm, 0);
    const double costWidth = drawCost(c, f.cost, inside, 4.2 * mm, inside.width() * 0.5);
    c.setBold(true);
    const double nameWidth = inside.width() - costWidth - (costWidth > 0 ? 1.5 * mm : 0);
    QString name = f.name;
    if (fitLine(c, name, nameWidth, 10 * s, 7 * s)) {
        c.textOut(inside.left(), nameBar.center().y() - c.lineHeight() / 2, name);
    } else {
        // A long name takes two lines of the bar rather than a tiny font.
        const QRectF twoLines(inside.left(), nameBar.top() + 0.3 * mm, nameWidth, nameBar.height() - 0.6 * mm);
        whole &= fitBlock(c, f.name, twoLines, 7 * s, 4.5 * s);
    }
    c.setBold(false);
    y = nameBar.bottom() + 0.8 * mm;

    // Type line.
    const QRectF typeBar(area.left(), y, area.width(), 5.2 * mm);
    c.box(typeBar, 0.5 * s, 1.2 * mm, BarFill);
    if (!f.type.isEmpty()) {
        QString type = f.type;
        c.setBold(true);
        whole &= fitLine(c, type, typeBar.width() - 2.4 * mm, 8 * s, 5 * s);
        c.textOut(typeBar.left() + 1.2 * mm, typeBar.center().y() - c.lineHeight() / 2, type);
        c.setBold(false);
    }
    y = typeBar.bottom() + 1.0 * mm;

    // Power and toughness in a box at the bottom right; the text stops above it.
    double bottom = area.bottom();
    if (!f.power.isEmpty() || !f.toughness.isEmpty()) {
        const QString pt = f.power + QLatin1Char('/') + f.toughness;
        c.setBold(true);
        c.setFontSize(10 * s);
        const double w = qMax(12 * mm, c.textWidth(pt) + 3 * mm);
        const QRectF box(area.right() - w, area.bottom() - 6 * mm, w, 6 * mm);
        c.box(box, 0.5 * s, 1.2 * mm, BarFill);
        c.textOut(box.center().x() - c.textWidth(pt) / 2, box.center().y() - c.lineHeight() / 2, pt);
        c.setBold(false);
        bottom = box.top() - 0.8 * mm;
    }

    // Rules text.
    if (bottom > y) {
        const QRectF textArea(area.left(), y, area.width(), bottom - y);
        c.box(textArea, 0.3 * s, 0.8 * mm);
        whole &= fitBlock(c, f.text, textArea.adjusted(1.2 * mm, 0.8 * mm, -1.2 * mm, -0.8 * mm), MaxTextPoints * s,
                          MinTextPoints * s);
    } else if (!f.text.trimmed().isEmpty()) {
        whole = false;
    }
    return whole;
}

} // namespace

QStringList wrap(const PrintCanvas &c, const QString &text, double width)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : t.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (c.textWidth(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            if (c.textWidth(word) <= width)
                line = word;
            else
                breakLongWord(c, word, width, lines, line);
        }
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

Card cardOf(const CardTable &table, int entry)
{
    Card card;
    if (entry < 1 || entry > table.count())
        return card;
    const TKaart &k = table.at(entry);
    auto sameCard = [&](int i) {
        return i >= 1 && i <= table.count() && table.at(i).Id == k.Id && table.at(i).Edition == k.Edition;
    };
    int first = entry;
    while (sameCard(first - 1))
        --first;
    int last = entry;
    while (sameCard(last + 1))
        ++last;
    // No card has more than a few faces: a longer run of one Id is damaged
    // data, and the entry stands alone.
    if (last - first >= 4)
        first = last = entry;
    for (int i = first; i <= last; ++i) {
        const TKaart &f = table.at(i);
        card.faces.push_back(Face{f.Name, f.Cost, f.CardType, f.OracleText, f.Power, f.Toughness});
    }
    card.footer = k.Edition;
    return card;
}

bool draw(PrintCanvas &c, const QRectF &rect, const Card &card)
{
    FontGuard guard(c);
    const double s = rect.width() / (63.0 * PrintCanvas::UnitsPerMm);
    const double mm = PrintCanvas::UnitsPerMm * s;
    // The frame sits a little inside the cut line, so a cut a hair off
    // still leaves it whole.
    const QRectF frame = rect.adjusted(1.5 * mm, 1.5 * mm, -1.5 * mm, -1.5 * mm);
    c.box(frame, 0.8 * s, 2.5 * mm);
    QRectF content = frame.adjusted(2 * mm, 2 * mm, -2 * mm, -2 * mm);

    // The footer line at the bottom.
    c.setBold(false);
    c.setItalic(false);
    c.setFontSize(5.5 * s);
    const double footerHeight = c.lineHeight();
    if (!card.footer.isEmpty()) {
        QString footer = card.footer;
        fitLine(c, footer, content.width(), 5.5 * s, 4 * s);
        c.textOut(content.left(), content.bottom() - footerHeight, footer);
    }
    content.setBottom(content.bottom() - footerHeight - 0.8 * mm);

    bool whole = true;
    const int n = qMax(1, int(card.faces.size()));
    const double gap = 2.0 * mm;
    const double height = (content.height() - gap * (n - 1)) / n;
    for (int i = 0; i < int(card.faces.size()); ++i) {
        const QRectF area(content.left(), content.top() + i * (height + gap), content.width(), height);
        if (i > 0)   // a rule between the halves
            c.box(QRectF(area.left(), area.top() - gap / 2 - 0.2 * s, area.width(), 0.4 * s), 0, 0, Qt::black);
        whole &= drawFace(c, area, card.faces.at(size_t(i)), s);
    }
    return whole;
}

} // namespace ProxyCard

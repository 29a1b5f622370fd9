/*
 * Draws the demo resource pictures with QPainter and writes them under a given root folder: mana
 * symbol icons, sample card faces and a card back, two window themes, and the splash, About,
 * window-icon and preference pictures. Each of the four public write functions creates its
 * folders, builds images through the local drawing helpers and returns false at the first folder
 * or file that fails, leaving a message in the optional error string. Files written before a
 * failure stay on disk. The helpers share symbol colours through coloursOf and fonts through
 * font(). Every random choice comes from DemoRng seeded with fixed numbers or printing ids. Small
 * icons are painted through supersampled, and the large backdrops get addGrain only after their
 * painter has ended.
 */
#include "demopictures.h"

#include "democards.h"
#include "demorng.h"

#include "carddb/mana.h"
#include "carddb/setlist.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Only family names are given here; font() adds a serif or sans style hint, so a missing family is
// replaced by a face of the same kind.
const QString kSans = QStringLiteral("DejaVu Sans");
const QString kSerif = QStringLiteral("P052");      // a Palatino-like face; falls back to any serif

// Colour pair for one symbol: the disc fill and the colour of the letter or mark painted on top of
// it.
struct SymbolColours
{
    QColor fill;
    QColor glyph;
};

// Only the five colour letters have their own pair. Any other character falls to the grey default,
// including the '0' that drawManaSymbol passes for numeric and X symbols.
SymbolColours coloursOf(QChar c)
{
    switch (c.unicode()) {
    case 'W': return {QColor(0xF4, 0xEC, 0xCB), QColor(0x2B, 0x26, 0x20)};
    case 'U': return {QColor(0x2C, 0x7B, 0xCC), QColor(0xFF, 0xFF, 0xFF)};
    case 'B': return {QColor(0x3A, 0x34, 0x32), QColor(0xF1, 0xE8, 0xDC)};
    case 'R': return {QColor(0xD2, 0x42, 0x2A), QColor(0xFF, 0xFF, 0xFF)};
    case 'G': return {QColor(0x2B, 0x88, 0x4C), QColor(0xFF, 0xFF, 0xFF)};
    default: return {QColor(0xC8, 0xC1, 0xBB), QColor(0x22, 0x1E, 0x1B)};
    }
}

// The pixel size is rounded and kept at 1 or more, so a request of 0.4 still gives a 1-pixel font.
// The style hint is serif only for kSerif and sans for every other family.
QFont font(const QString &family, qreal pixelSize, int weight = QFont::Normal, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    f.setStyleHint(family == kSerif ? QFont::Serif : QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Text as an outline centred on `c`, its cap height about `height`.
void drawCentredGlyph(QPainter &p, const QPointF &c, qreal height, const QString &text, const QColor &colour)
{
    // Pixel size sets the whole em, which is taller than a capital, so the font is 1.38 times the
    // wanted cap height. Text of two or more characters is set condensed.
    QFont f = font(kSans, height * 1.38, QFont::Bold);
    if (text.size() > 1)
        f.setStretch(QFont::Condensed);
    QPainterPath path;
    // The text is laid out at the origin only to measure its ink box, which the transform below
    // moves to `c`.
    path.addText(0, 0, f, text);
    const QRectF b = path.boundingRect();
    qreal sx = 1.0;
    // Outlines wider than the cap are squeezed horizontally, never vertically. For example, height
    // 10 and "10" with a 20-wide ink box gives maxW 15 and sx 0.75.
    const qreal maxW = height * (text.size() > 1 ? 1.5 : 1.15);
    if (b.width() > maxW)
        sx = maxW / b.width();
    // The transform steps apply to the path last to first: the ink centre is moved to the origin,
    // squeezed there, then moved to `c`. The squeeze therefore keeps the text centred.
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(sx, 1.0);
    t.translate(-b.center().x(), -b.center().y());
    p.fillPath(t.map(path), colour);
}

void fillDisc(QPainter &p, const QRectF &r, const QColor &fill)
{
    QRadialGradient g(r.left() + r.width() * 0.35, r.top() + r.height() * 0.3, r.width() * 0.75);
    g.setColorAt(0.0, fill.lighter(118));
    g.setColorAt(0.65, fill);
    g.setColorAt(1.0, fill.darker(118));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(r);
}

// The Phyrexian mark is an upright oval crossed by a vertical stroke spanning 0.66 of the
// diameter, both drawn with a round-capped pen 8.5% of the diameter wide. The pen and brush stay
// changed; drawManaSymbol sets both again before its outline.
void drawPhyrexianMark(QPainter &p, const QRectF &r, const QColor &colour)
{
    const qreal d = r.width();
    const QPointF c = r.center();
    QPen pen(colour, d * 0.085, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, d * 0.2, d * 0.17);
    p.drawLine(QPointF(c.x(), c.y() - d * 0.33), QPointF(c.x(), c.y() + d * 0.33));
}

} // namespace

// Handles three symbol forms: hybrid "a/b" as a split disc, two characters ending in P with a
// non-digit first as a Phyrexian mark, and anything else as a plain disc carrying its text. All
// painter changes are undone by save/restore, so callers keep their state.
void drawManaSymbol(QPainter &p, const QRectF &rect, const QString &symbol)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The rim is 4.5% of the width and at least 0.8. A 31-wide rect gives 1.395. Shrinking by half
    // the rim on each side keeps the final outline stroke inside `rect`.
    const qreal rim = std::max<qreal>(0.8, rect.width() * 0.045);
    const QRectF r = rect.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
    // Sizes follow the width alone, so square rects are expected.
    const qreal d = r.width();
    const QPointF c = r.center();
    const QString sym = symbol;

    if (sym.contains(QLatin1Char('/'))) {
        // Split disc: first half upper left, second half lower right.
        const QString a = sym.section(QLatin1Char('/'), 0, 0);
        // section splits at the first slash: "W/U" gives a = "W" and b = "U".
        const QString b = sym.section(QLatin1Char('/'), 1, 1);
        const SymbolColours ca = coloursOf(a == QLatin1String("2") ? QChar('2') : a.at(0));
        const SymbolColours cb = coloursOf(b.at(0));
        // The whole disc is filled in the second colour first. Then the clip is narrowed to the
        // triangle topLeft–topRight–bottomLeft inside the disc, and the first colour is painted
        // over that upper-left half.
        QPainterPath disc;
        disc.addEllipse(r);
        QPainterPath upper;
        upper.moveTo(r.topLeft());
        upper.lineTo(r.topRight());
        upper.lineTo(r.bottomLeft());
        upper.closeSubpath();
        p.setClipPath(disc);
        fillDisc(p, r, cb.fill);
        p.setClipPath(disc.intersected(upper));
        fillDisc(p, r, ca.fill);
        // Clipping must be off before the divider, glyphs and outline, or they would be cut to the
        // upper-left triangle.
        p.setClipping(false);
        p.setPen(QPen(QColor(0, 0, 0, 110), std::max<qreal>(0.6, d * 0.03)));
        // The divider runs along the same top-right to bottom-left diagonal, inset 15% of the
        // diameter at each end.
        p.drawLine(QPointF(r.right() - d * 0.15, r.top() + d * 0.15), QPointF(r.left() + d * 0.15, r.bottom() - d * 0.15));
        // Each half gets its own glyph, a third of the diameter tall, moved 0.18 of the diameter
        // toward its half's corner.
        drawCentredGlyph(p, c + QPointF(-d * 0.18, -d * 0.18), d * 0.33, a, ca.glyph);
        drawCentredGlyph(p, c + QPointF(d * 0.18, d * 0.18), d * 0.33, b, cb.glyph);
    } else if (sym.size() == 2 && sym.endsWith(QLatin1Char('P')) && !sym.at(0).isDigit()) {
        const SymbolColours col = coloursOf(sym.at(0));
        fillDisc(p, r, col.fill);
        drawPhyrexianMark(p, r, col.glyph);
    } else {
        // Empty, numeric and "X" symbols are grey. Any other letter, such as "W" or "C", uses
        // coloursOf of its first character. Two-character text is drawn slightly smaller, at 0.46
        // instead of 0.5 of the diameter.
        const bool generic = sym.isEmpty() || sym.at(0).isDigit() || sym == QLatin1String("X");
        const SymbolColours col = coloursOf(generic ? QChar('0') : sym.at(0));
        fillDisc(p, r, col.fill);
        drawCentredGlyph(p, c, d * (sym.size() > 1 ? 0.46 : 0.5), sym, col.glyph);
    }
    // The outline is drawn last so it covers the edge of every branch's fill.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 150), rim));
    p.drawEllipse(r);
    p.restore();
}

namespace {

// A quality of -1 leaves the format's default setting. On failure the message names the path, and
// `error` may be null.
bool saveImage(const QImage &img, const QString &path, const char *format, int quality, QString *error)
{
    if (!img.save(path, format, quality)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// mkpath creates every missing parent and also succeeds when the folder already exists, so
// repeated runs do not fail here.
bool makeDir(const QString &path, QString *error)
{
    if (!QDir().mkpath(path)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    return true;
}

// Draws at four times the size and scales down: cleaner edges on small icons.
template <typename Paint>
QImage supersampled(int w, int h, Paint paint)
{
    const int k = 4;
    // The paint callback gets a painter scaled by 4 and so draws in target-size units. For
    // example, a 46×46 icon is painted on 184×184 and then smoothly scaled down. The transparent
    // fill keeps everything outside the drawing clear in PNG output.
    QImage big(w * k, h * k, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        // The painter lives in its own scope so painting has ended before `big` is scaled.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(k, k);
        paint(p);
    }
    return big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Soft per-pixel grain so the large gradients do not band.
void addGrain(QImage &img, std::uint64_t seed, int amount)
{
    // One offset n, from -amount to amount, is added to all three channels of a pixel, so the
    // grain does not tint. Each channel is clamped to 0..255 and alpha is kept. With amount 3 the
    // modulus is 7 and n runs -3..3. Pixels are read as 32-bit QRgb, matching the RGB32 images the
    // callers pass. Callers end their painter first because this writes scanlines directly.
    DemoRng rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.next() % std::uint64_t(2 * amount + 1)) - amount;
            const QRgb c = line[x];
            line[x] = qRgba(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                            std::clamp(qBlue(c) + n, 0, 255), qAlpha(c));
        }
    }
}

// ---------------------------------------------------------------------------
// Card pictures

QColor frameColour(const DemoDesign &d)
{
    if (d.type == QLatin1String("Vanguard"))
        return QColor(0x6B, 0x5A, 0x8A);
    if (d.type.contains(QLatin1String("Land")))
        return QColor(0xA6, 0x8B, 0x63);
    if (d.colors.size() > 1)
        return QColor(0xC9, 0xA6, 0x46);
    if (d.colors.isEmpty())
        return QColor(0x9A, 0xA3, 0xA8);
    switch (d.colors.at(0).unicode()) {
    case 'W': return QColor(0xE9, 0xE1, 0xC4);
    case 'U': return QColor(0x3D, 0x7F, 0xC0);
    case 'B': return QColor(0x4A, 0x43, 0x40);
    case 'R': return QColor(0xC4, 0x4A, 0x32);
    default: return QColor(0x3E, 0x8A, 0x55);
    }
}

void drawArt(QPainter &p, const QRectF &r, std::uint64_t seed, const QColor &tint)
{
    // The seed is mixed before use, so the same printing id always gives the same picture.
    DemoRng rng(seed * 2654435761ull + 17);
    p.save();
    p.setClipRect(r);
    // QColor reports hue -1 for greys, so such tints start from hue 200. The result may go below
    // zero before the random shift.
    const int hue = (tint.hue() < 0 ? 200 : tint.hue()) + rng.range(-40, 40);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    // Adding 360 before the modulus keeps a negative hue valid: -30 becomes 330. The lower sky
    // colour is shifted a further 40.
    sky.setColorAt(0, QColor::fromHsv((hue + 360) % 360, 90 + rng.below(60), 120 + rng.below(80)));
    sky.setColorAt(1, QColor::fromHsv((hue + 400) % 360, 60, 230));
    p.fillRect(r, sky);
    // a sun or moon
    const QPointF sun(r.left() + r.width() * (0.2 + 0.6 * rng.unit()), r.top() + r.height() * (0.15 + 0.25 * rng.unit()));
    QRadialGradient glow(sun, r.width() * 0.35);
    glow.setColorAt(0, QColor(255, 250, 220, 230));
    glow.setColorAt(0.15, QColor(255, 240, 200, 200));
    glow.setColorAt(1, QColor(255, 240, 200, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, r.width() * 0.35, r.width() * 0.35);
    // layered hills, darker toward the front; rounded or jagged
    const bool jagged = rng.chance(40);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        // Layers start at 50%, 66% and 82% of the height and are drawn back to front, so nearer
        // hills cover farther ones. Their fill darkens from value 150 to 110 to 70 as saturation
        // rises from 70 to 130.
        const qreal base = r.top() + r.height() * (0.5 + 0.16 * layer);
        hill.moveTo(r.left(), r.bottom());
        hill.lineTo(r.left(), base);
        const int steps = 3 + rng.below(4);
        for (int i = 1; i <= steps; ++i) {
            const qreal x = r.left() + r.width() * i / steps;
            const qreal peak = base - r.height() * (0.04 + 0.2 * rng.unit()) * (layer == 0 ? 1.3 : 1.0);
            // Each peak sits halfway between the previous step and this one, and each valley ends
            // near the base line.
            const QPointF top(x - r.width() / steps / 2, peak);
            const QPointF next(x, base - r.height() * 0.03 * rng.unit());
            if (jagged) {
                hill.lineTo(top);
                hill.lineTo(next);
            } else {
                // The curve's control point lies above the peak by a further 60% of the peak's
                // height over the base, pulling the smooth hill up toward it.
                hill.quadTo(top + QPointF(0, -(base - peak) * 0.6), next);
            }
        }
        hill.lineTo(r.right(), r.bottom());
        hill.closeSubpath();
        p.setBrush(QColor::fromHsv((hue + 180 + 30 * layer) % 360, 70 + 30 * layer, 150 - 40 * layer));
        p.drawPath(hill);
    }
    // a subject in front: a spire, a tree, a floating crystal or a keep
    const QColor shade(20, 18, 24, 220);
    p.setBrush(shade);
    const qreal fx = r.left() + r.width() * (0.25 + 0.5 * rng.unit());
    // `u` is one hundredth of the art width, so every subject scales with the rect it is drawn in.
    const qreal u = r.width() / 100.0;
    switch (rng.below(4)) {
    case 0: {
        QPainterPath spire;
        spire.moveTo(fx, r.top() + r.height() * (0.25 + 0.2 * rng.unit()));
        spire.lineTo(fx + 7 * u, r.bottom());
        spire.lineTo(fx - 7 * u, r.bottom());
        spire.closeSubpath();
        p.drawPath(spire);
        break;
    }
    case 1: {
        // Tree: a trunk from 55% of the height down to the bottom, with a crown of five random
        // ellipses around 45%.
        p.drawRect(QRectF(fx - 2.5 * u, r.top() + r.height() * 0.55, 5 * u, r.height() * 0.45));
        const qreal cy = r.top() + r.height() * 0.45;
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(QPointF(fx + (rng.unit() - 0.5) * 22 * u, cy + (rng.unit() - 0.5) * 16 * u), 9 * u + 5 * u * rng.unit(), 8 * u + 4 * u * rng.unit());
        break;
    }
    case 2: {
        // Crystal: a glow of radius 26u fading to transparent in the same hue, then a diamond 14u
        // wide and 32u tall with a thin dark outline. The pen is cleared afterwards so later
        // shapes have no outline.
        const QPointF c(fx, r.top() + r.height() * 0.42);
        QRadialGradient g(c, 26 * u);
        QColor glow = QColor::fromHsv((hue + 150) % 360, 120, 255, 180);
        g.setColorAt(0, glow);
        glow.setAlpha(0);
        g.setColorAt(1, glow);
        p.setBrush(g);
        p.drawEllipse(c, 26 * u, 26 * u);
        QPolygonF crystal;
        crystal << c + QPointF(0, -16 * u) << c + QPointF(7 * u, 0) << c + QPointF(0, 16 * u) << c + QPointF(-7 * u, 0);
        p.setBrush(QColor::fromHsv((hue + 150) % 360, 90, 250));
        p.setPen(QPen(shade, 1));
        p.drawPolygon(crystal);
        p.setPen(Qt::NoPen);
        break;
    }
    default: {
        const qreal base = r.bottom();
        const qreal w = 36 * u;
        QPainterPath keep;
        // Keep: the hall and two towers are three rectangles. simplified() merges them into one
        // outline without seams where they overlap. The small lit rectangle is a window.
        keep.addRect(QRectF(fx - w / 2, base - r.height() * 0.32, w, r.height() * 0.32));
        keep.addRect(QRectF(fx - w / 2 - 6 * u, base - r.height() * 0.45, 10 * u, r.height() * 0.45));
        keep.addRect(QRectF(fx + w / 2 - 4 * u, base - r.height() * 0.5, 10 * u, r.height() * 0.5));
        p.drawPath(keep.simplified());
        p.setBrush(QColor(255, 220, 140, 200));
        p.drawRect(QRectF(fx - 2 * u, base - r.height() * 0.22, 4 * u, 6 * u));
        break;
    }
    }
    p.restore();
}

// Rules text in the text box, shrinking the font until it fits. The set
// file text is nearly HTML already: its escaped <br> and <i> become markup.
void drawRulesText(QPainter &p, const QRectF &box, const QString &fileText)
{
    // Escaping the whole text first means only the markup restored below is ever interpreted.
    // Because the file already carries entities such as "&lt;br&gt;", escaping turns them into
    // "&amp;lt;br&amp;gt;", which the replacements map back to tags.
    QString html = fileText.toHtmlEscaped();   // "&" of the entities becomes "&amp;"
    html.replace(QStringLiteral("&amp;lt;br&amp;gt;"), QStringLiteral("<br>"));
    html.replace(QStringLiteral("&amp;lt;i&amp;gt;"), QStringLiteral("<i>"));
    html.replace(QStringLiteral("&amp;lt;/i&amp;gt;"), QStringLiteral("</i>"));
    html.replace(QStringLiteral("&amp;apos;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&amp;quot;"), QStringLiteral("&quot;"));
    // This step comes last. Run earlier, an escaped "&amp;lt;br&amp;gt;" in the file would first
    // become "&lt;br&gt;"-like text and then be matched by the tag replacements.
    html.replace(QStringLiteral("&amp;amp;"), QStringLiteral("&amp;"));
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setTextWidth(box.width());
    doc.setDefaultStyleSheet(QStringLiteral("body { color: #1e1a16; }"));
    // Tries 9, 8.5, … down to 5 pixels, nine sizes, re-laying out each time, and keeps the first
    // size whose height fits. At 5 the loop stops anyway, and drawContents clips any overflow to
    // the box.
    for (qreal size = 9.0; size >= 5.0; size -= 0.5) {
        doc.setDefaultFont(font(kSerif, size));
        doc.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
        if (doc.size().height() <= box.height() || size <= 5.0)
            break;
    }
    p.save();
    // drawContents paints from the document's own origin, so the painter is moved to the box
    // corner first.
    p.translate(box.topLeft());
    doc.drawContents(&p, QRectF(0, 0, box.width(), box.height()));
    p.restore();
}

// Fixed 223×310 layout painted top to bottom: border, frame, name bar with cost, art, type bar
// with rarity gem, rules box, optional power/toughness, and footer. The white fill only shows in
// the corners outside the rounded black border.
QImage cardFace(const DemoDesign &d, const DemoPrinting &pr)
{
    const int W = 223, H = 310;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x11, 0x10));
    p.drawRoundedRect(QRectF(0, 0, W, H), 11, 11);

    const QColor fc = frameColour(d);
    QLinearGradient frame(0, 10, W, H - 10);
    frame.setColorAt(0, fc.lighter(115));
    frame.setColorAt(1, fc.darker(125));
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(9, 9, W - 18, H - 30), 6, 6);

    const QColor bar = fc.lighter(150);
    auto drawBar = [&](const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, bar.lighter(110));
        g.setColorAt(1, bar.darker(108));
        p.setBrush(g);
        p.setPen(QPen(fc.darker(180), 1));
        p.drawRoundedRect(r, 4, 4);
    };

    // name bar with the cost
    const QRectF nameBar(14, 14, W - 28, 21);
    drawBar(nameBar);
    const QStringList symbols = d.cost.isEmpty() ? QStringList() : Mana::splitCost(d.cost);
    const qreal sym = 12.5;
    // Symbols are right-aligned 12.5 wide each. The name bar spans 14 to 209, so with three
    // symbols the cost starts at 209 − 4 − 37.5 = 167.5. With no cost it starts at 205.
    qreal x = nameBar.right() - 4 - sym * symbols.size();
    const qreal costLeft = x;
    for (const QString &s : symbols) {
        drawManaSymbol(p, QRectF(x, nameBar.top() + (nameBar.height() - sym) / 2, sym, sym), s);
        x += sym;
    }
    p.setPen(QColor(0x14, 0x12, 0x10));
    QFont nf = font(kSerif, 11.5, QFont::Bold);
    const QString name = demoPlainText(d.name);
    // With three symbols the name gets 167.5 − 14 − 10 = 143.5 pixels. The font shrinks a whole
    // pixel at a time down to 7, and any text still too wide is cut with an ellipsis.
    const qreal room = costLeft - nameBar.left() - 10;
    while (QFontMetricsF(nf).horizontalAdvance(name) > room && nf.pixelSize() > 7)
        nf.setPixelSize(nf.pixelSize() - 1);
    p.setFont(nf);
    p.drawText(QRectF(nameBar.left() + 6, nameBar.top(), room + 4, nameBar.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(nf).elidedText(name, Qt::ElideRight, room));

    // art
    const QRectF art(19, 38, W - 38, 134);
    p.setPen(Qt::NoPen);
    p.setBrush(fc.darker(200));
    p.drawRect(art.adjusted(-1.5, -1.5, 1.5, 1.5));
    // toULongLong gives 0 for an id that is not a number, so all such printings share the same
    // art.
    drawArt(p, art, pr.id.toULongLong(), fc);

    // type bar with a rarity gem
    const QRectF typeBar(14, 175, W - 28, 19);
    drawBar(typeBar);
    // Common and any unlisted rarity keep the near-black gem. "Special" shares the rare gold.
    QColor gem = QColor(0x20, 0x20, 0x20);
    if (pr.rarity == QLatin1String("Uncommon"))
        gem = QColor(0xB8, 0xC4, 0xCC);
    else if (pr.rarity == QLatin1String("Rare") || pr.rarity == QLatin1String("Special"))
        gem = QColor(0xD8, 0xB0, 0x4A);
    else if (pr.rarity == QLatin1String("Mythic Rare"))
        gem = QColor(0xE0, 0x6A, 0x22);
    p.setBrush(gem);
    p.setPen(QPen(QColor(0, 0, 0, 170), 0.8));
    QPolygonF diamond;
    const QPointF gc(typeBar.right() - 10, typeBar.center().y());
    diamond << gc + QPointF(0, -5.5) << gc + QPointF(5.5, 0) << gc + QPointF(0, 5.5) << gc + QPointF(-5.5, 0);
    p.drawPolygon(diamond);
    QFont tf = font(kSerif, 10, QFont::Bold);
    // The type text stops 28 pixels short of the bar's width, leaving room for the gem centred 10
    // pixels in from the right end.
    const qreal troom = typeBar.width() - 28;
    while (QFontMetricsF(tf).horizontalAdvance(d.type) > troom && tf.pixelSize() > 7)
        tf.setPixelSize(tf.pixelSize() - 1);
    p.setFont(tf);
    p.setPen(QColor(0x14, 0x12, 0x10));
    p.drawText(QRectF(typeBar.left() + 6, typeBar.top(), troom, typeBar.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(tf).elidedText(d.type, Qt::ElideRight, troom));

    // rules text box
    const QRectF textBox(19, 198, W - 38, 80);
    QLinearGradient parchment(textBox.topLeft(), textBox.bottomRight());
    parchment.setColorAt(0, QColor(0xF3, 0xEA, 0xD3));
    parchment.setColorAt(1, QColor(0xE2, 0xD5, 0xB6));
    p.setBrush(parchment);
    p.setPen(QPen(fc.darker(170), 1));
    p.drawRect(textBox);
    const bool hasPT = !d.power.isEmpty() || !d.toughness.isEmpty();
    // With power or toughness the text area ends 10 above the box bottom, at 268, just above the
    // P/T bar at 269. Otherwise it ends 3 above.
    drawRulesText(p, textBox.adjusted(5, 4, -5, hasPT ? -10 : -3), d.text);

    // power and toughness
    if (hasPT) {
        const QRectF pt(W - 62, 269, 46, 17);
        drawBar(pt);
        p.setFont(font(kSerif, 11, QFont::Bold));
        p.setPen(QColor(0x14, 0x12, 0x10));
        // Either value may be empty, giving text such as "2/".
        p.drawText(pt, Qt::AlignCenter, d.power + QLatin1Char('/') + d.toughness);
    }
    // illustrator and number
    p.setFont(font(kSans, 7.5));
    p.setPen(QColor(0xEE, 0xEA, 0xE4));
    // Printings without an artist get a fixed caption instead of a credit line.
    const QString illus = pr.artist.isEmpty() ? QStringLiteral("Vellum Trove sample card") : QStringLiteral("Illus. ") + demoPlainText(pr.artist);
    p.drawText(QRectF(16, H - 20, W - 80, 14), Qt::AlignVCenter | Qt::AlignLeft, illus);
    p.setPen(QColor(0xB0, 0xAA, 0xA2));
    p.drawText(QRectF(W - 70, H - 20, 54, 14), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("#") + pr.id);
    return img;
}

// The emblem of the program: a rolled sheet of vellum inside a ring.
void drawEmblem(QPainter &p, const QPointF &c, qreal radius, const QColor &metal)
{
    // All sizes are proportional to `radius`, so the same emblem serves from 27 up to 150. Painter
    // state is restored at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    g.setColorAt(0, QColor(0x3C, 0x4F, 0x7A));
    g.setColorAt(1, QColor(0x0E, 0x13, 0x22));
    p.setBrush(g);
    p.setPen(QPen(metal, radius * 0.07));
    p.drawEllipse(c, radius, radius);
    p.setPen(QPen(metal.darker(140), radius * 0.025));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius * 0.86, radius * 0.86);
    // five small gems around the ring, one per colour
    const char *letters = "WUBRG";
    for (int i = 0; i < 5; ++i) {
        // Gems are 72 degrees apart, starting straight up at -π/2, and sit on the inner ring at
        // 0.86 of the radius.
        const qreal a = -M_PI / 2 + i * 2 * M_PI / 5;
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * radius * 0.86;
        p.setBrush(coloursOf(QChar::fromLatin1(letters[i])).fill);
        p.setPen(QPen(metal.darker(150), radius * 0.02));
        p.drawEllipse(q, radius * 0.09, radius * 0.09);
    }
    // the sheet: a curved page with a rolled edge
    const qreal s = radius * 0.52;
    QPainterPath page;
    page.moveTo(c + QPointF(-s, -s * 0.75));
    page.cubicTo(c + QPointF(-s * 0.3, -s * 0.95), c + QPointF(s * 0.3, -s * 0.55), c + QPointF(s, -s * 0.75));
    page.lineTo(c + QPointF(s, s * 0.7));
    page.cubicTo(c + QPointF(s * 0.3, s * 0.5), c + QPointF(-s * 0.3, s * 0.9), c + QPointF(-s, s * 0.7));
    page.closeSubpath();
    QLinearGradient vellum(c + QPointF(-s, -s), c + QPointF(s, s));
    vellum.setColorAt(0, QColor(0xF6, 0xEB, 0xCF));
    vellum.setColorAt(1, QColor(0xD9, 0xC4, 0x95));
    p.setBrush(vellum);
    p.setPen(QPen(QColor(0x5A, 0x44, 0x22), radius * 0.03));
    p.drawPath(page);
    p.setPen(QPen(QColor(0x8A, 0x70, 0x48), radius * 0.025, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = -s * 0.35 + i * s * 0.3;
        p.drawLine(c + QPointF(-s * 0.65, y), c + QPointF(s * (i == 3 ? 0.2 : 0.65), y));
    }
    p.setBrush(QColor(0xC8, 0xB0, 0x7A));
    p.setPen(QPen(QColor(0x5A, 0x44, 0x22), radius * 0.03));
    p.drawEllipse(QRectF(c.x() - s * 1.12, c.y() - s * 0.92, s * 0.3, s * 1.75));
    p.restore();
}

void drawTitle(QPainter &p, const QRectF &r, const QString &text, qreal size, int flags)
{
    // The text becomes a path so it can take a gradient fill, an outline and a shadow.
    QFont f = font(kSerif, size, QFont::Bold);
    QPainterPath path;
    path.addText(0, 0, f, text);
    const QRectF b = path.boundingRect();
    // The title is placed by its ink box, not by font metrics. Without AlignHCenter the ink starts
    // exactly at r.left(); any flag other than AlignHCenter counts as left. Vertical centring
    // always applies.
    qreal x = r.left() - b.left();
    if (flags & Qt::AlignHCenter)
        x = r.center().x() - b.center().x();
    const qreal y = r.center().y() - b.center().y();
    path.translate(x, y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow is the same path offset by (1.5, 2) and drawn first, so the gold covers all of it
    // except the offset edge.
    p.fillPath(path.translated(1.5, 2), QColor(0, 0, 0, 160));
    QLinearGradient gold(0, r.top(), 0, r.bottom());
    gold.setColorAt(0, QColor(0xFF, 0xEA, 0xB0));
    gold.setColorAt(0.55, QColor(0xE2, 0xB8, 0x5C));
    gold.setColorAt(1, QColor(0xA9, 0x7C, 0x2E));
    // The outline is size/36 wide and at least 0.8: a 45-pixel title gets 1.25.
    p.setPen(QPen(QColor(0x3A, 0x28, 0x10), std::max<qreal>(0.8, size / 36)));
    p.setBrush(gold);
    p.drawPath(path);
    p.restore();
}

QImage cardBack()
{
    // Same size and corner radius as cardFace, so the back lines up with the faces. It holds a
    // frame, an oval panel with double gold rings, the emblem at 42% of the height and the title
    // and subtitle below it.
    const int W = 223, H = 310;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x10, 0x0C, 0x08));
    p.drawRoundedRect(QRectF(0, 0, W, H), 11, 11);
    QLinearGradient frame(0, 0, W, H);
    frame.setColorAt(0, QColor(0x5A, 0x3B, 0x22));
    frame.setColorAt(0.5, QColor(0x3A, 0x24, 0x14));
    frame.setColorAt(1, QColor(0x58, 0x38, 0x1E));
    p.setBrush(frame);
    p.drawRoundedRect(QRectF(10, 10, W - 20, H - 20), 7, 7);
    QRadialGradient inner(W / 2.0, H / 2.0, H * 0.6);
    inner.setColorAt(0, QColor(0x2C, 0x3A, 0x5E));
    inner.setColorAt(1, QColor(0x0A, 0x0D, 0x18));
    p.setBrush(inner);
    p.setPen(QPen(QColor(0xC9, 0xA2, 0x5A), 1.5));
    p.drawEllipse(QRectF(22, 24, W - 44, H - 48));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xC9, 0xA2, 0x5A, 110), 1));
    p.drawEllipse(QRectF(28, 30, W - 56, H - 60));
    drawEmblem(p, QPointF(W / 2.0, H * 0.42), 52, QColor(0xD8, 0xB2, 0x62));
    drawTitle(p, QRectF(20, H * 0.64, W - 40, 36), QStringLiteral("Vellum Trove"), 27, Qt::AlignHCenter);
    p.setFont(font(kSerif, 9.5, QFont::Normal, true));
    p.setPen(QColor(0xD8, 0xC8, 0xA4));
    p.drawText(QRectF(20, H * 0.64 + 34, W - 40, 16), Qt::AlignCenter, QStringLiteral("card collection keeper"));
    return img;
}

// ---------------------------------------------------------------------------
// Themes

struct ThemeLook
{
    // The name is also the theme's folder name and its line in the "themes" list.
    QString name;
    QColor centre;      // backdrop centre
    QColor edge;        // backdrop edge
    QColor pattern;     // faint lattice lines
    QColor plate;       // icon plates
    QColor glyph;       // icon drawings
    QColor panelTop;    // tool window backdrop
    QColor panelBottom;
};

void iconPlate(QPainter &p, const QRectF &r, const ThemeLook &t)
{
    // The highlight is offset up and to the left. A faint white ring inset 6% gives the plate an
    // edge, and its darker outline uses the glyph colour.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.2), r.width() * 0.75);
    g.setColorAt(0, t.plate.lighter(160));
    g.setColorAt(1, t.plate);
    p.setBrush(g);
    p.setPen(QPen(t.glyph.darker(130), r.width() * 0.035));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(255, 255, 255, 40), r.width() * 0.02));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(r.width() * 0.06, r.width() * 0.06, -r.width() * 0.06, -r.width() * 0.06));
}

QPainterPath gearPath(const QPointF &c, qreal outer, qreal inner, int teeth)
{
    // Four points per tooth: indices 1 and 2 lie on the outer radius and 0 and 3 on the inner,
    // giving flat-topped teeth. With 8 teeth there are 32 points 11.25 degrees apart, starting
    // straight up.
    QPainterPath path;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = 2 * M_PI * i / (teeth * 4) - M_PI / 2;
        const qreal rad = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF q = c + QPointF(std::cos(a), std::sin(a)) * rad;
        if (i == 0)
            path.moveTo(q);
        else
            path.lineTo(q);
    }
    path.closeSubpath();
    return path;
}

// Rotates about the rect's centre, so the card turns in place. The art window is drawn at 55%
// opacity and opacity is reset before restore.
void miniCard(QPainter &p, const QRectF &r, qreal angle, const QColor &fill, const QColor &line)
{
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    p.setBrush(fill);
    p.setPen(QPen(line, r.width() * 0.07));
    p.drawRoundedRect(local, r.width() * 0.12, r.width() * 0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.setOpacity(0.55);
    p.drawRect(QRectF(local.left() + local.width() * 0.18, local.top() + local.height() * 0.16, local.width() * 0.64, local.height() * 0.36));
    p.setOpacity(1.0);
    p.restore();
}

QImage themeIcon(const QString &which, const ThemeLook &t)
{
    // Coordinates are in the final 46-pixel units because supersampled pre-scales the painter. Any
    // `which` other than the three named ones gets the card fan, which is what "deck" uses.
    return supersampled(46, 46, [&](QPainter &p) {
        iconPlate(p, QRectF(2, 2, 42, 42), t);
        const QPointF c(23, 23);
        const QColor g = t.glyph;
        if (which == QLatin1String("preferences")) {
            QPainterPath gear = gearPath(c, 14, 10.5, 8);
            QPainterPath hole;
            hole.addEllipse(c, 4.5, 4.5);
            p.setPen(QPen(t.plate.darker(150), 0.8));
            p.setBrush(g);
            p.drawPath(gear.subtracted(hole));
        } else if (which == QLatin1String("collection")) {
            // a box with cards standing in it
            miniCard(p, QRectF(14, 9, 11, 16), -8, g.darker(115), t.plate);
            miniCard(p, QRectF(20, 8, 11, 16), 6, g, t.plate);
            QPainterPath box;
            box.addRoundedRect(QRectF(11, 21, 24, 14), 2, 2);
            p.setBrush(g);
            p.setPen(QPen(t.plate.darker(150), 0.8));
            p.drawPath(box);
            p.setPen(QPen(t.plate, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19, 27), QPointF(27, 27));
        } else if (which == QLatin1String("database")) {
            // a drum of three discs
            p.setPen(QPen(t.plate.darker(150), 0.8));
            // Discs are drawn from the bottom one up, so each upper disc covers the band below it.
            // Each band is the side and lower arc of a flat drum, capped by a top ellipse in the
            // lighter colour.
            for (int i = 2; i >= 0; --i) {
                const qreal y = 13 + i * 7;
                QPainterPath band;
                band.moveTo(12, y);
                band.lineTo(12, y + 5);
                band.arcTo(QRectF(12, y + 1, 22, 8), 180, 180);
                band.lineTo(34, y);
                band.closeSubpath();
                p.setBrush(g.darker(112));
                p.drawPath(band);
                p.setBrush(g);
                p.drawEllipse(QRectF(12, y - 4, 22, 8));
            }
        } else {
            // a fan of three cards
            p.save();
            // Cards turn -22, 0 and 22 degrees about a point below the centre. The middle one is
            // lighter and drawn over the first.
            for (int i = 0; i < 3; ++i) {
                p.save();
                p.translate(23, 34);
                p.rotate(-22 + 22 * i);
                p.setBrush(i == 1 ? g : g.darker(112));
                p.setPen(QPen(t.plate.darker(150), 0.9));
                p.drawRoundedRect(QRectF(-6.5, -22, 13, 19), 1.8, 1.8);
                p.setPen(Qt::NoPen);
                p.setBrush(t.plate);
                p.setOpacity(0.5);
                p.drawEllipse(QPointF(0, -12.5), 3, 3);
                p.setOpacity(1);
                p.restore();
            }
            p.restore();
        }
    });
}

QImage roundButton(int size, const QColor &plate, const QColor &glyph, bool cross)
{
    return supersampled(size, size, [&](QPainter &p) {
        const qreal s = size;
        QRectF r(1, 1, s - 2, s - 2);
        QRadialGradient g(r.center() - QPointF(s * 0.15, s * 0.2), s * 0.7);
        g.setColorAt(0, plate.lighter(150));
        g.setColorAt(1, plate);
        p.setBrush(g);
        p.setPen(QPen(QColor(0, 0, 0, 170), s * 0.05));
        p.drawEllipse(r);
        p.setPen(QPen(glyph, s * 0.12, Qt::SolidLine, Qt::RoundCap));
        // The strokes span 32% to 68% of the size: for a 28-pixel button, 8.96 to 19.04. `cross`
        // chooses an X; otherwise a single horizontal bar is drawn.
        const qreal a = s * 0.32, b = s * 0.68;
        if (cross) {
            p.drawLine(QPointF(a, a), QPointF(b, b));
            p.drawLine(QPointF(b, a), QPointF(a, b));
        } else {
            p.drawLine(QPointF(a, s * 0.5), QPointF(b, s * 0.5));
        }
    });
}

QImage menuIcon(const ThemeLook &t)
{
    return supersampled(18, 18, [&](QPainter &p) {
        p.setPen(QPen(t.glyph, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Three bars at y 4.5, 9 and 13.5.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(3.5, 4.5 + 4.5 * i), QPointF(14.5, 4.5 + 4.5 * i));
    });
}

QImage printerIcon(const ThemeLook &t)
{
    return supersampled(18, 18, [&](QPainter &p) {
        p.setPen(QPen(t.glyph.darker(160), 0.7));
        p.setBrush(QColor(0xF4, 0xF1, 0xEA));
        // Paper feeds in at the top and out at the bottom. The small green dot reads as a status
        // light.
        p.drawRect(QRectF(5, 1.5, 8, 5.5));           // paper in
        p.setBrush(t.glyph);
        p.drawRoundedRect(QRectF(1.5, 6, 15, 7), 1.6, 1.6);
        p.setBrush(QColor(0xF4, 0xF1, 0xEA));
        p.drawRect(QRectF(4.5, 10.5, 9, 6));          // paper out
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
        p.drawLine(QPointF(6, 13), QPointF(12, 13));
        p.drawLine(QPointF(6, 14.8), QPointF(11, 14.8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4C, 0xD0, 0x6A));
        p.drawEllipse(QPointF(14, 8.3), 0.9, 0.9);
    });
}

QImage themeBackground(const ThemeLook &t, std::uint64_t seed)
{
    // Unlike the icons, this image is not filled first; the gradient fillRect covers every pixel.
    const int W = 1920, H = 1080;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient base(W * 0.5, H * 0.38, W * 0.75);
    base.setColorAt(0, t.centre);
    base.setColorAt(1, t.edge);
    p.fillRect(img.rect(), base);

    // a faint diamond lattice
    p.setPen(QPen(t.pattern, 1));
    const int step = 48;
    // Lines of slope ±1 start from -H and run to W+H in steps of 48, so the lattice reaches every
    // corner of the frame.
    for (int k = -H; k < W + H; k += step) {
        p.drawLine(QPointF(k, 0), QPointF(k + H, H));
        p.drawLine(QPointF(k, H), QPointF(k + H, 0));
    }
    // soft light blooms
    DemoRng rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(rng.range(0, W), rng.range(0, H));
        const qreal rad = rng.range(60, 260);
        QRadialGradient b(c, rad);
        QColor lc = t.centre.lighter(180);
        lc.setAlpha(rng.range(10, 28));
        b.setColorAt(0, lc);
        lc.setAlpha(0);
        b.setColorAt(1, lc);
        p.setBrush(b);
        p.drawEllipse(c, rad, rad);
    }
    // a broad arc of light across the top
    QRadialGradient halo(W * 0.5, -H * 0.9, H * 1.6);
    QColor hc = t.centre.lighter(200);
    hc.setAlpha(0);
    halo.setColorAt(0.80, hc);
    hc.setAlpha(26);
    halo.setColorAt(0.86, hc);
    hc.setAlpha(0);
    halo.setColorAt(0.93, hc);
    p.setBrush(halo);
    p.drawRect(img.rect());
    // vignette
    QRadialGradient v(W * 0.5, H * 0.5, W * 0.62);
    // The vignette is clear inside 55% of its radius, then darkens to alpha 190 at the edge.
    v.setColorAt(0.55, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 0, 190));
    p.setBrush(v);
    p.drawRect(img.rect());
    // the emblem as a faint watermark in the lower right
    p.setOpacity(0.07);
    drawEmblem(p, QPointF(W - 230, H - 220), 150, QColor(0xE0, 0xE0, 0xE0));
    p.setOpacity(1);
    // The painter must end before addGrain writes pixels directly. The grain seed is derived from
    // the theme seed, so the grain differs from the blooms.
    p.end();
    addGrain(img, seed ^ 0xABCDEF, 3);
    return img;
}

QImage toolBackdrop(const ThemeLook &t, std::uint64_t seed)
{
    const int W = 1000, H = 700;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, W * 0.3, H);
    g.setColorAt(0, t.panelTop);
    g.setColorAt(1, t.panelBottom);
    p.fillRect(img.rect(), g);
    // brushed streaks
    DemoRng rng(seed);
    // 900 horizontal streaks of white or black at alpha 4–10. Starting x may be up to 200 left of
    // the image, so streaks also enter from the left edge.
    for (int i = 0; i < 900; ++i) {
        const int y = rng.below(H);
        const int x = rng.range(-200, W);
        QColor c = rng.chance(50) ? QColor(255, 255, 255) : QColor(0, 0, 0);
        c.setAlpha(rng.range(4, 10));
        p.setPen(QPen(c, 1));
        p.drawLine(x, y, x + rng.range(80, 400), y);
    }
    QRadialGradient v(W * 0.5, H * 0.4, W * 0.8);
    v.setColorAt(0.5, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 0, 120));
    p.fillRect(img.rect(), v);
    p.end();
    addGrain(img, seed + 7, 3);
    return img;
}

// The splash and About pictures share this backdrop.
void bannerBackdrop(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x1C, 0x22, 0x38));
    g.setColorAt(0.6, QColor(0x10, 0x12, 0x1E));
    g.setColorAt(1, QColor(0x07, 0x08, 0x0E));
    p.fillRect(r, g);
    QRadialGradient glow(r.left() + r.width() * 0.78, r.top() + r.height() * 0.45, r.height() * 0.9);
    glow.setColorAt(0, QColor(0xE8, 0xB8, 0x5C, 70));
    glow.setColorAt(1, QColor(0xE8, 0xB8, 0x5C, 0));
    p.fillRect(r, glow);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    // Lines start one image-height left of the rect so the 45-degree hatching covers the full
    // width.
    for (qreal k = r.left() - r.height(); k < r.right(); k += 14)
        p.drawLine(QPointF(k, r.bottom()), QPointF(k + r.height(), r.top()));
}

void fannedCards(QPainter &p, const QPointF &pivot, qreal h, const QStringList &colours)
{
    // Cards are 0.72 as wide as tall and hang up from `pivot`, which sits at the bottom centre of
    // each card.
    const qreal w = h * 0.72;
    const int n = int(colours.size());
    for (int i = 0; i < n; ++i) {
        p.save();
        p.translate(pivot);
        // Angles spread evenly from -24 to 24 degrees: five cards give -24, -12, 0, 12, 24. max(1,
        // n − 1) avoids dividing by zero when there is one card, which is drawn at -24. Each
        // string must be non-empty, since its first character picks the colour.
        p.rotate(-24 + 48.0 * i / std::max(1, n - 1));
        const QRectF card(-w / 2, -h, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 90));
        p.drawRoundedRect(card.translated(3, 4), 6, 6);
        p.setBrush(QColor(0x14, 0x12, 0x10));
        p.drawRoundedRect(card, 6, 6);
        const QColor fc = coloursOf(colours.at(i).at(0)).fill;
        QLinearGradient g(card.topLeft(), card.bottomRight());
        g.setColorAt(0, fc.lighter(120));
        g.setColorAt(1, fc.darker(130));
        p.setBrush(g);
        p.drawRoundedRect(card.adjusted(4, 4, -4, -4), 4, 4);
        p.setBrush(QColor(0xF0, 0xE6, 0xCC));
        p.drawRect(QRectF(card.left() + 8, card.top() + 9, w - 16, h * 0.08));
        // Art seeds are fixed per position, 40 + 7i, so fans look the same on every run.
        drawArt(p, QRectF(card.left() + 8, card.top() + 9 + h * 0.11, w - 16, h * 0.42), 40 + i * 7, fc);
        p.setBrush(QColor(0xF0, 0xE6, 0xCC));
        p.drawRect(QRectF(card.left() + 8, card.top() + h * 0.66, w - 16, h * 0.26));
        drawManaSymbol(p, QRectF(card.right() - 8 - h * 0.07, card.top() + 9 + h * 0.005, h * 0.07, h * 0.07), colours.at(i));
        p.restore();
    }
}

} // namespace

bool writeManaPictures(const QString &root, QString *error)
{
    // Each symbol is saved twice: a 32×32 PNG with transparency named by its code, and a BMP of
    // the same picture flattened onto white.
    const QString dir = root + QStringLiteral("/Images/mana/");
    if (!makeDir(dir, error))
        return false;
    for (int i = 0; i < Mana::SymbolCount; ++i) {
        const QString sym = Mana::symbolOfIndex(i);
        // The disc is inset half a pixel so its edge stays inside the 32-pixel square.
        const QImage png = supersampled(32, 32, [&](QPainter &p) { drawManaSymbol(p, QRectF(0.5, 0.5, 31, 31), sym); });
        QImage bmp(32, 32, QImage::Format_RGB32);
        bmp.fill(Qt::white);
        {
            QPainter p(&bmp);
            p.drawImage(0, 0, png);
        }
        if (!saveImage(png, dir + Mana::codeOfIndex(i) + QStringLiteral(".png"), "PNG", -1, error)
            || !saveImage(bmp, dir + Mana::bitmapFileOfIndex(i), "BMP", -1, error))
            return false;
    }
    return true;
}

bool writeCardPictures(const DemoCatalogue &cat, const QString &root, QString *error)
{
    const QString dir = root + QStringLiteral("/Images/Cards/");
    // The Cache folder is only created here; nothing is written into it.
    if (!makeDir(dir, error) || !makeDir(root + QStringLiteral("/Images/Cache"), error))
        return false;
    if (!saveImage(cardBack(), dir + QStringLiteral("Card0.jpg"), "JPG", 92, error))
        return false;
    // The first cards of the first set and a few of the vanguard set.
    QVector<int> chosen;
    // The first set must exist, since printingsOfSet.at(0) is read unconditionally. Up to 40 of
    // its printings are drawn, plus up to 6 of the Vanguard set when that set is listed.
    const QVector<int> &alpha = cat.printingsOfSet.at(0);
    for (int i = 0; i < std::min<int>(40, alpha.size()); ++i)
        chosen << alpha.at(i);
    const int vanguard = SetList::indexOfDisplayForm(QStringLiteral("Vanguard"));
    if (vanguard >= 0) {
        const QVector<int> &v = cat.printingsOfSet.at(vanguard);
        for (int i = 0; i < std::min<int>(6, v.size()); ++i)
            chosen << v.at(i);
    }
    for (int pi : chosen) {
        const DemoPrinting &pr = cat.printings.at(pi);
        // Files are named "Card" plus the printing id; Card0.jpg above holds the back.
        if (!saveImage(cardFace(cat.designOf(pr), pr), dir + QStringLiteral("Card") + pr.id + QStringLiteral(".jpg"), "JPG", 90, error))
            return false;
    }
    return true;
}

bool writeThemes(const QString &root, QString *error)
{
    const ThemeLook looks[] = {
        {QStringLiteral("Black"), QColor(0x2E, 0x32, 0x3A), QColor(0x05, 0x06, 0x08), QColor(255, 255, 255, 7),
         QColor(0x2A, 0x2D, 0x33), QColor(0xD8, 0xDC, 0xE2), QColor(0x2C, 0x2F, 0x35), QColor(0x12, 0x13, 0x16)},
        {QStringLiteral("Emerald"), QColor(0x11, 0x4A, 0x3A), QColor(0x01, 0x0B, 0x08), QColor(0xE8, 0xC8, 0x70, 9),
         QColor(0x0E, 0x3A, 0x2D), QColor(0xEE, 0xD9, 0x9C), QColor(0x15, 0x3C, 0x31), QColor(0x06, 0x16, 0x11)},
    };
    const QString themeDir = root + QStringLiteral("/Theme/");
    if (!makeDir(themeDir, error))
        return false;
    QByteArray list;
    // The seed is incremented before use, so the first theme draws with seed + 1. Each theme's
    // backdrop uses seed × 31 and so differs from its background.
    std::uint64_t seed = 0x7E3E;
    for (const ThemeLook &t : looks) {
        list += t.name.toUtf8() + '\n';
        const QString d = themeDir + t.name + QLatin1Char('/');
        if (!makeDir(d, error))
            return false;
        ++seed;
        // Only the close button's colour is chosen per theme name. Every other picture derives
        // from the ThemeLook fields.
        const QColor closePlate = t.name == QLatin1String("Black") ? QColor(0x8E, 0x1E, 0x1E) : QColor(0x7A, 0x24, 0x1A);
        if (!saveImage(themeBackground(t, seed), d + QStringLiteral("background.jpg"), "JPG", 90, error)
            || !saveImage(toolBackdrop(t, seed * 31), d + QStringLiteral("backdrop.jpg"), "JPG", 90, error)
            || !saveImage(roundButton(28, closePlate, QColor(0xF6, 0xF0, 0xE8), true), d + QStringLiteral("close.png"), "PNG", -1, error)
            || !saveImage(roundButton(24, t.plate.lighter(130), t.glyph, false), d + QStringLiteral("minimize.png"), "PNG", -1, error)
            || !saveImage(menuIcon(t), d + QStringLiteral("popupmenu.png"), "PNG", -1, error)
            || !saveImage(printerIcon(t), d + QStringLiteral("printer.png"), "PNG", -1, error))
            return false;
        for (const char *icon : {"preferences", "collection", "database", "deck"}) {
            if (!saveImage(themeIcon(QLatin1String(icon), t), d + QLatin1String(icon) + QStringLiteral(".png"), "PNG", -1, error))
                return false;
        }
    }
    // The names list is written only after every theme folder is complete, so a failure earlier
    // leaves no "themes" file. Truncate replaces an older list, and a short write counts as a
    // failure.
    QFile f(themeDir + QStringLiteral("themes"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(list) != list.size()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(f.fileName());
        return false;
    }
    return true;
}

bool writeBanners(const QString &root, QString *error)
{
    // Writes five pictures: splash, About, window icon, the deck-building preference image and the
    // small preference mark.
    const QString dir = root + QStringLiteral("/Images/");
    if (!makeDir(dir, error))
        return false;
    {
        // Not filled first: bannerBackdrop fills the whole rect, so no pixel is left undefined.
        QImage img(602, 229, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        bannerBackdrop(p, img.rect());
        fannedCards(p, QPointF(528, 236), 136, {"G", "U", "W", "B", "R"});
        // keep the bottom strip calm: the progress text is written there
        QLinearGradient strip(0, 186, 0, 229);
        strip.setColorAt(0, QColor(0x07, 0x08, 0x0E, 0));
        strip.setColorAt(0.6, QColor(0x07, 0x08, 0x0E, 235));
        strip.setColorAt(1, QColor(0x07, 0x08, 0x0E, 255));
        // The strip fades from clear at y 186 to near-opaque at 60% of its height and fully opaque
        // at the bottom.
        p.fillRect(QRectF(0, 186, 602, 43), strip);
        // The progress window writes the version at (40, 110): keep that band clear.
        drawEmblem(p, QPointF(62, 58), 34, QColor(0xD8, 0xB2, 0x62));
        drawTitle(p, QRectF(116, 26, 300, 66), QStringLiteral("Vellum Trove"), 45, Qt::AlignLeft);
        p.setFont(font(kSerif, 15, QFont::Normal, true));
        p.setPen(QColor(0xD9, 0xD2, 0xC4));
        p.drawText(QRectF(40, 136, 360, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Your cards, collections and decks in one place"));
        p.setPen(QPen(QColor(0xC9, 0xA2, 0x5A, 150), 1));
        p.drawLine(QPointF(40, 166), QPointF(360, 166));
        p.setPen(QPen(QColor(0xC9, 0xA2, 0x5A, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, 600, 227));
        p.end();
        if (!saveImage(img, dir + QStringLiteral("splash.png"), "PNG", -1, error))
            return false;
    }
    {
        QImage img(566, 174, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        bannerBackdrop(p, img.rect());
        // Three cards with pivot (500, 180), below the bottom edge, so only their tops show on the
        // right.
        fannedCards(p, QPointF(500, 180), 110, {"B", "R", "G"});
        // The About window writes the version at (40, 88): keep that band clear.
        drawEmblem(p, QPointF(64, 46), 30, QColor(0xD8, 0xB2, 0x62));
        drawTitle(p, QRectF(110, 14, 290, 60), QStringLiteral("Vellum Trove"), 41, Qt::AlignLeft);
        p.setFont(font(kSerif, 14, QFont::Normal, true));
        p.setPen(QColor(0xD9, 0xD2, 0xC4));
        p.drawText(QRectF(40, 118, 320, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A keeper for Magic card collectors"));
        p.end();
        if (!saveImage(img, dir + QStringLiteral("about.png"), "PNG", -1, error))
            return false;
    }
    {
        // The program's window icon: the emblem on a dark disc.
        QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
        // Transparent fill so only the dark disc and emblem appear in the icon.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x12, 0x16, 0x2A));
        p.drawEllipse(QPointF(128, 128), 124, 124);
        drawEmblem(p, QPointF(128, 128), 112, QColor(0xD8, 0xB2, 0x62));
        p.end();
        if (!saveImage(img, dir + QStringLiteral("vellumtrove.png"), "PNG", -1, error))
            return false;
    }
    {
        // The preferences' "Deck Building" page: a deck of five colours
        // fanned over the stack it was drawn from.
        QImage img(160, 220, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        bannerBackdrop(p, img.rect());
        p.setPen(Qt::NoPen);
        // The stack is drawn from i = 5 down to 0, so the darkest card, offset least, lands on
        // top. Each deeper card is moved 2 right and 3 up and made lighter.
        for (int i = 5; i >= 0; --i) {
            p.setBrush(i == 0 ? QColor(0x3A, 0x24, 0x12) : QColor(0x24, 0x18, 0x10).lighter(100 + i * 8));
            p.drawRoundedRect(QRectF(34 + i * 2, 150 - i * 3, 92, 56), 5, 5);
        }
        fannedCards(p, QPointF(80, 168), 104, {"W", "U", "B", "R", "G"});
        // The title sits over the lower part of the fanned cards, in a band 34 tall starting at y
        // 180.
        drawTitle(p, QRectF(0, 180, 160, 34), QStringLiteral("Decks"), 24, Qt::AlignHCenter);
        p.setPen(QPen(QColor(0xC9, 0xA2, 0x5A, 200), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, 158, 218));
        p.end();
        if (!saveImage(img, dir + QStringLiteral("prefs-decks.png"), "PNG", -1, error))
            return false;
    }
    {
        // The small mark in the preferences' bottom-left corner.
        QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // No antialias hint is set on this painter; drawEmblem sets it itself.
        drawEmblem(p, QPointF(30, 30), 27, QColor(0xD8, 0xB2, 0x62));
        p.end();
        if (!saveImage(img, dir + QStringLiteral("prefs-mark.png"), "PNG", -1, error))
            return false;
    }
    return true;
}

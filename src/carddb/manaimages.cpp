#include "carddb/manaimages.h"

#include "carddb/mana.h"

#include <QPoint>
#include <algorithm>
#include <cstdlib>
#include <vector>

QVector<QImage> &Images()
{
    static QVector<QImage> images;
    return images;
}

QStringList LoadManaImages(const QString &manaDir)
{
    QStringList bad;
    QVector<QImage> &imgs = Images();
    imgs.clear();
    imgs.resize(Mana::SymbolCount);
    for (int i = 0; i < Mana::SymbolCount; ++i) {
        const QString name = Mana::bitmapFileOfIndex(i);
        QImage img;
        if (!img.load(manaDir + name))
            bad << name;
        else
            imgs[i] = withClearBackground(img).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return bad;
}

QImage withClearBackground(const QImage &bitmap)
{
    if (bitmap.isNull() || bitmap.hasAlphaChannel())
        return bitmap;
    QImage img = bitmap.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const QRgb key = img.pixel(0, h - 1);
    // How far a pixel is from the background colour; up to `rim` it is part
    // of the smoothed edge and keeps that share of its opacity.
    constexpr int rim = 48;
    auto distance = [key](QRgb p) {
        return std::max({std::abs(qRed(p) - qRed(key)), std::abs(qGreen(p) - qGreen(key)),
                         std::abs(qBlue(p) - qBlue(key))});
    };
    std::vector<char> seen(size_t(w) * size_t(h), 0);
    std::vector<QPoint> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(y) * w + x])
            return;
        seen[size_t(y) * w + x] = 1;
        if (distance(img.pixel(x, y)) < rim)
            todo.push_back(QPoint(x, y));
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    int cleared = 0;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        ++cleared;
        todo.pop_back();
        const QRgb c = img.pixel(p);
        const int d = distance(c);
        img.setPixel(p, qRgba(qRed(c), qGreen(c), qBlue(c), d * 255 / rim));
        // Only the background itself leads further in: the rim is one step.
        if (d == 0) {
            visit(p.x() + 1, p.y());
            visit(p.x() - 1, p.y());
            visit(p.x(), p.y() + 1);
            visit(p.x(), p.y() - 1);
        }
    }
    // A picture that is one colour to its edges (a symbol filling its whole
    // square) has no background to clear: keep it whole.
    if (cleared * 10 > w * h * 9)
        return bitmap;
    return img;
}

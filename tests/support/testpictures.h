#pragma once
// Small, complete pictures for tests that serve or cache card pictures.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A whole JPEG file of one colour, card-shaped.
inline QByteArray jpeg(Qt::GlobalColor color)
{
    QImage image(30, 42, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

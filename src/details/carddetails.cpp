#include "details/carddetails.h"

#include "carddb/mana.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QUrl>

namespace CardDetails {

QString pictureFileName(const QString &id, bool back)
{
    return QStringLiteral("Card") + id + (back ? QStringLiteral("-back.jpg") : QStringLiteral(".jpg"));
}

QString installedPicture(const QString &startDir, const QString &id, bool back)
{
    return startDir + QStringLiteral("/Images/Cards/") + pictureFileName(id, back);
}

QString cachedPicture(const QString &startDir, const QString &id, bool back)
{
    return startDir + QStringLiteral("/Images/Cache/") + pictureFileName(id, back);
}

QString placeholderPicture(const QString &startDir)
{
    return startDir + QStringLiteral("/Images/Cards/Card0.jpg");
}

namespace {

// A JPEG's entropy-coded data never holds a marker (0xFF bytes are stuffed),
// so the last start-of-scan marker found is the last scan's, even with a
// thumbnail inside the header; the image is whole when an end-of-image
// marker comes after it.
bool jpegHasEnd(const QByteArray &bytes)
{
    const qsizetype sos = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return sos >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), sos + 2) >= 0;
}

bool pngHasEnd(const QByteArray &bytes)
{
    // The IEND chunk: length 0, type, CRC. Nothing may follow it.
    return bytes.size() >= 12 && bytes.mid(bytes.size() - 12, 8) == QByteArrayView("\0\0\0\0IEND", 8);
}

} // namespace

bool isCompletePictureData(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    // The end markers first: a cut picture is not worth decoding.
    if (bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3)) && !jpegHasEnd(bytes))
        return false;
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)) && !pngHasEnd(bytes))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    return reader.read(&image) && !image.isNull();
}

bool isCompletePicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isCompletePictureData(file.readAll());
}

static bool isPlainCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

QStringList manaPictureFiles(const QString &startDir, const QString &cost, int max)
{
    QStringList files;
    const QStringList symbols = Mana::splitCost(cost);
    for (int k = 0; k < symbols.size() && k < max; ++k) {
        const QString code = Mana::pictureCode(symbols.at(k));
        const QString path = startDir + QStringLiteral("/Images/mana/") + code + QStringLiteral(".png");
        files << ((isPlainCode(code) && QFileInfo::exists(path)) ? path : QString());
    }
    return files;
}

QStringList editionsOfName(const CardTable &table, const QString &name)
{
    QStringList editions;
    QSet<QString> seen;
    for (const TKaart &card : table) {
        if (card.Name != name || seen.contains(card.Edition))
            continue;
        seen.insert(card.Edition);
        editions << card.Edition;
    }
    return editions;
}

} // namespace CardDetails

namespace Browser {

namespace {
bool g_recording = false;
QStringList g_recorded;
} // namespace

bool open(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    if (g_recording) {
        g_recorded << url;
        return true;
    }
    // Goes through the desktop's URL handler (xdg-open on Linux), which
    // starts the browser on its own and does not wait for it.
    return QDesktopServices::openUrl(u);
}

void setRecording(bool on) { g_recording = on; }
QStringList &recorded() { return g_recorded; }

} // namespace Browser

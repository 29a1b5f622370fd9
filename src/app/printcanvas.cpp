/*
 * Lays out printed pages in 1/72-inch units and, when it has a device, paints them scaled to that
 * device's resolution. Each drawing method builds a PrintItem, stamps it with the current page
 * through record, and only then paints if a painter is active. A canvas without a device, or one
 * whose painting failed to start, therefore still yields the full item list. Text is measured on
 * the device when there is one, else on a 72 dpi image.
 */
#include "app/printcanvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

// A device measuring at 72 dots per inch: one pixel is one unit. Used for
// text widths when the canvas has no device of its own.
const QPaintDevice *unitDevice()
{
    // Built once on first use: 72 / 0.0254 rounds to 2835 dots per metre, which the image reports
    // back as 72 dpi, so font metrics in pixels equal units.
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(PrintCanvas::UnitsPerInch / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &image;
}

QFont startFont()
{
    QFont f;
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(10);
    return f;
}

} // namespace

PrintCanvas::PrintCanvas(QPaintDevice *device, std::function<bool()> newPage)
    : m_device(device), m_newPage(std::move(newPage)), m_font(startFont())
{
    if (!m_device)
        return;
    // A device reporting no resolution is treated as 72 dpi, giving scale 1. Example: at 600 dpi
    // the scale is 600 / 72 = 8.33, and a page 4800 px wide is 576 units, or 8 inches.
    const double dpiX = m_device->logicalDpiX() > 0 ? m_device->logicalDpiX() : UnitsPerInch;
    m_scale = dpiX / UnitsPerInch;
    m_pageUnits = QSizeF(m_device->width() / m_scale, m_device->height() / m_scale);
    m_painter = new QPainter;
    // Scale and page size are set before painting starts, so they stay valid when begin fails. The
    // canvas then records and measures on the device but paints nothing, and isActive reports
    // false.
    if (!m_painter->begin(m_device)) {
        delete m_painter;
        m_painter = nullptr;
        return;
    }
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setPen(Qt::black);
}

PrintCanvas::PrintCanvas(const QSizeF &pageUnits) : m_pageUnits(pageUnits), m_font(startFont()) {}

PrintCanvas::~PrintCanvas()
{
    end();
}

bool PrintCanvas::isActive() const
{
    // A layout-only canvas counts as active; with a device, only a painter that has begun painting
    // counts.
    return !m_device || (m_painter && m_painter->isActive());
}

void PrintCanvas::end()
{
    if (m_painter) {
        if (m_painter->isActive())
            m_painter->end();
        delete m_painter;
        m_painter = nullptr;
    }
    m_device = nullptr;
}

void PrintCanvas::setFontSize(double points)
{
    if (points > 0)
        m_font.setPointSizeF(points);
}

void PrintCanvas::setBold(bool on) { m_font.setBold(on); }
void PrintCanvas::setItalic(bool on) { m_font.setItalic(on); }
void PrintCanvas::setUnderline(bool on) { m_font.setUnderline(on); }

QString PrintCanvas::drawable(const QString &text)
{
    QString s = text;
    // Both break characters are dropped, not replaced, so "a\r\nb" becomes "ab".
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

double PrintCanvas::textWidth(const QString &text) const
{
    const QString s = drawable(text);
    if (s.isEmpty())
        return 0;
    // Device pixels are divided by the scale: at 600 dpi a text 833 px wide is about 100 units.
    if (m_device)
        return QFontMetricsF(m_font, m_device).horizontalAdvance(s) / m_scale;
    return QFontMetricsF(m_font, unitDevice()).horizontalAdvance(s);
}

double PrintCanvas::lineHeight() const
{
    if (m_device)
        return QFontMetricsF(m_font, m_device).height() / m_scale;
    return QFontMetricsF(m_font, unitDevice()).height();
}

void PrintCanvas::record(PrintItem item)
{
    item.page = m_page;
    m_items.append(std::move(item));
}

void PrintCanvas::textOut(double x, double y, const QString &text)
{
    const QString s = drawable(text);
    if (s.isEmpty())
        return;
    PrintItem item;
    item.kind = PrintItem::Text;
    item.rect = QRectF(x, y, textWidth(s), lineHeight());
    item.text = s;
    item.size = m_font.pointSizeF();
    item.bold = m_font.bold();
    item.italic = m_font.italic();
    item.underline = m_font.underline();
    record(item);
    if (m_painter && m_painter->isActive()) {
        m_painter->setFont(QFont(m_font, m_device));
        const double ascent = QFontMetricsF(m_font, m_device).ascent();
        // The position is scaled to device pixels and the device-measured ascent is added, because
        // drawText places the baseline while a canvas y marks the text's top.
        m_painter->drawText(QPointF(x * m_scale, y * m_scale + ascent), s);
    }
}

void PrintCanvas::stretchDraw(const QRectF &rect, const QPixmap &picture)
{
    PrintItem item;
    item.kind = PrintItem::Picture;
    item.rect = rect;
    // The picture's pixel size is recorded as text, such as "300x200".
    item.text = picture.isNull() ? QString() : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
    record(item);
    if (!picture.isNull() && m_painter && m_painter->isActive()) {
        const QRectF target(rect.x() * m_scale, rect.y() * m_scale, rect.width() * m_scale, rect.height() * m_scale);
        m_painter->drawPixmap(target, picture, QRectF(picture.rect()));
    }
}

void PrintCanvas::stretchDraw(const QRectF &rect, const QImage &picture)
{
    PrintItem item;
    item.kind = PrintItem::Picture;
    item.rect = rect;
    item.text = picture.isNull() ? QString() : QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
    record(item);
    if (!picture.isNull() && m_painter && m_painter->isActive()) {
        const QRectF target(rect.x() * m_scale, rect.y() * m_scale, rect.width() * m_scale, rect.height() * m_scale);
        m_painter->drawImage(target, picture, QRectF(picture.rect()));
    }
}

void PrintCanvas::line(const QPointF &from, const QPointF &to, double width)
{
    PrintItem item;
    item.kind = PrintItem::Line;
    item.rect = QRectF(from, to);
    item.size = width;
    record(item);
    if (m_painter && m_painter->isActive()) {
        QPen pen(Qt::black);
        pen.setWidthF(width * m_scale);
        m_painter->setPen(pen);
        m_painter->drawLine(from * m_scale, to * m_scale);
        // The pen is reset so the line's width does not carry over to later text.
        m_painter->setPen(Qt::black);
    }
}

void PrintCanvas::box(const QRectF &rect, double width, double radius, const QColor &fill)
{
    PrintItem item;
    item.kind = PrintItem::Box;
    item.rect = rect;
    item.size = width;
    record(item);
    if (m_painter && m_painter->isActive()) {
        // save and restore keep the box's brush and pen out of later drawing. A width of 0 draws
        // no outline, and an invalid fill draws no fill.
        m_painter->save();
        QPen pen(Qt::black);
        pen.setWidthF(width * m_scale);
        m_painter->setPen(width > 0 ? pen : QPen(Qt::NoPen));
        m_painter->setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        const QRectF target(rect.x() * m_scale, rect.y() * m_scale, rect.width() * m_scale, rect.height() * m_scale);
        m_painter->drawRoundedRect(target, radius * m_scale, radius * m_scale);
        m_painter->restore();
    }
}

void PrintCanvas::symbol(const QRectF &rect, const QImage &picture, const QString &code)
{
    PrintItem item;
    item.kind = PrintItem::Symbol;
    item.rect = rect;
    item.text = code;
    record(item);
    if (!picture.isNull() && m_painter && m_painter->isActive()) {
        const QRectF target(rect.x() * m_scale, rect.y() * m_scale, rect.width() * m_scale, rect.height() * m_scale);
        m_painter->drawImage(target, picture, QRectF(picture.rect()));
    }
}

bool PrintCanvas::newPage()
{
    if (m_device) {
        // With a device, a page counts only while painting runs and the callback moves the device
        // on; without a device it always succeeds.
        if (!m_painter || !m_painter->isActive() || !m_newPage || !m_newPage())
            return false;
    }
    // The page is incremented before recording, so the first call's NewPage item is on page 2.
    ++m_page;
    PrintItem item;
    item.kind = PrintItem::NewPage;
    record(item);
    return true;
}

QStringList PrintCanvas::texts() const
{
    QStringList out;
    for (const PrintItem &i : m_items)
        if (i.kind == PrintItem::Text)
            out << i.text;
    return out;
}

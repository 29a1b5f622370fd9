/*
 * Records what a painter draws, in device pixels, instead of rendering it. The private engine
 * turns each text, picture and line into a record stamped with the device's current page, mapping
 * coordinates through the painter's transform; state changes, polygons and paths are dropped. The
 * device reports its pixel size from millimetres and dpi, so a painter sees a page of that
 * physical size at any resolution, and newPage only advances the page stamped on later records.
 */
#include "recordingdevice.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

class RecordingDevice::Engine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter hand primitives straight to this engine instead of
    // emulating them through other calls.
    explicit Engine(RecordingDevice *device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { add(Drawn::Picture, map(r), {}); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        add(Drawn::Picture, map(r), {});
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // A text keeps only its transformed baseline start point, as a zero-size rectangle, plus
        // its string.
        add(Drawn::Text, QRectF(painter()->transform().map(p), QSizeF()), item.text());
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(Drawn::Line, QRectF(painter()->transform().map(lines[i].p1()), painter()->transform().map(lines[i].p2())), {});
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // Outlines and filled shapes (a proxy's frame) are not kept.
    void drawPath(const QPainterPath &) override {}

private:
    // mapRect gives the bounding box of the transformed rectangle, so under rotation a picture's
    // record covers more than the picture itself.
    QRectF map(const QRectF &r) const { return painter()->transform().mapRect(r); }
    void add(Drawn::Kind kind, const QRectF &r, const QString &text)
    {
        Drawn d;
        d.kind = kind;
        // The page is read when drawing, so records made after newPage carry the new number.
        d.page = m_device->m_page;
        d.rect = r;
        d.text = text;
        m_device->m_drawn << d;
    }
    RecordingDevice *m_device;
};

RecordingDevice::RecordingDevice(const QSizeF &sizeMm, int dpi)
    : m_sizeMm(sizeMm), m_dpi(dpi), m_engine(std::make_unique<Engine>(this))
{
}

RecordingDevice::~RecordingDevice() = default;

QPaintEngine *RecordingDevice::paintEngine() const { return m_engine.get(); }

bool RecordingDevice::newPage()
{
    ++m_page;
    return true;
}

int RecordingDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    // Millimetres to pixels: 210 mm at 300 dpi gives 210 / 25.4 * 300 = 2480.3, rounded to 2480.
    case PdmWidth: return qRound(m_sizeMm.width() / 25.4 * m_dpi);
    case PdmHeight: return qRound(m_sizeMm.height() / 25.4 * m_dpi);
    case PdmWidthMM: return qRound(m_sizeMm.width());
    case PdmHeightMM: return qRound(m_sizeMm.height());
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

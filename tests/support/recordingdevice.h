#pragma once
// A paint device that keeps what is drawn on it, in its own pixels: texts
// with their positions and pictures with their target rectangles. It stands
// for a printer of any resolution, so tests can check where things land on
// the page in physical size.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

class RecordingDevice : public QPaintDevice {
public:
    struct Drawn {
        enum Kind { Text, Picture, Line } kind = Text;
        int page = 1;
        QRectF rect;      // device pixels; for a text its baseline point as a zero-size rectangle
        QString text;
    };
    // A page of `sizeMm` (the printable area) at `dpi` dots per inch.
    RecordingDevice(const QSizeF &sizeMm, int dpi);
    ~RecordingDevice() override;

    QPaintEngine *paintEngine() const override;
    bool newPage();
    int dpi() const { return m_dpi; }
    int page() const { return m_page; }
    QVector<Drawn> &drawn() { return m_drawn; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSizeF m_sizeMm;
    int m_dpi;
    int m_page = 1;
    QVector<Drawn> m_drawn;
    std::unique_ptr<Engine> m_engine;
};

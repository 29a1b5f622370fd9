#pragma once
// The page the printing code draws on. Positions and sizes are in units of
// 1/72 inch, measured from the top-left corner of the printable area, with y
// growing downwards; a text position is the top-left corner of the text. The
// canvas turns units into the device's own pixels, so a report comes out at
// the same size on a 300 dpi printer, a 1200 dpi printer or a PDF file, and
// pictures are drawn from their full-size pixels at the device's resolution.
//
// Everything drawn is also kept as a list of items (in units), so the layout
// can be checked without a printer.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>

class QPaintDevice;
class QPainter;

struct PrintItem {
    enum Kind { Text, Picture, Line, NewPage, Box, Symbol };
    Kind kind = Text;
    int page = 1;        // 1-based page the item is on
    QRectF rect;         // units; for a text its box (x, y, width, line height); for a line its two ends
    QString text;        // the text drawn (line breaks left out); a symbol's code
    double size = 0;     // font size in points, or the width of a line or a box's outline
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

class PrintCanvas {
public:
    static constexpr double UnitsPerInch = 72.0;
    static constexpr double UnitsPerMm = 72.0 / 25.4;

    // Draws on `device`, which must stay alive while the canvas does;
    // `newPage` moves the device to a fresh page and returns false when it
    // cannot. Without a device the canvas only lays out and records, on a
    // page of the given size in units.
    PrintCanvas(QPaintDevice *device, std::function<bool()> newPage);
    explicit PrintCanvas(const QSizeF &pageUnits);
    ~PrintCanvas();
    PrintCanvas(const PrintCanvas &) = delete;
    PrintCanvas &operator=(const PrintCanvas &) = delete;

    // False when painting on the device could not start.
    bool isActive() const;
    // Ends painting; the canvas draws nothing afterwards.
    void end();

    double pageWidth() const { return m_pageUnits.width(); }
    double pageHeight() const { return m_pageUnits.height(); }
    // Device pixels per unit.
    double scale() const { return m_scale; }

    void setFontSize(double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    bool bold() const { return m_font.bold(); }
    bool italic() const { return m_font.italic(); }
    bool underline() const { return m_font.underline(); }
    double fontSize() const { return m_font.pointSizeF(); }

    // Width and height of a text in the current font, in units. Line breaks
    // in the text take no room.
    double textWidth(const QString &text) const;
    double lineHeight() const;
    void textOut(double x, double y, const QString &text);
    // Draws the picture stretched into `rect`; a null picture draws nothing
    // but is still recorded, so its place can be checked.
    void stretchDraw(const QRectF &rect, const QPixmap &picture);
    void stretchDraw(const QRectF &rect, const QImage &picture);
    void line(const QPointF &from, const QPointF &to, double width);
    // The outline of a rectangle with rounded corners (`radius` in units, 0
    // for square ones), filled with `fill` when that is valid.
    void box(const QRectF &rect, double width, double radius = 0, const QColor &fill = QColor());
    // A small picture standing for a symbol (a mana symbol), recorded with
    // its code rather than as one of the page's pictures.
    void symbol(const QRectF &rect, const QImage &picture, const QString &code);
    // Starts a new page; false when the device could not.
    bool newPage();
    int page() const { return m_page; }

    const QVector<PrintItem> &items() const { return m_items; }
    // The texts recorded, in order (handy in tests and checks).
    QStringList texts() const;

private:
    static QString drawable(const QString &text);
    void record(PrintItem item);

    QPaintDevice *m_device = nullptr;
    QPainter *m_painter = nullptr;
    std::function<bool()> m_newPage;
    QSizeF m_pageUnits;
    double m_scale = 1.0;
    QFont m_font;
    int m_page = 1;
    QVector<PrintItem> m_items;
};

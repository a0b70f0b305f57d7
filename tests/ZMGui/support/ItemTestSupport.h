#pragma once

// Helpers of the measurement item tests: the scene rendered into an image
// with pixel probes, a paint device that records what an item draws, and
// finiteness and path checks.

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace itemtest {

inline QRectF grown(const QRectF &r, double by)
{
    return r.adjusted(-by, -by, by, by);
}

inline bool isFinite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

inline bool isFinite(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!std::isfinite(e.x) || !std::isfinite(e.y))
            return false;
    }
    return true;
}

inline bool covers(const QRectF &outer, const QRectF &inner)
{
    const QRectF o = outer.normalized();
    const QRectF i = inner.normalized();
    return o.left() <= i.left() && o.top() <= i.top() && o.right() >= i.right()
        && o.bottom() >= i.bottom();
}

inline int subpathCount(const QPainterPath &path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo() ? 1 : 0;
    return n;
}

// The scene region `source` rendered 1:1 into an image on white; the scene
// draws its items through their device caches, as on screen.
class Render
{
public:
    Render(QGraphicsScene &scene, const QRectF &source)
        : m_source(source)
        , m_image(source.size().toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        scene.render(&painter, QRectF(m_image.rect()), source);
    }

    const QImage &image() const { return m_image; }

    QColor at(const QPointF &scenePoint) const
    {
        const QPoint p = (scenePoint - m_source.topLeft()).toPoint();
        if (!m_image.rect().contains(p))
            return QColor();
        return m_image.pixelColor(p);
    }

    bool inked(const QPointF &scenePoint) const
    {
        const QColor c = at(scenePoint);
        return c.isValid() && c != QColor(Qt::white);
    }

    // Whether the pixel at the point has about the given colour.
    bool near(const QPointF &scenePoint, const QColor &colour) const
    {
        const QColor c = at(scenePoint);
        return c.isValid() && std::abs(c.red() - colour.red()) < 40
            && std::abs(c.green() - colour.green()) < 40 && std::abs(c.blue() - colour.blue()) < 40;
    }

    // Whether any pixel of the scene rectangle differs from white.
    bool inkedIn(const QRectF &sceneRect) const
    {
        const QRect r = sceneRect.translated(-m_source.topLeft()).toAlignedRect() & m_image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (m_image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
            }
        }
        return false;
    }

    // Whether a pixel near the point (within radius) has about that colour.
    bool hasColourNear(const QPointF &scenePoint, const QColor &colour, int radius = 1) const
    {
        const QPoint c = (scenePoint - m_source.topLeft()).toPoint();
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = c + QPoint(dx, dy);
                if (!m_image.rect().contains(p))
                    continue;
                const QColor got = m_image.pixelColor(p);
                if (std::abs(got.red() - colour.red()) < 40 && std::abs(got.green() - colour.green()) < 40
                    && std::abs(got.blue() - colour.blue()) < 40)
                    return true;
            }
        }
        return false;
    }

private:
    QRectF m_source;
    QImage m_image;
};

// A paint device that keeps a log of the lines, paths and ellipses drawn on
// it, each with the pen in effect, and counts the clip paths set.
class RecordingDevice : public QPaintDevice
{
public:
    struct Lines
    {
        QList<QLineF> lines;
        QPen pen;
    };

    RecordingDevice() : m_engine(new Engine(this)) {}
    ~RecordingDevice() override { delete m_engine; }

    QPaintEngine *paintEngine() const override { return m_engine; }

    QList<Lines> lines;
    int paths = 0;
    int ellipses = 0;
    // Clip paths in effect for a drawing call.
    int clipPaths = 0;

    // Paints the item directly (no cache) as the scene would.
    void paintItem(QGraphicsItem *item)
    {
        QPainter painter(this);
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        item->paint(&painter, &option, nullptr);
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(RecordingDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen();
            if ((state.state() & DirtyClipPath) && state.clipOperation() != Qt::NoClip)
                ++m_device->clipPaths;
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawLines(const QLineF *lines, int count) override
        {
            Lines entry;
            entry.pen = m_pen;
            for (int i = 0; i < count; ++i)
                entry.lines.append(lines[i]);
            m_device->lines.append(entry);
        }
        void drawLines(const QLine *lines, int count) override
        {
            Lines entry;
            entry.pen = m_pen;
            for (int i = 0; i < count; ++i)
                entry.lines.append(QLineF(lines[i]));
            m_device->lines.append(entry);
        }
        void drawPath(const QPainterPath &) override { ++m_device->paths; }
        void drawEllipse(const QRectF &) override { ++m_device->ellipses; }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}

    private:
        RecordingDevice *m_device;
        QPen m_pen;
    };

    Engine *m_engine;
};

} // namespace itemtest

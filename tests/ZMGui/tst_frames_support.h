#pragma once

// Helpers of the frame, point-list, micrometer and group item tests: the
// scene rendered into an image with pixel probes, and finiteness checks.

#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <cstdlib>

namespace frames {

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

// The scene region `source` rendered 1:1 on white, through the items' device
// caches as on screen.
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

    QColor at(const QPointF &scenePoint) const
    {
        const QPoint p = (scenePoint - m_source.topLeft()).toPoint();
        return m_image.rect().contains(p) ? m_image.pixelColor(p) : QColor();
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
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (m_image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    }

private:
    QRectF m_source;
    QImage m_image;
};

} // namespace frames

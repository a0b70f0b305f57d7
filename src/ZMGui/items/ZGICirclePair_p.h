#pragma once

// What the two circle-pair items (by two and by three points) share: their
// bounds, their shape and the dashed line between the circle centres. Not
// part of the library's interface.

#include "ZGIEllipse.h"
#include "ZGIShapeGeometry_p.h"

#include <ZMeasurementCircle.h>

#include <QtGui/QPainter>

namespace ZGICirclePair {

// The drawing data of a circle pair, rebuilt on each geometry change.
struct Drawing
{
    QPainterPath shape;
    QLineF centreLine;
    // Off while the first circle has no area: then no centre line is drawn.
    bool centreLineShown = false;
};

// The circle's own rectangle widened by 1, or an empty one when it is not finite.
inline QRectF circleRect(const ZMeasurementCircle &circle)
{
    return ZGIShapeGeometry::finiteRect(circle.boundingRect().adjusted(-1, -1, 1, 1));
}

inline Drawing build(const ZGIEllipse *first, const ZGIEllipse *second, const ZMeasurementCircle &c1,
                     const ZMeasurementCircle &c2)
{
    using namespace ZGIShapeGeometry;
    Drawing d;
    // The circles' shapes in the group's coordinates.
    d.shape.addPath(first->mapToParent(first->shape()));
    d.shape.addPath(second->mapToParent(second->shape()));
    const QLineF centres(c1.boundingRect().center(), c2.boundingRect().center());
    if (isFinite(centres)) {
        d.shape.moveTo(centres.p1());
        d.shape.lineTo(centres.p2());
        d.centreLine = centres;
    }
    const QRectF r1 = c1.boundingRect();
    d.centreLineShown = isFinite(centres) && r1.width() > 0 && r1.height() > 0;
    return d;
}

inline QPen centreLinePen(const QPen &measurementPen)
{
    QPen pen = measurementPen;
    pen.setStyle(Qt::DashLine);
    return pen;
}

// Both circles widened by 1, united, widened by 10; and wide enough for the
// centre line's pen, which may reach past small circles.
inline QRectF bounds(const ZMeasurementCircle &c1, const ZMeasurementCircle &c2, const Drawing &d,
                     const QPen &measurementPen)
{
    using namespace ZGIShapeGeometry;
    QRectF r = unite(circleRect(c1), circleRect(c2));
    r = grown(r.normalized(), 10);
    if (d.centreLineShown)
        r = unite(r, strokedBounds(d.centreLine, centreLinePen(measurementPen)));
    return r;
}

inline void paintCentreLine(QPainter *painter, const Drawing &d, const QPen &measurementPen)
{
    if (!d.centreLineShown)
        return;
    painter->save();
    painter->setPen(centreLinePen(measurementPen));
    painter->drawLines(&d.centreLine, 1);
    painter->restore();
}

// The circles are parts of the group: they show the group's selection look
// through their measurement's parent, and their Qt selection is the group's.
// A group member forwards setSelected() to its group, so a circle following
// its own selection would turn a model change into a selection command of
// the group.
inline void adoptCircle(QGraphicsItemGroup *group, ZGIEllipse *circle)
{
    circle->setUseMeasurementSelection(false);
    group->addToGroup(circle);
}

} // namespace ZGICirclePair

#pragma once

#include "zmgui_global.h"

#include <QtCore/QPointF>
#include <QtCore/QSharedPointer>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

class IZGItemBase;
class QGraphicsItem;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class ZMeasurement;

// What every measurement item shares: mapping scene coordinates into the
// coordinates its measurement is drawn in, its contour, the three layers of
// the common look (selection halo under the shape, notches, selection centre
// line over it), the room the halo needs, the anchor of a legend's arrow, the
// switch that suppresses the look during heavy operations and the per-view
// switch that hides edit handles. GUI thread only.
namespace ZM {

// Maps through the inverse of the item's (or, for items that ignore
// transformations, its carrier's) transform and position chain; returns the
// argument unchanged when that chain cannot be inverted.
ZMGUI_EXPORT QPointF sceneToMeasurement(const QGraphicsItem *item, const QPointF &scenePoint);
// The same for a displacement: translations do not count.
ZMGUI_EXPORT QPointF sceneDeltaToMeasurement(const QGraphicsItem *item, const QPointF &sceneDelta);

ZMGUI_EXPORT QPainterPath measurementContourPath(const QGraphicsItem *item, const IZGItemBase *itemBase);

// The selection halo under the shape.
ZMGUI_EXPORT void paintZGItemBase(QGraphicsItem *item, IZGItemBase *itemBase,
                                  const QSharedPointer<ZMeasurement> &measurement, QPainter *painter,
                                  const QStyleOptionGraphicsItem *option, QWidget *widget);
ZMGUI_EXPORT void paintZGItemBase(QGraphicsItem *item, const QSharedPointer<ZMeasurement> &measurement,
                                  QPainter *painter, const QStyleOptionGraphicsItem *option,
                                  QWidget *widget);
// The dashed centre line with end ticks over the shape.
ZMGUI_EXPORT void paintSelectionCenterline(QGraphicsItem *item, IZGItemBase *itemBase,
                                           const QSharedPointer<ZMeasurement> &measurement,
                                           QPainter *painter);
ZMGUI_EXPORT void paintNotches(QPainter *painter, const QSharedPointer<ZMeasurement> &measurement,
                               const QPainterPath &notchPath);

// Room a bounding rectangle keeps for the halo: 48 while selected, else 0.
ZMGUI_EXPORT double selectionHaloMargin(const ZMeasurement *measurement);
inline double selectionHaloMargin(const QSharedPointer<ZMeasurement> &measurement)
{
    return selectionHaloMargin(measurement.data());
}

// The target of a legend's arrow; empty when the item's shape already reaches
// the legend's text or the measurement has no anchor point.
ZMGUI_EXPORT QPolygonF legendAnchorByGItemPath(const QSharedPointer<ZMeasurement> &measurement,
                                               const QGraphicsItem *item, const QPolygonF &textPolygon);

ZMGUI_EXPORT void setHeavyOpInProgress(bool inProgress);
ZMGUI_EXPORT bool isHeavyOpInProgress();

// Per view: edit handles are not painted in a view whose widget carries the
// property "ZM_measurementHandlesHidden" set to true.
ZMGUI_EXPORT void setMeasurementHandlesVisible(QWidget *view, bool visible);
ZMGUI_EXPORT bool measurementHandlesVisible(const QWidget *view);

} // namespace ZM

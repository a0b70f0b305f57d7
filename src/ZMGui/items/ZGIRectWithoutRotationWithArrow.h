#pragma once

#include "IGItemPressableHoverable.h"
#include "ZGItemBase.h"
#include "zmgui_global.h"

#include <ZMeasurementRectBase.h>

#include <QtCore/QScopedPointer>

class ZGIRectWithoutRotationWithArrowPrivate;

// The frame of a legend: the legend's rectangle and an arrow with its head
// pointing from the legend to the measured shape. The owner hands in the
// arrow line (item coordinates) and the arrow's hit area (scene coordinates).
//
// The item's path is the measurement's normalised rectangle followed by the
// hit area mapped into item coordinates; it serves for the shape, the bounds
// and hit tests and is never painted itself.
class ZMGUI_EXPORT ZGIRectWithoutRotationWithArrow
    : public ZGItemBase<ZMeasurementRectBase, IGItemPressableHoverable<QGraphicsPathItem>>
{
public:
    explicit ZGIRectWithoutRotationWithArrow(QSharedPointer<ZMeasurementRectBase> measurement);
    ~ZGIRectWithoutRotationWithArrow() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The arrow's hit area in scene coordinates; the item path is rebuilt at once.
    void setArrowPainterPath(const QPainterPath &path);
    QPainterPath arrowPainterPath() const;
    // The arrow line in item coordinates, its head at the second point. The
    // caller makes the item repaint.
    void setArrowLine(const QLineF &line);
    QLineF arrowLine() const;

    // Only the measurement's normalised rectangle.
    QPainterPath shapeOfCenterRect() const;

protected:
    QRectF calculateBoundingRect() const override;
    // Rebuilds the item path from the measurement's rectangle and the hit area.
    void updatePath();

private:
    QPainterPath arrowInItemCoord() const;
    void rebuildArrowHead();

    QScopedPointer<ZGIRectWithoutRotationWithArrowPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZGIRectWithoutRotationWithArrow)
};

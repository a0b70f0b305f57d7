#pragma once

#include "zmgui_global.h"

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

// What the paint functions, the legend item and the host ask of every
// measurement item, whatever its Qt item kind.
class ZMGUI_EXPORT IZGItemBase
{
public:
    IZGItemBase();
    IZGItemBase(const IZGItemBase &);
    IZGItemBase &operator=(const IZGItemBase &);
    virtual ~IZGItemBase();

    // The outline the selection look follows; empty to derive it from the
    // Qt item kind.
    virtual QPainterPath highlightPath() const;
    // End marks, painted filled with the pen colour and added to the halo.
    virtual QPainterPath notchPath() const;
    // The selection centre line puts a cross tick on the second point of
    // each of these lines.
    virtual QList<QLineF> endLines() const;
    // Where a legend whose text occupies textPolygon aims its arrow; empty
    // for the item's shape.
    virtual QPolygonF anchorForLegend(const QPolygonF &textPolygon) const;

    virtual bool useMeasurementOpacity() const = 0;
    virtual void setUseMeasurementOpacity(bool use) = 0;
    virtual bool useMeasurementZValue() const = 0;
    virtual void setUseMeasurementZValue(bool use) = 0;
    virtual bool useMeasurementVisibility() const = 0;
    virtual void setUseMeasurementVisibility(bool use) = 0;
    virtual bool useMeasurementSelection() const = 0;
    virtual void setUseMeasurementSelection(bool use) = 0;

    // Text-like items get no selection halo and no centre line.
    virtual bool isTextLike() const;
};

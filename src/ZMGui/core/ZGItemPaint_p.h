#pragma once

// The selection halo with its stroke kept between paints. Not part of the
// library's interface: the item base keeps one per item.

#include "zmgui_global.h"

#include <QtCore/QSharedPointer>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

class IZGItemBase;
class QGraphicsItem;
class QPainter;
class ZMeasurement;

// The halo's two bands as areas in item coordinates, for the contour, line
// width and band width they were made for, under a device transform with
// this linear part (the view's scale and turn; a move does not count).
struct ZGSelectionHaloCache
{
    QPainterPath contour;
    QTransform linear;
    double lineWidth = 0;
    double outerWidth = 0;
    double innerWidth = 0;
    QPainterPath outer;
    QPainterPath inner;
};

namespace ZM {

// Paints the selection halo as paintZGItemBase() does; with a cache, the
// bands are stroked once per contour and view scale and filled from then on.
ZMGUI_EXPORT void paintSelectionHalo(QGraphicsItem *item, IZGItemBase *itemBase,
                                     const QSharedPointer<ZMeasurement> &measurement, QPainter *painter,
                                     ZGSelectionHaloCache *cache);

} // namespace ZM

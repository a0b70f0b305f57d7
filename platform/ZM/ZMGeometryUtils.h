#pragma once

#include "ZMTypes.h"
#include "zm_global.h"

#include <QtCore/QLineF>
#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

// Geometry shared by items, editors and placers. Angles are degrees in QLineF
// terms (counter-clockwise on screen). Zero-length or non-finite input gives
// empty results, never NaN.
namespace ZMGeometryUtils {

enum HandleId {
    TopCenter = 0,
    BottomCenter = 1,
    LeftCenter = 2,
    RightCenter = 3,
    TopRight = 4,
    TopLeft = 5,
    BottomRight = 6,
    BottomLeft = 7,
};

// The mark at line.p2(), turned along the line: a tick across the line of
// length size, or a filled arrow head of length size with its tip at p2.
// Empty for NoNotch, a size <= 0 and a zero-length or non-finite line. The
// path argument is the shape the notch belongs to; it does not change the mark.
ZM_EXPORT QPainterPath getNotch(const QLineF &line, ZM::NotchShape shape, double size,
                                const QPainterPath &path);
// Adds getNotch(line, shape, size, path) to path.
ZM_EXPORT void drawNotch(const QLineF &line, ZM::NotchShape shape, double size, QPainterPath &path);

// The point of the rectangle that the handle stands for; the rectangle is not
// normalised, so a rectangle drawn up or left keeps its corners.
ZM_EXPORT QPointF getPointByVertex(const QRectF &rect, HandleId id);

// The rectangle after handle id has been dragged to pos. rect is turned by
// angle about its centre; pos is in the turned frame's parent coordinates.
// The opposite side stays where it is on screen: the result is the new
// rectangle, to be turned by angle about its own centre. Shift makes it the
// inscribed square, Ctrl the described square (Shift wins).
ZM_EXPORT QRectF setHandlePosForRect(const QRectF &rect, HandleId id, double angle,
                                     const QPointF &pos, Qt::KeyboardModifiers modifiers);

// The anchor of the rotate handle: the middle of the top side, half a pen
// width outside the outline.
ZM_EXPORT QPointF posForHandleRotate(const QRectF &rect, double penWidth);

// The nearest multiple of 15 degrees.
ZM_EXPORT double roundAngleToRotateWithCtrl(double angle);

// The rectangle made square for a drag of handle id, with the corner opposite
// the handle kept and the signs of width and height kept: the side is the
// smaller (inner) or the larger (outer) of |width| and |height|.
ZM_EXPORT QRectF correctToSquareInner(HandleId id, const QRectF &rect);
ZM_EXPORT QRectF correctToSquareOuter(HandleId id, const QRectF &rect);

} // namespace ZMGeometryUtils

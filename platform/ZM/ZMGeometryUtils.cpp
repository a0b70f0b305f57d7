/*
 * Builds end marks for lines and does the arithmetic of dragging and rotating rectangles by their
 * handles. Handle ids are reduced to a pair of side directions, which both dragging and squaring
 * use to decide what moves and what stays. A drag takes the position into the unrotated frame,
 * moves the sides there, squares the result if a modifier asks for it, and then shifts it into
 * place. The functions keep no state between calls.
 */
#include "ZMGeometryUtils.h"

#include <QtGui/QTransform>

#include <cmath>

namespace {

bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finiteRect(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

// Zero counts as positive, so a rectangle squashed flat in one direction still has a definite way
// to grow when it is made square.
double sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// Which sides a handle moves: -1 left/top, +1 right/bottom, 0 none.
void handleSides(ZMGeometryUtils::HandleId id, int *sx, int *sy)
{
    using namespace ZMGeometryUtils;
    switch (id) {
    case TopCenter: *sx = 0; *sy = -1; break;
    case BottomCenter: *sx = 0; *sy = 1; break;
    case LeftCenter: *sx = -1; *sy = 0; break;
    case RightCenter: *sx = 1; *sy = 0; break;
    case TopRight: *sx = 1; *sy = -1; break;
    case TopLeft: *sx = -1; *sy = -1; break;
    case BottomRight: *sx = 1; *sy = 1; break;
    case BottomLeft: *sx = -1; *sy = 1; break;
    default: *sx = 0; *sy = 0; break;
    }
}

// Works on absolute sizes and puts the signs back afterwards. With TopRight, a 30 by 20 rectangle
// becomes 20 by 20 when inner is true and 30 by 30 otherwise, with left and bottom kept. With
// RightCenter the width alone decides, so inner has no effect and the new height is spread evenly
// about the old centre.
QRectF correctToSquare(ZMGeometryUtils::HandleId id, const QRectF &rect, bool inner)
{
    if (!finiteRect(rect))
        return rect;
    int sx = 0, sy = 0;
    handleSides(id, &sx, &sy);
    const double w = std::abs(rect.width());
    const double h = std::abs(rect.height());
    double side;
    if (sx == 0)
        side = h; // an edge handle decides by the side it drags
    else if (sy == 0)
        side = w;
    else
        side = inner ? std::min(w, h) : std::max(w, h);
    const double newW = side * sign(rect.width());
    const double newH = side * sign(rect.height());
    QRectF r = rect;
    // Keep the side opposite each moved side; centre the undragged direction.
    if (sx > 0)
        r.setRight(r.left() + newW);
    else if (sx < 0)
        r.setLeft(r.right() - newW);
    else {
        const double cx = rect.center().x();
        r.setLeft(cx - newW / 2.0);
        r.setRight(cx + newW / 2.0);
    }
    if (sy > 0)
        r.setBottom(r.top() + newH);
    else if (sy < 0)
        r.setTop(r.bottom() - newH);
    else {
        const double cy = rect.center().y();
        r.setTop(cy - newH / 2.0);
        r.setBottom(cy + newH / 2.0);
    }
    return r;
}

} // namespace

namespace ZMGeometryUtils {

QPainterPath getNotch(const QLineF &line, ZM::NotchShape shape, double size, const QPainterPath &)
{
    QPainterPath notch;
    // The negated comparison rejects a NaN size too.
    if (shape == ZM::NoNotch || !(size > 0.0) || !std::isfinite(size))
        return notch;
    if (!finitePoint(line.p1()) || !finitePoint(line.p2()))
        return notch;
    const double length = line.length();
    // Finite ends can still be so far apart that the length overflows.
    if (!(length > 0.0) || !std::isfinite(length))
        return notch;

    // For a line from (0,0) to (10,0) and size 6, dir is (1,0) and normal is (0,1). Tick runs from
    // (10,-3) to (10,3), and Arrow has the corners (10,0), (4,2) and (4,-2).
    const QPointF dir = (line.p2() - line.p1()) / length;
    const QPointF normal(-dir.y(), dir.x());
    const QPointF tip = line.p2();
    switch (shape) {
    case ZM::Tick: {
        const QPointF half = normal * (size / 2.0);
        notch.moveTo(tip - half);
        notch.lineTo(tip + half);
        break;
    }
    case ZM::Arrow: {
        const QPointF base = tip - dir * size;
        const QPointF half = normal * (size / 3.0);
        notch.moveTo(tip);
        notch.lineTo(base + half);
        notch.lineTo(base - half);
        notch.closeSubpath();
        break;
    }
    default:
        break;
    }
    return notch;
}

void drawNotch(const QLineF &line, ZM::NotchShape shape, double size, QPainterPath &path)
{
    const QPainterPath notch = getNotch(line, shape, size, path);
    if (!notch.isEmpty())
        path.addPath(notch);
}

QPointF getPointByVertex(const QRectF &rect, HandleId id)
{
    const QPointF c = rect.center();
    switch (id) {
    case TopCenter: return QPointF(c.x(), rect.top());
    case BottomCenter: return QPointF(c.x(), rect.bottom());
    case LeftCenter: return QPointF(rect.left(), c.y());
    case RightCenter: return QPointF(rect.right(), c.y());
    case TopRight: return rect.topRight();
    case TopLeft: return rect.topLeft();
    case BottomRight: return rect.bottomRight();
    case BottomLeft: return rect.bottomLeft();
    }
    return c;
}

QRectF setHandlePosForRect(const QRectF &rect, HandleId id, double angle, const QPointF &pos,
                           Qt::KeyboardModifiers modifiers)
{
    if (!finiteRect(rect) || !finitePoint(pos) || !std::isfinite(angle))
        return rect;
    // The turned rectangle maps local p to c + R(p - c); take pos back into
    // the local frame, move the handle's sides there.
    const QPointF c = rect.center();
    // A point goes through these calls in reverse: centre to the origin, turn, and back. The angle
    // is negated because QTransform turns clockwise on screen for positive angles.
    QTransform toScreen;
    toScreen.translate(c.x(), c.y());
    toScreen.rotate(-angle);
    toScreen.translate(-c.x(), -c.y());
    const QPointF local = toScreen.inverted().map(pos);

    int sx = 0, sy = 0;
    handleSides(id, &sx, &sy);
    QRectF r = rect;
    if (sx > 0)
        r.setRight(local.x());
    else if (sx < 0)
        r.setLeft(local.x());
    if (sy > 0)
        r.setBottom(local.y());
    else if (sy < 0)
        r.setTop(local.y());

    if (modifiers & Qt::ShiftModifier)
        r = correctToSquare(id, r, true);
    else if (modifiers & Qt::ControlModifier)
        r = correctToSquare(id, r, false);

    // Turned about its own centre, the new rectangle must keep the fixed
    // sides where they were on screen: move it to its centre's screen place.
    const QPointF screenCentre = toScreen.map(r.center());
    // With rect (0,0,100,50) and angle 90, dragging RightCenter to (50,-65) gives local x 140 and
    // a centre of (70,25), which shows on screen at (50,5). The shift is (-20,-20), and the middle
    // of the left side stays at (50,75).
    return r.translated(screenCentre - r.center());
}

QPointF posForHandleRotate(const QRectF &rect, double penWidth)
{
    // Normalizing makes top() the smaller y even for a rectangle drawn upwards. A top of 10 with a
    // pen of 4 gives y 8.
    const QRectF r = rect.normalized();
    const double half = std::isfinite(penWidth) && penWidth > 0.0 ? penWidth / 2.0 : 0.0;
    return QPointF(r.center().x(), r.top() - half);
}

double roundAngleToRotateWithCtrl(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // Halfway values go away from zero: 52 gives 45, 22.5 gives 30 and -7.5 gives -15.
    return std::round(angle / 15.0) * 15.0;
}

QRectF correctToSquareInner(HandleId id, const QRectF &rect)
{
    return correctToSquare(id, rect, true);
}

QRectF correctToSquareOuter(HandleId id, const QRectF &rect)
{
    return correctToSquare(id, rect, false);
}

} // namespace ZMGeometryUtils

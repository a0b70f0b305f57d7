/*
 * Adds turning to the segment editor by means of one more handle. placeRotateHandle computes the
 * handle's place from the segment's middle, direction and pen width, and it runs again whenever
 * one of these or the handle's size changes. onRotateHandleMoved goes the other way: it compares
 * the cursor's direction from the middle with the direction in which the handle stands and pushes
 * the difference as a transform of the whole segment. The base class has already set up the end
 * handles when this constructor body starts.
 */
#include "ZGISegmentWithRotateEditor.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleCircle.h"
#include "ZGItemHandleRect.h"

#include <GeometryUtils.h>
#include <ZMGeometryUtils.h>
#include <ZMTransformCommand.h>

template <class H, class C>
ZGISegmentWithRotateEditor<H, C>::ZGISegmentWithRotateEditor(QSharedPointer<ZMeasurementSegment> m,
                                                             QGraphicsItemGroup *parent)
    : ZGISegmentEditor<H>(m, parent)
    , rotateHandle(new C(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor)))
{
    ZGIEditorSupport::keepFocusWhenPressed(rotateHandle);
    // Runs before posChanged is connected, so the initial placement does not reach
    // onRotateHandleMoved.
    placeRotateHandle();
    IGItemProxy *proxy = rotateHandle->proxy();
    QObject::connect(proxy, &IGItemProxy::posChanged, proxy,
                     [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onRotateHandleMoved(pos, mods); },
                     Qt::DirectConnection);
    if (m) {
        ZMeasurementSegment *sender = m.data();
        rotateP1Connection = QObject::connect(sender, &ZMeasurementSegment::p1Changed, sender,
                                              [this](QPointF) { placeRotateHandle(); }, Qt::DirectConnection);
        rotateP2Connection = QObject::connect(sender, &ZMeasurementSegment::p2Changed, sender,
                                              [this](QPointF) { placeRotateHandle(); }, Qt::DirectConnection);
        // Half the pen width enters the handle's distance from the line, so a new pen can move the
        // handle with both ends unchanged.
        penConnection = QObject::connect(sender, &ZMeasurement::penChanged, sender,
                                         [this](QPen) { placeRotateHandle(); }, Qt::DirectConnection);
    }
    rotateMacroConnections = this->bindEditorHandleToMacro(rotateHandle, QStringLiteral("SegmentEditor_Rotate"));
    // The offset contains half the handle's width, so a resized handle has to be placed again.
    rotateSizeConnection = QObject::connect(proxy, &IGItemProxy::sizeChanged, proxy,
                                            [this]() { placeRotateHandle(); }, Qt::DirectConnection);
    this->setHandlesChildEvents(false);
}

template <class H, class C>
ZGISegmentWithRotateEditor<H, C>::~ZGISegmentWithRotateEditor()
{
    // Connections that can call placeRotateHandle go first, since the handle is deleted below.
    // Deleting a child item also takes it out of its parent, so the group does not delete it a
    // second time.
    rotateMacroConnections.clear();
    rotateSizeConnection.reset();
    penConnection.reset();
    rotateP2Connection.reset();
    rotateP1Connection.reset();
    delete rotateHandle;
    rotateHandle = nullptr;
}

template <class H, class C>
void ZGISegmentWithRotateEditor<H, C>::placeRotateHandle()
{
    const QSharedPointer<ZMeasurementSegment> m = this->measurement();
    if (!m || !rotateHandle)
        return;
    const QLineF line = m->line();
    const QPointF mid = line.pointAt(0.5);
    const double a = line.angle();
    // Any non-zero vector will do here: the angle and length are replaced next, but a line of zero
    // length has no direction to turn or stretch.
    QLineF side(mid, mid + QPointF(1, 1));
    side.setAngle(a + 90.0);
    side.setLength(m->pen().widthF() * 0.5);
    // For a segment from (0,0) to (100,0) with a pen 4 wide, side ends at (50,-2), the upper edge
    // of the stroke, as y grows downwards. A handle 10 wide then gets the offset (0,-25): half its
    // width plus a gap of 20.
    const QPointF offset(0, -rotateHandle->rect().width() * 0.5 - 20.0);
    ZGIEditorSupport::placeHandle(rotateHandle, side.p2(), ZGIEditorSupport::handleRotation(a), offset);
}

template <class H, class C>
void ZGISegmentWithRotateEditor<H, C>::onRotateHandleMoved(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementSegment> m = this->measurement();
    if (!m)
        return;
    const QLineF line = m->line();
    const QPointF mid = line.pointAt(0.5);
    const double a = line.angle();
    double b = QLineF(mid, pos).angle();
    // Rounding applies to the handle's direction, not to the amount of turn. The segment lies 90
    // degrees from it, so it ends up on a 15-degree step as well, whatever its angle was before.
    if (modifiers.testFlag(Qt::ControlModifier))
        b = ZMGeometryUtils::roundAngleToRotateWithCtrl(b);
    // The handle stands at a + 90, so that is the direction to subtract. With a = 0 and the cursor
    // straight to the right of the middle, b is 0 and the turn is -90; a cursor straight above
    // gives b = 90 and no turn.
    const QTransform turn = GeometryUtils::transformForPointAndAngle(mid, b - (a + 90.0));
    if (turn.isIdentity())
        return; // already on the wanted direction
    ZGIEditorSupport::push(new ZMTransformCommand(m, turn, nullptr));
}

// Both handle types are fixed here; a different pair would need an instantiation of its own in
// this file.
template class ZGISegmentWithRotateEditor<ZGItemHandleRect, ZGItemHandleCircle>;

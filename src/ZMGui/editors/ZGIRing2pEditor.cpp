/*
 * Wires three handles to the points p1, p2 and p3 of a ring and keeps them in step with its first
 * circle. The shared private class does the handle work: init receives the descriptors, and
 * updateHandles places the handles again. The first circle is a measurement of its own with its
 * own signals, so the editor connects to it separately, and those connections must be cut before
 * the private object goes.
 */
#include "ZGIRing2pEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurementCircle.h>

class ZGIRing2pEditorPrivate : public ZGIEditorPrivate
{
public:
    // Connections to the first circle, whose lambdas capture the editor.
    QList<ZConnection<>> circleConnections;
};

ZGIRing2pEditor::ZGIRing2pEditor(QSharedPointer<ZMeasurementCircleInside2p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircleInside2p>(m, parent)
    , d_ptr(new ZGIRing2pEditorPrivate)
{
    // The order fixes the indexes used by handle1 to handle3. The empty third field means that no
    // handle has a move handler of its own.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Ring2PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Ring2PEditor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Ring2PEditor_P3"), {}},
    };
    if (m)
        m->setShowConstructionGraphics(true);
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    // A null ring or a ring without a first circle skips this block, and the editor keeps its
    // default origin.
    if (const QSharedPointer<ZMeasurementCircle> first = m ? m->circle1() : nullptr) {
        ZMeasurementCircle *circle = first.data();
        d_func()->circleConnections << ZConnection<>(QObject::connect(
            circle, &ZMeasurement::geometryUpdated, circle, [this]() { d_func()->updateHandles(); },
            Qt::DirectConnection));
        d_func()->circleConnections << ZConnection<>(QObject::connect(
            circle, &ZMeasurementRectBase::transformOriginPointChanged, circle,
            [this](QPointF) { followFirstCircle(); }, Qt::DirectConnection));
        // The signal reports later changes only, so the present origin is taken over by hand.
        setTransformOriginPoint(first->transformOriginPoint());
    }
    setHandlesChildEvents(false);
}

ZGIRing2pEditor::~ZGIRing2pEditor()
{
    // The lambdas call through d_func(), so they must be disconnected while d_ptr still holds the
    // private object.
    d_func()->circleConnections.clear();
    d_ptr.reset();
}

ZGItemHandleRect *ZGIRing2pEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGIRing2pEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGIRing2pEditor::handle3() const
{
    return d_func()->handleAt(2);
}

void ZGIRing2pEditor::followFirstCircle()
{
    // The circle is read from the ring at each call instead of being captured. If there is none,
    // the origin stays as it was and the handles are still updated.
    const QSharedPointer<ZMeasurementCircleInside2p> m = measurement();
    if (const QSharedPointer<ZMeasurementCircle> first = m ? m->circle1() : nullptr)
        setTransformOriginPoint(first->transformOriginPoint());
    d_func()->updateHandles();
}

ZGIRing2pEditorPrivate *ZGIRing2pEditor::d_func()
{
    return d_ptr.data();
}

const ZGIRing2pEditorPrivate *ZGIRing2pEditor::d_func() const
{
    return d_ptr.data();
}

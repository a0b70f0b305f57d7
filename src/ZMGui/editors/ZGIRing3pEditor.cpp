/*
 * Wires four handles to the points p1 to p4 of a ring and keeps the editor's transform origin
 * equal to that of the ring's first circle. The descriptors given to init tie a handle to its
 * property and its macro name, and the shared private class works from them. A change of the
 * circle's origin passes through followFirstCircle, which sets the origin first and then has the
 * handles placed again.
 */
#include "ZGIRing3pEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurementCircle.h>

class ZGIRing3pEditorPrivate : public ZGIEditorPrivate
{
public:
    // The one connection to the first circle; its lambda captures the editor and must not outlive
    // it.
    ZConnection<> circleConnection;
};

ZGIRing3pEditor::ZGIRing3pEditor(QSharedPointer<ZMeasurementCircleInside3p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircleInside3p>(m, parent)
    , d_ptr(new ZGIRing3pEditorPrivate)
{
    // Position in this list is the index given to handleAt, so p4 belongs to handle4 at index 3. A
    // reordering here would swap the handles that the accessors return.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Ring3PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Ring3PEditor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Ring3PEditor_P3"), {}},
        {PropertyType::p4, QStringLiteral("Ring3PEditor_P4"), {}},
    };
    if (m)
        m->setShowConstructionGraphics(true);
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    // The shared pointer only guards the setup: the lambda captures the editor, not the circle, so
    // the connection does not keep the circle alive.
    if (const QSharedPointer<ZMeasurementCircle> first = m ? m->circle1() : nullptr) {
        ZMeasurementCircle *circle = first.data();
        d_func()->circleConnection = QObject::connect(
            circle, &ZMeasurementRectBase::transformOriginPointChanged, circle,
            [this](QPointF) { followFirstCircle(); }, Qt::DirectConnection);
        // Brings the editor to the present origin, since the connection above acts on later
        // changes only.
        setTransformOriginPoint(first->transformOriginPoint());
    }
    setHandlesChildEvents(false);
}

ZGIRing3pEditor::~ZGIRing3pEditor()
{
    // Cut before the private object is destroyed, because followFirstCircle reaches the handles
    // through it.
    d_func()->circleConnection.reset();
    d_ptr.reset();
}

ZGItemHandleRect *ZGIRing3pEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGIRing3pEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGIRing3pEditor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGItemHandleRect *ZGIRing3pEditor::handle4() const
{
    return d_func()->handleAt(3);
}

void ZGIRing3pEditor::followFirstCircle()
{
    // Reads the circle afresh; without one the origin is left alone, but the handles are placed
    // all the same.
    const QSharedPointer<ZMeasurementCircleInside3p> m = measurement();
    if (const QSharedPointer<ZMeasurementCircle> first = m ? m->circle1() : nullptr)
        setTransformOriginPoint(first->transformOriginPoint());
    d_func()->updateHandles();
}

ZGIRing3pEditorPrivate *ZGIRing3pEditor::d_func()
{
    return d_ptr.data();
}

const ZGIRing3pEditorPrivate *ZGIRing3pEditor::d_func() const
{
    return d_ptr.data();
}

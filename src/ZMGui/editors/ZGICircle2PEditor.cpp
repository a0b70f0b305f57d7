/*
 * Gives a circle by two points its two draggable handles and keeps the editor in step with the
 * measurement's transform. Following starts once the handles are set up and is stopped before the
 * private object is destroyed.
 */
#include "ZGICircle2PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

class ZGICircle2PEditorPrivate : public ZGIEditorPrivate
{
};

ZGICircle2PEditor::ZGICircle2PEditor(QSharedPointer<ZMeasurementCircle2p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle2p>(m, parent)
    , d_ptr(new ZGICircle2PEditorPrivate)
{
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle2PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle2PEditor_P2"), {}},
    };
    if (m) {
        m->setShowConstructionGraphics(true);
    }
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    // Lets mouse events reach the handles rather than the editor itself.
    setHandlesChildEvents(false);
    d_func()->followTransform(this, m.data(), false);
}

ZGICircle2PEditor::~ZGICircle2PEditor()
{
    // Must precede the reset, since it is called on the private object that the reset deletes.
    d_func()->stopFollowingTransform();
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle2PEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle2PEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGICircle2PEditorPrivate *ZGICircle2PEditor::d_func()
{
    return d_ptr.data();
}

const ZGICircle2PEditorPrivate *ZGICircle2PEditor::d_func() const
{
    return d_ptr.data();
}

/*
 * Edits a circle through three points by listing its handles in a table and leaving their
 * creation, placement, moves and undo macros to ZGIEditorPrivate. A dragged handle writes its
 * position into p1, p2 or p3, after which updateHandles reads all three points again.
 */
#include "ZGICircle3PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"

class ZGICircle3PEditorPrivate : public ZGIEditorPrivate
{
};

ZGICircle3PEditor::ZGICircle3PEditor(QSharedPointer<ZMeasurementCircle3p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle3p>(m, parent)
    , d_ptr(new ZGICircle3PEditorPrivate)
{
    // No row has its own onMove, so init connects each handle to pushPropertyCommand.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle3PEditor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle3PEditor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Circle3PEditor_P3"), {}},
    };
    if (m) {
        m->setShowConstructionGraphics(true);
    }
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    setHandlesChildEvents(false);
    d_func()->followTransform(this, m.data(), true);
}

ZGICircle3PEditor::~ZGICircle3PEditor()
{
    // The rotation lambda holds a bare pointer to the editor, so it is dropped before anything is
    // torn down.
    d_func()->stopFollowingTransform();
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle3PEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle3PEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGICircle3PEditor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGICircle3PEditorPrivate *ZGICircle3PEditor::d_func()
{
    return d_ptr.data();
}

const ZGICircle3PEditorPrivate *ZGICircle3PEditor::d_func() const
{
    return d_ptr.data();
}

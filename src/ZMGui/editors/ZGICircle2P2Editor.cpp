/*
 * Gives the two circles of a measurement four draggable handles, one for each defining point. The
 * table in the constructor sets their order, and handle1 to handle4 read them back as indices 0 to
 * 3.
 */
#include "ZGICircle2P2Editor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"


class ZGICircle2P2EditorPrivate : public ZGIEditorPrivate
{
public:
};

ZGICircle2P2Editor::ZGICircle2P2Editor(QSharedPointer<ZMeasurementCircle2p2> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle2p2>(m, parent)
    , d_ptr(new ZGICircle2P2EditorPrivate)
{
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle2p2Editor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle2p2Editor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Circle2p2Editor_P3"), {}},
        {PropertyType::p4, QStringLiteral("Circle2p2Editor_P4"), {}},
    };
    // The measurement may be null here, so it is tested before use.
    if (m)
        m->setShowConstructionGraphics(true);
    // The last argument, the positioner, is empty: unlike ZGIAngle4PEditor, this editor adds no
    // placement of its own.
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    // An item that handles its children's events would take the mouse presses meant for the
    // handles.
    setHandlesChildEvents(false);
}

ZGICircle2P2Editor::~ZGICircle2P2Editor()
{
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle2P2Editor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle2P2Editor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGICircle2P2Editor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGItemHandleRect *ZGICircle2P2Editor::handle4() const
{
    return d_func()->handleAt(3);
}

ZGICircle2P2EditorPrivate *ZGICircle2P2Editor::d_func()
{
    return d_ptr.data();
}

const ZGICircle2P2EditorPrivate *ZGICircle2P2Editor::d_func() const
{
    return d_ptr.data();
}

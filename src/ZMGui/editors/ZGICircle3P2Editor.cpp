/*
 * Gives a measurement of two circles by three points six draggable handles. The constructor passes
 * a table of properties and macro names to the shared init, and handle1 to handle6 return the
 * handles by their place in it.
 */
#include "ZGICircle3P2Editor.h"

#include "ZGIEditorPrivate.h"
#include "ZGItemHandleRect.h"


class ZGICircle3P2EditorPrivate : public ZGIEditorPrivate
{
public:
};

ZGICircle3P2Editor::ZGICircle3P2Editor(QSharedPointer<ZMeasurementCircle3p2> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementCircle3p2>(m, parent)
    , d_ptr(new ZGICircle3P2EditorPrivate)
{
    // The order fixes the indices: p1 is 0 and p6 is 5. Moving a row changes which point a
    // getter's handle edits.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Circle3p2Editor_P1"), {}},
        {PropertyType::p2, QStringLiteral("Circle3p2Editor_P2"), {}},
        {PropertyType::p3, QStringLiteral("Circle3p2Editor_P3"), {}},
        {PropertyType::p4, QStringLiteral("Circle3p2Editor_P4"), {}},
        {PropertyType::p5, QStringLiteral("Circle3p2Editor_P5"), {}},
        {PropertyType::p6, QStringLiteral("Circle3p2Editor_P6"), {}},
    };
    // The first callback only asks for a repaint; the empty second one leaves placement to the
    // shared code.
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    // Otherwise the editor would receive the presses aimed at its handles.
    setHandlesChildEvents(false);
}

ZGICircle3P2Editor::~ZGICircle3P2Editor()
{
    d_ptr.reset();
}

ZGItemHandleRect *ZGICircle3P2Editor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGICircle3P2Editor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGICircle3P2Editor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGItemHandleRect *ZGICircle3P2Editor::handle4() const
{
    return d_func()->handleAt(3);
}

ZGItemHandleRect *ZGICircle3P2Editor::handle5() const
{
    return d_func()->handleAt(4);
}

ZGItemHandleRect *ZGICircle3P2Editor::handle6() const
{
    // Getter numbers start at one and indices at zero, so the sixth handle is index 5, the last
    // row of the table.
    return d_func()->handleAt(5);
}

ZGICircle3P2EditorPrivate *ZGICircle3P2Editor::d_func()
{
    return d_ptr.data();
}

const ZGICircle3P2EditorPrivate *ZGICircle3P2Editor::d_func() const
{
    return d_ptr.data();
}

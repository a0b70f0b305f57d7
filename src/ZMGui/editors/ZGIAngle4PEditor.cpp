/*
 * Gives a four-point angle four draggable handles, described by a table and placed by a callback.
 * The constructor hands both to the shared init of the private object. The table order is the
 * handle index, on which the handle getters and position() rely, so the three must change
 * together.
 */
#include "ZGIAngle4PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"

class ZGIAngle4PEditorPrivate : public ZGIEditorPrivate
{
};

ZGIAngle4PEditor::ZGIAngle4PEditor(QSharedPointer<ZMeasurementAngle4P> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementAngle4P>(m, parent)
    , d_ptr(new ZGIAngle4PEditorPrivate)
{
    // Indices 0 to 3 are a, b, c and d. The empty third field means that a drag writes the cursor
    // position unchanged.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::a, QStringLiteral("EditorAngle_PointA"), {}},
        {PropertyType::b, QStringLiteral("EditorAngle_PointB"), {}},
        {PropertyType::c, QStringLiteral("EditorAngle_PointC"), {}},
        {PropertyType::d, QStringLiteral("EditorAngle_PointD"), {}},
    };
    d_func()->init(this, this, m, descriptors, {},
                   [this](ZGItemHandleRect *handle, int index) { position(handle, index); });
    // No status tip: the handles take the cursor as it is, Ctrl steps nothing.
}

ZGIAngle4PEditor::~ZGIAngle4PEditor()
{
    // The callback given to init captures this, so the private object goes while the editor is
    // still whole.
    d_ptr.reset();
}

ZGItemHandleRect *ZGIAngle4PEditor::handleA() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGIAngle4PEditor::handleB() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGIAngle4PEditor::handleC() const
{
    return d_func()->handleAt(2);
}

ZGItemHandleRect *ZGIAngle4PEditor::handleD() const
{
    return d_func()->handleAt(3);
}

void ZGIAngle4PEditor::position(ZGItemHandleRect *handle, int index)
{
    const QSharedPointer<ZMeasurementAngle4P> m = measurement();
    // The upper bound guards the four-element array below.
    if (!m || index < 0 || index > 3)
        return;
    const QPointF points[] = {m->a(), m->b(), m->c(), m->d()};
    // Indices 0 and 1 belong to the first line, 2 and 3 to the second: index 2 stands on c and is
    // turned by the angle of line2.
    const QLineF line = index < 2 ? m->line1() : m->line2();
    ZGIEditorSupport::placeHandle(handle, points[index], ZGIEditorSupport::handleRotation(line.angle()));
}

ZGIAngle4PEditorPrivate *ZGIAngle4PEditor::d_func()
{
    return d_ptr.data();
}

const ZGIAngle4PEditorPrivate *ZGIAngle4PEditor::d_func() const
{
    return d_ptr.data();
}

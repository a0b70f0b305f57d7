/*
 * Edits an ellipse given by a centre and two axis points. Unlike the three-point circle, every
 * handle brings its own move: the first translates the whole measurement with a
 * ZMTransformCommand, the others project the cursor onto their axis and write one property. Both
 * paths end in updateHandles, which puts the handles on the resulting points.
 */
#include "ZGIEllipse3PEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"

#include <GeometryUtils.h>
#include <ZMTransformCommand.h>

class ZGIEllipse3PEditorPrivate : public ZGIEditorPrivate
{
};

ZGIEllipse3PEditor::ZGIEllipse3PEditor(QSharedPointer<ZMeasurementEllipse3p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementEllipse3p>(m, parent)
    , d_ptr(new ZGIEllipse3PEditorPrivate)
{
    if (m)
        m->setShowConstructionGraphics(true);
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Ellipse3PEditor_P1"),
         [this](const QPointF &pos, Qt::KeyboardModifiers) { onCenterMoved(pos); }},
        {PropertyType::p2, QStringLiteral("Ellipse3PEditor_P2"),
         [this](const QPointF &pos, Qt::KeyboardModifiers) { onAxisPointMoved(PropertyType::p2, pos); }},
        {PropertyType::p3, QStringLiteral("Ellipse3PEditor_P3"),
         [this](const QPointF &pos, Qt::KeyboardModifiers) { onAxisPointMoved(PropertyType::p3, pos); }},
    };
    d_func()->init(this, this, m, descriptors, [this]() { update(); }, {});
    setHandlesChildEvents(false);
    // With false, a new transform origin changes only what the editor turns about; the handles
    // keep their positions until the next updateHandles.
    d_func()->followTransform(this, m.data(), false);
}

ZGIEllipse3PEditor::~ZGIEllipse3PEditor()
{
    d_func()->stopFollowingTransform();
    d_ptr.reset();
}

ZGItemHandleRect *ZGIEllipse3PEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGIEllipse3PEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGIEllipse3PEditor::handle3() const
{
    return d_func()->handleAt(2);
}

void ZGIEllipse3PEditor::onCenterMoved(const QPointF &pos)
{
    const QSharedPointer<ZMeasurementEllipse3p> m = measurement();
    if (!m)
        return;
    // Through the undo stack like every other handle: a move that cannot be
    // undone would be lost to the history and warp later undos.
    const QPointF delta = pos - m->p1();
    // The difference from p1 becomes a translation of the whole shape: with p1 at (10, 10) and the
    // cursor at (13, 6), everything moves by (3, -4). A zero difference pushes nothing and leaves
    // no undo step.
    if (!delta.isNull())
        ZGIEditorSupport::push(new ZMTransformCommand(m, QTransform::fromTranslate(delta.x(), delta.y()), nullptr));
    d_func()->updateHandles();
}

void ZGIEllipse3PEditor::onAxisPointMoved(PropertyType type, const QPointF &pos)
{
    const QSharedPointer<ZMeasurementEllipse3p> m = measurement();
    if (!m)
        return;
    // The point slides along the line from p1 through its present place. With p1 at (0, 0), p2 at
    // (10, 0) and the cursor at (7, 5), the foot is (7, 0). An intersection outside the segment is
    // accepted as well, so a cursor at (14, 5) lengthens the axis to (14, 0).
    const QLineF axis(m->p1(), type == PropertyType::p2 ? m->p2() : m->p3());
    const QLineF perpendicular = GeometryUtils::createAngleLineFrom(pos, axis.angle(), 90.0, 50000.0);
    QPointF foot;
    // An axis of no length has no direction: the handle does nothing.
    if (axis.intersects(perpendicular, &foot) == QLineF::NoIntersection)
        return;
    ZGIEditorSupport::pushPropertyChange(m, type, QVariant(foot));
    d_func()->updateHandles();
}

ZGIEllipse3PEditorPrivate *ZGIEllipse3PEditor::d_func()
{
    return d_ptr.data();
}

const ZGIEllipse3PEditorPrivate *ZGIEllipse3PEditor::d_func() const
{
    return d_ptr.data();
}

/*
 * Edits a segment with an offset point through three handles, two for the ends and one for the
 * offset. A drag of an end builds a changed copy of the measurement's core and pushes old and new
 * core as one command, while a drag of the offset point pushes a change of p3 alone. Both test
 * where the perpendicular from the offset point meets the segment, and both finish with
 * updateHandles, which places the handles from the measurement's stored points.
 */
#include "ZGISegment3pEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"
#include "ZMCoreCommand.h"

#include <GeometryUtils.h>
#include <ZMGeometryUtils.h>

class ZGISegment3pEditorPrivate : public ZGIEditorPrivate
{
};

ZGISegment3pEditor::ZGISegment3pEditor(QSharedPointer<ZMeasurementSegment3p> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementSegment3p>(m, parent)
    , d_ptr(new ZGISegment3pEditorPrivate)
{
    // List order is the index passed to position and handleAt: 0 and 1 are the ends, 2 is the
    // offset point.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("Segment3PEditor_P1"),
         [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onEndMoved(true, pos, mods); }},
        {PropertyType::p2, QStringLiteral("Segment3PEditor_P2"),
         [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onEndMoved(false, pos, mods); }},
        {PropertyType::p3, QStringLiteral("Segment3PEditor_P3"),
         [this](const QPointF &pos, Qt::KeyboardModifiers) { onOffsetMoved(pos); }},
    };
    d_func()->init(this, this, m, descriptors, {},
                   [this](ZGItemHandleRect *handle, int index) { position(handle, index); });
    setHandlesChildEvents(false);
    ZGIEditorSupport::showStatusTip("Press \"Ctrl\" to modify segment with step 15 degrees.");
}

ZGISegment3pEditor::~ZGISegment3pEditor()
{
    d_ptr.reset();
}

ZGItemHandleRect *ZGISegment3pEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGISegment3pEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGISegment3pEditor::handle3() const
{
    return d_func()->handleAt(2);
}

void ZGISegment3pEditor::position(ZGItemHandleRect *handle, int index)
{
    const QSharedPointer<ZMeasurementSegment3p> m = measurement();
    // The range matches the three-element array below, which is indexed without a further check.
    if (!m || index < 0 || index > 2)
        return;
    const QPointF points[] = {m->p1(), m->p2(), m->p3()};
    ZGIEditorSupport::placeHandle(handle, points[index], ZGIEditorSupport::handleRotation(m->line().angle()));
}

void ZGISegment3pEditor::onEndMoved(bool firstEnd, const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementSegment3p> m = measurement();
    if (!m)
        return;
    // Work goes on in a copy, so that the end and a carried offset point reach the measurement
    // together in one command.
    ZMSegment3pCore core = m->core();
    QPointF end = pos;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        // The line starts at the end that stays put. setAngle keeps that start and the length, so
        // with Ctrl the dragged end keeps the cursor's distance but not its direction.
        QLineF stepped(firstEnd ? m->p2() : m->p1(), pos);
        stepped.setAngle(ZMGeometryUtils::roundAngleToRotateWithCtrl(stepped.angle()));
        end = stepped.p2();
    }
    (firstEnd ? core.p1 : core.p2) = end;

    // The offset point keeps its distance and side from the line through the
    // cursor; it moves along only where its foot would fall off that line.
    const QLineF line = firstEnd ? QLineF(pos, core.p2) : QLineF(core.p1, pos);
    // The probe runs from the offset point at a right angle to the line, towards it from the
    // measured side. Take ends (0,0) and (100,0) with p3 at (50,-20), and drag the second end to
    // (30,0): the foot (50,0) lies past the end, so p3 becomes (30,0) + (0,-20) = (30,-20).
    // Dragged to (80,0), the foot is still on the segment and p3 stays. A line of zero length has
    // no intersection and leaves p3 alone too.
    const QLineF probe = GeometryUtils::createAngleLineFrom(core.p3, line.angle() - 90.0, 0.0, 50000.0);
    QPointF foot;
    if (line.intersects(probe, &foot) == QLineF::UnboundedIntersection)
        core.p3 = pos + (core.p3 - foot);

    const ZMSegment3pCore old = m->core();
    if (core != old)
        ZGIEditorSupport::push(new ZMCoreCommand<ZMeasurementSegment3p>(m, old, core));
    // Needed even when nothing was pushed: with Ctrl the cursor and the stored end can differ, and
    // the handle belongs on the stored end.
    d_func()->updateHandles();
}

void ZGISegment3pEditor::onOffsetMoved(const QPointF &pos)
{
    const QSharedPointer<ZMeasurementSegment3p> m = measurement();
    if (!m)
        return;
    const QLineF line = m->line();
    const QLineF probe = GeometryUtils::createAngleLineFrom(pos, line.angle() - 90.0, 0.0, 50000.0);
    // A bounded hit means the foot lies within the segment and the probe met it going forwards.
    // For a segment from (0,0) to (100,0), (40,-20) is accepted; (120,-20) misses the end, and
    // (40,20) is on the other side, where the probe runs away from the line. The hit point itself
    // is not needed, hence the null pointer.
    if (line.intersects(probe, nullptr) == QLineF::BoundedIntersection)
        ZGIEditorSupport::pushPropertyChange(m, PropertyType::p3, QVariant(pos));
    // A refused position puts the handle back on the unchanged point.
    d_func()->updateHandles();
}

ZGISegment3pEditorPrivate *ZGISegment3pEditor::d_func()
{
    return d_ptr.data();
}

const ZGISegment3pEditorPrivate *ZGISegment3pEditor::d_func() const
{
    return d_ptr.data();
}

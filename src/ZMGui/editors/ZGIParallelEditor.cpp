/*
 * Edits a pair of parallel lines and the jumper between them, keeping each dragged point on a line
 * that preserves the shape. A plain end move writes a single property; a Ctrl move and a jumper
 * move change a copy of the measurement's core and push old and new together as one ZMCoreCommand.
 * The handles are placed by position, which init installs as the positioner, so each also takes
 * the direction of its line. Every completed move finishes with updateHandles.
 */
#include "ZGIParallelEditor.h"

#include "ZGIEditorPrivate.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"
#include "ZMCoreCommand.h"

#include <GeometryUtils.h>

#include <algorithm>

class ZGIParallelEditorPrivate : public ZGIEditorPrivate
{
};

ZGIParallelEditor::ZGIParallelEditor(const QSharedPointer<ZMeasurementParallel> &m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementParallel>(m, parent)
    , d_ptr(new ZGIParallelEditorPrivate)
{
    if (m)
        m->setShowConstructionGraphics(true);
    // Builds the move callback of an end handle. line and type are copied into the inner lambda,
    // which outlives this constructor.
    auto endMove = [this](int line, PropertyType type) {
        return [this, line, type](const QPointF &pos, Qt::KeyboardModifiers mods) { onEndMoved(line, type, pos, mods); };
    };
    // The row order fixes the indices: position and the handle accessors count on p1 to p4 at 0 to
    // 3 and the jumper at 4. The jumper has no property of its own, hence none.
    const QList<EditorHandleDescriptor> descriptors = {
        {PropertyType::p1, QStringLiteral("ParallelEditor_P1"), endMove(1, PropertyType::p1)},
        {PropertyType::p2, QStringLiteral("ParallelEditor_P2"), endMove(1, PropertyType::p2)},
        {PropertyType::p3, QStringLiteral("ParallelEditor_P3"), endMove(2, PropertyType::p3)},
        {PropertyType::p4, QStringLiteral("ParallelEditor_P4"), endMove(2, PropertyType::p4)},
        {PropertyType::none, QStringLiteral("ParallelEditor_P5"),
         [this](const QPointF &pos, Qt::KeyboardModifiers) { onJumperMoved(pos); }},
    };
    d_func()->init(this, this, m, descriptors, [this]() { update(); },
                   [this](ZGItemHandleRect *handle, int index) { position(handle, index); });
    setHandlesChildEvents(false);
    ZGIEditorSupport::showStatusTip("Press \"Ctrl\" to move a whole line.");
}

ZGIParallelEditor::~ZGIParallelEditor()
{
    // The measurement is shared and may outlive the editor, so the construction graphics turned on
    // in the constructor are turned off again here.
    if (const QSharedPointer<ZMeasurementParallel> m = measurement())
        m->setShowConstructionGraphics(false);
    // The private object goes while the editor is still whole; the child handles are deleted
    // later, by the QGraphicsItem destructor.
    d_ptr.reset();
}

ZGItemHandleRect *ZGIParallelEditor::handle1() const
{
    return d_func()->handleAt(0);
}

ZGItemHandleRect *ZGIParallelEditor::handle2() const
{
    return d_func()->handleAt(1);
}

ZGItemHandleRect *ZGIParallelEditor::handle3() const
{
    return d_func()->handleAt(2);
}

ZGItemHandleRect *ZGIParallelEditor::handle4() const
{
    return d_func()->handleAt(3);
}

ZGItemHandleRect *ZGIParallelEditor::handle5() const
{
    return d_func()->handleAt(4);
}

void ZGIParallelEditor::position(ZGItemHandleRect *handle, int index)
{
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    if (!m)
        return;
    QPointF point;
    double angle = 0.0;
    switch (index) {
    case 0: point = m->p1(); angle = m->line1().angle(); break;
    case 1: point = m->p2(); angle = m->line1().angle(); break;
    case 2: point = m->p3(); angle = m->line2().angle(); break;
    case 3: point = m->p4(); angle = m->line2().angle(); break;
    // The jumper's centre is computed geometry, which is why this editor needs a positioner and
    // cannot read every place from a property.
    case 4: point = m->constructionGeometry().jumper.center(); angle = m->line2().angle(); break;
    default: return;
    }
    ZGIEditorSupport::placeHandle(handle, point, ZGIEditorSupport::handleRotation(angle));
}

void ZGIParallelEditor::onEndMoved(int lineNumber, PropertyType type, const QPointF &pos,
                                   Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    if (!m)
        return;
    const QLineF line = lineNumber == 1 ? m->line1() : m->line2();
    if (!modifiers.testFlag(Qt::ControlModifier)) {
        // The end slides along its own line, to the foot of the cursor.
        const QLineF perpendicular = GeometryUtils::createAngleLineFrom(pos, line.angle(), 90.0, 50000.0);
        QPointF foot;
        if (line.intersects(perpendicular, &foot) == QLineF::NoIntersection)
            return; // a line of no length
        ZGIEditorSupport::pushPropertyChange(m, type, QVariant(foot));
        d_func()->updateHandles();
        return;
    }

    // The whole line moves sideways through the cursor, its ends along the
    // perpendiculars to the first line.
    const QLineF through = GeometryUtils::createAngleLineFrom(pos, line.angle(), 0.0, 50000.0);
    const double across = m->line1().angle();
    const QPointF a = lineNumber == 1 ? m->p1() : m->p3();
    const QPointF b = lineNumber == 1 ? m->p2() : m->p4();
    const QLineF la = GeometryUtils::createAngleLineFrom(a, across, 90.0, 50000.0);
    const QLineF lb = GeometryUtils::createAngleLineFrom(b, across, 90.0, 50000.0);
    QPointF ia;
    QPointF ib;
    if (la.intersects(through, &ia) != QLineF::NoIntersection
        && lb.intersects(through, &ib) != QLineF::NoIntersection) {
        // Both ends change in one command, so a single undo brings the line back whole. Two
        // property commands would leave it tilted in between.
        const ZMParallelCore old = m->core();
        ZMParallelCore core = old;
        (lineNumber == 1 ? core.p1 : core.p3) = ia;
        (lineNumber == 1 ? core.p2 : core.p4) = ib;
        if (core != old)
            ZGIEditorSupport::push(new ZMCoreCommand<ZMeasurementParallel>(m, old, core));
    }
    d_func()->updateHandles();
}

void ZGIParallelEditor::onJumperMoved(const QPointF &pos)
{
    const QSharedPointer<ZMeasurementParallel> m = measurement();
    if (!m)
        return;
    const QLineF guide = m->constructionGeometry().guide;
    const QPointF direction = guide.p2() - guide.p1();
    const double lengthSquared = QPointF::dotProduct(direction, direction);
    // The negated comparison also refuses NaN, which a plain <= 0 test would let through; isfinite
    // then refuses an overflow to infinity.
    if (!(lengthSquared > 0.0) || !std::isfinite(lengthSquared))
        return; // a guide of no length gives the jumper no place
    // Where the cursor's foot falls along the guide, kept within the guide:
    // the same on both sides of the guide.
    const double along = QPointF::dotProduct(pos - guide.p1(), direction) / lengthSquared;
    // std::clamp hands NaN back unchanged, so it has to be stopped before it gets into the core.
    if (!std::isfinite(along))
        return;
    const ZMParallelCore old = m->core();
    ZMParallelCore core = old;
    // The offset is a fraction of the guide, not a distance. For a guide from (0, 0) to (10, 0), a
    // cursor at (4, 3) gives 40 / 100 = 0.4, and one at (14, 3) gives 1.4, held at 1.
    core.jumperOffset = std::clamp(along, 0.0, 1.0);
    if (core != old)
        ZGIEditorSupport::push(new ZMCoreCommand<ZMeasurementParallel>(m, old, core));
    // Brings the handle from the cursor back to the jumper's centre, also when the clamped offset
    // did not change.
    d_func()->updateHandles();
}

ZGIParallelEditorPrivate *ZGIParallelEditor::d_func()
{
    return d_ptr.data();
}

const ZGIParallelEditorPrivate *ZGIParallelEditor::d_func() const
{
    return d_ptr.data();
}

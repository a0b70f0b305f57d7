/*
 * Lets the user drag the two arm ends and the vertex of an angle. A handle's posChanged leads to
 * onArmMoved or onCenterMoved, which push the new point as a property change. The measurement's
 * own change signals lead back to placeHandles, so the handles also follow changes made elsewhere.
 * Every connection, the undo macro bindings included, is kept in one list that the destructor
 * clears.
 */
#include "ZGIAngleEditor.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGIHandlePlacement.h"
#include "ZGItemHandleRect.h"

#include <ZMGeometryUtils.h>

#include <cmath>

namespace {

// Brings an angle into one positive turn. std::fmod keeps the sign of its input, so -30 stays -30
// and needs the added 360 to become 330; 750 gives 30 directly.
double positiveRemainder(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    return r;
}

} // namespace

template <class H>
ZGIAngleEditor<H>::ZGIAngleEditor(QSharedPointer<ZMeasurementAngle> m, QGraphicsItemGroup *parent)
    : ZGIEditor<ZMeasurementAngle>(m, parent)
    , pointAHandle(new H(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor), false))
    , pointBHandle(new H(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor), false))
    , centerHandle(new H(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor), false))
{
    for (H *handle : {pointAHandle, pointBHandle, centerHandle})
        ZGIEditorSupport::keepFocusWhenPressed(handle);
    // Done before any connection exists, so the first placement cannot be taken for a drag.
    placeHandles();

    IGItemProxy *a = pointAHandle->proxy();
    connections << ZConnection<>(QObject::connect(
        a, &IGItemProxy::posChanged, a,
        [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onArmMoved(true, pos, mods); }, Qt::DirectConnection));
    IGItemProxy *b = pointBHandle->proxy();
    connections << ZConnection<>(QObject::connect(
        b, &IGItemProxy::posChanged, b,
        [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onArmMoved(false, pos, mods); },
        Qt::DirectConnection));
    IGItemProxy *c = centerHandle->proxy();
    connections << ZConnection<>(QObject::connect(
        c, &IGItemProxy::posChanged, c, [this](const QPointF &pos, Qt::KeyboardModifiers) { onCenterMoved(pos); },
        Qt::DirectConnection));

    if (m) {
        ZMeasurementAngle *sender = m.data();
        // The point passed is ignored and all three handles are placed again, because each depends
        // on more than its own point: moving the vertex turns both arm handles, and moving an arm
        // end turns the vertex handle.
        auto replace = [this](QPointF) { placeHandles(); };
        connections << ZConnection<>(
            QObject::connect(sender, &ZMeasurementAngle::pointAChanged, sender, replace, Qt::DirectConnection));
        connections << ZConnection<>(
            QObject::connect(sender, &ZMeasurementAngle::pointBChanged, sender, replace, Qt::DirectConnection));
        connections << ZConnection<>(
            QObject::connect(sender, &ZMeasurementAngle::centerChanged, sender, replace, Qt::DirectConnection));
    }
    connections << bindEditorHandleToMacro(pointAHandle, QStringLiteral("EditorAngle_PointA"));
    connections << bindEditorHandleToMacro(pointBHandle, QStringLiteral("EditorAngle_PointB"));
    connections << bindEditorHandleToMacro(centerHandle, QStringLiteral("EditorAngle_PointCenter"));

    ZGIEditorSupport::showStatusTip("Press \"Ctrl\" to modify angle with step 15 degrees.");
}

template <class H>
ZGIAngleEditor<H>::~ZGIAngleEditor()
{
    // The lambdas capture this, while the measurement they are connected to is shared and may
    // outlive the editor. Clearing the list also closes a macro left open by a drag in progress.
    connections.clear();
}

template <class H>
void ZGIAngleEditor<H>::placeHandles()
{
    const QSharedPointer<ZMeasurementAngle> m = measurement();
    if (!m)
        return;
    const QPointF a = m->pointA();
    const QPointF b = m->pointB();
    const QPointF v = m->center();
    ZM::placeRectHandle(pointAHandle, v, a);
    ZM::placeRectHandle(pointBHandle, v, b);
    ZM::placeRectHandleAtVertex(centerHandle, a, v, b);
}

template <class H>
void ZGIAngleEditor<H>::onArmMoved(bool armA, const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementAngle> m = measurement();
    if (!m)
        return;
    const QPointF v = m->center();
    // Runs from the vertex to the cursor. setAngle below keeps its length, so Ctrl steps the
    // direction but not the distance from the vertex.
    QLineF line(v, pos);
    if (modifiers.testFlag(Qt::ControlModifier)) {
        // The opening from arm A to arm B is stepped; the other arm stays.
        if (armA) {
            // The opening is measured from A to B, so A lies at B's angle minus the opening. With
            // B at 10 and the cursor at 330, f is -320 made positive, 40; if that is rounded to
            // 45, A goes to -35, the same direction as 325.
            const double kB = QLineF(v, m->pointB()).angle();
            const double f = positiveRemainder(kB - line.angle());
            line.setAngle(kB - ZMGeometryUtils::roundAngleToRotateWithCtrl(f));
        } else {
            // Mirror case, with the opening added to A's angle. With A at 350 and the cursor at
            // 20, f is -330 made positive, 30; if the rounding keeps 30, B goes to 380, which is
            // 20 again.
            const double kA = QLineF(v, m->pointA()).angle();
            const double f = positiveRemainder(line.angle() - kA);
            line.setAngle(kA + ZMGeometryUtils::roundAngleToRotateWithCtrl(f));
        }
    }
    // Without Ctrl, p2 is still the cursor position itself.
    ZGIEditorSupport::pushPropertyChange(m, armA ? PropertyType::pointA : PropertyType::pointB, QVariant(line.p2()));
}

template <class H>
void ZGIAngleEditor<H>::onCenterMoved(const QPointF &pos)
{
    ZGIEditorSupport::pushPropertyChange(measurement(), PropertyType::center, QVariant(pos));
}

// The template's bodies are visible only in this unit. Another handle type needs its own
// instantiation here and a matching extern declaration in the header.
template class ZGIAngleEditor<ZGItemHandleRect>;

/*
 * Adds a round handle to the shape editor and turns its drags into angle changes of the
 * measurement. A move of the handle arrives through its proxy's posChanged signal, first at the
 * slot that computes and pushes the angle, then at the one that puts the handles back in place.
 * The same placement runs when the measurement's pen changes. Both slots run directly inside the
 * signal, so the order in which the constructor connects them matters.
 */
#include "ZGIShapeEditorWithRotate.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleCircle.h"

#include <ZMGeometryUtils.h>

namespace {

const char rotateTip[] = QT_TRANSLATE_NOOP("QObject", "Press \"Shift\" to modify inscribed shape or press \"Ctrl\" to "
                                                      "modify described shape. Press \"Ctrl\" to rotate with step 15 "
                                                      "degrees.");

} // namespace

ZGIShapeEditorWithRotate::ZGIShapeEditorWithRotate(QSharedPointer<ZMeasurementRectBase> m,
                                                   QGraphicsItemGroup *parent)
    : ZGIShapeEditor(m, parent, nullptr)
    , m_rotateHandle(new ZGItemHandleCircle(this, QCursor(Qt::SizeAllCursor), QCursor(Qt::SizeAllCursor)))
{
    ZGIEditorSupport::keepFocusWhenPressed(m_rotateHandle);
    // While the base constructor runs, virtual calls don't reach this class's override, so the
    // placement is done here, once the rotate handle exists.
    if (m)
        setPositionsForAllHandles(m->rect(), m->angle());
    IGItemProxy *proxy = m_rotateHandle->proxy();
    m_rotateConnection = QObject::connect(
        proxy, &IGItemProxy::posChanged, proxy,
        [this](const QPointF &pos, Qt::KeyboardModifiers mods) { onHandleRotateChanged(pos, mods); },
        Qt::DirectConnection);
    if (m) {
        ZMeasurementRectBase *sender = m.data();
        // The rotate handle's anchor depends on the pen width, so a new pen has to move it.
        m_penConnection = QObject::connect(sender, &ZMeasurement::penChanged, sender,
                                           [this](QPen) { OnGeometryChanged(); }, Qt::DirectConnection);
    }
    // After the rotate move: puts the handle back on the (possibly refused
    // or unchanged) rectangle.
    m_rotatePlacementConnection =
        QObject::connect(proxy, &IGItemProxy::posChanged, proxy,
                         [this](const QPointF &, Qt::KeyboardModifiers) { OnGeometryChanged(); }, Qt::DirectConnection);
    m_rotateMacroConnections = bindEditorHandleToMacro(m_rotateHandle, QStringLiteral("RectEditor_Rotate"));
    // Leaves mouse events to the child items, so that each handle gets its own presses and moves.
    setHandlesChildEvents(false);
    ZGIEditorSupport::showStatusTip(rotateTip);
}

ZGIShapeEditorWithRotate::~ZGIShapeEditorWithRotate()
{
    // The lambdas hold a plain pointer to this editor, and the measurement may outlive it, so the
    // connections end before the members go.
    m_rotateMacroConnections.clear();
    m_rotatePlacementConnection.reset();
    m_penConnection.reset();
    m_rotateConnection.reset();
}

void ZGIShapeEditorWithRotate::setPositionsForAllHandles(const QRectF &rect, double angle)
{
    setPositionsForCornerHandles(rect, angle);
    const QSharedPointer<ZMeasurementRectBase> m = measurement();
    if (!m || !m_rotateHandle)
        return;
    const QPointF anchor = ZMGeometryUtils::posForHandleRotate(rect, double(m->pen().width()));
    const double w = m_rotateHandle->rect().width();
    // The offset lifts the handle clear of the edge: a handle 10 wide gets (0, -30), as y grows
    // downwards.
    ZGIEditorSupport::placeHandle(m_rotateHandle, anchor, ZGIEditorSupport::handleRotation(angle),
                                  QPointF(0, -20.0 - w));
}

void ZGIShapeEditorWithRotate::onHandleRotateChanged(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementRectBase> m = measurement();
    if (!m)
        return;
    // 0 with the cursor straight above the centre.
    double angle = QLineF(m->rect().center(), pos).angle() - 90.0;
    // QLineF counts counter-clockwise from 0 at the right, so the angle runs from -90 (cursor to
    // the right) through 90 (left) and 180 (below) to just under 270.
    if (modifiers.testFlag(Qt::ControlModifier))
        angle = ZMGeometryUtils::roundAngleToRotateWithCtrl(angle);
    ZGIEditorSupport::pushPropertyChange(m, PropertyType::angle, QVariant(angle));
}

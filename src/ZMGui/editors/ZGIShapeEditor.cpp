/*
 * Resizes a rectangular measurement through eight handles, four at the corners and four at the
 * edge centres. A drag enters applyVertexEdit with the identity of its handle, which yields a new
 * rectangle and pushes old and new core as one command. The way back is separate: geometryUpdated
 * calls OnGeometryChanged, which places the handles from the stored rectangle and angle.
 * handlesInPlacementOrder is the shared table behind both the wiring and the placement.
 */
#include "ZGIShapeEditor.h"

#include "IGItemProxy.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"
#include "ZMCoreCommand.h"

#include <ZMeasurementText.h>

namespace {

// The macro only marks the text for the translation tools, with QObject as its context; the array
// itself holds the untranslated English.
const char shapeTip[] = QT_TRANSLATE_NOOP("QObject", "Press \"Shift\" to modify inscribed shape or press \"Ctrl\" to "
                                                     "modify described shape.");

ZGItemHandleRect *makeHandle(QGraphicsItem *parent, Qt::CursorShape cursor)
{
    return new ZGItemHandleRect(parent, QCursor(cursor), QCursor(cursor), true);
}

} // namespace

// Delegates with the default tip; the other constructor lets a caller give a different one, or
// null for no tip.
ZGIShapeEditor::ZGIShapeEditor(QSharedPointer<ZMeasurementRectBase> m, QGraphicsItemGroup *parent)
    : ZGIShapeEditor(m, parent, shapeTip)
{
}

ZGIShapeEditor::ZGIShapeEditor(QSharedPointer<ZMeasurementRectBase> m, QGraphicsItemGroup *parent,
                               const char *statusTip)
    : ZGIEditor<ZMeasurementRectBase>(m, parent)
    , m_topLeft(makeHandle(this, Qt::SizeFDiagCursor))
    , m_bottomLeft(makeHandle(this, Qt::SizeBDiagCursor))
    , m_topRight(makeHandle(this, Qt::SizeBDiagCursor))
    , m_bottomRight(makeHandle(this, Qt::SizeFDiagCursor))
    , m_topCenter(makeHandle(this, Qt::SizeVerCursor))
    , m_leftCenter(makeHandle(this, Qt::SizeHorCursor))
    , m_rightCenter(makeHandle(this, Qt::SizeHorCursor))
    , m_bottomCenter(makeHandle(this, Qt::SizeVerCursor))
{
    if (m) // the resize handles only: an override is not called from here
        ZGIShapeEditor::setPositionsForAllHandles(m->rect(), m->angle());

    // One pass wires the handles, all through the same slot. The id is copied into the lambda
    // because h refers to a list that is gone after the loop.
    for (const Handle &h : handlesInPlacementOrder()) {
        ZGIEditorSupport::keepFocusWhenPressed(h.handle);
        IGItemProxy *proxy = h.handle->proxy();
        const ZMGeometryUtils::HandleId id = h.id;
        m_handleConnections << ZConnection<>(QObject::connect(
            proxy, &IGItemProxy::posChanged, proxy,
            [this, id](const QPointF &pos, Qt::KeyboardModifiers mods) { applyVertexEdit(id, pos, mods); },
            Qt::DirectConnection));
        m_macroConnections << bindEditorHandleToMacro(h.handle, QString::fromLatin1(h.macro));
    }
    // Connected after the first placement above, and stored because the measurement may live
    // longer than the editor.
    if (m) {
        ZMeasurementRectBase *sender = m.data();
        m_originConnection =
            QObject::connect(sender, &ZMeasurementRectBase::transformOriginPointChanged, sender,
                             [this](QPointF origin) { setTransformOriginPoint(origin); }, Qt::DirectConnection);
        m_geometryConnection = QObject::connect(sender, &ZMeasurement::geometryUpdated, sender,
                                                [this]() { OnGeometryChanged(); }, Qt::DirectConnection);
    }
    if (statusTip)
        ZGIEditorSupport::showStatusTip(statusTip);
}

ZGIShapeEditor::~ZGIShapeEditor()
{
    // Everything that captures this is cut here, before the members and the base class are
    // destroyed.
    m_macroConnections.clear();
    m_geometryConnection.reset();
    m_originConnection.reset();
    m_handleConnections.clear();
}

// Ties a handle to its place on the rectangle and to its macro name. The constructor and the
// placement both read this table, so a handle missing from it would be neither movable nor placed.
QList<ZGIShapeEditor::Handle> ZGIShapeEditor::handlesInPlacementOrder() const
{
    return {
        {m_topLeft, ZMGeometryUtils::TopLeft, "RectEditor_TopLeft"},
        {m_bottomLeft, ZMGeometryUtils::BottomLeft, "RectEditor_BottomLeft"},
        {m_topRight, ZMGeometryUtils::TopRight, "RectEditor_TopRight"},
        {m_bottomRight, ZMGeometryUtils::BottomRight, "RectEditor_BottomRight"},
        {m_topCenter, ZMGeometryUtils::TopCenter, "RectEditor_TopCenter"},
        {m_bottomCenter, ZMGeometryUtils::BottomCenter, "RectEditor_BottomCenter"},
        {m_leftCenter, ZMGeometryUtils::LeftCenter, "RectEditor_LeftCenter"},
        {m_rightCenter, ZMGeometryUtils::RightCenter, "RectEditor_RightCenter"},
    };
}

void ZGIShapeEditor::OnGeometryChanged()
{
    if (const QSharedPointer<ZMeasurementRectBase> m = measurement())
        setPositionsForAllHandles(m->rect(), m->angle());
}

// The step that a derived editor can override to place further handles; geometry changes arrive
// here, whereas the constructor calls this version by its qualified name.
void ZGIShapeEditor::setPositionsForAllHandles(const QRectF &rect, double angle)
{
    setPositionsForCornerHandles(rect, angle);
}

void ZGIShapeEditor::setPositionsForCornerHandles(const QRectF &rect, double angle)
{
    // Positions in the measurement's unrotated frame: the item above turns
    // them. The handles ignore that turn, so they are turned themselves.
    const double rotation = ZGIEditorSupport::handleRotation(angle);
    // The loop covers the edge centres as well as the corners, with one rotation for all.
    for (const Handle &h : handlesInPlacementOrder())
        ZGIEditorSupport::placeHandle(h.handle, ZMGeometryUtils::getPointByVertex(rect, h.id), rotation);
}

void ZGIShapeEditor::applyVertexEdit(ZMGeometryUtils::HandleId id, const QPointF &pos,
                                     Qt::KeyboardModifiers modifiers)
{
    const QSharedPointer<ZMeasurementRectBase> m = measurement();
    if (!m)
        return;
    // The check is made at every move, so switching autosize on or off takes effect without
    // building the editor anew.
    if (auto text = qobject_cast<ZMeasurementText *>(m.data()); text && text->autosize())
        return; // its size follows its text
    const QRectF rect = ZMGeometryUtils::setHandlePosForRect(m->rect(), id, m->angle(), pos, modifiers);
    // A NaN or infinite value in any of the four numbers drops the move, so that it never gets
    // into the measurement or a command.
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width())
        || !std::isfinite(rect.height()))
        return;
    const ZMRectCore old = m->core();
    // Starting from the old core keeps its other fields; only the rectangle and the origin are
    // replaced.
    ZMRectCore core = old;
    core.rect = rect;
    // The origin has to follow the centre of the new rectangle. If (0,0) with size 100 x 50 is
    // widened to 140 x 50, the centre goes from (50,25) to (70,25), and both changes sit in the
    // same command, so they are undone together.
    core.transformOriginPoint = rect.center();
    // The handles follow through geometryUpdated.
    if (core != old)
        ZGIEditorSupport::push(new ZMCoreCommand<ZMeasurementRectBase>(m, old, core));
}

#pragma once

#include "EditorHandleDescriptor.h"
#include "zmgui_global.h"

#include <ZConnection.h>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>

#include <functional>

class IZGIUndo;
class QGraphicsItem;
class ZGItemHandleRect;
class ZMeasurement;
class ZMeasurementRectBase;

// The shared data and set-up of the table-driven editors: one square handle
// per descriptor, placed on its measurement property (or by a positioner),
// bound to its undo macro, and re-placed on every geometry change of the
// measurement. Each such editor's own private class derives from it.
class ZMGUI_EXPORT ZGIEditorPrivate
{
public:
    using Positioner = std::function<void(ZGItemHandleRect *, int)>;

    ZGIEditorPrivate();
    virtual ~ZGIEditorPrivate();

    // Creates the handles as children of editor, in descriptor order, wires
    // their moves and macros, follows the measurement and places them once.
    void init(QGraphicsItem *editor, IZGIUndo *undo, QSharedPointer<ZMeasurement> measurement,
              QList<EditorHandleDescriptor> descriptors, std::function<void()> afterUpdate,
              Positioner positioner);
    // Re-places every handle from the measurement, then runs afterUpdate.
    void updateHandles();
    // The default move: the wanted position into the handle's property.
    void pushPropertyCommand(const QPointF &pos, PropertyType type);

    // Handle number index + 1, or null when there are not that many.
    ZGItemHandleRect *handleAt(int index) const;

    // For the editors of measurements whose item turns by the measurement's
    // angle: the editor takes the measurement's transform origin and turns
    // back by its angle, now and after every change of either (an undone
    // rotation too), so that the handles stay on their points. With
    // replaceHandlesOnOriginChange the handles are placed again after each
    // new origin. A null measurement is followed by nothing.
    void followTransform(QGraphicsItem *editor, ZMeasurementRectBase *rect, bool replaceHandlesOnOriginChange);
    // Drops what followTransform set up, the angle first.
    void stopFollowingTransform();

    QSharedPointer<ZMeasurement> measurement;
    QList<ZGItemHandleRect *> handles; // children of the editor, not owned here
    QList<QByteArray> propertyNames;
    QList<ZConnection<>> connections;
    std::function<void()> afterUpdate;
    Positioner positioner;
    ZConnection<> transformOriginConnection;
    ZConnection<> angleConnection;

private:
    ZGIEditorPrivate(const ZGIEditorPrivate &) = delete;
    ZGIEditorPrivate &operator=(const ZGIEditorPrivate &) = delete;
};

/*
 * Runs the handles of an editor from a table of descriptors. init creates and wires them; a move
 * then goes either to the descriptor's own onMove or into a property command, and updateHandles
 * puts the handles back where the measurement says. The measurement's geometryUpdated signal leads
 * to the same updateHandles, so undo and outside changes move the handles as a drag does.
 * followTransform separately keeps the editor's origin and rotation in step.
 */
#include "ZGIEditorPrivate.h"

#include "IGItemProxy.h"
#include "IZGIUndo.h"
#include "ZGIEditorSupport.h"
#include "ZGItemHandleRect.h"

#include <ZMeasurement.h>
#include <ZMeasurementRectBase.h>

#include <QtWidgets/QGraphicsItem>

ZGIEditorPrivate::ZGIEditorPrivate() = default;

ZGIEditorPrivate::~ZGIEditorPrivate() = default;

void ZGIEditorPrivate::init(QGraphicsItem *editor, IZGIUndo *undo, QSharedPointer<ZMeasurement> m,
                            QList<EditorHandleDescriptor> descriptors, std::function<void()> after,
                            Positioner place)
{
    measurement = std::move(m);
    afterUpdate = std::move(after);
    positioner = std::move(place);

    const QCursor cross = ZGItemHandleRect::cursorCross(); // loaded once, not twice per handle
    for (const EditorHandleDescriptor &descriptor : descriptors) {
        auto handle = new ZGItemHandleRect(editor, cross, cross, false);
        const QByteArray name =
            descriptor.propertyType == PropertyType::none ? QByteArray() : ZM::propertyName(descriptor.propertyType);
        // This first placement comes before the move is connected, so it cannot reach the undo
        // stack.
        if (!name.isEmpty() && measurement)
            ZGIEditorSupport::placeHandle(handle, measurement->property(name.constData()).toPointF(),
                                          handle->rotation());
        ZGIEditorSupport::keepFocusWhenPressed(handle);
        // handles and propertyNames grow in step, because updateHandles looks up the name of
        // handle i at index i. An empty name is therefore stored too.
        handles.append(handle);
        propertyNames.append(name);

        IGItemProxy *proxy = handle->proxy();
        // A descriptor's own onMove replaces the default property write, it does not add to it.
        // Either connection is direct, so the move is handled before the signal's emission
        // returns.
        if (descriptor.onMove) {
            connections << ZConnection<>(QObject::connect(proxy, &IGItemProxy::posChanged, proxy, descriptor.onMove,
                                                          Qt::DirectConnection));
        } else {
            const PropertyType type = descriptor.propertyType;
            connections << ZConnection<>(QObject::connect(
                proxy, &IGItemProxy::posChanged, proxy,
                [this, type](const QPointF &pos, Qt::KeyboardModifiers) { pushPropertyCommand(pos, type); },
                Qt::DirectConnection));
        }
        if (undo)
            connections << undo->bindEditorHandleToMacro(handle, descriptor.macroName);
    }
    if (measurement) {
        ZMeasurement *sender = measurement.data();
        connections << ZConnection<>(QObject::connect(sender, &ZMeasurement::geometryUpdated, sender,
                                                      [this]() { updateHandles(); }, Qt::DirectConnection));
    }
    updateHandles();
}

void ZGIEditorPrivate::updateHandles()
{
    for (int i = 0; i < handles.size(); ++i) {
        ZGItemHandleRect *handle = handles.at(i);
        // A positioner takes over completely: the property is not read here, even for a descriptor
        // that has one. The parallel editor relies on this to give its end handles an angle as
        // well.
        if (positioner) {
            positioner(handle, i);
            continue;
        }
        // An empty name reads as an invalid value, that is the point (0, 0).
        const QByteArray &name = propertyNames.at(i);
        const QPointF pos = measurement && !name.isEmpty() ? measurement->property(name.constData()).toPointF()
                                                           : QPointF();
        ZGIEditorSupport::placeHandle(handle, pos, 0.0);
    }
    if (afterUpdate)
        afterUpdate();
}

void ZGIEditorPrivate::pushPropertyCommand(const QPointF &pos, PropertyType type)
{
    ZGIEditorSupport::pushPropertyChange(measurement, type, QVariant(pos));
    // Runs even when no command was pushed, so the handle ends on the point the measurement holds,
    // not on the one that was asked for.
    updateHandles();
}

ZGItemHandleRect *ZGIEditorPrivate::handleAt(int index) const
{
    return index >= 0 && index < handles.size() ? handles.at(index) : nullptr;
}

void ZGIEditorPrivate::followTransform(QGraphicsItem *editor, ZMeasurementRectBase *rect,
                                       bool replaceHandlesOnOriginChange)
{
    if (!editor || !rect)
        return;
    transformOriginConnection = QObject::connect(
        rect, &ZMeasurementRectBase::transformOriginPointChanged, rect,
        [this, editor, replaceHandlesOnOriginChange](QPointF origin) {
            editor->setTransformOriginPoint(origin);
            if (replaceHandlesOnOriginChange)
                updateHandles();
        },
        Qt::DirectConnection);
    angleConnection = QObject::connect(rect, &ZMeasurementRectBase::angleChanged, rect,
                                       [editor](double angle) { editor->setRotation(angle); },
                                       Qt::DirectConnection);
    // The signals report only later changes, so the present origin and angle are copied once here.
    editor->setTransformOriginPoint(rect->transformOriginPoint());
    editor->setRotation(rect->angle());
}

void ZGIEditorPrivate::stopFollowingTransform()
{
    angleConnection.reset();
    transformOriginConnection.reset();
}

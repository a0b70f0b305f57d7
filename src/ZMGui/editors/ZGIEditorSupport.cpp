/*
 * Holds the steps that editors share for turning handles and handing edits to the undo stack.
 * pushPropertyChange first compares the wanted value with the property's current one, and a
 * difference becomes a ZMPropertyCommand. It leaves through push, as do the commands that editors
 * build themselves.
 */
#include "ZGIEditorSupport.h"

#include "ZGUndoFramework.h"

#include <IApplicationStatusTip.h>
#include <ZMPropertyCommand.h>
#include <ZMeasurement.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

namespace {

bool sameValue(const QVariant &current, const QVariant &wanted)
{
    if (!current.isValid())
        return false;
    if (current.metaType().id() == QMetaType::QPointF && wanted.metaType().id() == QMetaType::QPointF)
        return current.toPointF() == wanted.toPointF();
    if (current.metaType().id() == QMetaType::Double && wanted.metaType().id() == QMetaType::Double) {
        const double a = current.toDouble();
        const double b = wanted.toDouble();
        // qFuzzyCompare is relative and useless near zero, so both sides are shifted by 1: 0 and
        // 1e-13 count as equal. The plain == catches equal infinities, whose difference is NaN.
        return a == b || qFuzzyCompare(1.0 + a, 1.0 + b);
    }
    return current == wanted;
}

} // namespace

namespace ZGIEditorSupport {

double handleRotation(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // fmod keeps the sign of its first argument: an angle of 30 gives -30, which becomes 330
    // below.
    double r = std::fmod(-angle, 360.0);
    if (r < 0)
        r += 360.0;
    if (r >= 360.0) // a tiny negative remainder rounds up to 360
        r -= 360.0;
    return r + 0.0; // no -0
}

void keepFocusWhenPressed(QGraphicsItem *handle)
{
    if (handle)
        handle->setFlag(QGraphicsItem::ItemStopsFocusHandling, true);
}

void pushPropertyChange(const QSharedPointer<ZMeasurement> &measurement, PropertyType type, const QVariant &value)
{
    if (!measurement)
        return;
    const QByteArray name = ZM::propertyName(type);
    if (!name.isEmpty() && sameValue(measurement->property(name.constData()), value))
        return;
    push(new ZMPropertyCommand(measurement, type, value, ZMPropertyCommand::Mergeble(0), nullptr));
}

void push(QUndoCommand *command)
{
    ZGUndoFramework::push(command);
}

void showStatusTip(const char *text)
{
    if (auto tips = dynamic_cast<IApplicationStatusTip *>(QCoreApplication::instance()))
        tips->notifyStatus(QObject::tr(text));
}

} // namespace ZGIEditorSupport

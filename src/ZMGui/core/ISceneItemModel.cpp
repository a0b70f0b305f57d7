/*
 * Compares relations by measurement address and restacks a measurement's wrapper together with
 * those of its legends. Raising and lowering both collect the legend wrappers through
 * legendItemsOf(), which asks the host's graphicsItemOf() for each one. The set is worked out anew
 * on each call, so it follows the measurement's current children.
 */
#include "ISceneItemModel.h"

#include "IGraphicsItem.h"

#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <functional>

Relation::Relation(IGraphicsItem *item, QSharedPointer<ZMeasurement> measurement)
    : item(item)
    , measurement(std::move(measurement))
{
}

Relation::Relation(Relation &&other) noexcept
    : item(other.item)
    , measurement(std::move(other.measurement))
{
    // The moved-from relation keeps its item pointer but has a null measurement, so it then equals
    // an empty relation.
    other.measurement.reset();
}

Relation &Relation::operator=(Relation &&other) noexcept
{
    item = other.item;
    measurement = std::move(other.measurement);
    other.measurement.reset();
    return *this;
}

uint qHash(const Relation &relation)
{
    // Takes the low 32 bits of the address: 0x7f0012345678 gives 0x12345678, and a null
    // measurement gives 0. The item stays out of it, in step with operator==.
    return uint(quintptr(relation.measurement.data()) & 0xffffffffu);
}

bool operator<(const Relation &a, const Relation &b)
{
    return quintptr(a.measurement.data()) < quintptr(b.measurement.data());
}

bool operator==(const Relation &a, const Relation &b)
{
    return a.measurement.data() == b.measurement.data();
}

ISceneItemModel::ISceneItemModel() = default;
ISceneItemModel::ISceneItemModel(const ISceneItemModel &) = default;
ISceneItemModel &ISceneItemModel::operator=(const ISceneItemModel &) = default;
ISceneItemModel::~ISceneItemModel() = default;

QList<IGraphicsItem *> ISceneItemModel::legendItemsOf(const QSharedPointer<ZMeasurement> &measurement) const
{
    QList<IGraphicsItem *> items;
    if (!measurement)
        return items;
    const auto children = measurement->child();
    for (const QWeakPointer<ZMeasurement> &weak : children) {
        const QSharedPointer<ZMeasurement> child = weak.toStrongRef();
        // Expired children and children that are not legends are passed over.
        if (!child || !qobject_cast<ZMeasurementLegendBase *>(child.data()))
            continue;
        // A legend that has no wrapper is left out, so callers need no null check.
        if (IGraphicsItem *wrapper = graphicsItemOf(child))
            items.append(wrapper);
    }
    return items;
}

void ISceneItemModel::raiseWithLegends(const Relation &relation)
{
    if (!relation.item)
        return;
    relation.item->raiseToTop();
    const QList<IGraphicsItem *> legends = legendItemsOf(relation.measurement);
    for (IGraphicsItem *legend : legends)
        legend->raiseToTop();
}

void ISceneItemModel::lowerWithLegends(const Relation &relation)
{
    if (!relation.item)
        return;
    relation.item->restoreZValue();
    const QList<IGraphicsItem *> legends = legendItemsOf(relation.measurement);
    for (IGraphicsItem *legend : legends)
        legend->restoreZValue();
}

/*
 * Makes measurement groups and the scene items that stand for them. Creating a group needs no view
 * settings, unlike in the tools that copy a pen or brush. For an item, the measurement kind and
 * the scene are both checked before anything is allocated, so a refusal leaves nothing to free.
 */
#include "ZMGroupFactory.h"

#include "GraphicsItem.h"
#include "ZGIGroup.h"
#include "ZGIStubEditor.h"
#include "ZMFactorySupport.h"

#include <ZMViewSettings.h>
#include <ZMeasurementGroup.h>
#include <ZMeasurementLegendBase.h>

ZMGroupFactory::ZMGroupFactory() = default;

ZMGroupFactory::~ZMGroupFactory() = default;

QSharedPointer<ZMeasurement> ZMGroupFactory::createMeasurement() const
{
    // A group has no look of its own: exactly as its constructor made it.
    return QSharedPointer<ZMeasurementGroup>::create();
}

QSharedPointer<ZMeasurementLegendBase> ZMGroupFactory::createLegend(QSharedPointer<ZMeasurement>) const
{
    return {};
}

IGraphicsItem *ZMGroupFactory::createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                                  ISceneInterface *scene) const
{
    // The cast shares ownership with the measurement passed in and gives null for another kind or
    // for null.
    const auto group = qSharedPointerObjectCast<ZMeasurementGroup>(measurement);
    if (!group) {
        ZMFactorySupport::warnWrongKind(measurement, "ZMGroupFactory");
        return nullptr;
    }
    if (!ZMFactorySupport::requireScene(scene, "ZMGroupFactory"))
        return nullptr;
    auto item = new ZGIGroup(group);
    ZMFactorySupport::prepareItem(item, false, false, false);
    return new GraphicsItem<ZGIGroup, ZGIStubEditor<ZMeasurementGroup>, ZMeasurementGroup>(group, item, scene);
}

MData ZMGroupFactory::dataForMeasurement() const
{
    return MData{true, QObject::tr("Group")};
}

QPointer<ZMViewSettings> ZMGroupFactory::tryGetViewSettings()
{
    // A QPointer only watches its object, so the receiver has to see to the deletion of these
    // settings.
    return QPointer<ZMViewSettings>(new ZMViewSettings());
}

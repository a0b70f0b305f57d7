/*
 * Makes scale bar measurements and the items that show them. A new measurement copies its pen and
 * legend visibility from the tool's view settings, so those must exist first. Making an item needs
 * no view settings, only a measurement of the right kind and a graphics scene.
 */
#include "ZMMicrometerFactory.h"

#include "GraphicsItem.h"
#include "ZGIMicrometer.h"
#include "ZGISegmentEditor.h"
#include "ZGItemHandleRect.h"
#include "ZMFactorySupport.h"

#include <ZMViewSettingsMicrometer.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementMicrometer.h>

ZMMicrometerFactory::ZMMicrometerFactory() = default;

ZMMicrometerFactory::~ZMMicrometerFactory() = default;

QSharedPointer<ZMeasurement> ZMMicrometerFactory::createMeasurement() const
{
    const ZMViewSettings *vs =
        ZMFactorySupport::requireViewSettings(viewSettings(), "ZMMicrometerFactory", "createMeasurement");
    // The caller gets a null pointer here and has to test for it.
    if (!vs)
        return {};
    auto micrometer = QSharedPointer<ZMeasurementMicrometer>::create();
    // The scale bar takes the pen as it is and no brush.
    micrometer->setPen(vs->pen());
    micrometer->setLegendVisible(vs->showLegend());
    return micrometer;
}

QSharedPointer<ZMeasurementLegendBase> ZMMicrometerFactory::createLegend(QSharedPointer<ZMeasurement>) const
{
    return {};
}

IGraphicsItem *ZMMicrometerFactory::createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                                       ISceneInterface *scene) const
{
    const auto micrometer = qSharedPointerObjectCast<ZMeasurementMicrometer>(measurement);
    if (!micrometer) {
        ZMFactorySupport::warnWrongKind(measurement, "ZMMicrometerFactory");
        return nullptr;
    }
    // The result serves only as a test; the wrapper below is given the scene interface itself.
    if (!ZMFactorySupport::requireScene(scene, "ZMMicrometerFactory"))
        return nullptr;
    auto item = new ZGIMicrometer(micrometer);
    // Selectable, movable and marked, where the group tool passes false for all three.
    ZMFactorySupport::prepareItem(item, true, true, true);
    // The segment editor template is used here with square handles.
    return new GraphicsItem<ZGIMicrometer, ZGISegmentEditor<ZGItemHandleRect>, ZMeasurementMicrometer>(
        micrometer, item, scene);
}

MData ZMMicrometerFactory::dataForMeasurement() const
{
    return MData{false, QObject::tr("Micrometer")};
}

QPointer<ZMViewSettings> ZMMicrometerFactory::tryGetViewSettings()
{
    // Returned as the base type, so createMeasurement reads the pen and the legend flag through
    // ZMViewSettings.
    return QPointer<ZMViewSettings>(new ZMViewSettingsMicrometer());
}

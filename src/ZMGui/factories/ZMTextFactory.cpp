/*
 * Builds text measurements that have autosize on and wraps them in scene items. createMeasurement
 * needs the view settings, createGraphicsItem a text measurement and a scene; each hands back
 * null, before allocating anything, when its needs are not met.
 */
#include "ZMTextFactory.h"

#include "GraphicsItem.h"
#include "ZGIShapeEditorWithRotate.h"
#include "ZGIText.h"
#include "ZMFactorySupport.h"

#include <ZMViewSettingsText.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementText.h>

ZMTextFactory::ZMTextFactory() = default;

ZMTextFactory::~ZMTextFactory() = default;

QSharedPointer<ZMeasurement> ZMTextFactory::createMeasurement() const
{
    const ZMViewSettings *vs = ZMFactorySupport::requireViewSettings(viewSettings(), "ZMTextFactory", "createMeasurement");
    if (!vs)
        return {};
    auto text = QSharedPointer<ZMeasurementText>::create();
    ZMFactorySupport::setupText(text.data(), vs);
    // Set after setupText, so autosize ends up on whatever that call has chosen.
    text->setAutosize(true);
    return text;
}

QSharedPointer<ZMeasurementLegendBase> ZMTextFactory::createLegend(QSharedPointer<ZMeasurement>) const
{
    return {};
}

IGraphicsItem *ZMTextFactory::createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                                 ISceneInterface *scene) const
{
    // ZMeasurementTextSimple is a ZMeasurementText too, so a simple text also passes this cast and
    // gets a ZGIText; null or a kind that is not a text ends in the warning.
    const auto text = qSharedPointerObjectCast<ZMeasurementText>(measurement);
    if (!text) {
        ZMFactorySupport::warnWrongKind(measurement, "ZMTextFactory");
        return nullptr;
    }
    if (!ZMFactorySupport::requireScene(scene, "ZMTextFactory"))
        return nullptr;
    auto item = new ZGIText(text);
    ZMFactorySupport::prepareItem(item, true, std::nullopt, true);
    return new GraphicsItem<ZGIText, ZGIShapeEditorWithRotate, ZMeasurementText>(text, item, scene);
}

MData ZMTextFactory::dataForMeasurement() const
{
    return MData{false, QObject::tr("Text")};
}

QPointer<ZMViewSettings> ZMTextFactory::tryGetViewSettings()
{
    return QPointer<ZMViewSettings>(new ZMViewSettingsText());
}

/*
 * Builds simple-text measurements in the look of the view settings and wraps them in scene items.
 * createMeasurement starts from the view settings, createGraphicsItem from a finished measurement
 * and a scene; both check what they need before they allocate and hand back null when it is
 * missing. The class adds no state of its own, so the two steps are linked only by the measurement
 * passed between them.
 */
#include "ZMSimpleTextFactory.h"

#include "GraphicsItem.h"
#include "ZGIShapeEditorWithRotate.h"
#include "ZGITextSimple.h"
#include "ZMFactorySupport.h"

#include <ZMViewSettingsText.h>
#include <ZMeasurementLegendBase.h>
#include <ZMeasurementTextSimple.h>

ZMSimpleTextFactory::ZMSimpleTextFactory() = default;

ZMSimpleTextFactory::~ZMSimpleTextFactory() = default;

QSharedPointer<ZMeasurement> ZMSimpleTextFactory::createMeasurement() const
{
    const ZMViewSettings *vs =
        ZMFactorySupport::requireViewSettings(viewSettings(), "ZMSimpleTextFactory", "createMeasurement");
    if (!vs)
        return {};
    auto text = QSharedPointer<ZMeasurementTextSimple>::create();
    ZMFactorySupport::setupText(text.data(), vs);
    return text;
}

QSharedPointer<ZMeasurementLegendBase> ZMSimpleTextFactory::createLegend(QSharedPointer<ZMeasurement>) const
{
    return {};
}

IGraphicsItem *ZMSimpleTextFactory::createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                                       ISceneInterface *scene) const
{
    // A null measurement and one of another kind both give a null cast, so they share the warning
    // and the null result.
    const auto text = qSharedPointerObjectCast<ZMeasurementTextSimple>(measurement);
    if (!text) {
        ZMFactorySupport::warnWrongKind(measurement, "ZMSimpleTextFactory");
        return nullptr;
    }
    if (!ZMFactorySupport::requireScene(scene, "ZMSimpleTextFactory"))
        return nullptr;
    auto item = new ZGITextSimple(text);
    ZMFactorySupport::prepareItem(item, true, std::nullopt, false);
    // The wrapper holds the simple text as the text it also is.
    return new GraphicsItem<ZGITextSimple, ZGIShapeEditorWithRotate, ZMeasurementText>(
        QSharedPointer<ZMeasurementText>(text), item, scene);
}

MData ZMSimpleTextFactory::dataForMeasurement() const
{
    return MData{false, QObject::tr("Simple Text")};
}

QPointer<ZMViewSettingsText> ZMSimpleTextFactory::viewSettingsText() const
{
    return QPointer<ZMViewSettingsText>(qobject_cast<ZMViewSettingsText *>(viewSettings().data()));
}

QPointer<ZMViewSettings> ZMSimpleTextFactory::tryGetViewSettings()
{
    // A QPointer only watches the object and does not delete it, so the new settings need an owner
    // on the receiving side.
    return QPointer<ZMViewSettings>(new ZMViewSettingsText());
}

/*
 * Does the steps tool factories share: testing the view settings, the scene and the measurement
 * kind, then dressing a new item or text. A failed test only logs a warning and at most returns
 * null, so the caller has to stop by itself.
 */
#include "ZMFactorySupport.h"

#include "ISceneInterface.h"
#include "ZGItemData.h"

#include <ZMViewSettings.h>
#include <ZMeasurement.h>
#include <ZMeasurementText.h>

#include <QtCore/QVariant>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>

namespace ZMFactorySupport {

ZMViewSettings *requireViewSettings(const QPointer<ZMViewSettings> &viewSettings, const char *tool, const char *call)
{
    // A QPointer also turns null when its object is deleted, so settings that have since gone end
    // here too.
    if (!viewSettings)
        qWarning("%s: %s before the tool's view settings exist (register the factory first); nothing made", tool,
                 call);
    return viewSettings.data();
}

QGraphicsScene *requireScene(ISceneInterface *scene, const char *tool)
{
    // A null scene casts to null as well; the warning then says "none" instead of "another scene
    // interface".
    auto graphicsScene = dynamic_cast<QGraphicsScene *>(scene);
    if (!graphicsScene)
        qWarning("%s: createGraphicsItem needs the host's graphics scene, got %s; no item made", tool,
                 scene ? "another scene interface" : "none");
    return graphicsScene;
}

void warnWrongKind(const QSharedPointer<ZMeasurement> &measurement, const char *tool)
{
    // metaObject() is virtual, so the warning names the object's actual class, not the base.
    qWarning("%s: createGraphicsItem for a measurement of kind %s; no item made", tool,
             measurement ? measurement->metaObject()->className() : "none");
}

void prepareItem(QGraphicsItem *item, bool selectable, std::optional<bool> movable, bool marker)
{
    item->setFlag(QGraphicsItem::ItemIsSelectable, selectable);
    // Tests whether a value is present, not what it is: a given false still clears the flag.
    if (movable)
        item->setFlag(QGraphicsItem::ItemIsMovable, *movable);
    item->setData(ZGItemData::key(), QVariant::fromValue(ZGItemData{marker}));
}

void setupText(ZMeasurementText *text, const ZMViewSettings *viewSettings)
{
    // Both pointers are used untested, so the caller must pass valid ones.
    text->setBrush(viewSettings->brush());
    text->setPen(viewSettings->pen());
    text->setText(QObject::tr("Place text here"));
    text->setFont(viewSettings->font());
    // Every view-settings class answers the text colour; the text tools' own
    // settings are text settings, and anything else still gives a colour.
    text->setTextColor(viewSettings->textColor());
}

} // namespace ZMFactorySupport

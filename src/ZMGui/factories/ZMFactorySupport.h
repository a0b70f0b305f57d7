#pragma once

#include "zmgui_global.h"

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>

#include <optional>

class ISceneInterface;
class QGraphicsItem;
class QGraphicsScene;
class ZMeasurement;
class ZMViewSettings;
class ZMeasurementText;

// The checks and item set-up that every tool factory shares. A factory that
// cannot do its work warns and makes nothing, so a mistake of the host never
// ends in a null dereference.
namespace ZMFactorySupport {

// The view settings, or null with a warning naming the tool and the call.
ZMGUI_EXPORT ZMViewSettings *requireViewSettings(const QPointer<ZMViewSettings> &viewSettings, const char *tool,
                                                 const char *call);

// The scene as the graphics scene it must be, or null with a warning.
ZMGUI_EXPORT QGraphicsScene *requireScene(ISceneInterface *scene, const char *tool);

// Warns that the measurement is not of the tool's kind (or is null).
ZMGUI_EXPORT void warnWrongKind(const QSharedPointer<ZMeasurement> &measurement, const char *tool);

// The tool's flags and marker on a new item; a movable flag without value
// leaves the item's own.
ZMGUI_EXPORT void prepareItem(QGraphicsItem *item, bool selectable, std::optional<bool> movable, bool marker);

// A new text of the text tools: the view settings' brush, pen, font and text
// colour, and the translated default text.
ZMGUI_EXPORT void setupText(ZMeasurementText *text, const ZMViewSettings *viewSettings);

} // namespace ZMFactorySupport

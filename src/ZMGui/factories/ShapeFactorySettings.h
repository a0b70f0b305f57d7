#pragma once

#include "zmgui_global.h"

#include <QtCore/QString>
#include <QtGui/QPen>

#include <functional>

// What distinguishes one standard measurement tool from another: its texts,
// its view settings, the flags of its items and how its new measurements take
// the view settings' brush and pen. Moved into the tool's factory.
struct ZMGUI_EXPORT ShapeFactorySettings
{
    // How a new measurement gets its brush.
    enum BrushMode {
        KeepBrush = 0,       // as the measurement's own constructor made it
        ViewSettingsBrush = 1,
        SolidBackground = 2, // solid, in the view settings' background colour
    };

    QString caption;           // translated; the tool data's caption
    QString macro;             // translated legend template; empty when the tool has none
    QString viewSettingsClass; // class name of the tool's view settings
    bool mdataFlag = true;
    bool selectable = true;
    bool movable = true;
    bool itemData = false;     // the marker stored on the tool's items
    int brushMode = ViewSettingsBrush;
    std::function<void(QPen &)> penAdjust; // applied to the view settings' pen; may be empty
};

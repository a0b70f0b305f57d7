#pragma once

#include "zmgui_global.h"

// Marker interface kept for the host; nothing in this library uses it.
class ZMGUI_EXPORT IGItemPressableSignals
{
public:
    IGItemPressableSignals();
    IGItemPressableSignals(const IGItemPressableSignals &);
    IGItemPressableSignals &operator=(const IGItemPressableSignals &);
    virtual ~IGItemPressableSignals();
};

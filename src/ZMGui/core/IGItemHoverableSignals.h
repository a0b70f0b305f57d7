#pragma once

#include "zmgui_global.h"

// Marker interface kept for the host; nothing in this library uses it.
class ZMGUI_EXPORT IGItemHoverableSignals
{
public:
    IGItemHoverableSignals();
    IGItemHoverableSignals(const IGItemHoverableSignals &);
    IGItemHoverableSignals &operator=(const IGItemHoverableSignals &);
    virtual ~IGItemHoverableSignals();
};

#pragma once

#include "zmgui_global.h"

class QPen;

// The pen adjustments of the standard tools, applied to the view settings'
// pen before a new measurement takes it.
namespace ZM {

// Round joins.
ZMGUI_EXPORT void penRoundJoin(QPen &pen);
// Flat caps, then round joins.
ZMGUI_EXPORT void penFlatCapRoundJoin(QPen &pen);
// Miter joins.
ZMGUI_EXPORT void penMiterJoin(QPen &pen);

} // namespace ZM

#pragma once

#include "EmuNodeMap.h"

#include <string>

namespace PylonEmu {

// The node map every emulated camera starts with (its size, format,
// acquisition, exposure, gain, LUT, chunk and transport features, and the
// categories that group them), then the description's extra nodes.
void buildDefaultNodeMap(EmuNodeMap &map, const CameraDescription &desc);

// The pixel formats a camera offers, by their feature names; Undefined and ""
// for others.
Pylon::EPixelType pixelFormatByName(const std::string &name);
std::string pixelFormatName(Pylon::EPixelType type);

} // namespace PylonEmu

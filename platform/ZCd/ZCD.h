#pragma once

#include "zcd_global.h"

namespace ZCD {

// How a device property is shown and edited.
enum DevicePropertyType {
    DPT_Unknown = 0,
    DPT_IntSlider = 5,
    DPT_IntLogSlider = 6,
    DPT_DoubleSlider = 7,
    DPT_DoubleLogSlider = 8,
    DPT_CheckBox = 9,
    DPT_ComboBox = 10,
    DPT_Button = 11,
    DPT_Label = 16
};

// Tree keys of stored device settings.
constexpr const char NameKey[] = "name";

} // namespace ZCD

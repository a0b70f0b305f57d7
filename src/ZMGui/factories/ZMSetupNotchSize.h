#pragma once

#include <ZClassHasNotches.h>
#include <ZMViewSettings.h>

#include <type_traits>

// Set-up of the notched tools: a new measurement takes the view settings'
// notch size. One instance per measurement kind, as the notch base sits at a
// different place in each.
template <class M>
void setupNotchSize(M *measurement, ZMViewSettings *viewSettings)
{
    static_assert(std::is_base_of_v<ZClassHasNotches, M>, "setupNotchSize needs a notched measurement");
    if (!measurement || !viewSettings)
        return;
    static_cast<ZClassHasNotches *>(measurement)->setNotchSize(double(viewSettings->notchSize()));
}

/*
 * Defaults the marker's copy operations, constructor and virtual destructor out of line, so their
 * code lives in this unit.
 */
#include "IGItemPressableSignals.h"

IGItemPressableSignals::IGItemPressableSignals() = default;
IGItemPressableSignals::IGItemPressableSignals(const IGItemPressableSignals &) = default;
IGItemPressableSignals &IGItemPressableSignals::operator=(const IGItemPressableSignals &) = default;
IGItemPressableSignals::~IGItemPressableSignals() = default;

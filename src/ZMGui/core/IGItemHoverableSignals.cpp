/*
 * Defaults the marker's constructors, assignment and virtual destructor out of line, so their code
 * lives in this unit.
 */
#include "IGItemHoverableSignals.h"

IGItemHoverableSignals::IGItemHoverableSignals() = default;
IGItemHoverableSignals::IGItemHoverableSignals(const IGItemHoverableSignals &) = default;
IGItemHoverableSignals &IGItemHoverableSignals::operator=(const IGItemHoverableSignals &) = default;
IGItemHoverableSignals::~IGItemHoverableSignals() = default;

/*
 * Defines the proxy's constructor and destructor; the signals' bodies come from moc.
 */
#include "ZClassHasNotchesProxy.h"

ZClassHasNotchesProxy::ZClassHasNotchesProxy() = default;

ZClassHasNotchesProxy::~ZClassHasNotchesProxy() = default;

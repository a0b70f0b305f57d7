/*
 * Defines the destructor out of line, which anchors the interface's type information in this
 * library for dynamic casts.
 */
#include "IApplicationStatusTip.h"

IApplicationStatusTip::IApplicationStatusTip() = default;
IApplicationStatusTip::~IApplicationStatusTip() = default;

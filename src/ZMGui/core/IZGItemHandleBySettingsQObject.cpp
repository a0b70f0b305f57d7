/*
 * Defaults construction and destruction; the two slots stay pure for subclasses.
 */
#include "IZGItemHandleBySettingsQObject.h"

IZGItemHandleBySettingsQObject::IZGItemHandleBySettingsQObject() = default;
IZGItemHandleBySettingsQObject::~IZGItemHandleBySettingsQObject() = default;

#pragma once

#include <ZLog.h>

// One log line of the plug-in, in its category, with the calling function and
// the plug-in source that writes it.
#define ZPLOG(source) ZLog::logStream("ZPylonDevice", Q_FUNC_INFO, source, __LINE__)

#define ZP_SOURCE_REGISTER "src\\ZCdPlugins\\ZPylonDevice\\ZPDeviceRegister"
#define ZP_SOURCE_DEVICE "src\\ZCdPlugins\\ZPylonDevice\\ZPDevice"
#define ZP_SOURCE_GRAB "src\\ZCdPlugins\\ZPylonDevice\\ZPGrabThread"
#define ZP_SOURCE_HANDLER "src\\ZCdPlugins\\ZPylonDevice\\ZPConfigurationHandler"
// Each property class logs under its own source.
#define ZP_SOURCE_PROPERTY(Class) "src\\ZCdPlugins\\ZPylonDevice\\" #Class

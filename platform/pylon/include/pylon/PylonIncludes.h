#pragma once

// The SDK's single entry header.
#include "GenICamBase.h"
#include "GenApiNodes.h"
#include "PylonDeviceInfo.h"
#include "PylonTransportLayer.h"
#include "PylonImage.h"
#include "PylonInstantCamera.h"
#include "PylonEventHandlers.h"

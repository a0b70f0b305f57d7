#pragma once

// The undo commands of the measurement model.
#include "ZMPropertyCommand.h"
#include "ZMSetPointPos.h"
#include "ZMTransformCommand.h"

#include "ZTestOtherPlugin.h"

#include "ZFwTestWrongIid.h"

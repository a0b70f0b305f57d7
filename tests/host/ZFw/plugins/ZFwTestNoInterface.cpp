#include "ZFwTestNoInterface.h"

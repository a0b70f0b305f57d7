/*
 * Instantiates the stub editor for groups, matching the header's extern declaration.
 */
#include "ZGIStubEditor.h"

#include <ZMeasurementGroup.h>

template class ZGIStubEditor<ZMeasurementGroup>;

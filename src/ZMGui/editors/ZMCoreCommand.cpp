/*
 * Instantiates the core command for the three kinds the header declares extern.
 */
#include "ZMCoreCommand.h"

#include <ZMeasurementParallel.h>
#include <ZMeasurementRectBase.h>
#include <ZMeasurementSegment3p.h>

template class ZMCoreCommand<ZMeasurementParallel>;
template class ZMCoreCommand<ZMeasurementRectBase>;
template class ZMCoreCommand<ZMeasurementSegment3p>;

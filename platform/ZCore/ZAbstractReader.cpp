/*
 * Defines the virtual destructor that lets readers be deleted through the interface.
 */
#include "ZAbstractReader.h"

ZAbstractReader::~ZAbstractReader() = default;

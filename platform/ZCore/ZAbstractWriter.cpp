/*
 * Defines the virtual destructor that lets writers be deleted through the interface.
 */
#include "ZAbstractWriter.h"

ZAbstractWriter::~ZAbstractWriter() = default;

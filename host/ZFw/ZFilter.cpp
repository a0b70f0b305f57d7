#include "ZFilter.h"

ZFilter::ZFilter(ZElement *parent) : ZElement(parent) {}

ZFilter::~ZFilter() = default;

bool ZFilter::isAnalysis() const
{
    return false;
}

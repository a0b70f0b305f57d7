/*
 * Instantiates the polyline editor for the handle type that the header declares extern.
 */
#include "ZGIPolylineEditor.h"

#include "ZGItemHandleRect.h"

template class ZGIPolylineEditor<ZGItemHandleRect>;

#pragma once

#include "ZGIPlaceStep.h"
#include "zmgui_global.h"

#include <ZConnection.h>

#include <QtCore/QList>
#include <QtCore/QPointF>

class ZGIPlaceHandleRect;

// The data of a step placer; the same for every measurement kind.
class ZGIStepPlacerPrivate
{
public:
    QList<ZGIPlaceStep> steps;
    QList<ZGIPlaceHandleRect *> handles;
    ZGIPlaceHandleRect *currentHandle = nullptr;
    ZConnection<> posConnection;
    ZConnection<> releaseConnection;
    QPointF startPoint;
    int stepIndex = 0;
};

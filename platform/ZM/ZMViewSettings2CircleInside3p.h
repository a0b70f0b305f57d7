#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettings2CircleInside3p : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettings2CircleInside3p();
    ~ZMViewSettings2CircleInside3p() override;

    void initialize() override;
};

#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettings2Circle3p : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettings2Circle3p();
    ~ZMViewSettings2Circle3p() override;

    void initialize() override;
};

#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettingsAngle : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettingsAngle();
    ~ZMViewSettingsAngle() override;

    void initialize() override;
};

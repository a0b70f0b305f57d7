#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettingsCircle3p : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettingsCircle3p();
    ~ZMViewSettingsCircle3p() override;

    void initialize() override;
};

#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettingsCircle2p : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettingsCircle2p();
    ~ZMViewSettingsCircle2p() override;

    void initialize() override;
};

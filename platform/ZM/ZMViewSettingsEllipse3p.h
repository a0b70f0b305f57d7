#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettingsEllipse3p : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettingsEllipse3p();
    ~ZMViewSettingsEllipse3p() override;

    void initialize() override;
};

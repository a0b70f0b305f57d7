#pragma once

#include "ZMViewSettings.h"

// View settings of one tool; initialize() gives it its own colours.
class ZM_EXPORT ZMViewSettingsRectangle : public ZMViewSettings
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMViewSettingsRectangle();
    ~ZMViewSettingsRectangle() override;

    void initialize() override;
};

#pragma once

#include "zcore_global.h"

class QString;

// Status tips of the application, found by a dynamic cast of the application
// object.
class ZCORE_EXPORT IApplicationStatusTip
{
public:
    IApplicationStatusTip();
    virtual ~IApplicationStatusTip();

    virtual void notifyStatus(const QString &text) = 0;

    IApplicationStatusTip(const IApplicationStatusTip &) = default;
    IApplicationStatusTip &operator=(const IApplicationStatusTip &) = default;
};

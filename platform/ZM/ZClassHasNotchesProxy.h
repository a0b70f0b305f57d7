#pragma once

#include "ZMTypes.h"
#include "zm_global.h"

#include <QtCore/QObject>

// The signals of the notch mix-in, for callers that hold the mix-in rather
// than the measurement kind.
class ZM_EXPORT ZClassHasNotchesProxy : public QObject
{
    Q_OBJECT

public:
    ZClassHasNotchesProxy();
    ~ZClassHasNotchesProxy() override;

Q_SIGNALS:
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(double size);
};

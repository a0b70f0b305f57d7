#pragma once

#include "ZMTypes.h"
#include "zm_global.h"

#include <QtCore/QScopedPointer>

class ZClassHasNotchesProxy;

// Mix-in for measurements with marks at their two ends. On a change the
// host's own signal comes first (notchChanged), then the proxy's, then the
// host's geometryUpdated (notchGeometryChanged).
class ZM_EXPORT ZClassHasNotches
{
public:
    enum class Notch { Begin, End, Size };

    ZClassHasNotches(ZM::NotchShape begin = ZM::NoNotch, ZM::NotchShape end = ZM::NoNotch,
                     double size = 10.0);
    virtual ~ZClassHasNotches();

    ZM::NotchShape beginNotch() const;
    ZM::NotchShape endNotch() const;
    double notchSize() const;

    void setBeginNotch(ZM::NotchShape shape);
    void setEndNotch(ZM::NotchShape shape);
    // Negative and non-finite sizes are taken as 0 (no notch).
    void setNotchSize(double size);

    ZClassHasNotchesProxy *proxy() const;

protected:
    // The size as int for the hosts whose signal carries an int; clamped.
    int notchSizeAsInt() const;
    virtual void notchChanged(Notch which);
    virtual void notchGeometryChanged();

private:
    ZM::NotchShape m_begin;
    ZM::NotchShape m_end;
    double m_size;
    QScopedPointer<ZClassHasNotchesProxy> m_proxy;
};

/*
 * Stores the two end marks and their size, and announces changes. Each setter returns early on an
 * equal value; otherwise it stores the value first, so that the host's hook, the proxy's signal
 * and the geometry hook all see the new state. The proxy belongs to this object and dies with it.
 */
#include "ZClassHasNotches.h"

#include "ZClassHasNotchesProxy.h"

#include <cmath>

ZClassHasNotches::ZClassHasNotches(ZM::NotchShape begin, ZM::NotchShape end, double size)
    : m_begin(begin), m_end(end), m_size(size), m_proxy(new ZClassHasNotchesProxy)
{
}

ZClassHasNotches::~ZClassHasNotches() = default;

ZM::NotchShape ZClassHasNotches::beginNotch() const
{
    return m_begin;
}

ZM::NotchShape ZClassHasNotches::endNotch() const
{
    return m_end;
}

double ZClassHasNotches::notchSize() const
{
    return m_size;
}

void ZClassHasNotches::setBeginNotch(ZM::NotchShape shape)
{
    if (m_begin == shape)
        return;
    m_begin = shape;
    notchChanged(Notch::Begin);
    emit m_proxy->beginNotchChanged(shape);
    notchGeometryChanged();
}

void ZClassHasNotches::setEndNotch(ZM::NotchShape shape)
{
    if (m_end == shape)
        return;
    m_end = shape;
    notchChanged(Notch::End);
    emit m_proxy->endNotchChanged(shape);
    notchGeometryChanged();
}

void ZClassHasNotches::setNotchSize(double size)
{
    // Done before the comparison: NaN equals nothing, so it would otherwise count as a change on
    // every call.
    if (!std::isfinite(size) || size < 0.0)
        size = 0.0;
    if (m_size == size)
        return;
    m_size = size;
    notchChanged(Notch::Size);
    emit m_proxy->notchSizeChanged(size);
    notchGeometryChanged();
}

ZClassHasNotchesProxy *ZClassHasNotches::proxy() const
{
    return m_proxy.data();
}

int ZClassHasNotches::notchSizeAsInt() const
{
    // Within int's range, as converting a larger double would be undefined: 2.5e9 gives
    // 1000000000, while 10.7 is cut to 10.
    constexpr double limit = 1e9;
    return int(m_size > limit ? limit : m_size);
}

// Both hooks do nothing unless the host overrides them.
void ZClassHasNotches::notchChanged(Notch) {}

void ZClassHasNotches::notchGeometryChanged() {}

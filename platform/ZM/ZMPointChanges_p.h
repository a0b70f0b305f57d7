#pragma once

#include "ZMExact_p.h"

#include <QtCore/QPointF>

#include <cstddef>

// The step that kinds with several defining points share when all of them are
// set at once: find which points really moved (exactly, see ZMExact), let the
// kind store the new state, then signal each moved point in order. Signals go
// out only after everything is stored, so a receiver of any one of them sees
// the whole new geometry.
template <std::size_t N>
class ZMPointChanges
{
public:
    ZMPointChanges(const QPointF (&before)[N], const QPointF (&after)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            m_after[i] = after[i];
            m_changed[i] = !ZMExact::same(before[i], after[i]);
            m_any = m_any || m_changed[i];
        }
    }

    bool any() const { return m_any; }

    // Emits the i-th of the point signals with the new point for each point
    // i that moved.
    template <class M, class... Signals>
    void emitChanged(M *measurement, Signals... pointSignals) const
    {
        static_assert(sizeof...(Signals) == N, "one signal for each point");
        std::size_t i = 0;
        const auto emitOne = [&](auto pointSignal) {
            if (m_changed[i])
                (measurement->*pointSignal)(m_after[i]);
            ++i;
        };
        (emitOne(pointSignals), ...);
    }

private:
    QPointF m_after[N];
    bool m_changed[N] = {};
    bool m_any = false;
};

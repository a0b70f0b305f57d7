/*
 * Measures the distance between two points and places the measured line at an offset given by a
 * third. All geometry sits in one core value that changes only through setCore(), while
 * offsetSegment() works out the shifted line each time it is asked for. The notch overrides turn
 * changes of the end marks into this class's signals.
 */
#include "ZMeasurementSegment3p.h"

#include "ZMExact_p.h"
#include "ZMValue_p.h"

ZMeasurementSegment3p::ZMeasurementSegment3p() : ZClassHasNotches(ZM::Tick, ZM::Tick, 10.0)
{
    qRegisterMetaType<ZMSegment3pCore>();
}

ZMeasurementSegment3p::~ZMeasurementSegment3p() = default;

QPointF ZMeasurementSegment3p::p1() const
{
    return m_core.p1;
}

QPointF ZMeasurementSegment3p::p2() const
{
    return m_core.p2;
}

QPointF ZMeasurementSegment3p::p3() const
{
    return m_core.p3;
}

QLineF ZMeasurementSegment3p::line() const
{
    return QLineF(m_core.p1, m_core.p2);
}

QLineF ZMeasurementSegment3p::offsetSegment() const
{
    // Projects p3 onto the line through p1 and p2 and shifts both ends by what is left over. With
    // p1 (0, 0), p2 (10, 0) and p3 (3, 4) the factor is 30 / 100, the foot (3, 0) and the offset
    // (0, 4), giving (0, 4) to (10, 4). The foot is not limited to the segment: p3 at (15, 4)
    // gives the same result.
    const QPointF d = m_core.p2 - m_core.p1;
    const double len2 = QPointF::dotProduct(d, d);
    QPointF foot = m_core.p1;
    // When p1 and p2 coincide there is no direction and the division would be 0 / 0; the foot
    // stays at p1 and both shifted ends land on p3.
    if (len2 > 0.0)
        foot = m_core.p1 + d * (QPointF::dotProduct(m_core.p3 - m_core.p1, d) / len2);
    const QPointF offset = m_core.p3 - foot;
    return QLineF(m_core.p1 + offset, m_core.p2 + offset);
}

bool ZMeasurementSegment3p::constructionLines() const
{
    return m_constructionLines;
}

ZMSegment3pCore ZMeasurementSegment3p::core() const
{
    return m_core;
}

void ZMeasurementSegment3p::setCore(const ZMSegment3pCore &core)
{
    const bool c1 = !ZMExact::same(core.p1, m_core.p1);
    const bool c2 = !ZMExact::same(core.p2, m_core.p2);
    const bool c3 = !ZMExact::same(core.p3, m_core.p3);
    if (!c1 && !c2 && !c3)
        return;
    // All three points are stored before the first signal, and geometryUpdated() follows once at
    // the end, however many of them moved.
    m_core = core;
    if (c1)
        emit p1Changed(core.p1);
    if (c2)
        emit p2Changed(core.p2);
    if (c3)
        emit p3Changed(core.p3);
    emit geometryUpdated();
}

void ZMeasurementSegment3p::setP1(const QPointF &p)
{
    ZMSegment3pCore c = m_core;
    c.p1 = p;
    setCore(c);
}

void ZMeasurementSegment3p::setP2(const QPointF &p)
{
    ZMSegment3pCore c = m_core;
    c.p2 = p;
    setCore(c);
}

void ZMeasurementSegment3p::setP3(const QPointF &p)
{
    ZMSegment3pCore c = m_core;
    c.p3 = p;
    setCore(c);
}

void ZMeasurementSegment3p::setConstructionLines(bool on)
{
    if (m_constructionLines == on)
        return;
    // Not part of the core: geometryState() does not carry this flag, and changing it does not
    // emit geometryUpdated().
    m_constructionLines = on;
    emit constructionLinesChanged(on);
}

QRectF ZMeasurementSegment3p::boundingRect() const
{
    const QLineF os = offsetSegment();
    // Covers the ends of the original and the shifted segment. p3 itself is not among these
    // points, since it may lie beyond the ends of the shifted one.
    return ZMExact::pointsRect({m_core.p1, m_core.p2, os.p1(), os.p2()});
}

QVariant ZMeasurementSegment3p::legendValue(const QString &key) const
{
    // Shifting keeps the length, so line() is enough, but p3 must be finite too or the shifted
    // segment has no place.
    if (key == QLatin1String("length"))
        // The measured segment is the one moved through p3.
        return ZMValue::of(ZMValue::finite({m_core.p1, m_core.p2, m_core.p3}), line().length());
    return ZMeasurement::legendValue(key);
}

void ZMeasurementSegment3p::applyTransform(const QTransform &t)
{
    // Maps all points in one step, so the offset is worked out afresh from the mapped points and
    // slots see no half-moved state.
    setCore({t.map(m_core.p1), t.map(m_core.p2), t.map(m_core.p3)});
}

QVariant ZMeasurementSegment3p::geometryState() const
{
    return QVariant::fromValue(m_core);
}

void ZMeasurementSegment3p::setGeometryState(const QVariant &state)
{
    if (state.canConvert<ZMSegment3pCore>())
        setCore(state.value<ZMSegment3pCore>());
}

void ZMeasurementSegment3p::notchChanged(Notch which)
{
    // A class can have only one QObject base, so the signals are declared here and each kind of
    // notch change is matched to its own, carrying the current value.
    switch (which) {
    case Notch::Begin: emit beginNotchChanged(beginNotch()); break;
    case Notch::End: emit endNotchChanged(endNotch()); break;
    case Notch::Size: emit notchSizeChanged(notchSizeAsInt()); break;
    }
}

void ZMeasurementSegment3p::notchGeometryChanged()
{
    emit geometryUpdated();
}

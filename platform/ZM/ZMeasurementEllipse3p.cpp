#include "ZMeasurementEllipse3p.h"

#include "ZMPointChanges_p.h"
#include "ZMValue_p.h"

#include <QtCore/QLineF>
#include <QtGui/QPolygonF>

#include <cmath>

ZMeasurementEllipse3p::ZMeasurementEllipse3p() = default;

ZMeasurementEllipse3p::~ZMeasurementEllipse3p() = default;

QPointF ZMeasurementEllipse3p::p1() const { return m_p[0]; }
QPointF ZMeasurementEllipse3p::p2() const { return m_p[1]; }
QPointF ZMeasurementEllipse3p::p3() const { return m_p[2]; }

void ZMeasurementEllipse3p::setP1(const QPointF &p) { setPoints(p, m_p[1], m_p[2]); }
void ZMeasurementEllipse3p::setP2(const QPointF &p) { setPoints(m_p[0], p, m_p[2]); }
void ZMeasurementEllipse3p::setP3(const QPointF &p) { setPoints(m_p[0], m_p[1], p); }

void ZMeasurementEllipse3p::setPoints(const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    const QPointF next[3] = {p1, p2, p3};
    const ZMPointChanges<3> changes(m_p, next);
    if (!changes.any())
        return;
    for (int i = 0; i < 3; ++i)
        m_p[i] = next[i];
    changes.emitChanged(this, &ZMeasurementEllipse3p::p1Changed, &ZMeasurementEllipse3p::p2Changed,
                        &ZMeasurementEllipse3p::p3Changed);

    const QLineF axis(p1, p2);
    const double a = axis.length();
    double b = QLineF(p1, p3).length();
    if (a > 0.0) {
        // Distance of p3 from the axis line.
        const QPointF d = p2 - p1;
        b = std::abs(d.x() * (p3.y() - p1.y()) - d.y() * (p3.x() - p1.x())) / a;
    }
    if (!std::isfinite(b))
        b = 0.0;
    ZMRectCore c;
    c.rect = QRectF(p1.x() - a, p1.y() - b, 2.0 * a, 2.0 * b);
    c.angle = a > 0.0 ? axis.angle() : 0.0;
    c.transformOriginPoint = p1;
    assignCore(c, false);
    emit geometryUpdated();
}

bool ZMeasurementEllipse3p::hasFiniteGeometry() const
{
    return ZMValue::finite({m_p[0], m_p[1], m_p[2]}) && ZMeasurementEllipse::hasFiniteGeometry();
}

void ZMeasurementEllipse3p::applyTransform(const QTransform &t)
{
    setPoints(t.map(m_p[0]), t.map(m_p[1]), t.map(m_p[2]));
}

QVariant ZMeasurementEllipse3p::geometryState() const
{
    return QVariant::fromValue(QPolygonF({m_p[0], m_p[1], m_p[2]}));
}

void ZMeasurementEllipse3p::setGeometryState(const QVariant &state)
{
    const QPolygonF p = state.value<QPolygonF>();
    if (p.size() == 3)
        setPoints(p.at(0), p.at(1), p.at(2));
}

/*
 * Keeps the ordered points that derived shapes build on. The editing methods prepare a complete
 * new list and hand it to assign(), which alone replaces m_points and sends the signals, so edits,
 * transforms and restored states follow the same order.
 */
#include "ZMeasurementPointsList.h"

#include "ZMExact_p.h"

ZMeasurementPointsList::ZMeasurementPointsList() = default;

ZMeasurementPointsList::~ZMeasurementPointsList() = default;

QPolygonF ZMeasurementPointsList::points() const
{
    return m_points;
}

int ZMeasurementPointsList::count() const
{
    return int(m_points.size());
}

QPointF ZMeasurementPointsList::pointAt(int index) const
{
    return index >= 0 && index < m_points.size() ? m_points.at(index) : QPointF();
}

void ZMeasurementPointsList::setPoints(const QPolygonF &points)
{
    // -1 means that no single point was moved, so pointChanged() is not sent.
    assign(points, -1);
}

void ZMeasurementPointsList::setPointAt(int index, const QPointF &point)
{
    if (index < 0 || index >= m_points.size())
        return;
    // The edit is made on a copy, as assign() has to compare it with the old list.
    QPolygonF p = m_points;
    p[index] = point;
    assign(p, index);
}

void ZMeasurementPointsList::appendPoint(const QPointF &point)
{
    QPolygonF p = m_points;
    p.append(point);
    assign(p, -1);
}

bool ZMeasurementPointsList::removePoint(const QPointF &point)
{
    // Searched from the end: removing A from A, B, A leaves A, B.
    for (qsizetype i = m_points.size() - 1; i >= 0; --i) {
        if (ZMExact::same(m_points.at(i), point)) {
            QPolygonF p = m_points;
            p.remove(i);
            assign(p, -1);
            return true;
        }
    }
    return false;
}

void ZMeasurementPointsList::assign(const QPolygonF &points, int movedIndex)
{
    if (ZMExact::same(points, m_points))
        return;
    const bool countChange = points.size() != m_points.size();
    m_points = points;
    // The index is in range, since only setPointAt() passes one, after its own check and without
    // changing the size.
    if (movedIndex >= 0)
        emit pointChanged(movedIndex, m_points.at(movedIndex));
    pointsUpdated(m_points);
    if (countChange)
        emit pointsCountUpdated();
    emit geometryUpdated();
}

void ZMeasurementPointsList::pointsUpdated(const QPolygonF &) {}

QRectF ZMeasurementPointsList::boundingRect() const
{
    return m_points.boundingRect();
}

void ZMeasurementPointsList::applyTransform(const QTransform &t)
{
    assign(t.map(m_points), -1);
}

QVariant ZMeasurementPointsList::geometryState() const
{
    return QVariant::fromValue(m_points);
}

void ZMeasurementPointsList::setGeometryState(const QVariant &state)
{
    if (state.canConvert<QPolygonF>())
        assign(state.value<QPolygonF>(), -1);
}

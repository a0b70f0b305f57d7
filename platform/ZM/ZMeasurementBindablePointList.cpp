/*
 * Keeps a list of point objects in step with a measurement's points, in both directions. Entry i
 * of m_points stands for point i of the measurement. An edit of a point object is written with
 * setPointAt(), and changes in the measurement come back through its signals.
 */
#include "ZMeasurementBindablePointList.h"

#include "ZMeasurementPointsList.h"

ZMeasurementBindablePointList::ZMeasurementBindablePointList(
    QSharedPointer<ZMeasurementPointsList> measurement)
    : m_measurement(std::move(measurement))
{
    // Without a measurement nothing is connected, the list stays empty and append() does nothing.
    if (!m_measurement)
        return;
    const QPolygonF current = m_measurement->points();
    for (const QPointF &p : current)
        bind(QSharedPointer<ZMeasurementLWPoint>::create(p));
    connect(m_measurement.data(), &ZMeasurementPointsList::pointChanged, this,
            [this](int index, QPointF point) {
                // The measurement can hold more points than are bound here, so the index has to be
                // checked.
                if (index >= 0 && index < m_points.size())
                    m_points.at(index)->setPoint(point);
            });
    // Whole-list changes (a transform, an undo) reach every bound point.
    connect(m_measurement.data(), &ZMeasurement::geometryUpdated, this, [this] { pullAll(); });
}

ZMeasurementBindablePointList::~ZMeasurementBindablePointList() = default;

QList<QSharedPointer<ZMeasurementLWPoint>> ZMeasurementBindablePointList::points() const
{
    return m_points;
}

void ZMeasurementBindablePointList::append(QSharedPointer<ZMeasurementLWPoint> point)
{
    if (!point || !m_measurement)
        return;
    // Bound first, so that signals raised by appendPoint() already find the new entry at its
    // index.
    bind(point);
    m_measurement->appendPoint(point->point());
}

void ZMeasurementBindablePointList::bind(const QSharedPointer<ZMeasurementLWPoint> &point)
{
    const int index = int(m_points.size());
    m_points.append(point);
    // The index is captured by value and stays fixed, so entries must not be removed or reordered.
    // The count check skips a point the measurement does not hold yet.
    connect(point.data(), &ZMeasurementLWPoint::pointChanged, this, [this, index](QPointF p) {
        if (m_measurement && index < m_measurement->count())
            m_measurement->setPointAt(index, p);
    });
}

void ZMeasurementBindablePointList::pullAll()
{
    const QPolygonF current = m_measurement->points();
    // With five measured and three bound points, only the first three are updated.
    const int n = int(std::min<qsizetype>(current.size(), m_points.size()));
    for (int i = 0; i < n; ++i)
        m_points.at(i)->setPoint(current.at(i));
}

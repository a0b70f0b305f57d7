#pragma once

#include "ZMeasurementLWPoint.h"
#include "zm_global.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSharedPointer>

class ZMeasurementPointsList;

// Ties light-weight points to the points of a measurement, by index, both
// ways: moving point i of the measurement moves the i-th bound point, and
// moving a bound point moves the measurement's point. A bound point whose
// index is past the measurement's end is left alone.
class ZM_EXPORT ZMeasurementBindablePointList : public QObject
{
    Q_OBJECT

public:
    // One bound point per point the measurement has now.
    explicit ZMeasurementBindablePointList(QSharedPointer<ZMeasurementPointsList> measurement);
    ~ZMeasurementBindablePointList() override;

    QList<QSharedPointer<ZMeasurementLWPoint>> points() const;
    // Appends point's position to the measurement and binds the point to
    // that new index.
    void append(QSharedPointer<ZMeasurementLWPoint> point);

private:
    void bind(const QSharedPointer<ZMeasurementLWPoint> &point);
    void pullAll();

    QSharedPointer<ZMeasurementPointsList> m_measurement;
    QList<QSharedPointer<ZMeasurementLWPoint>> m_points;
};

#pragma once

#include "zm_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>

// A light-weight point that other code can follow and move; a bindable
// point list ties it to one point of a measurement.
class ZM_EXPORT ZMeasurementLWPoint : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QPointF point READ point WRITE setPoint NOTIFY pointChanged)

public:
    explicit ZMeasurementLWPoint(const QPointF &point = QPointF());
    ~ZMeasurementLWPoint() override;

    QPointF point() const;
    void setPoint(const QPointF &point);

Q_SIGNALS:
    void pointChanged(QPointF point);

private:
    QPointF m_point;
};

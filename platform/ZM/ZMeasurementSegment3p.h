#pragma once

#include "ZClassHasNotches.h"
#include "ZMSegment3pCore.h"
#include "ZMeasurement.h"

#include <QtCore/QLineF>

// A segment measured at an offset: p1 and p2 give the direction and the
// ends, p3 the offset; offsetSegment() is p1p2 moved through p3.
class ZM_EXPORT ZMeasurementSegment3p : public ZMeasurement, public ZClassHasNotches
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)

public:
    Q_INVOKABLE ZMeasurementSegment3p();
    ~ZMeasurementSegment3p() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    // The line from p1 to p2.
    QLineF line() const;
    // The line p1p2 moved by the perpendicular offset from it to p3.
    QLineF offsetSegment() const;
    bool constructionLines() const;

    ZMSegment3pCore core() const;
    void setCore(const ZMSegment3pCore &core);
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setConstructionLines(bool on);

    QRectF boundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);
    void constructionLinesChanged(bool on);
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(int size);

protected:
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;

private:
    ZMSegment3pCore m_core;
    bool m_constructionLines = false;
};

#pragma once

#include "ZClassHasNotches.h"
#include "ZMParallelCore.h"
#include "ZMeasurement.h"

#include <QtCore/QLineF>

// The distance between two parallel lines, p1-p2 and p3-p4, measured along
// a jumper that stands at jumperOffset() along the first line and runs at
// right angles to the second. Where the lines are not quite parallel the
// "distance" (also "length") therefore depends on which line is the first;
// it is absent while a point is not finite.
class ZM_EXPORT ZMeasurementParallel : public ZMeasurement, public ZClassHasNotches
{
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1 NOTIFY p1Changed)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2 NOTIFY p2Changed)
    Q_PROPERTY(QPointF p3 READ p3 WRITE setP3 NOTIFY p3Changed)
    Q_PROPERTY(QPointF p4 READ p4 WRITE setP4 NOTIFY p4Changed)
    Q_PROPERTY(double jumperOffset READ jumperOffset WRITE setJumperOffset NOTIFY jumperOffsetChanged)

public:
    struct ConstructionGeometry
    {
        // The first line; the jumper offset runs along it.
        QLineF guide;
        // Each line lengthened to cover the other's ends.
        QLineF constructionLine1;
        QLineF constructionLine2;
        // The length of the jumper.
        double distance = 0.0;
        // From the guide at the jumper offset to the foot on the second line.
        QLineF jumper;
        // Where the jumper's ends fall off a line: from that line's nearer
        // end to the jumper's end; zero length when they do not.
        QLineF extension1;
        QLineF extension2;
    };

    Q_INVOKABLE ZMeasurementParallel();
    ~ZMeasurementParallel() override;

    QPointF p1() const;
    QPointF p2() const;
    QPointF p3() const;
    QPointF p4() const;
    double jumperOffset() const;
    QLineF line1() const;
    QLineF line2() const;
    ConstructionGeometry constructionGeometry() const;
    ZMParallelCore core() const;

    void setCore(const ZMParallelCore &core);
    void setP(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4);
    void setP1(const QPointF &p);
    void setP2(const QPointF &p);
    void setP3(const QPointF &p);
    void setP4(const QPointF &p);
    void setJumperOffset(double offset);

    QRectF boundingRect() const override;
    QVariant legendValue(const QString &key) const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

Q_SIGNALS:
    void p1Changed(QPointF p);
    void p2Changed(QPointF p);
    void p3Changed(QPointF p);
    void p4Changed(QPointF p);
    void jumperOffsetChanged(double offset);
    void beginNotchChanged(ZM::NotchShape shape);
    void endNotchChanged(ZM::NotchShape shape);
    void notchSizeChanged(double size);

protected:
    void notchChanged(Notch which) override;
    void notchGeometryChanged() override;

private:
    ZMParallelCore m_core;
};

#pragma once

#include "ZMeasurement.h"

#include <QtCore/QList>

// Measurements moved together. A member's parent() is the group; any change
// of a member's geometry ends with the group's geometryUpdated(). Members
// keep their own selection, pen and brush.
class ZM_EXPORT ZMeasurementGroup : public ZMeasurement
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMeasurementGroup();
    ~ZMeasurementGroup() override;

    QList<QSharedPointer<ZMeasurement>> members() const;
    // The group must be held by a QSharedPointer. Adding the group to itself
    // or a member twice is refused.
    bool addMember(const QSharedPointer<ZMeasurement> &member);
    bool removeMember(const QSharedPointer<ZMeasurement> &member);

    // The union of the members' extents, rotation applied.
    QRectF boundingRect() const override;
    void applyTransform(const QTransform &t) override;
    QVariant geometryState() const override;
    void setGeometryState(const QVariant &state) override;

private:
    struct Member
    {
        QSharedPointer<ZMeasurement> measurement;
        QMetaObject::Connection connection;
    };
    QList<Member> m_members;
    int m_batch = 0;
};

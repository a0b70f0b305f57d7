#include "ZMeasurementGroup.h"

ZMeasurementGroup::ZMeasurementGroup() = default;

ZMeasurementGroup::~ZMeasurementGroup()
{
    for (const Member &m : std::as_const(m_members))
        QObject::disconnect(m.connection);
}

QList<QSharedPointer<ZMeasurement>> ZMeasurementGroup::members() const
{
    QList<QSharedPointer<ZMeasurement>> result;
    for (const Member &m : m_members)
        result.append(m.measurement);
    return result;
}

bool ZMeasurementGroup::addMember(const QSharedPointer<ZMeasurement> &member)
{
    if (!member || member.data() == this)
        return false;
    for (const Member &m : std::as_const(m_members))
        if (m.measurement == member)
            return false;
    Member m;
    m.measurement = member;
    m.connection = connect(member.data(), &ZMeasurement::geometryUpdated, this, [this] {
        if (m_batch == 0)
            emit geometryUpdated();
    });
    m_members.append(m);
    member->setParent(sharedFromThis());
    emit geometryUpdated();
    return true;
}

bool ZMeasurementGroup::removeMember(const QSharedPointer<ZMeasurement> &member)
{
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (m_members.at(i).measurement == member) {
            QObject::disconnect(m_members.at(i).connection);
            m_members.removeAt(i);
            if (member->parent().data() == this)
                member->setParent(QSharedPointer<ZMeasurement>());
            emit geometryUpdated();
            return true;
        }
    }
    return false;
}

QRectF ZMeasurementGroup::boundingRect() const
{
    QRectF r;
    for (const Member &m : m_members)
        r |= m.measurement->measurementBoundingRect();
    return r;
}

void ZMeasurementGroup::applyTransform(const QTransform &t)
{
    ++m_batch;
    for (const Member &m : std::as_const(m_members))
        m.measurement->applyTransform(t);
    --m_batch;
    emit geometryUpdated();
}

QVariant ZMeasurementGroup::geometryState() const
{
    QVariantList states;
    for (const Member &m : m_members)
        states.append(m.measurement->geometryState());
    return states;
}

void ZMeasurementGroup::setGeometryState(const QVariant &state)
{
    const QVariantList states = state.toList();
    if (states.size() != m_members.size())
        return;
    ++m_batch;
    for (qsizetype i = 0; i < states.size(); ++i)
        m_members.at(i).measurement->setGeometryState(states.at(i));
    --m_batch;
    emit geometryUpdated();
}

/*
 * Treats several measurements as one: transforms and saved states are passed on to the members,
 * and their geometryUpdated is relayed as the group's own. m_batch counts running group operations
 * and holds back the relay meanwhile, so such an operation ends in one signal from the group.
 * Saved states match members by position, so they suit only the same members in the same order.
 */
#include "ZMeasurementGroup.h"

#include <cmath>

ZMeasurementGroup::ZMeasurementGroup() = default;

ZMeasurementGroup::~ZMeasurementGroup()
{
    // Members are shared and may outlive the group. The relay reads m_batch, so it is cut here,
    // before the fields go; ~QObject would do so only after them.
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
    // Null, the group itself and members already present are refused, so later code can use the
    // stored pointers without a null test.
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
    // sharedFromThis() needs the group itself to be held by a QSharedPointer.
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
            // The parent is cleared only while it is still this group; a member that has since
            // been given another parent keeps it.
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
    // QRectF's union skips rectangles of no size, so a point member would be
    // left out: the extent is united by hand. An empty group adds nothing, and
    // neither does a member with non-finite coordinates.
    QRectF r;
    bool any = false;
    for (const Member &m : m_members) {
        const auto *group = qobject_cast<const ZMeasurementGroup *>(m.measurement.data());
        if (group && group->m_members.isEmpty())
            continue;
        // Normalized so that left <= right and top <= bottom, which the minimum and maximum below
        // rely on.
        const QRectF b = m.measurement->measurementBoundingRect().normalized();
        if (!std::isfinite(b.left()) || !std::isfinite(b.top()) || !std::isfinite(b.right())
                || !std::isfinite(b.bottom()))
            continue;
        // The first extent is taken as it is. Uniting it with the default r would drag in the
        // origin: a lone member from (5,5) to (8,8) would give (0,0) to (8,8).
        if (!any) {
            r = b;
            any = true;
            continue;
        }
        r = QRectF(QPointF(qMin(r.left(), b.left()), qMin(r.top(), b.top())),
                   QPointF(qMax(r.right(), b.right()), qMax(r.bottom(), b.bottom())));
    }
    return r;
}

void ZMeasurementGroup::applyTransform(const QTransform &t)
{
    // With three members that each signal, the group emits once instead of four times. Listeners
    // connected to a member itself still hear from it.
    ++m_batch;
    for (const Member &m : std::as_const(m_members))
        m.measurement->applyTransform(t);
    --m_batch;
    emit geometryUpdated();
}

QVariant ZMeasurementGroup::geometryState() const
{
    QVariantList states;
    // A nested group adds one entry that is itself a list, so the states follow the tree of
    // members.
    for (const Member &m : m_members)
        states.append(m.measurement->geometryState());
    return states;
}

void ZMeasurementGroup::setGeometryState(const QVariant &state)
{
    const QVariantList states = state.toList();
    // Checked before anything is written, so a list of the wrong length can't restore just some of
    // the members.
    if (states.size() != m_members.size())
        return;
    ++m_batch;
    for (qsizetype i = 0; i < states.size(); ++i)
        m_members.at(i).measurement->setGeometryState(states.at(i));
    --m_batch;
    emit geometryUpdated();
}

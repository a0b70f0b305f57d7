/*
 * Moves one point of a points list in an undoable way, by writing either the new or the remembered
 * point at the same index. The constructor alone decides whether the command can act, and redo and
 * undo rely on that decision.
 */
#include "ZMSetPointPos.h"

#include "ZMeasurementPointsList.h"

ZMSetPointPos::ZMSetPointPos(QSharedPointer<ZMeasurementPointsList> measurement, int index,
                             const QPointF &point, QUndoCommand *parent)
    : QUndoCommand(parent), m_measurement(std::move(measurement)), m_index(index), m_point(point)
{
    // A list of three points accepts 0 to 2. m_valid also implies a non-null measurement, so redo
    // and undo need no null check.
    if (m_measurement && index >= 0 && index < m_measurement->count()) {
        m_oldPoint = m_measurement->pointAt(index);
        m_valid = true;
    }
}

ZMSetPointPos::~ZMSetPointPos() = default;

void ZMSetPointPos::redo()
{
    if (m_valid)
        m_measurement->setPointAt(m_index, m_point);
}

void ZMSetPointPos::undo()
{
    if (m_valid)
        m_measurement->setPointAt(m_index, m_oldPoint);
}

QSharedPointer<ZMeasurementPointsList> ZMSetPointPos::measurement() const
{
    return m_measurement;
}

int ZMSetPointPos::index() const
{
    return m_index;
}

QPointF ZMSetPointPos::point() const
{
    return m_point;
}

QPointF ZMSetPointPos::oldPoint() const
{
    return m_oldPoint;
}

#pragma once

#include "zm_global.h"

#include <QtCore/QPointF>
#include <QtCore/QSharedPointer>
#include <QtGui/QUndoCommand>

class ZMeasurementPointsList;

// Moves point index of a points list. The old point is read when the command
// is made; an index out of range makes the command do nothing.
class ZM_EXPORT ZMSetPointPos : public QUndoCommand
{
public:
    ZMSetPointPos(QSharedPointer<ZMeasurementPointsList> measurement, int index, const QPointF &point,
                  QUndoCommand *parent = nullptr);
    ~ZMSetPointPos() override;

    void redo() override;
    void undo() override;

    QSharedPointer<ZMeasurementPointsList> measurement() const;
    int index() const;
    QPointF point() const;
    QPointF oldPoint() const;

private:
    QSharedPointer<ZMeasurementPointsList> m_measurement;
    int m_index;
    QPointF m_point;
    QPointF m_oldPoint;
    bool m_valid = false;
};

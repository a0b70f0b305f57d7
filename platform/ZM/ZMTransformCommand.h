#pragma once

#include "zm_global.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>
#include <QtGui/QTransform>
#include <QtGui/QUndoCommand>

class ZMeasurement;

// Applies a transform to a measurement. Undo restores the geometry exactly as
// it was before; redo after undo restores it exactly as it was after.
// Consecutive transforms of one measurement within one mouse drag (no button
// pressed or released in between) merge, so a drag is one undo step.
class ZM_EXPORT ZMTransformCommand : public QUndoCommand
{
public:
    enum { Id = 0x5a4d54 };

    ZMTransformCommand(QSharedPointer<ZMeasurement> measurement, const QTransform &transform,
                       QUndoCommand *parent = nullptr);
    ~ZMTransformCommand() override;

    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

    QSharedPointer<ZMeasurement> measurement() const;
    // The transform of this command, or of the whole merged drag.
    QTransform transform() const;

private:
    QSharedPointer<ZMeasurement> m_measurement;
    QTransform m_transform;
    QVariant m_before;
    QVariant m_after;
    quint64 m_gesture;
    bool m_done = false;
};

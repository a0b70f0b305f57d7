#pragma once

#include "Mergeble.h"
#include "PropertyType.h"
#include "zm_global.h"

#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>
#include <QtGui/QUndoCommand>

class ZMeasurement;

// Sets the measurement's property named by ZM::propertyName(type). The old
// value is read when the command is made; undo writes it back.
class ZM_EXPORT ZMPropertyCommand : public QUndoCommand
{
public:
    using Mergeble = ::Mergeble;

    ZMPropertyCommand(QSharedPointer<ZMeasurement> measurement, PropertyType type,
                      const QVariant &value, Mergeble mode = NotMergeable,
                      QUndoCommand *parent = nullptr);
    ~ZMPropertyCommand() override;

    void redo() override;
    void undo() override;
    int id() const override;

    QSharedPointer<ZMeasurement> measurement() const;
    PropertyType propertyType() const;
    QVariant value() const;
    QVariant oldValue() const;

private:
    QSharedPointer<ZMeasurement> m_measurement;
    PropertyType m_type;
    QByteArray m_name;
    QVariant m_value;
    QVariant m_oldValue;
    Mergeble m_mode;
};

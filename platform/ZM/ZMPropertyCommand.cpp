/*
 * Changes one named property of a measurement in an undoable way. The constructor resolves the
 * name and takes the old value, and redo and undo then write the new or the old value through Qt's
 * property system. A valid old value doubles as the sign that the command can act; without one,
 * both do nothing.
 */
#include "ZMPropertyCommand.h"

#include "ZMeasurement.h"

ZMPropertyCommand::ZMPropertyCommand(QSharedPointer<ZMeasurement> measurement, PropertyType type,
                                     const QVariant &value, Mergeble mode, QUndoCommand *parent)
    : QUndoCommand(parent),
      m_measurement(std::move(measurement)),
      m_type(type),
      m_name(ZM::propertyName(type)),
      m_value(value),
      m_mode(mode)
{
    if (m_measurement && !m_name.isEmpty()) {
        // This looks only at declared properties, inherited ones included. Without it, setProperty
        // would quietly create a dynamic property under a name the class does not have.
        if (m_measurement->metaObject()->indexOfProperty(m_name.constData()) < 0)
            qWarning("ZMPropertyCommand: %s has no property \"%s\"",
                     m_measurement->metaObject()->className(), m_name.constData());
        else
            m_oldValue = m_measurement->property(m_name.constData());
    }
}

ZMPropertyCommand::~ZMPropertyCommand() = default;

void ZMPropertyCommand::redo()
{
    if (m_measurement && m_oldValue.isValid())
        m_measurement->setProperty(m_name.constData(), m_value);
}

void ZMPropertyCommand::undo()
{
    if (m_measurement && m_oldValue.isValid())
        m_measurement->setProperty(m_name.constData(), m_oldValue);
}

int ZMPropertyCommand::id() const
{
    return -1;
}

QSharedPointer<ZMeasurement> ZMPropertyCommand::measurement() const
{
    return m_measurement;
}

PropertyType ZMPropertyCommand::propertyType() const
{
    return m_type;
}

QVariant ZMPropertyCommand::value() const
{
    return m_value;
}

QVariant ZMPropertyCommand::oldValue() const
{
    return m_oldValue;
}

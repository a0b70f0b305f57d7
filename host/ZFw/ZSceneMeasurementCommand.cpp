#include "ZSceneMeasurementCommand.h"

#include "ZDocumentScene.h"
#include "ZToolRegistry.h"

#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QCoreApplication>

ZSceneMeasurementCommand::ZSceneMeasurementCommand(ZDocumentScene *scene, QSharedPointer<ZMeasurement> measurement,
                                                   QSharedPointer<ZMeasurementLegendBase> legend, Kind kind)
    : m_scene(scene), m_measurement(std::move(measurement)), m_legend(std::move(legend)), m_kind(kind)
{
    const QString caption =
        m_measurement ? ZToolRegistry::caption(QString::fromUtf8(m_measurement->metaObject()->className())) : QString();
    setText(kind == Add ? QCoreApplication::translate("ZSceneMeasurementCommand", "Add %1").arg(caption)
                        : QCoreApplication::translate("ZSceneMeasurementCommand", "Delete %1").arg(caption));
}

ZSceneMeasurementCommand::~ZSceneMeasurementCommand() = default;

void ZSceneMeasurementCommand::redo()
{
    if (m_kind == Add)
        show();
    else
        hide();
}

void ZSceneMeasurementCommand::undo()
{
    if (m_kind == Add)
        hide();
    else
        show();
}

ZSceneMeasurementCommand::Kind ZSceneMeasurementCommand::kind() const
{
    return m_kind;
}

QSharedPointer<ZMeasurement> ZSceneMeasurementCommand::measurement() const
{
    return m_measurement;
}

void ZSceneMeasurementCommand::show()
{
    if (m_scene && m_measurement)
        m_scene->showMeasurement(m_measurement, m_legend);
}

void ZSceneMeasurementCommand::hide()
{
    if (m_scene && m_measurement)
        m_scene->hideMeasurement(m_measurement);
}

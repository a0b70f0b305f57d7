#pragma once

#include "zfw_global.h"

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtGui/QUndoCommand>

class ZDocumentScene;
class ZMeasurement;
class ZMeasurementLegendBase;

// Adding a measurement to a document's scene, or removing it, as one undo
// step. The command keeps the measurement (and its legend) alive while it is
// off the scene. A command whose scene has gone does nothing.
class ZFW_EXPORT ZSceneMeasurementCommand : public QUndoCommand
{
public:
    enum Kind { Add, Remove };

    ZSceneMeasurementCommand(ZDocumentScene *scene, QSharedPointer<ZMeasurement> measurement,
                             QSharedPointer<ZMeasurementLegendBase> legend, Kind kind);
    ~ZSceneMeasurementCommand() override;

    void redo() override;
    void undo() override;

    Kind kind() const;
    QSharedPointer<ZMeasurement> measurement() const;

private:
    void show();
    void hide();

    QPointer<ZDocumentScene> m_scene;
    QSharedPointer<ZMeasurement> m_measurement;
    QSharedPointer<ZMeasurementLegendBase> m_legend;
    Kind m_kind;
};

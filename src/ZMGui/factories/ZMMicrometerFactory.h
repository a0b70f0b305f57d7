#pragma once

#include "ZMeasurementAbstractFactory.h"
#include "zmgui_global.h"

// The micrometer tool: a scale bar in the view settings' pen, edited by its two
// end handles.
class ZMGUI_EXPORT ZMMicrometerFactory : public ZMeasurementAbstractFactory
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMMicrometerFactory();
    ~ZMMicrometerFactory() override;

    QSharedPointer<ZMeasurement> createMeasurement() const override;
    // Always null: the tool shows no legend.
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement, ISceneInterface *scene) const override;
    MData dataForMeasurement() const override;

protected:
    QPointer<ZMViewSettings> tryGetViewSettings() override;
};

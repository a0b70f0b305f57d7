#pragma once

#include "ZMeasurementAbstractFactory.h"
#include "zmgui_global.h"

// The tool of measurement groups: a group draws nothing of its own and carries
// no handles; its item can be neither selected nor moved through Qt flags.
class ZMGUI_EXPORT ZMGroupFactory : public ZMeasurementAbstractFactory
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMGroupFactory();
    ~ZMGroupFactory() override;

    QSharedPointer<ZMeasurement> createMeasurement() const override;
    // Always null: the tool shows no legend.
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement, ISceneInterface *scene) const override;
    MData dataForMeasurement() const override;

protected:
    QPointer<ZMViewSettings> tryGetViewSettings() override;
};

#pragma once

#include "ZMeasurementAbstractFactory.h"
#include "zmgui_global.h"

// The text tool: a box of text that grows with its text (autosize), in the
// view settings' look.
class ZMGUI_EXPORT ZMTextFactory : public ZMeasurementAbstractFactory
{
    Q_OBJECT

public:
    Q_INVOKABLE ZMTextFactory();
    ~ZMTextFactory() override;

    QSharedPointer<ZMeasurement> createMeasurement() const override;
    // Always null: the tool shows no legend.
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement, ISceneInterface *scene) const override;
    MData dataForMeasurement() const override;

protected:
    QPointer<ZMViewSettings> tryGetViewSettings() override;
};
